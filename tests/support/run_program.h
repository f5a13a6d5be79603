// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the korvane program headless on the virtual clock in a directory,
// with a key script, and collects what it printed and its exit code.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wait_until.h"

struct ProgramRun {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs program with arguments in directory, ended after timeoutSeconds.
inline ProgramRun RunProgram(const std::string& directory, const std::string& program,
                             const std::vector<std::string>& arguments, int timeoutSeconds) {
  std::string command = "cd " + ShellQuote(directory) + " && timeout " + std::to_string(timeoutSeconds) + " " +
                        ShellQuote(program);
  for (const std::string& a : arguments) command += " " + ShellQuote(a);
  command += " >.stdout 2>.stderr";
  int status = std::system(command.c_str());
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadWholeFile(directory + "/.stdout");
  run.err = ReadWholeFile(directory + "/.stderr");
  return run;
}

inline ProgramRun RunKorvane(const std::string& directory, const std::string& keys,
                             const std::vector<std::string>& options = {}) {
  WriteWholeFile(directory + "/.keys", keys);
  std::vector<std::string> arguments = {"--video", "headless", "--clock", "virtual", "--keys", ".keys"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  // Longer than an expectation may wait, so that one that fails says why.
  return RunProgram(directory, KORVANE_BINARY, arguments, 2 * WaitLimitMs / 1000);
}
