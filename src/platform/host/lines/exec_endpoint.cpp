// exec:COMMAND: /bin/sh -c COMMAND in its own process group, its standard
// input and output on pipes; its standard error stays the program's. When it
// ends the line goes quiet; raising DTR starts it again.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/host/lines/endpoint_kinds.h"
#include "platform/host/lines/stream_endpoint.h"

namespace {

class ExecEndpoint : public StreamEndpoint {
 public:
  ExecEndpoint(std::string command, std::string port)
      : StreamEndpoint("exec:" + command, std::move(port)), command_(std::move(command)) {}
  ~ExecEndpoint() override {
    Detach("");
    Stop();
  }

  bool Start(std::string& error) {
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
      error = Describe() + ": " + std::strerror(errno);
      return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
      error = Describe() + ": " + std::strerror(errno);
      close(toChild[0]);
      close(toChild[1]);
      return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
      error = Describe() + ": " + std::strerror(errno);
      for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) close(fd);
      return false;
    }
    if (pid == 0) {
      setpgid(0, 0);
      signal(SIGPIPE, SIG_DFL);  // ignored signals would survive exec
      dup2(toChild[0], 0);
      dup2(fromChild[1], 1);
      execl("/bin/sh", "sh", "-c", command_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    setpgid(pid, pid);
    pid_ = pid;
    close(toChild[0]);
    close(fromChild[1]);
    Attach(fromChild[0], toChild[1]);
    return true;
  }

 protected:
  bool Reconnect() override {
    Stop();
    std::string error;
    if (Start(error)) return true;
    std::fprintf(stderr, "%s: %s\n", Port().c_str(), error.c_str());
    return false;
  }
  void ReadEnded(int error) override {
    Detach(error == 0 ? "ended" : std::strerror(error));
    Stop();
  }

 private:
  // Ends the process group and reaps the shell; a process that ignores
  // SIGTERM gets SIGKILL after a short grace.
  void Stop() {
    if (pid_ <= 0) return;
    int status = 0;
    bool reaped = waitpid(pid_, &status, WNOHANG) == pid_;
    if (!reaped) kill(-pid_, SIGTERM);
    for (int i = 0; i < 20 && !reaped; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      reaped = waitpid(pid_, &status, WNOHANG) == pid_;
    }
    if (!reaped) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    kill(-pid_, SIGKILL);  // whatever the shell left behind
    pid_ = -1;
  }

  std::string command_;
  pid_t pid_ = -1;
};

}  // namespace

std::unique_ptr<LineEndpoint> OpenExec(const std::string& command, const std::string& port,
                                       std::string& error) {
  if (command.empty()) {
    error = "exec: needs a command";
    return nullptr;
  }
  auto endpoint = std::make_unique<ExecEndpoint>(command, port);
  if (!endpoint->Start(error)) return nullptr;
  return endpoint;
}
