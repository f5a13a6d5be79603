// SPDX-License-Identifier: GPL-3.0-or-later
// Endpoints fed by the host: processes, pseudo-terminals, serial devices
// and TCP. Real time passes in these tests, a few milliseconds at a time.
#include "support/loopback_server.h"
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <initializer_list>
#include <string>

#include "line_driver.h"
#include "platform/host/lines/endpoints.h"
#include "support/read_until.h"
#include "support/wait_until.h"

namespace {

std::unique_ptr<LineEndpoint> Open(const std::string& text) {
  std::string error;
  auto endpoint = OpenEndpoint(text, error, "COM2");
  EXPECT_TRUE(endpoint) << text << ": " << error;
  if (endpoint) {
    endpoint->Configure(Line1200_7E1);
    endpoint->SetControl(true, true);
  }
  return endpoint;
}

TEST(ExecEndpoint, AShellScriptReceivesAndAnswers) {
  auto exec = Open("exec:echo READY; while read -r line; do echo \"got $line\"; done");
  ASSERT_TRUE(exec);
  EXPECT_TRUE(exec->Status().dcd);
  LineDriver line(*exec);
  ASSERT_TRUE(line.WaitFor("READY\n"));
  line.Send("hello\n");
  ASSERT_TRUE(line.WaitFor("got hello\n"));
  // Never faster than the line: consecutive bytes a character time apart.
  for (size_t k = 1; k < line.arrivalUs.size(); ++k) {
    EXPECT_GE(line.arrivalUs[k] - line.arrivalUs[k - 1], CharUs1200 - 1) << k;
  }
}

TEST(ExecEndpoint, AProcessThatEndsDropsDcdAndRaisingDtrStartsItAgain) {
  auto exec = Open("exec:printf BYE");
  ASSERT_TRUE(exec);
  LineDriver line(*exec);
  ASSERT_TRUE(line.WaitFor("BYE"));
  ASSERT_TRUE(line.WaitForCarrier(false));
  line.Send("ignored");
  line.WaitMs(50);
  EXPECT_EQ(line.received, "BYE");

  exec->SetControl(false, true);
  exec->SetControl(true, true);
  EXPECT_TRUE(exec->Status().dcd);
  ASSERT_TRUE(line.WaitFor("BYEBYE"));
}

// A service that says its piece and ends before the program first opens its
// port: the opening delivers what it said and does not start it again.
TEST(ExecEndpoint, WhatAProcessSaidBeforeThePortFirstOpenedIsHeardOnce) {
  std::string error;
  auto exec = OpenEndpoint("exec:printf BYE", error, "COM2");
  ASSERT_TRUE(exec) << error;
  exec->Configure(Line1200_7E1);
  LineDriver line(*exec);
  ASSERT_TRUE(line.WaitForCarrier(false));
  EXPECT_EQ(line.received, "");

  exec->SetControl(true, true);
  ASSERT_TRUE(line.WaitFor("BYE"));
  EXPECT_FALSE(line.WaitFor("BYEBYE", 500));
  EXPECT_FALSE(exec->Status().dcd);
}

TEST(ExecEndpoint, ClosingKillsAProcessThatWouldRunOn) {
  auto exec = Open("exec:echo $$; exec sleep 1000");
  ASSERT_TRUE(exec);
  LineDriver line(*exec);
  ASSERT_TRUE(line.WaitFor("\n"));
  const pid_t pid = std::stoi(line.received);
  exec.reset();
  EXPECT_NE(kill(pid, 0), 0) << "the process is gone";
}

TEST(PtyEndpoint, AnotherProgramOpensTheSlaveAndTalks) {
  testing::internal::CaptureStderr();
  auto pty = Open("pty");
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(pty);
  ASSERT_EQ(printed.rfind("COM2: pty /dev/pts/", 0), 0u) << printed;
  const std::string slave = printed.substr(10, printed.size() - 11);
  EXPECT_EQ(pty->Describe(), "pty " + slave);

  LineDriver line(*pty);
  line.WaitMs(5);
  EXPECT_FALSE(pty->Status().dcd) << "nobody on the other side yet";
  line.Send("lost");

  const int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(line.WaitForCarrier(true));
  ASSERT_EQ(write(fd, "ping\r\n", 6), 6);
  ASSERT_TRUE(line.WaitFor("ping\r\n")) << "raw: no translation of line ends";
  line.Send("pong");
  EXPECT_EQ(ReadUntil(fd, "pong"), "pong") << "what was sent before the peer came is dropped";

  close(fd);
  EXPECT_TRUE(line.WaitForCarrier(false));

  // A program that writes its last words and closes at once: they arrive.
  const int again = open(slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(again, 0);
  ASSERT_EQ(write(again, "bye\r\n", 5), 5);
  close(again);
  EXPECT_TRUE(line.WaitFor("bye\r\n")) << line.received;
  EXPECT_TRUE(line.WaitForCarrier(false));
}

// A pseudo-terminal pair standing in for a serial device.
struct PtyPair {
  int master = -1;
  std::string slave;
  PtyPair() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    slave = ptsname(master);
  }
  ~PtyPair() {
    if (master >= 0) close(master);
  }
};

TEST(SerialEndpoint, CarriesBytesBothWaysFramedAsConfigured) {
  PtyPair pair;
  auto serial = Open("serial:" + pair.slave);
  ASSERT_TRUE(serial);
  const struct {
    LineFraming framing;
    speed_t speed;
    tcflag_t parity;
    bool twoStops;
  } cases[] = {
      {{1200, 7, 'E', 1}, B1200, PARENB, false},
      {{75, 8, 'N', 2}, B75, 0, true},
      {{9600, 7, 'O', 1}, B9600, PARENB | PARODD, false},
      {{4800, 5, 'S', 1}, B4800, PARENB | CMSPAR, false},
      {{115200 / 7, 8, 'N', 1}, B19200, 0, false},  // 16457: the nearest standard speed
  };
  const int view = open(pair.slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(view, 0);
  for (const auto& c : cases) {
    serial->Configure(c.framing);
    termios t{};
    ASSERT_EQ(tcgetattr(view, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.framing.bitsPerSecond;
    // A pseudo-terminal keeps 8 bits without parity whatever it is told;
    // the kinds of parity and the stop bits it keeps.
    EXPECT_EQ(t.c_cflag & (PARODD | CMSPAR), c.parity & (PARODD | CMSPAR)) << c.framing.bitsPerSecond;
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops) << c.framing.bitsPerSecond;
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << "raw";
  }
  close(view);
  serial->Configure(Line1200_7E1);

  LineDriver line(*serial);
  EXPECT_TRUE(serial->Status().dcd) << "a device without modem lines shows them up";
  ASSERT_EQ(write(pair.master, "3615", 4), 4);
  ASSERT_TRUE(line.WaitFor("3615"));
  line.Send("OK");
  EXPECT_EQ(ReadUntil(pair.master, "OK"), "OK");
}

// parity=soft: the device runs 8 bits without parity and bit 7 carries the
// parity of 7 data bits, set on the way out and checked on the way in.
TEST(SerialEndpoint, SoftwareParityOnAnEightBitLine) {
  PtyPair pair;
  std::string error;
  EndpointSettings settings;
  settings.softParity = true;
  auto serial = OpenEndpoint("serial:" + pair.slave, error, "COM2", settings);
  ASSERT_TRUE(serial) << error;
  serial->SetControl(true, true);
  LineDriver line(*serial);
  // What the device was given, once it is as many bytes as expected.
  const auto onTheWire = [&](size_t size) {
    std::string got;
    WaitUntil([&] {
      line.WaitMs(5);
      pollfd poller{pair.master, POLLIN, 0};
      char chunk[64];
      if (poll(&poller, 1, 0) == 1)
        got.append(chunk, static_cast<size_t>(std::max<ssize_t>(0, read(pair.master, chunk, sizeof chunk))));
      return got.size() >= size;
    });
    return got;
  };
  const struct {
    char parity;
    std::string sent, wire;
  } cases[] = {
      {'E', "\x13\x41" "C", "\x93\x41\xC3"},  // even: bit 7 makes the count of ones even
      {'O', "\x13\x41" "C", "\x13\xC1\x43"},
      {'M', "AB", "\xC1\xC2"},
      {'S', "\xC1", "\x41"},  // bit 7 of the program's byte is no data bit
  };
  const int view = open(pair.slave.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(view, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parity);
    serial->Configure({1200, 7, c.parity, 1});
    termios t{};
    ASSERT_EQ(tcgetattr(view, &t), 0);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & PARENB, 0u);
    line.Send(c.sent);
    EXPECT_EQ(onTheWire(c.wire.size()), c.wire);
  }
  close(view);
  // Received: checked and cut to the data bits; a wrong parity is SUB.
  serial->Configure(Line1200_7E1);
  ASSERT_EQ(write(pair.master, "\x93\x41\x43\xC3", 4), 4);
  EXPECT_TRUE(line.WaitFor("\x13\x41\x1A" "C"));
  // Eight data bits pass unchanged.
  serial->Configure({1200, 8, 'N', 1});
  line.received.clear();
  ASSERT_EQ(write(pair.master, "\xC3\x43", 2), 2);
  EXPECT_TRUE(line.WaitFor("\xC3\x43"));
}

TEST(SerialEndpoint, AnUnpluggedDeviceGoesQuiet) {
  auto pair = std::make_unique<PtyPair>();
  // The device by a name of its own, as a USB adapter's: unplugged, the name
  // goes with it. A pseudo-terminal's own number is soon another test's.
  char folder[] = "/tmp/korvane-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string device = std::string(folder) + "/ttyUSB0";
  ASSERT_EQ(symlink(pair->slave.c_str(), device.c_str()), 0);
  auto serial = Open("serial:" + device);
  ASSERT_TRUE(serial);
  LineDriver line(*serial);
  pair.reset();  // the master goes: the slave hangs up
  ASSERT_EQ(unlink(device.c_str()), 0);
  ASSERT_TRUE(line.WaitForCarrier(false));
  line.Send("x");
  EXPECT_EQ(serial->NextArrival(line.nowUs), NoEvent);
  serial->SetControl(false, false);
  serial->SetControl(true, true);  // the device is gone for good: still quiet
  EXPECT_FALSE(serial->Status().dcd);
  rmdir(folder);
}


TEST(TcpEndpoint, ConnectsExchangesAndSeesThePeerClose) {
  LoopbackServer server;
  auto tcp = Open(server.Endpoint());
  ASSERT_TRUE(tcp);
  const int peer = server.Accept();
  ASSERT_GE(peer, 0);
  LineDriver line(*tcp);
  ASSERT_TRUE(line.WaitForCarrier(true));
  line.Send("ABC");
  EXPECT_EQ(ReadUntil(peer, "ABC"), "ABC");
  ASSERT_EQ(write(peer, "\x0C page", 6), 6);
  ASSERT_TRUE(line.WaitFor("\x0C page"));

  testing::internal::CaptureStderr();
  close(peer);
  const bool dropped = line.WaitForCarrier(false);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(dropped);
  EXPECT_NE(printed.find("COM2: " + server.Endpoint() + ": closed"), std::string::npos) << printed;

  // The program opens its port again: DTR rises, the call is made anew.
  tcp->SetControl(false, false);
  tcp->SetControl(true, true);
  const int again = server.Accept();
  ASSERT_GE(again, 0);
  ASSERT_TRUE(line.WaitForCarrier(true));
  line.Send("Z");
  EXPECT_EQ(ReadUntil(again, "Z"), "Z");
  close(again);
}

// Services reached directly, and the endpoints that stand between the port
// and a service (or may: a serial device, a program on a pseudo-terminal).
TEST(Endpoints, DirectConnectionsAreTheServicesReachedDirectly) {
  LoopbackServer server;
  const std::string at = "127.0.0.1:" + std::to_string(server.port);
  PtyPair device;
  const struct {
    std::string endpoint;
    bool direct;
  } cases[] = {
      {"file:/dev/null", true},
      {"exec:true", true},
      {"tcp:" + at, true},
      {"telnet:" + at, true},
      {"ws://" + at + "/", true},
      {"minitel", false},
      {"hayes", false},
      {"serial:" + device.slave, false},
      {"pty", false},
      {"loop", false},
      {"none", false},
  };
  testing::internal::CaptureStderr();  // the pseudo-terminal's path
  for (const auto& c : cases) {
    std::string error;
    auto endpoint = OpenEndpoint(c.endpoint, error, "COM2");
    ASSERT_TRUE(endpoint) << c.endpoint << ": " << error;
    EXPECT_EQ(endpoint->DirectConnection(), c.direct) << c.endpoint;
  }
  testing::internal::GetCapturedStderr();
}

TEST(TcpEndpoint, ARefusedConnectionIsAnErrorOfTheOpening) {
  uint16_t port;
  {
    LoopbackServer closed;
    port = closed.port;
  }
  std::string error;
  EXPECT_EQ(OpenEndpoint("tcp:127.0.0.1:" + std::to_string(port), error), nullptr);
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

// Bytes of the telnet protocol, by name.
std::string Telnet(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}
constexpr int Iac = 255, Dont = 254, Do = 253, Wont = 252, Will = 251, Sb = 250, Se = 240, Nop = 241;
constexpr int Binary = 0, Echo = 1, Sga = 3, Status = 5, Ttype = 24, Naws = 31;

// A service that negotiates as telnet servers do, a no-operation and an
// escaped 0xFF in its page: the line gets the page alone, the service the
// answers, the terminal type and then what is typed, 0xFF doubled.
TEST(TelnetEndpoint, AnswersTheNegotiationAndCarriesOnlyThePage) {
  LoopbackServer server;
  std::string error;
  auto telnet = OpenEndpoint("telnet:127.0.0.1:" + std::to_string(server.port), error, "COM2");
  ASSERT_TRUE(telnet) << error;
  EXPECT_EQ(telnet->Describe(), "telnet:127.0.0.1:" + std::to_string(server.port));
  telnet->Configure({1200, 8, 'N', 1});
  telnet->SetControl(true, true);
  const int peer = server.Accept();
  ASSERT_GE(peer, 0);
  LineDriver line(*telnet);
  ASSERT_TRUE(line.WaitForCarrier(true));

  const std::string negotiation = Telnet({Iac, Will, Echo, Iac, Will, Sga, Iac, Do, Ttype, Iac, Do, Naws, Iac, Will,
                                          Status, Iac, Do, Binary, Iac, Will, Binary}) +
                                  Telnet({Iac, Sb, Ttype, 1, Iac, Se});
  const std::string page = "\x0C" "Bon" + Telnet({Iac, Nop}) + "jour" + Telnet({Iac, Iac}) + "!";
  ASSERT_EQ(write(peer, (negotiation + page).data(), negotiation.size() + page.size()),
            static_cast<ssize_t>(negotiation.size() + page.size()));
  ASSERT_TRUE(line.WaitFor("!"));
  EXPECT_EQ(line.received, "\x0C" "Bonjour\xFF!");

  const std::string answers = Telnet({Iac, Do, Echo, Iac, Do, Sga, Iac, Will, Ttype, Iac, Wont, Naws, Iac, Dont,
                                      Status, Iac, Will, Binary, Iac, Do, Binary}) +
                              Telnet({Iac, Sb, Ttype, 0}) + "MINITEL" + Telnet({Iac, Se});
  EXPECT_EQ(ReadUntil(peer, answers), answers);
  line.Send("3615\xFF\x13\x41");
  EXPECT_EQ(ReadUntil(peer, "\x13\x41"), "3615\xFF\xFF\x13\x41");
  close(peer);
  ASSERT_TRUE(line.WaitForCarrier(false));
}

}  // namespace
