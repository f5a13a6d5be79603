// The environment block and program execution.
#pragma once
#include <cstdint>
#include <string>

// The environment, from the host's, with COMSPEC set to the user's shell
// when the host has none.
int DosEnvironmentCount();
std::string DosEnvironmentString(int index);  // 1-based, "NAME=value"
std::string DosGetEnv(const std::string& name);

// Runs a host program (a path, or a name found in PATH) with a DOS command
// tail and waits for it: "/C command" becomes "-c command" for a POSIX shell,
// an empty tail runs it interactively, any other tail gives arguments split at
// blanks. False when it could not be started (errorCode says why: 2 file not
// found, 5 access denied, 8 not enough memory, 11 not a program); exitCode is
// the program's, 128 + the signal that ended it.
bool DosExec(const std::string& program, const std::string& commandTail, int& errorCode,
             int& exitCode);
