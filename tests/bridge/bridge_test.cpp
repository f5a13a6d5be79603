// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-bridge with a simulated Minitel on a pseudo-terminal (software
// parity, as on a real 7E1 line) and services on the loopback address: the
// menu, calls to WebSocket and telnet services relayed both ways, calls
// ended from the Minitel and by the service, services that cannot be
// reached, the device unplugged and plugged back, the trace and the log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bridge/bridge_pages.h"
#include "bridge/bridge_process.h"
#include "bridge/simulated_minitel.h"
#include "shell/line_peers.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/websocket_server.h"

namespace {

class BridgeTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (bridge) {
      EXPECT_EQ(bridge->Stop(), 0) << bridge->Log();
    }
    EXPECT_EQ(minitel.parityErrors, 0) << "every byte reaches the Minitel with even parity";
  }
  // The bridge on the Minitel's pseudo-terminal, with this phonebook.
  void Start(const std::string& phonebook, std::vector<std::string> options = {}) {
    WriteWholeFile(dir.file("KORVANE.PHN"), phonebook);
    options.insert(options.end(), {"--phonebook", dir.file("KORVANE.PHN"), "--trace", dir.file("trace.txt"),
                                   dir.file("minitel") + ",parity=soft"});
    bridge = std::make_unique<BridgeProcess>(options, dir.file("bridge.log"));
  }
  // Runs the Minitel until the bridge's log holds text.
  bool LogSays(const std::string& text) {
    return minitel.RunUntil([&] { return bridge->Log().find(text) != std::string::npos; });
  }
  static std::string Ws(const WebSocketServer& server) { return "ws://127.0.0.1:" + std::to_string(server.port) + "/"; }

  TempDir dir{false};
  SimulatedMinitel minitel{dir.file("minitel")};
  std::unique_ptr<BridgeProcess> bridge;
};

TEST_F(BridgeTest, TheMenuNumbersThePhonebookServicesAndLeafsThrough) {
  std::string phonebook = "# services\n3615* demo\n";
  for (int i = 1; i <= 16; ++i) phonebook += "36150" + std::to_string(10 + i) + " demo  # Service " + std::to_string(i) + "\n";
  phonebook += "3615999 exec:cat\n";
  Start(phonebook);
  ASSERT_TRUE(minitel.WaitFor("CONNEXION/FIN")) << minitel.ScreenText();
  EXPECT_EQ(minitel.received.rfind(MinitelSetUp(), 0), 0u) << "reset, local echo off, page mode first";
  const std::string first = minitel.ScreenText();
  for (const char* shown : {"KKOORRVVAANNEE", "Passerelle Minitel", "1  Service 1", "14  Service 14", "SUITE", "page 1/2",
                            "Fin d'un appel", "CONNEXION/FIN"})
    EXPECT_NE(first.find(shown), std::string::npos) << shown << " in\n" << first;
  EXPECT_EQ(first.find("Service 15"), std::string::npos);
  EXPECT_EQ(first.find("3615*"), std::string::npos) << "a pattern is no service of the menu";

  minitel.Type(Suite);
  ASSERT_TRUE(minitel.WaitFor("page 2/2")) << minitel.ScreenText();
  const std::string second = minitel.ScreenText();
  EXPECT_NE(second.find("15  Service 15"), std::string::npos) << second;
  EXPECT_NE(second.find("17  exec:cat"), std::string::npos) << "no name: the endpoint\n" << second;
  minitel.Type(Suite);
  EXPECT_TRUE(minitel.WaitFor("Derni")) << "no page after the last";
  minitel.Type(Retour);
  EXPECT_TRUE(minitel.WaitFor("page 1/2"));
  // Typed digits show in the field; CORRECTION and ANNULATION take them back.
  minitel.Type("12");
  ASSERT_TRUE(minitel.WaitFor(": 12......"));
  minitel.Type(Correction);
  EXPECT_TRUE(minitel.WaitFor(": 1......."));
  minitel.Type(Annulation);
  EXPECT_TRUE(minitel.WaitFor(": ........"));
  minitel.Type(Envoi);
  EXPECT_TRUE(minitel.WaitFor("Tapez d'abord un num"));
}

// A WebSocket service that shows a page, asks who the terminal is, answers
// what is typed, and reports what it received once the call has ended (on
// its own thread, after the bridge has let go).
struct EchoService {
  std::string received;
  bool closedCleanly = false;
  std::atomic<bool> ended{false};
  WebSocketServer server{[this](WebSocketPeer& peer) {
    peer.Send("\x0C" "Service WS\x1B\x39\x7B" "\x1B\x3A\x6B\x76" "\x1B\x3A\x69\x45", true);
    // The bridge sends what came as it came: a key's two bytes may be two frames.
    size_t unanswered = 0;
    while (auto message = peer.Read()) {
      received += message->bytes;
      const size_t envoi = received.find(Envoi, unanswered);
      if (envoi == std::string::npos) continue;
      unanswered = envoi + Envoi.size();
      peer.Send("\r\nRecu", true);
    }
    closedCleanly = peer.closedCleanly;
    ended = true;
  }};
};

TEST_F(BridgeTest, AWebSocketCallRelaysBothWaysUntilShiftConnexionFin) {
  EchoService service;
  Start("3615001 " + Ws(service.server) + "  # Echo WS\n");
  ASSERT_TRUE(minitel.WaitFor("1  Echo WS")) << minitel.ScreenText();
  minitel.Type("1" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Service WS")) << minitel.ScreenText();
  EXPECT_EQ(minitel.ScreenText().find("Connexion"), std::string::npos) << "the page is the service's";
  minitel.Type("abc" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Recu")) << minitel.ScreenText();
  EXPECT_NE(minitel.received.find("Service WS\x1B\x39\x7B\x1B\x3A\x69\x45"), std::string::npos)
      << "the query and the other commands reached the Minitel, the speed command did not";
  EXPECT_EQ(minitel.speedCode, 0x64);
  // Shift + CONNEXION/FIN: the call ends, the service sees a clean close,
  // the menu comes back saying why.
  minitel.Type(ConnexionFin);
  ASSERT_TRUE(minitel.WaitFor("Appel termin")) << minitel.ScreenText();
  EXPECT_TRUE(minitel.WaitFor("1  Echo WS"));
  ASSERT_TRUE(LogSays("ended from the Minitel")) << bridge->Log();
  ASSERT_TRUE(WaitUntil([&] { return service.ended.load(); }));
  EXPECT_NE(service.received.find(Identification), std::string::npos) << "the Minitel's answer reached the service";
  EXPECT_NE(service.received.find("abc" + Envoi), std::string::npos) << service.received;
  EXPECT_EQ(service.received.find(ConnexionFin), std::string::npos) << "the key that ends the call is the bridge's";
  EXPECT_TRUE(service.closedCleanly);
  const std::string log = bridge->Log();
  EXPECT_NE(log.find("call 3615001 (Echo WS, " + Ws(service.server) + "): "), std::string::npos) << log;
  // From it: the identification, the answer to lowercase, abc and ENVOI.
  EXPECT_NE(log.find(" bytes to the Minitel, 14 from it, ended from the Minitel"), std::string::npos) << log;
  // The trace, complete once the bridge ends: both lines, both ways.
  EXPECT_EQ(bridge->Stop(), 0);
  const std::string trace = ReadWholeFile(dir.file("trace.txt"));
  // Paced at the line's speed, the bytes of a call alternate.
  for (const char* run : {" MINITEL > 1B 39 7F 1B 3B 60 5A 51 1B 3A 6A 43 0C", " MINITEL < 13 5E", " MINITEL < 61\n",
                          " SERVICE > 61\n", " SERVICE < 0C\n", " MINITEL > 0C\n"})
    EXPECT_NE(trace.find(run), std::string::npos) << run << " in\n" << trace;
}

// A telnet service that negotiates, writes a page in scroll mode and hangs
// up: the negotiation never reaches the Minitel, the Minitel is put in
// scroll mode for the call, and the menu comes back when the service ends.
TEST_F(BridgeTest, ATelnetServiceThatHangsUpBringsTheMenuBack) {
  LoopbackServer server;
  std::string typed;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    const std::string willEcho = "\xFF\xFB\x01";
    WriteAll(fd, willEcho + "\x0C" "BBS telnet\r\n");
    typed = ReadUntil(fd, Envoi);
    WriteAll(fd, "Au revoir\r\n");
    close(fd);
  });
  Start("3615005 telnet:127.0.0.1:" + std::to_string(server.port) + " scroll  # BBS\n");
  ASSERT_TRUE(minitel.WaitFor("1  BBS")) << minitel.ScreenText();
  minitel.Type("3615005" + Envoi);  // a number of the phonebook reaches its service too
  ASSERT_TRUE(minitel.WaitFor("BBS telnet")) << minitel.ScreenText();
  EXPECT_TRUE(minitel.scroll) << "scroll mode for the call" << (minitel.received.find("\x1B\x3A\x69\x43") != std::string::npos) << bridge->Log();
  minitel.Type("ok" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Le service a mis fin")) << minitel.ScreenText();
  service.join();
  EXPECT_FALSE(minitel.scroll) << "the menu is in page mode again";
  EXPECT_NE(typed.find("ok" + Envoi), std::string::npos) << typed;
  EXPECT_EQ(minitel.received.find("\xFF"), std::string::npos);
  EXPECT_EQ(minitel.received.find("\x7F\x7B\x01"), std::string::npos) << "no negotiation on the Minitel";
  EXPECT_NE(minitel.received.find("Au revoir"), std::string::npos) << "the service's last bytes are shown first";
  EXPECT_TRUE(LogSays("ended by the service")) << bridge->Log();
}

// Refused at once, or connected but never answering the WebSocket
// handshake: a message on the Minitel within the connection timeout.
// A text line: the Minitel is set up as a terminal when the call joins,
// the service's UTF-8 reaches it as its own characters, its keys reach the
// service as a Unix terminal's, its answers stay in the bridge, and when
// the service ends the Minitel is set back and the menu comes back.
TEST_F(BridgeTest, ATextLineSetsTheMinitelUpAndTheMenuSetsItBack) {
  LoopbackServer server;
  std::string typed;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    WriteAll(fd, "Bienvenue, été ─\r\n$ ");
    typed = ReadUntil(fd, "\r", 10000);
    WriteAll(fd, "\r\nAu revoir\r\n");
    close(fd);
  });
  Start("3620 " + server.Endpoint() + " text  # Texte\n");
  ASSERT_TRUE(minitel.WaitFor("1  Texte")) << minitel.ScreenText();
  const size_t call = minitel.received.size();
  minitel.Type("1" + Envoi);
  const std::string setUp = "\x1B\x3B\x60\x58\x51\x1B\x3B\x69\x59\x41\x1B\x3A\x69\x45\x1B\x3A\x69\x43";
  ASSERT_TRUE(minitel.WaitForBytes(setUp + "Bienvenue, \x19\x42" "et\x19\x42" "e \x60\r\n$ ", call)) << minitel.received.substr(call);
  EXPECT_TRUE(minitel.scroll && minitel.lowercase && minitel.extendedKeyboard);
  minitel.Type("ls" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Au revoir")) << minitel.ScreenText();
  service.join();
  EXPECT_EQ(typed, "ls\r") << "ENVOI is Return; the Minitel's answers stayed in the bridge";
  const size_t end = minitel.received.find("Au revoir", call);
  const std::string setBack = "\x1B\x3B\x6A\x59\x41\x1B\x3B\x61\x58\x51\x1B\x3A\x6A\x45\x1B\x3A\x6A\x43";
  ASSERT_TRUE(minitel.WaitForBytes(setBack + MinitelSetUp(), end)) << "set back, then the menu's own set-up";
  ASSERT_TRUE(minitel.WaitFor("1  Texte")) << minitel.ScreenText();
  EXPECT_TRUE(minitel.WaitFor("Le service a mis fin"));
  EXPECT_FALSE(minitel.scroll || minitel.lowercase || minitel.extendedKeyboard);
}

// A shell line of the phonebook: the Minitel set up for it, ENVOI runs a
// command, the shell's end ends the call and the menu comes back.
TEST_F(BridgeTest, AShellLineIsATerminalOnTheMinitel) {
  Start("3620 shell:sh\n");  // a command runs to the end of the line: no name
  ASSERT_TRUE(minitel.WaitFor("1  shell:sh")) << minitel.ScreenText();
  const size_t call = minitel.received.size();
  minitel.Type("1" + Envoi);
  ASSERT_TRUE(minitel.WaitForBytes("\x1B\x3A\x69\x43", call)) << minitel.received.substr(call);
  minitel.Type("echo x$((6*8" + Correction + "7))" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("x42")) << minitel.ScreenText();
  minitel.Type("exit" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("1  shell:sh")) << minitel.ScreenText();
  EXPECT_FALSE(minitel.scroll || minitel.lowercase || minitel.extendedKeyboard);
  EXPECT_TRUE(LogSays("ended by the service")) << bridge->Log();
}

// In 80 columns: the switch sent and its answer awaited before the text,
// the 80-column keyboard's ENVOI, and Videotex back for the menu.
TEST_F(BridgeTest, AnEightyColumnLineSwitchesTheMinitelAndBack) {
  LoopbackServer server;
  std::string typed;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    WriteAll(fd, "été\r\n");
    typed = ReadUntil(fd, "\r", 10000);
    close(fd);
  });
  Start("3621 " + server.Endpoint() + " columns=80  # Large\n");
  ASSERT_TRUE(minitel.WaitFor("1  Large")) << minitel.ScreenText();
  const size_t call = minitel.received.size();
  minitel.Type("1" + Envoi);
  ASSERT_TRUE(minitel.WaitForBytes("\x1B\x3A\x69\x43\x1B\x3A\x31\x7D\x1B\x29\x52\x0E{\x0Ft\x0E{\x0F\r\n", call))
      << minitel.received.substr(call);
  EXPECT_TRUE(minitel.eightyColumns);
  minitel.Type("ls\x1BOM");
  ASSERT_TRUE(minitel.WaitForBytes("\x1B\x5B\x3F\x7B", call)) << "Videotex back when the call ends";
  service.join();
  EXPECT_EQ(typed, "ls\r");
  ASSERT_TRUE(minitel.WaitFor("1  Large")) << minitel.ScreenText();
  EXPECT_FALSE(minitel.eightyColumns);
}

TEST_F(BridgeTest, AServiceThatCannotBeReachedGetsAMessage) {
  uint16_t closedPort = 0;
  {
    LoopbackServer gone;
    closedPort = gone.port;
  }
  LoopbackServer silent;
  Start("3615001 tcp:127.0.0.1:" + std::to_string(closedPort) + "  # Ferme\n" +
            "3615002 ws://127.0.0.1:" + std::to_string(silent.port) + "/  # Muet\n",
        {"--connect-timeout", "2"});
  ASSERT_TRUE(minitel.WaitFor("2  Muet")) << minitel.ScreenText();
  minitel.Type("1" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Ferme : service injoignable")) << minitel.ScreenText();
  const auto start = std::chrono::steady_clock::now();
  minitel.Type("2" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Connexion ")) << minitel.ScreenText();
  ASSERT_TRUE(minitel.WaitFor("Muet : pas de r")) << minitel.ScreenText();
  // The timeout asked for, not the 30 s one, with room for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(LogSays("could not be made: no answer")) << bridge->Log();
  EXPECT_NE(bridge->Log().find("could not be made: tcp:127.0.0.1"), std::string::npos) << bridge->Log();
}

// The cable pulled out during a call and plugged back: the call ends, the
// device is waited for, and the menu comes back on the new line.
TEST_F(BridgeTest, TheDeviceIsTakenBackAfterItIsClosedAndOpenedAgain) {
  EchoService service;
  Start("3615001 " + Ws(service.server) + "  # Echo WS\n");
  ASSERT_TRUE(minitel.WaitFor("1  Echo WS")) << minitel.ScreenText();
  minitel.Type("1" + Envoi);
  ASSERT_TRUE(minitel.WaitFor("Service WS")) << minitel.ScreenText();
  minitel.Unplug();
  ASSERT_TRUE(LogSays("the Minitel went away")) << bridge->Log();
  ResetScreenModel();
  ClearPage();
  minitel.received.clear();
  minitel.PlugIn();
  ASSERT_TRUE(minitel.WaitFor("1  Echo WS")) << minitel.ScreenText() << bridge->Log();
  EXPECT_EQ(minitel.received.rfind(MinitelSetUp(), 0), 0u);
  minitel.Type("1" + Envoi);
  EXPECT_TRUE(minitel.WaitFor("Service WS")) << "calls go on";
  minitel.Type(ConnexionFin);
  EXPECT_TRUE(minitel.WaitFor("Appel termin"));
}

// Another speed: the Minitel is told at 1200 bit/s, then the device follows.
TEST_F(BridgeTest, AnotherSpeedIsSetOnTheMinitelFirst) {
  Start("", {"--speed", "4800"});
  ASSERT_TRUE(minitel.WaitFor("CONNEXION/FIN")) << minitel.ScreenText();
  EXPECT_EQ(minitel.received.rfind("\x1B\x3A\x6B\x76", 0), 0u) << "PROG 4800 bit/s";
  EXPECT_NE(minitel.received.find("\x1B\x3A\x6B\x76", 4), std::string::npos) << "and again at 4800 bit/s";
  EXPECT_EQ(minitel.speedCode, 0x76);
  termios line{};
  const int fd = open(minitel.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(tcgetattr(fd, &line), 0);
  close(fd);
  EXPECT_EQ(cfgetospeed(&line), B4800);
  EXPECT_NE(minitel.ScreenText().find("L'annuaire ne donne aucun service"), std::string::npos);
}

TEST_F(BridgeTest, BadCommandLinesAreRefused) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{}, "no device"},
      {{"--speed", "2400", "/dev/ttyS0"}, "--speed takes 1200, 4800 or 9600"},
      {{"/dev/ttyS0,parity=odd"}, "parity=soft"},
      {{"/dev/ttyS0,scroll"}, "unknown setting"},
      {{"/dev/ttyS0", "/dev/ttyS1"}, "one device only"},
      {{"--phonebook", "/nonexistent/KORVANE.PHN", "/dev/ttyS0"}, "cannot be read"},
      {{"--frobnicate", "/dev/ttyS0"}, "unknown option --frobnicate"},
  };
  for (const auto& c : cases) {
    BridgeProcess run(c.arguments, dir.file("bad.log"));
    EXPECT_EQ(run.Wait(), 2) << c.message;
    EXPECT_NE(run.Log().find(c.message), std::string::npos) << run.Log();
  }
}

}  // namespace
