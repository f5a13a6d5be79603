// SPDX-License-Identifier: GPL-3.0-or-later
// A TCP server on the loopback address for one test: nothing leaves the machine.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "support/wait_until.h"

// A TCP server on 127.0.0.1 for one test, on a port the system chooses.
struct LoopbackServer {
  int listener = -1;
  uint16_t port = 0;
  LoopbackServer() {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener, 4);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
  }
  ~LoopbackServer() { close(listener); }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  // The next connection, or -1 after timeoutMs.
  int Accept(int timeoutMs = WaitLimitMs) const {
    pollfd poller{listener, POLLIN, 0};
    if (poll(&poller, 1, timeoutMs) != 1) return -1;
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  std::string Endpoint() const { return "tcp:127.0.0.1:" + std::to_string(port); }
};
