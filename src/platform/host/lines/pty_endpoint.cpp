// SPDX-License-Identifier: GPL-3.0-or-later
// pty: a pseudo-terminal in raw mode whose slave path is printed for another
// program to open. The line is up while a program holds the slave open; what
// the program sends meanwhile is dropped, as on an unplugged cable.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/lines/endpoint_kinds.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/pseudo_terminal.h"
#include "platform/host/lines/stream_endpoint.h"

namespace {

class PtyEndpoint : public StreamEndpoint {
 public:
  PtyEndpoint(int master, const std::string& slave, std::string port)
      : StreamEndpoint("pty " + slave, std::move(port)) {
    Attach(master, master);
  }

  void Send(uint8_t byte, uint64_t nowUs) override {
    if (peer_) StreamEndpoint::Send(byte, nowUs);
  }
  // Without a program on the slave the master only ever reports a hang-up.
  short WakeEvents() override { return peer_ ? StreamEndpoint::WakeEvents() : 0; }

 protected:
  void LookAtPeer() override {
    pollfd poller{ReadFd(), POLLIN, 0};
    // A program that wrote and closed at once left its last bytes to read.
    if (Attached() && poll(&poller, 1, 0) >= 0) peer_ = (poller.revents & (POLLHUP | POLLIN)) != POLLHUP;
  }
  bool Ready() override { return peer_; }
  // EIO on the master only means the slave was closed: wait for the next one.
  void ReadEnded(int error) override {
    if (error == EIO) {
      peer_ = false;
    } else {
      StreamEndpoint::ReadEnded(error);
    }
  }

 private:
  bool peer_ = false;
};

}  // namespace

std::unique_ptr<LineEndpoint> OpenPty(const std::string& port, std::string& error) {
  int master = -1, slave = -1;
  std::string slaveName;
  if (!OpenPseudoTerminal(master, slave, slaveName, error)) {
    error = "pty: " + error;
    return nullptr;
  }
  // Raw from the start, so the first program to open it gets bytes unchanged.
  termios settings{};
  if (tcgetattr(slave, &settings) == 0) {
    cfmakeraw(&settings);
    tcsetattr(slave, TCSANOW, &settings);
  }
  close(slave);
  LineNotice(port + ": pty " + slaveName);
  return std::make_unique<PtyEndpoint>(master, slaveName, port);
}
