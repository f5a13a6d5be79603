// SPDX-License-Identifier: GPL-3.0-or-later
// Base of the endpoints whose peer is a process the endpoint starts (exec:,
// shell:, ssh:): the process's output is received, what is sent is its
// input. When the process ends the line goes quiet with DCD down, as when
// any peer goes away; raising DTR starts it again.
#pragma once
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host/lines/stream_endpoint.h"

// What a process runs: file is found on PATH and run with the arguments
// (arguments[0] is what the program sees as its name), in the program's
// environment with environment's "NAME=value" strings in place of the
// same names and without the names of unset.
struct ProcessProgram {
  std::string file;
  std::vector<std::string> arguments;
  std::vector<std::string> environment, unset;
};

class ProcessEndpoint : public StreamEndpoint {
 public:
  bool DirectConnection() const override { return true; }

  // Starts the process and attaches its descriptors; false with the reason
  // in error.
  virtual bool Start(std::string& error) = 0;

 protected:
  // endSignal asks the process to end when the line no longer wants it.
  ProcessEndpoint(std::string description, std::string port, int endSignal)
      : StreamEndpoint(std::move(description), std::move(port)), endSignal_(endSignal) {}

  // Forks and runs program after inChild(context) has run in the child
  // (which may only make async-signal-safe calls), in a process group of
  // its own unless inChild made it a session. False, with the reason in
  // error, when the program could not be run.
  bool StartProcess(const ProcessProgram& program, void (*inChild)(void* context), void* context,
                    std::string& error);
  // Waits up to graceMs for the process to end by itself, then ends its
  // process group with the end signal, and with SIGKILL after a short grace.
  // Its exit status, or -1 when it did not exit by itself.
  int Stop(int graceMs = 0);
  bool Reconnect() override;
  // The output has ended: the process is most likely ending too.
  void ReadEnded(int error) override;
  pid_t Pid() const { return pid_; }

 private:
  bool Reap(int& status, int ms);
  int endSignal_;
  pid_t pid_ = -1;
};
