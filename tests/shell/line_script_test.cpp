// SPDX-License-Identifier: GPL-3.0-or-later
// The lines through the whole program, headless on the virtual clock: what
// each kind of endpoint brings reaches the screen and what is typed reaches
// the peer; dialling through the virtual Minitel and the Hayes modem;
// WebSocket and TLS services; peers that fail, go away, flood; a stream of
// full pages at 9600 bit/s.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <termios.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_script.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/test_certificates.h"
#include "support/wait_until.h"
#include "support/websocket_server.h"

namespace {

// The two start-up pages each wait for a key.
const std::string PastStartup = "{Enter}{Enter}";
const std::string Envoi = "\x13\x41";  // Enter with the shipped key strings
const std::string Connect = "\x1B\x39\x68", Disconnect = "\x1B\x39\x67";
const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

class LineScriptTest : public LineScript {};

// Without a modem file nothing is sent at start-up and nothing received is
// discarded: the peer's first bytes are the page.
TEST_F(LineScriptTest, AFilePageAppearsOnTheScreen) {
  WriteConfig(dir);
  const std::string page = "\x0C\x1B\x41Page d'un fichier\r\n\x1B\x42" "en deux couleurs";
  WriteWholeFile(dir.file("page.vdt"), page);
  ProgramRun run = Run(PastStartup + "{idle}{dump page.json}", {"--com2", "file:page.vdt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Received(), page);
  std::vector<std::string> rows = Rows("page.json");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(0, 17), "Page d'un fichier");
  EXPECT_EQ(rows[2].substr(0, 16), "en deux couleurs");
}

TEST_F(LineScriptTest, WhatIsTypedOnLoopComesBackAndIsDrawn) {
  WriteConfig(dir, {NoModemFile});
  ProgramRun run = Run(PastStartup + "Bonjour{idle}{dump loop.json}", {"--com2", "loop"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(SentBytes(trace), "Bonjour");
  EXPECT_EQ(Received(), "Bonjour");
  EXPECT_EQ(Rows("loop.json").at(1).substr(0, 7), "Bonjour");
}

// A service of a few lines of sh: a page, then "Recu: " and each message
// the user ends with ENVOI.
const char* const ExecService = R"sh(printf '\014Service exec\r\n'
text=''
while c=$(dd bs=1 count=1 2>/dev/null | od -An -to1 | tr -d ' \n'); [ -n "$c" ]; do
  case $c in
    023) sep=1 ;;
    101) if [ -n "$sep" ]; then printf '\r\nRecu: %s' "$text"; text=''; sep=''; else text="${text}A"; fi ;;
    *) sep=''; text="$text$(printf "\\$c")" ;;
  esac
done
)sh";

TEST_F(LineScriptTest, AnExecServiceReceivesWhatIsTypedAndAnswers) {
  WriteConfig(dir);
  WriteWholeFile(dir.file("service.sh"), ExecService);
  // The peer lives in real time: its page is waited for, then its answer.
  ProgramRun run = Run(PastStartup + Expect("Service exec") + "bonjour{Enter}" + Expect("Recu: bonjour") +
                           "{dump exec.json}",
                       {"--com2", "exec:sh service.sh"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(SentBytes(trace), "bonjour" + Envoi);
  std::vector<std::string> rows = Rows("exec.json");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(0, 12), "Service exec");
  EXPECT_EQ(rows[3].substr(0, 13), "Recu: bonjour") << Joined(rows);
}

// The program's UART settings reach the device's termios; a pseudo-terminal
// keeps 8 bits without parity whatever it is told, the kind of parity and the
// stop bits it keeps.
TEST_F(LineScriptTest, SerialOnAPseudoTerminalCarriesBothWaysWithTheUartSettings) {
  struct Case {
    std::map<int, std::string> config;
    speed_t speed;
    tcflag_t parity;
    bool twoStops;
  } cases[] = {
      {{NoModemFile}, B1200, 0, false},  // shipped: 1200 bit/s, 7 bits, even parity, 1 stop bit
      {{NoModemFile, {CfgSpeed, "4800"}, {CfgParity, "O"}, {CfgStopBits, "2"}, {CfgDataBits, "8"}},
       B4800,
       PARODD,
       true},
  };
  for (const Case& c : cases) {
    WriteConfig(dir, c.config);
    PtyPair pair;
    std::string typed;
    termios seen{};
    bool viewed = false;
    std::thread peer([&] {
      typed = ReadUntil(pair.master, "abc" + Envoi);
      const int view = open(pair.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      viewed = view >= 0 && tcgetattr(view, &seen) == 0;
      if (view >= 0) close(view);
      WriteAll(pair.master, "\x0CPar le port serie");
    });
    ProgramRun run = Run(PastStartup + "abc{Enter}" + Expect("Par le port serie") + "{dump serial.json}",
                         {"--com2", "serial:" + pair.slave});
    peer.join();
    ASSERT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(typed, "abc" + Envoi);
    ASSERT_TRUE(viewed);
    EXPECT_EQ(cfgetospeed(&seen), c.speed);
    EXPECT_EQ(seen.c_cflag & (PARODD | CMSPAR), c.parity);
    EXPECT_EQ((seen.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(seen.c_lflag & (ICANON | ECHO), 0u) << "raw";
    EXPECT_EQ(Rows("serial.json").at(1).substr(0, 17), "Par le port serie");
  }
}

TEST_F(LineScriptTest, TcpToALoopbackServerCarriesAPageAndTheAnswers) {
  WriteConfig(dir);
  LoopbackServer server;
  std::string typed;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    WriteAll(fd, "\x0CService TCP\r\n");
    typed = ReadUntil(fd, Envoi);
    WriteAll(fd, "Recu: " + typed.substr(0, typed.find(Envoi)));
    ReadUntil(fd, "until the program hangs up");
    close(fd);
  });
  ProgramRun run = Run(PastStartup + Expect("Service TCP") + "salut{Enter}" + Expect("Recu: salut") + "{dump tcp.json}",
                       {"--com2", server.Endpoint()});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(typed, "salut" + Envoi);
  std::vector<std::string> rows = Rows("tcp.json");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1].substr(0, 11), "Service TCP");
  EXPECT_EQ(rows[2].substr(0, 11), "Recu: salut") << Joined(rows);
}

// One character at 1200 bit/s with 7 data bits, parity and a stop bit.
constexpr double CharacterMs = 10.0 * 1000 / 1200;

// Entry G, 3615, Enter: "Compose" in the shipped M1B.MOD dials by pulses and
// waits for the handshake. LinkSendByte returns once its byte is in the
// UART's holding register, so each wait starts while characters are still
// going out: with tdcx 0 the six characters of a pulse leave back to back.
TEST_F(LineScriptTest, Dialling3615ShowsTheDemonstrationWithThePulsesOfTheTimings) {
  struct Case {
    int tcnx, tdcx, tatt;
    double pulseMs;  // from one disconnect sequence to the next, in a digit
    double breakMs;  // from a disconnect sequence to its connect (0: one run)
  } cases[] = {
      {100, 0, 500, 100 + 4 * CharacterMs, 0},
      {60, 30, 300, 60 + 30 + 2 * CharacterMs, 30 + CharacterMs},
  };
  CopyShipped(dir, "M1B.MOD");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tcnx);
    WriteConfig(dir, {{CfgTcnx, std::to_string(c.tcnx)}, {CfgTdcx, std::to_string(c.tdcx)},
                      {CfgTatt, std::to_string(c.tatt)}});
    ProgramRun run = Run(PastStartup + "{Esc}G3615{Enter}{idle}{dump home.json}", {});
    ASSERT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(Screen("home.json").find("Bienvenue sur Korvane,"), std::string::npos) << Screen("home.json");
    EXPECT_NE(run.err.find("COM2: minitel: 3615 -> demo"), std::string::npos) << run.err;

    // The dialling: the line taken, then the pulses, up to the handshake.
    size_t k = 0;
    while (k < trace.size() && !(trace[k].sent && trace[k].bytes == Connect)) ++k;
    ASSERT_LT(k, trace.size()) << "the line is taken";
    const double seized = static_cast<double>(trace[k].ms);
    std::vector<double> breaks;
    for (++k; k < trace.size() && trace[k].sent; ++k) {
      const TraceRun& r = trace[k];
      if (r.bytes.starts_with(Disconnect)) {
        breaks.push_back(static_cast<double>(r.ms));
        EXPECT_EQ(r.bytes, c.breakMs == 0 ? Disconnect + Connect : Disconnect);
      } else {
        ASSERT_EQ(r.bytes, Connect);
        ASSERT_FALSE(breaks.empty());
        EXPECT_NEAR(static_cast<double>(r.ms) - breaks.back(), c.breakMs, 1.0);
      }
    }
    ASSERT_FALSE(breaks.empty());
    EXPECT_NEAR(breaks[0] - seized, 500 + CharacterMs, 1.0);
    std::vector<int> digits{1};
    for (size_t i = 1; i < breaks.size(); ++i) {
      const double gap = breaks[i] - breaks[i - 1];
      const bool nextDigit = gap > c.pulseMs + c.tatt / 2.0;
      EXPECT_NEAR(gap, c.pulseMs + (nextDigit ? c.tatt : 0), 1.0) << i;
      if (nextDigit)
        digits.push_back(1);
      else
        ++digits.back();
    }
    EXPECT_EQ(digits, (std::vector<int>{3, 6, 1, 5}));

    // The handshake: 0x13 0x54, the connect sequence, 0x13 0x53.
    ASSERT_LT(k + 2, trace.size());
    EXPECT_EQ(trace[k].bytes, "\x13\x54");
    EXPECT_TRUE(trace[k + 1].sent);
    EXPECT_EQ(trace[k + 1].bytes, Connect);
    EXPECT_EQ(trace[k + 2].bytes, "\x13\x53");
  }
}

TEST_F(LineScriptTest, AnEndpointThatCannotBeOpenedLeavesThePortEmptyAndTheProgramGoesOn) {
  uint16_t closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.port;
  }
  const std::string refused = "tcp:127.0.0.1:" + std::to_string(closedPort);
  struct Case {
    std::string endpoint;
    const char* why;
  } cases[] = {
      {"serial:/dev/korvane-no-such-device", "No such file or directory"},
      {refused, "refused"},
      {"file:no-such-page.vdt", "No such file or directory"},
      {"exec:korvane-no-such-command", "the command could not be started"},
  };
  WriteConfig(dir, {NoModemFile});
  for (const Case& c : cases) {
    ProgramRun run = Run(PastStartup + "abc{wait 500}{Esc}P", {"--com2", c.endpoint});
    EXPECT_EQ(run.exitCode, 0) << c.endpoint << run.err;
    EXPECT_EQ(run.out, Farewell);
    const std::string notice = "korvane: COM2: " + c.endpoint + ": ";
    const size_t at = run.err.find(notice);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.why, at), std::string::npos) << run.err;
    EXPECT_EQ(Received(), "") << c.endpoint;
    EXPECT_EQ(SentBytes(trace), "abc") << "sent into nothing, as with no cable";
  }
}

TEST_F(LineScriptTest, AServiceThatHangsUpEndsTheCallAndDiallingAgainReconnects) {
  CopyShipped(dir, "M1B.MOD");
  WriteConfig(dir);
  LoopbackServer server;
  WriteWholeFile(dir.file("numbers.txt"), "3615 " + server.Endpoint() + "\n");
  int calls = 0;
  std::thread service([&] {
    for (const char* page : {"\x0CPremier appel", "\x0CSecond appel"}) {
      const int fd = server.Accept();
      if (fd < 0) return;
      ++calls;
      WriteAll(fd, page);
      // The first hangs up at once: TCP delivers the page before the end.
      if (calls == 2) ReadUntil(fd, "until the program ends");
      close(fd);
    }
  });
  const std::string dial = "{Esc}G3615{Enter}";
  ProgramRun run = Run(PastStartup + dial + Expect("Premier appel") + "{dump first.json}" + dial +
                           Expect("Second appel") + "{dump second.json}",
                       {"--phonebook", "numbers.txt"});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(calls, 2);
  EXPECT_NE(Screen("first.json").find("Premier appel"), std::string::npos) << Screen("first.json");
  EXPECT_NE(Screen("second.json").find("Second appel"), std::string::npos) << Screen("second.json");
  EXPECT_NE(run.err.find("korvane: COM2: " + server.Endpoint() + ": closed"), std::string::npos) << run.err;
  // Each call: the answer, then the acceptance after the program's connect.
  size_t answered = 0;
  for (const TraceRun& r : trace) answered += !r.sent && r.bytes == "\x13\x54";
  EXPECT_EQ(answered, 2u);
}

std::string RandomBytes(size_t n, unsigned start, const std::string& alphabet = "") {
  std::minstd_rand random(start);
  std::string bytes(n, '\0');
  for (char& b : bytes)
    b = static_cast<char>(alphabet.empty() ? random() % 256 : alphabet[random() % alphabet.size()]);
  return bytes;
}

// Garbage as fast as TCP takes it from the moment of the connection, at 9600
// bit/s, 8 bits: the program keeps going, and every byte reaches the UART in
// order, none garbled by a port still being set up; only the ring, while
// the menu holds reception, may drop some.
TEST_F(LineScriptTest, AFloodOfGarbageCrashesNothingAndReachesTheUartWhole) {
  WriteConfig(dir, {{CfgSpeed, "9600"}, {CfgParity, "N"}, {CfgDataBits, "8"}});
  LoopbackServer server;
  const std::string garbage = RandomBytes(1 << 20, 3);
  std::thread flood([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    for (size_t done = 0; done < garbage.size();) {
      const ssize_t n = send(fd, garbage.data() + done, garbage.size() - done, MSG_NOSIGNAL);
      if (n <= 0) break;  // the program has gone
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
  ProgramRun run = Run(PastStartup + "{wait 2000}{Esc}{wait 500}P", {"--com2", server.Endpoint()});
  flood.join();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
  const std::string received = Received();
  EXPECT_GT(received.size(), 1500u);
  const auto differ = std::mismatch(received.begin(), received.end(), garbage.begin());
  EXPECT_EQ(differ.first - received.begin(), received.end() - received.begin()) << "the first byte that differs";
}

// Four pages of 8 KB (the form feed and 8191 letters each) at 9600 bit/s,
// with a receive ring of 1024 bytes and complete emulation: without a
// positioning code every letter lands where the count of those before it
// says, so the last page is on the screen exactly only if no byte was lost.
TEST_F(LineScriptTest, EightKilobytePagesAt9600WithCompleteEmulationLoseNoByte) {
  WriteConfig(dir, {{CfgSpeed, "9600"}, {CfgInputBuffer, "1024"}, {CfgCompleteEmulation, "1"}});
  std::string stream, last;
  for (unsigned page = 0; page < 4; ++page) {
    last = RandomBytes(8191, page + 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    stream += "\x0C" + last;
  }
  WriteWholeFile(dir.file("pages.vdt"), stream);
  ProgramRun run = Run(PastStartup + "{idle}{dump pages.json}", {"--com2", "file:pages.vdt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Received().size(), stream.size());
  std::vector<std::string> expected(24, std::string(40, ' '));
  for (size_t i = 0; i < last.size(); ++i) expected[i / 40 % 24][i % 40] = last[i];
  std::vector<std::string> rows = Rows("pages.json");
  ASSERT_EQ(rows.size(), 25u);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(rows[row], expected[row - 1]) << row;
}

// A key typed last, while a file line still sends: the program still ends.
TEST_F(LineScriptTest, TheScriptEndsWhileAFileLineSends) {
  WriteConfig(dir);
  WriteWholeFile(dir.file("long.vdt"), std::string(3000, 'x'));
  ProgramRun run = Run(PastStartup + "a", {"--com2", "file:long.vdt"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
}

// Today's ways to a service: a WebSocket service dialled through the
// phonebook, the same service over TCP, the Hayes modem of HAYES.MOD, a TLS
// service whose certificate is not to be trusted.

const char* const Pages[] = {"\x0C\x1B\x41Page une du service\r\n\x1B\x42suite: ENVOI",
                             "\x0C\x1B\x43Page deux du service\r\nfin"};

// A service of two pages: the second after the first ENVOI, then it waits
// for the hang-up. send and read carry its bytes either way.
void TwoPages(const std::function<bool(const std::string&)>& send, const std::function<bool(std::string&)>& read) {
  send(Pages[0]);
  std::string typed, more;
  while (typed.find(Envoi) == std::string::npos && read(more)) typed += more;
  send(Pages[1]);
  while (read(more)) {
  }
}

const std::string BrowseTwoPages = PastStartup + "{Esc}G3615{Enter}" + Expect("row 2 suite: ENVOI") +
                                   "{dump one.json}{Enter}" + Expect("row 2 fin") + "{dump two.json}";

TEST_F(LineScriptTest, AWebSocketServiceIsBrowsedPageByPageAsOverTcp) {
  CopyShipped(dir, "M1B.MOD");
  WriteConfig(dir);
  std::vector<std::string> screens;

  WebSocketServer ws([](WebSocketPeer& peer) {
    TwoPages([&](const std::string& bytes) { return peer.Send(bytes, true); },
             [&](std::string& bytes) {
               auto message = peer.Read();
               if (message) bytes = message->bytes;
               return message.has_value();
             });
  });
  WriteWholeFile(dir.file("numbers.txt"), "3615 ws://127.0.0.1:" + std::to_string(ws.port) + "/\n");
  ProgramRun run = Run(BrowseTwoPages, {"--phonebook", "numbers.txt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Received(), std::string("\x13\x54\x13\x53") + Pages[0] + Pages[1]);
  const std::vector<std::string> wsOne = Rows("one.json"), wsTwo = Rows("two.json");
  ASSERT_EQ(wsOne.size(), 25u);
  EXPECT_EQ(wsOne[1].substr(0, 19), "Page une du service");
  EXPECT_EQ(wsTwo[1].substr(0, 20), "Page deux du service");

  LoopbackServer tcp;
  std::thread service([&] {
    const int fd = tcp.Accept();
    if (fd < 0) return;
    TwoPages([&](const std::string& bytes) { return WriteAll(fd, bytes); },
             [&](std::string& bytes) {
               bytes = ReadUntil(fd, Envoi);
               return !bytes.empty();
             });
    close(fd);
  });
  WriteWholeFile(dir.file("numbers.txt"), "3615 " + tcp.Endpoint() + "\n");
  run = Run(BrowseTwoPages, {"--phonebook", "numbers.txt"});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Rows("one.json"), wsOne);
  EXPECT_EQ(Rows("two.json"), wsTwo);
}

// Through the Hayes modem: "Initialise" at start-up, "Compose" on G,
// "Deconnecte" at the exit: the whole dialogue is in the trace.
TEST_F(LineScriptTest, HayesModFileDialsTheHayesModemToTheDemonstration) {
  CopyShipped(dir, "HAYES.MOD");
  WriteConfig(dir, {{CfgModemFile, "HAYES.MOD"}});
  ProgramRun run = Run(PastStartup + "{Esc}G3615{Enter}{wait 8000}{dump home.json}{Esc}P", {"--com2", "hayes"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(Screen("home.json").find("Bienvenue sur Korvane,"), std::string::npos) << Screen("home.json");
  EXPECT_NE(run.err.find("COM2: hayes: 3615 -> demo"), std::string::npos) << run.err;

  // Each side in order.
  const auto inOrder = [](const std::string& bytes, std::initializer_list<std::string> steps) {
    size_t at = 0;
    for (const std::string& step : steps) {
      const size_t found = bytes.find(step, at);
      if (found == std::string::npos) return ::testing::AssertionFailure() << "no " << step << " after " << at;
      at = found + step.size();
    }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(inOrder(SentBytes(trace), {"ATZ\r", "ATE0S12=10\r", "ATDT3615\r", "+++", "ATH\r"}))
      << SentBytes(trace);
  EXPECT_TRUE(inOrder(Received(), {"ATZ\r\r\nOK\r\n", "ATE0S12=10\r\r\nOK\r\n", "\r\nCONNECT 1200\r\n",
                                   "Bienvenue", "\r\nOK\r\n\r\nOK\r\n"}))
      << Received();
}

TEST_F(LineScriptTest, AnUntrustedCertificateEndsTheCallWithAClearMessageAndNoByte) {
  CopyShipped(dir, "M1B.MOD");
  WriteConfig(dir);
  ASSERT_TRUE(MakeTestCertificates(dir.path())) << ReadWholeFile(dir.file("openssl.log"));
  setenv("KORVANE_CA_FILE", dir.file("ca.pem").c_str(), 1);
  bool served = false;
  WebSocketServer wss(
      [&](WebSocketPeer& peer) {
        served = true;
        peer.Send(Pages[0], true);
      },
      dir.file("stranger.pem"), dir.file("stranger.key"));
  const std::string url = "wss://127.0.0.1:" + std::to_string(wss.port) + "/";
  WriteWholeFile(dir.file("numbers.txt"), "3615 " + url + "\n");
  // Program time is real time while the handshake goes on, and jumps once the line is down.
  ProgramRun run = Run(PastStartup + "{Esc}G3615{Enter}{wait 600000}{dump call.json}", {"--phonebook", "numbers.txt"});
  unsetenv("KORVANE_CA_FILE");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(run.err.find("korvane: COM2: " + url + ": the service's certificate is refused: self-signed certificate"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Received(), "");
  EXPECT_FALSE(served);
  // The service's side of the handshake fails on its own thread, after the program has given up.
  EXPECT_TRUE(WaitUntil([&] { return wss.RefusedHandshakes() == 1; })) << wss.RefusedHandshakes();
}

}  // namespace
