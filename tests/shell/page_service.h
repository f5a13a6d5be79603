// SPDX-License-Identifier: GPL-3.0-or-later
// A Minitel service of the tests' own, on loopback over TCP or WebSocket: a
// home page of two choices, a page for each, SUITE on the first and SOMMAIRE
// back home; the digits typed are echoed. Each connection is served on a
// thread of its own, so that terminals checked side by side are served at once.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "shell/line_peers.h"
#include "support/loopback_server.h"
#include "support/websocket_server.h"

namespace page_service {

const std::string Home = "\x0C\x1B\x41" "Accueil du service\r\n\r\n1 Meteo\r\n2 Sport\r\n\x1B\x42" "Choix: ";
const std::string Weather = "\x0C" "Meteo du jour\r\nSoleil sur Paris\r\n\x1B\x43SUITE pour demain";
const std::string Tomorrow = "\x0C" "Meteo de demain\r\nPluie <et> \"vent\" & orage";
const std::string Sport = "\x0C" "Sport\r\nResultats du soir";

// What the service answers to each byte the terminal sends.
class Dialogue {
 public:
  std::string Answer(uint8_t byte) {
    if (skip > 0) {  // the rest of an escape sequence (the modem file's)
      --skip;
      return "";
    }
    if (byte == 0x1B) {
      skip = 2;
      return "";
    }
    if (separator) {
      separator = false;
      return FunctionKey(byte);
    }
    if (byte == 0x13) {
      separator = true;
      return "";
    }
    if (byte < '0' || byte > '9') return "";
    choice += static_cast<char>(byte);
    return std::string(1, static_cast<char>(byte));
  }

 private:
  std::string FunctionKey(uint8_t key) {
    std::string answer;
    if (key == 0x41) answer = choice == "1" ? Weather : choice == "2" ? Sport : Home;  // ENVOI
    if (key == 0x46) answer = Home;                                                    // SOMMAIRE
    if (key == 0x48 && page == Weather) answer = Tomorrow;                             // SUITE
    choice.clear();
    if (!answer.empty()) page = answer;
    return answer;
  }

  std::string choice, page = Home;
  bool separator = false;
  int skip = 0;
};

// Served over TCP; the home page waits until gate terminals are connected,
// for at most the limit of a wait.
class TcpService {
 public:
  explicit TcpService(int gate = 1) : gate_(gate) {
    thread_ = std::thread([this] {
      while (!stop_) {
        const int fd = server_.Accept(50);
        if (fd < 0) continue;
        ++connections_;
        cv_.notify_all();
        peers_.emplace_back([this, fd] { Serve(fd); });
      }
    });
  }
  ~TcpService() {
    stop_ = true;
    cv_.notify_all();
    thread_.join();
    for (std::thread& peer : peers_) peer.join();
  }
  std::string Endpoint() const { return server_.Endpoint(); }
  int Connections() const { return connections_; }

 private:
  void Serve(int fd) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait_for(lock, std::chrono::milliseconds(WaitLimitMs), [this] { return stop_ || connections_ >= gate_; });
    }
    Dialogue dialogue;
    WriteAll(fd, Home);
    while (!stop_) {
      pollfd poller{fd, POLLIN, 0};
      if (poll(&poller, 1, 50) != 1) continue;
      char buffer[256];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      std::string answer;
      for (ssize_t i = 0; i < n; ++i) answer += dialogue.Answer(static_cast<uint8_t>(buffer[i]));
      if (!answer.empty()) WriteAll(fd, answer);
    }
    close(fd);
  }

  LoopbackServer server_;
  const int gate_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::thread> peers_;
  std::thread thread_;
};

// The same over WebSocket, in binary frames.
class WebSocketService {
 public:
  std::string Endpoint() const { return "ws://127.0.0.1:" + std::to_string(server_.port) + "/"; }

 private:
  WebSocketServer server_{[](WebSocketPeer& peer) {
    Dialogue dialogue;
    peer.Send(Home, false);
    while (auto message = peer.Read()) {
      std::string answer;
      for (char c : message->bytes) answer += dialogue.Answer(static_cast<uint8_t>(c));
      if (!answer.empty()) peer.Send(answer, false);
    }
  }};
};

}  // namespace page_service
