// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-bridge run by a test: started with its arguments, its standard
// error kept in a file, stopped with SIGTERM (and killed if it does not
// end within the limit of a wait).
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/wait_until.h"

extern char** environ;

class BridgeProcess {
 public:
  BridgeProcess(const std::vector<std::string>& arguments, std::string log) : log_(std::move(log)) {
    std::vector<std::string> all = {KORVANE_BRIDGE};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid_, KORVANE_BRIDGE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BridgeProcess() { Stop(); }
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;

  // The exit code; -1 when it had to be killed or never ran.
  int Stop() {
    if (pid_ < 0) return exitCode_;
    kill(pid_, SIGTERM);
    if (Wait() < 0 && pid_ >= 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      exitCode_ = -1;
    }
    return exitCode_;
  }
  // Waits for the program to end by itself; its exit code, or -1 when it
  // is still running after the limit.
  int Wait() {
    if (pid_ < 0) return exitCode_;
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
    pid_ = -1;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exitCode_;
  }
  std::string Log() const { return ReadWholeFile(log_); }
  // Waits until the log holds text.
  bool WaitForLog(const std::string& text) const {
    return WaitUntil([&] { return Log().find(text) != std::string::npos; });
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
  int exitCode_ = -1;
};
