// SPDX-License-Identifier: GPL-3.0-or-later
// A service named on the command line that talks as soon as it is
// connected, as today's services do: what it sends in the first millisecond
// (the identification request, then more pages than the receive ring holds)
// waits while the start-up pages stay up, however long, and is then shown
// and answered; the shipped M1B.MOD sends it none of its commands for a
// Minitel used as modem, from start-up to the exit.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_script.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"
#include "support/websocket_server.h"

namespace {

const std::string Identification = "\x1B\x39\x7B";
const std::string Answer = "\x01" "Cu;\x04";  // the Identification section of M1B.MOD
const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

// Row r (1 to 24) of page p, placed by US: 43 bytes a row.
std::string PageRow(int page, int row) {
  std::string text = "Page " + std::to_string(page) + " ligne " + std::to_string(row);
  return std::string("\x1F") + static_cast<char>(0x40 + row) + "\x41" + text + std::string(40 - text.size(), '.');
}

std::string Page(int page) {
  std::string bytes = "\x0C";
  for (int row = 1; row <= 24; ++row) bytes += PageRow(page, row);
  return bytes;
}

// Two pages, 2 KB: twice the shipped receive ring.
const std::string FirstWords = Identification + Page(1) + Page(2);

// The first start-up page stays up for three seconds, long enough at 9600
// bit/s for the ring to have overflowed had the bytes come in; the dumps
// show the start-up page, then the service's page once its last row is in;
// P leaves by the menu, so that "Deconnecte" runs too.
const std::string ThroughStartup = "{wait 3000}{dump startup.json}{Enter}{Enter}";
const std::string Keys = ThroughStartup + Expect("row 24 " + PageRow(2, 24).substr(3)) + "{dump page.json}{Esc}P";

class FirstBytesTest : public LineScript {
 protected:
  void SetUp() override {
    CopyShipped(dir, "M1B.MOD");
    WriteConfig(dir, {{CfgSpeed, "9600"}});
  }
};

TEST_F(FirstBytesTest, WhatADirectServiceSendsAtOnceIsShownAndAnsweredAndItGetsNoModemCommand) {
  ProgramRun quiet = Run(ThroughStartup + "{Esc}P", {"--com2", "none"});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  const std::vector<std::string> startup = Rows("startup.json");
  ASSERT_EQ(startup.size(), 25u);

  // What the program sent, as the service read it; a file takes nothing.
  std::string heard;
  const auto tcpPeer = [&heard](LoopbackServer& server) {
    return std::thread([&server, &heard] {
      const int fd = server.Accept();
      if (fd < 0) return;
      WriteAll(fd, FirstWords);
      heard = ReadUntil(fd, "until the program hangs up");
      close(fd);
    });
  };
  LoopbackServer tcp, telnet;
  WebSocketServer ws([&heard](WebSocketPeer& peer) {
    peer.Send(FirstWords, false);
    while (auto message = peer.Read()) heard += message->bytes;
  });
  WriteWholeFile(dir.file("words.vdt"), FirstWords);
  struct Case {
    std::string endpoint;
    std::function<std::thread()> peer;  // none for the file and the command
    bool answered;
  } cases[] = {
      {tcp.Endpoint(), [&] { return tcpPeer(tcp); }, true},
      {"telnet:127.0.0.1:" + std::to_string(telnet.port), [&] { return tcpPeer(telnet); }, true},
      {"ws://127.0.0.1:" + std::to_string(ws.port) + "/", nullptr, true},
      {"exec:cat words.vdt; cat >heard.bin", nullptr, true},
      {"file:words.vdt", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endpoint);
    heard.clear();
    std::thread peer = c.peer ? c.peer() : std::thread();
    ProgramRun run = Run(Keys, {"--com2", c.endpoint});
    if (peer.joinable()) peer.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, Farewell);
    if (c.endpoint.rfind("exec:", 0) == 0) heard = ReadWholeFile(dir.file("heard.bin"));

    EXPECT_EQ(Rows("startup.json"), startup) << "the start-up page, with nothing of the service over it";
    EXPECT_EQ(Received(), FirstWords) << "nothing lost, nothing discarded";
    EXPECT_EQ(SentBytes(trace), Answer) << "the answer and no modem command";
    if (c.answered) {
      EXPECT_EQ(heard, Answer);
    }
    const std::vector<std::string> rows = Rows("page.json");
    ASSERT_EQ(rows.size(), 25u);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows[row], PageRow(2, row).substr(3)) << "row " << row;
  }
}

// A page file named beside a direct service: its last page ends the
// viewer and stays, the port still closed, until a key, which goes nowhere;
// then what the service sent meanwhile is shown and answered, none of it lost.
TEST_F(FirstBytesTest, APageFileNamedBesideADirectServiceStaysUntilAKey) {
  WriteWholeFile(dir.file("mine.vdt"), "\x0C\x1F\x41\x41" "Ma page a moi");
  WriteWholeFile(dir.file("words.vdt"), FirstWords);
  LoopbackServer tcp;
  std::string heard;
  for (const std::string& endpoint : {tcp.Endpoint(), std::string("file:words.vdt")}) {
    SCOPED_TRACE(endpoint);
    std::thread peer;
    if (endpoint == tcp.Endpoint()) peer = std::thread([&tcp, &heard] {
      const int fd = tcp.Accept();
      if (fd < 0) return;
      WriteAll(fd, FirstWords);
      heard = ReadUntil(fd, "until the program hangs up", 20000);
      close(fd);
    });
    ProgramRun run = Run("{wait 3000}{dump mine.json}x{wait 4000}{dump page.json}{Esc}P", {"--com2", endpoint, "mine.vdt"});
    if (peer.joinable()) peer.join();
    ASSERT_EQ(run.exitCode, 0) << run.err;

    EXPECT_EQ(Rows("mine.json").at(1), "Ma page a moi") << "the file's page, with nothing of the service over it";
    EXPECT_EQ(DumpDisplay(dir.file("mine.json")).at(0).rfind("Tapez ENTREE svp", 0), 0u);
    EXPECT_EQ(Received(), FirstWords) << "nothing lost";
    EXPECT_EQ(SentBytes(trace), Answer) << "the answer, and not the key that went on";
    const std::vector<std::string> rows = Rows("page.json");
    ASSERT_EQ(rows.size(), 25u);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows[row], PageRow(2, row).substr(3)) << "row " << row;
  }
  EXPECT_EQ(heard, Answer);
}

// The program's own service is reached directly too: it asks who we are as
// the line opens, and shows the answer on its home page.
TEST_F(FirstBytesTest, TheDemonstrationServiceNamedOnTheCommandLineIsAnsweredAtOnce) {
  ProgramRun run = Run("{Enter}{Enter}{wait 3000}{dump home.json}{Esc}P", {"--com2", "demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SentBytes(trace), Answer);
  const std::string screen = Screen("home.json");
  EXPECT_NE(screen.find("Service de démonstration"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Terminal identifié : Cu;"), std::string::npos) << screen;
}

}  // namespace
