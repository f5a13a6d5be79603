// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/process_endpoint.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/host/lines/endpoints.h"

extern char** environ;

namespace {

bool Named(const std::string& variable, const std::string& name) {
  return variable.size() > name.size() && variable.compare(0, name.size(), name) == 0 && variable[name.size()] == '=';
}

std::string NameOf(const std::string& variable) { return variable.substr(0, variable.find('=')); }

std::vector<std::string> Environment(const ProcessProgram& program) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry) {
    const std::string variable = *entry;
    const auto same = [&](const std::string& name) { return Named(variable, name); };
    const bool replaced = std::any_of(program.environment.begin(), program.environment.end(),
                                      [&](const std::string& extra) { return same(NameOf(extra)); });
    if (!replaced && std::none_of(program.unset.begin(), program.unset.end(), same)) variables.push_back(variable);
  }
  variables.insert(variables.end(), program.environment.begin(), program.environment.end());
  return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool ProcessEndpoint::StartProcess(const ProcessProgram& program, void (*inChild)(void*), void* context,
                                   std::string& error) {
  // Everything the child needs is made before the fork: a child of a
  // program with threads may not allocate.
  std::vector<std::string> arguments = program.arguments, variables = Environment(program);
  const std::vector<char*> argv = Pointers(arguments), envp = Pointers(variables);
  // The child reports a failed exec through a pipe that a successful one
  // closes; the process group or session is made by then.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    error = Describe() + ": " + std::strerror(errno);
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    error = Describe() + ": " + std::strerror(errno);
    close(report[0]);
    close(report[1]);
    return false;
  }
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);  // ignored signals would survive exec
    if (inChild) inChild(context);
    if (getsid(0) != getpid()) setpgid(0, 0);
    execvpe(program.file.c_str(), argv.data(), envp.data());
    const int childError = errno;
    const ssize_t written = write(report[1], &childError, sizeof childError);
    (void)written;
    _exit(127);
  }
  close(report[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    waitpid(pid, nullptr, 0);
    error = Describe() + ": " + program.file + ": " + std::strerror(childError);
    return false;
  }
  pid_ = pid;
  return true;
}

// What it still writes meanwhile is dropped, so that a full pipe or
// terminal does not hold it up.
bool ProcessEndpoint::Reap(int& status, int ms) {
  for (int waited = 0;; waited += 10) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return true;
    if (waited >= ms) return false;
    DropInput();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int ProcessEndpoint::Stop(int graceMs) {
  if (pid_ <= 0) return -1;
  int status = 0;
  bool reaped = Reap(status, graceMs);
  if (!reaped) {
    kill(-pid_, endSignal_);
    reaped = Reap(status, 200);
  }
  if (!reaped) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, 0);
  }
  kill(-pid_, SIGKILL);  // whatever the process left behind in its group
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessEndpoint::Reconnect() {
  Stop();
  std::string error;
  if (Start(error)) return true;
  LineNotice(Port() + ": " + error);
  return false;
}

void ProcessEndpoint::ReadEnded(int error) {
  const int status = Stop(100);
  std::string how = error != 0 && error != EIO ? std::strerror(error) : "ended";
  // The shell's 126 and 127: the command was not found or could not run.
  if (status == 126 || status == 127)
    how = "the command could not be started (status " + std::to_string(status) + ")";
  else if (status > 0)
    how += " (status " + std::to_string(status) + ")";
  Detach(how);
}
