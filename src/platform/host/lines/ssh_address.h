// SPDX-License-Identifier: GPL-3.0-or-later
// The address of an ssh: line, [USER@]HOST[:PORT] (HOST an IPv6 address in
// brackets), as the arguments of the OpenSSH client. The address comes from
// a phonebook or the command line, so it is checked word by word: a user or
// host that could read as one of ssh's options or hold blanks or a shell's
// characters is refused, never passed on.
#pragma once
#include <string>
#include <vector>

// The client's arguments after its name (-t, -p PORT, -l USER, --, HOST);
// false with what is wrong in error.
bool SshArguments(const std::string& address, std::vector<std::string>& arguments, std::string& error);
