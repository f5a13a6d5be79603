// SPDX-License-Identifier: GPL-3.0-or-later
// What a peer (a socket, a pseudo-terminal's side, a pipe) sends, read as
// it comes until it holds what the test waits for.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <string>

#include "support/wait_until.h"

// What fd gave, once it holds want, has closed or limitMs has passed.
inline std::string ReadUntil(int fd, const std::string& want, int limitMs = WaitLimitMs) {
  std::string got;
  WaitUntil(
      [&] {
        pollfd poller{fd, POLLIN, 0};
        while (poll(&poller, 1, 0) == 1) {
          char buffer[4096];
          const ssize_t n = read(fd, buffer, sizeof buffer);
          if (n <= 0) return true;
          got.append(buffer, static_cast<size_t>(n));
        }
        return got.find(want) != std::string::npos;
      },
      limitMs);
  return got;
}
