// SPDX-License-Identifier: GPL-3.0-or-later
// A pseudo-terminal pair for the endpoints that put one between the line and
// a program (pty, shell:, ssh:).
#pragma once
#include <string>

// Both ends open, closed on exec; false with the reason in error.
bool OpenPseudoTerminal(int& master, int& slave, std::string& slaveName, std::string& error);
