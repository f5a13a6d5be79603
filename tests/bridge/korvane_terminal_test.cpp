// SPDX-License-Identifier: GPL-3.0-or-later
// Korvane itself as the Minitel at the other end of a pseudo-terminal, with
// the software parity, in front of korvane-bridge: the bridge's menu, a
// WebSocket service called and browsed, the call ended from the
// terminal's CONNEXION/FIN key, then a service that ends the call itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bridge/bridge_process.h"
#include "shell/line_peers.h"
#include "support/run_program.h"
#include "support/wait_until.h"
#include "support/websocket_server.h"

namespace {

// Two pseudo-terminals joined master to master: a null-modem cable between
// the two programs, each on a slave.
struct NullModem {
  PtyPair bridgeSide, terminalSide;
  std::atomic<bool> stop{false};
  std::thread relay{[this] {
    while (!stop) {
      pollfd ends[2] = {{bridgeSide.master, POLLIN, 0}, {terminalSide.master, POLLIN, 0}};
      if (poll(ends, 2, 20) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        if (!(ends[i].revents & POLLIN)) {
          if (ends[i].revents & POLLHUP) usleep(10000);  // no one on that side yet
          continue;
        }
        char chunk[4096];
        const ssize_t n = read(ends[i].fd, chunk, sizeof chunk);
        if (n > 0) WriteAll(ends[1 - i].fd, std::string(chunk, static_cast<size_t>(n)));
      }
    }
  }};
  ~NullModem() {
    stop = true;
    relay.join();
  }
};

TEST(KorvaneTerminalTest, KorvaneOnAPseudoTerminalBrowsesAServiceThroughTheBridge) {
  TempDir dir(false);
  // Two pages, SUITE from the first to the second.
  WebSocketServer pages([](WebSocketPeer& peer) {
    peer.Send("\x0C" "Page un du service", true);
    // A key's two bytes may come in two frames.
    std::string typed;
    while (auto message = peer.Read())
      if ((typed += message->bytes).find("\x13\x48") != std::string::npos) {
        peer.Send("\x0C" "Page deux du service", true);
        typed.clear();
      }
  });
  // One page, then it hangs up.
  WebSocketServer brief([](WebSocketPeer& peer) {
    peer.Send("\x0C" "Service bref", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    peer.Close();
  });
  const std::string ws = "ws://127.0.0.1:";
  WriteWholeFile(dir.file("KORVANE.PHN"), "3615001 " + ws + std::to_string(pages.port) + "/  # Pages WS\n" +
                                              "3615002 " + ws + std::to_string(brief.port) + "/  # Bref WS\n");
  NullModem cable;
  BridgeProcess bridge({"--phonebook", dir.file("KORVANE.PHN"), cable.bridgeSide.slave + ",parity=soft"},
                       dir.file("bridge.log"));
  WriteConfig(dir);
  // Past the start-up pages, REPETITION (PgUp) has the menu drawn again;
  // ENVOI is Enter, SUITE Down, CONNEXION/FIN Right with the shipped keys.
  // Each page is waited for before the next key.
  const std::string keys = "{Enter}{Enter}{PgUp}" + Expect("2  Bref WS") + "{dump menu.json}1{Enter}" +
                           Expect("Page un du service") + "{dump first.json}{Down}" + Expect("Page deux du service") +
                           "{dump second.json}{Right}" + Expect("Appel termin") + Expect("2  Bref WS") +
                           "{dump ended.json}2{Enter}" + Expect("Le service a mis fin") + "{dump closed.json}";
  const ProgramRun run = RunKorvane(dir.path(), keys, {"--com2", "serial:" + cable.terminalSide.slave + ",parity=soft"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(bridge.Stop(), 0);
  const std::string log = bridge.Log();
  const auto screen = [&](const char* dump) { return Joined(DumpRows(dir.file(dump))); };
  EXPECT_NE(screen("menu.json").find("1  Pages WS"), std::string::npos) << screen("menu.json") << log;
  EXPECT_NE(screen("menu.json").find("2  Bref WS"), std::string::npos);
  EXPECT_NE(screen("first.json").find("Page un du service"), std::string::npos) << screen("first.json") << log;
  EXPECT_NE(screen("second.json").find("Page deux du service"), std::string::npos) << screen("second.json");
  EXPECT_NE(screen("ended.json").find("Appel termin"), std::string::npos) << screen("ended.json");
  EXPECT_NE(screen("ended.json").find("1  Pages WS"), std::string::npos) << "the menu is back";
  EXPECT_NE(screen("closed.json").find("Le service a mis fin"), std::string::npos) << screen("closed.json") << log;
  EXPECT_NE(log.find("call 3615001 (Pages WS"), std::string::npos) << log;
  EXPECT_NE(log.find("ended from the Minitel"), std::string::npos) << log;
  EXPECT_NE(log.find("call 3615002 (Bref WS"), std::string::npos) << log;
  EXPECT_NE(log.find("ended by the service"), std::string::npos) << log;
}

}  // namespace
