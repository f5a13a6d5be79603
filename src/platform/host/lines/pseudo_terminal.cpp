// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

bool OpenPseudoTerminal(int& master, int& slave, std::string& slaveName, std::string& error) {
  char name[PATH_MAX] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // No program started meanwhile by another thread may keep either end.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  fcntl(slave, F_SETFD, FD_CLOEXEC);
  slaveName = name;
  return true;
}
