// SPDX-License-Identifier: GPL-3.0-or-later
// Peers for whole-program tests of the lines: a loopback TCP server and a
// pseudo-terminal pair run by the test while the program runs, the shipped
// files with a few configuration lines changed, and screen dumps read back.
#pragma once
#include "support/dump_text.h"
#include "support/loopback_server.h"
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/read_until.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

// Copies data/NAME into the test directory.
inline void CopyShipped(const TempDir& dir, const char* name) {
  std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/data/" + name, dir.file(name));
}

// The shipped KORVANE.CFG with some of its lines (numbered from 1) replaced.
inline void WriteConfig(const TempDir& dir, const std::map<int, std::string>& lines = {}) {
  std::istringstream in(ReadWholeFile(std::string(KORVANE_SOURCE_DIR) + "/data/KORVANE.CFG"));
  std::string out, line;
  for (int n = 1; std::getline(in, line); ++n) {
    const auto changed = lines.find(n);
    out += (changed != lines.end() ? changed->second + "\r" : line) + "\n";
  }
  WriteWholeFile(dir.file("KORVANE.CFG"), out);
}

// Lines of KORVANE.CFG.
enum ConfigLine {
  CfgSpeed = 2,
  CfgParity = 3,
  CfgStopBits = 4,
  CfgDataBits = 5,
  CfgInputBuffer = 8,
  CfgModemFile = 13,
  CfgTcnx = 15,
  CfgTdcx = 16,
  CfgTatt = 17,
  CfgDisplayKind = 24,
  CfgColumns = 25,
  CfgCompleteEmulation = 26,
};

// The shipped settings name M1B.MOD, which the program finds among its
// shipped files; a modem file that is nowhere leaves the line to the test
// alone: no modem command is sent and nothing received is discarded.
inline const std::pair<const int, std::string> NoModemFile = {CfgModemFile, "AUCUN.MOD"};


inline std::string Joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// A service's shell command that starts once capture-all has made its file,
// so that the capture holds all it sends (the command must end by itself).
inline std::string OnceCaptureStarts(const std::string& command) {
  return "timeout " + std::to_string(WaitLimitMs / 1000) + " sh -c 'until [ -e CAP.VDT ]; do sleep 0.01; done'; " +
         command;
}

inline bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}


// A pseudo-terminal pair standing in for a serial device and the modem or
// service behind it: the program opens the slave, the test holds the master.
struct PtyPair {
  int master = -1;
  std::string slave;
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
  }
  ~PtyPair() { close(master); }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;
};
