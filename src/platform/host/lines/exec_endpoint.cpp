// SPDX-License-Identifier: GPL-3.0-or-later
// exec:COMMAND: /bin/sh -c COMMAND in its own process group, its standard
// input and output on pipes; its standard error stays the program's.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host/lines/endpoint_kinds.h"
#include "platform/host/lines/process_endpoint.h"

namespace {

// How long a command has at the end to take the last bytes and end.
constexpr int EndingGraceMs = 1000;

struct Pipes {
  int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
  void Close() {
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
      if (fd >= 0) close(fd);
  }
};

void OntoPipes(void* context) {
  const Pipes& pipes = *static_cast<const Pipes*>(context);
  dup2(pipes.toChild[0], 0);
  dup2(pipes.fromChild[1], 1);
}

class ExecEndpoint : public ProcessEndpoint {
 public:
  ExecEndpoint(std::string command, std::string port)
      : ProcessEndpoint("exec:" + command, std::move(port), SIGTERM), command_(std::move(command)) {}
  // What was sent reaches the command, which then reads the end of its
  // input and is given a short while to end by itself.
  ~ExecEndpoint() override {
    FinishOutput(EndingGraceMs);
    Stop(EndingGraceMs);
    Detach("");
  }

  bool Start(std::string& error) override {
    Pipes pipes;
    if (pipe2(pipes.toChild, O_CLOEXEC) != 0 || pipe2(pipes.fromChild, O_CLOEXEC) != 0) {
      error = Describe() + ": " + std::strerror(errno);
      pipes.Close();
      return false;
    }
    if (!StartProcess({"/bin/sh", {"sh", "-c", command_}, {}, {}}, OntoPipes, &pipes, error)) {
      pipes.Close();
      return false;
    }
    close(pipes.toChild[0]);
    close(pipes.fromChild[1]);
    Attach(pipes.fromChild[0], pipes.toChild[1]);
    return true;
  }

 private:
  std::string command_;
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
