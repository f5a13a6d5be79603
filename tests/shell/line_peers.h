// Peers for whole-program tests of the lines: a loopback TCP server and a
// pseudo-terminal pair run by the test while the program runs, the shipped
// files with a few configuration lines changed, and screen dumps read back.
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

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
  CfgTcnx = 15,
  CfgTdcx = 16,
  CfgTatt = 17,
  CfgCompleteEmulation = 26,
};

// The 25 rows of the "text" array of a screen dump, unescaped.
inline std::vector<std::string> DumpRows(const std::string& path) {
  const std::string json = ReadWholeFile(path);
  std::vector<std::string> rows;
  size_t at = json.find("\"text\": [");
  if (at == std::string::npos) return rows;
  at = json.find('"', at + 9);
  while (at != std::string::npos) {
    std::string row;
    size_t i = at + 1;
    for (; i < json.size() && json[i] != '"'; ++i) {
      if (json[i] == '\\') ++i;
      row += json[i];
    }
    rows.push_back(row);
    at = json.find('"', i + 1);
  }
  return rows;
}

inline std::string Joined(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& row : rows) all += row + "\n";
  return all;
}

// Reads fd until its bytes hold want, the peer closes, or timeoutMs passes.
inline std::string ReadUntil(int fd, const std::string& want, int timeoutMs = 10000) {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (got.find(want) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd poller{fd, POLLIN, 0};
    if (poll(&poller, 1, 50) != 1) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

inline bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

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
  int Accept(int timeoutMs = 10000) const {
    pollfd poller{listener, POLLIN, 0};
    if (poll(&poller, 1, timeoutMs) != 1) return -1;
    return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  }
  std::string Endpoint() const { return "tcp:127.0.0.1:" + std::to_string(port); }
};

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
