#include "platform/dos/programs.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/dos/code_page.h"

extern char** environ;

namespace {

constexpr int DosFileNotFound = 2;
constexpr int DosAccessDenied = 5;
constexpr int DosNotEnoughMemory = 8;
constexpr int DosBadFormat = 11;

// The host's environment as the program sees it, read afresh each time so
// that it always matches what a child would inherit.
std::vector<std::string> Environment() {
  std::vector<std::string> strings;
  bool comspec = false;
  for (char** entry = environ; entry && *entry; ++entry) {
    strings.push_back(Utf8ToCp437(*entry));
    comspec = comspec || strings.back().compare(0, 8, "COMSPEC=") == 0;
  }
  if (!comspec) {
    const char* shell = std::getenv("SHELL");
    strings.push_back("COMSPEC=" + Utf8ToCp437(shell && *shell ? shell : "/bin/sh"));
  }
  return strings;
}

int DosErrorOf(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return DosAccessDenied;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return DosNotEnoughMemory;
    case ENOEXEC: return DosBadFormat;
    default: return DosFileNotFound;
  }
}

// "/C command" hands the command to the shell as one argument; an empty tail
// starts it interactively; any other tail is split at blanks. Nothing else is
// interpreted, so the shell sees the user's command and only that.
std::vector<std::string> Arguments(const std::string& program, const std::string& commandTail) {
  std::vector<std::string> arguments = {program};
  std::string tail = Cp437ToUtf8(commandTail);
  size_t start = tail.find_first_not_of(' ');
  if (start == std::string::npos) return arguments;
  tail.erase(0, start);
  if (tail.size() >= 2 && tail[0] == '/' && (tail[1] == 'C' || tail[1] == 'c') &&
      (tail.size() == 2 || tail[2] == ' ')) {
    size_t command = tail.find_first_not_of(' ', 2);
    arguments.push_back("-c");
    arguments.push_back(command == std::string::npos ? "" : tail.substr(command));
    return arguments;
  }
  for (size_t at = 0; at < tail.size();) {
    size_t end = tail.find(' ', at);
    if (end == std::string::npos) end = tail.size();
    if (end > at) arguments.push_back(tail.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

// The parent ignores the terminal's interrupt keys while the child runs, as a
// DOS program waits for the one it started.
struct IgnoredInterrupts {
  struct sigaction oldInterrupt, oldQuit;
  IgnoredInterrupts() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
  }
  ~IgnoredInterrupts() {
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
  }
};

}  // namespace

int DosEnvironmentCount() { return static_cast<int>(Environment().size()); }

std::string DosEnvironmentString(int index) {
  std::vector<std::string> strings = Environment();
  return index >= 1 && index <= static_cast<int>(strings.size()) ? strings[index - 1] : "";
}

std::string DosGetEnv(const std::string& name) {
  std::string prefix = name + "=";
  for (const std::string& entry : Environment())
    if (entry.compare(0, prefix.size(), prefix) == 0) return entry.substr(prefix.size());
  return "";
}

bool DosExec(const std::string& program, const std::string& commandTail, int& errorCode,
             int& exitCode) {
  errorCode = 0;
  exitCode = 0;
  std::string path = Cp437ToUtf8(program);
  if (path.empty()) {
    errorCode = DosFileNotFound;
    return false;
  }
  std::vector<std::string> arguments = Arguments(path, commandTail);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // The child reports a failed exec through a pipe that a successful one closes.
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    errorCode = DosNotEnoughMemory;
    return false;
  }
  std::fflush(nullptr);
  IgnoredInterrupts ignored;
  pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    errorCode = DosErrorOf(error);
    return false;
  }
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    ::execvp(argv[0], argv.data());
    int error = errno;
    ssize_t written = ::write(report[1], &error, sizeof error);
    (void)written;
    ::_exit(127);
  }
  ::close(report[1]);
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(report[0], &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof childError)) {
    errorCode = DosErrorOf(childError);
    return false;
  }
  if (waited < 0) {
    errorCode = DosFileNotFound;
    return false;
  }
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}
