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

#include <string>

#include "line_driver.h"
#include "platform/host/lines/endpoints.h"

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
  char buffer[16] = {};
  pollfd poller{fd, POLLIN, 0};
  ASSERT_EQ(poll(&poller, 1, 2000), 1);
  usleep(20000);
  const ssize_t n = read(fd, buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), "pong") << "what was sent before the peer came is dropped";

  close(fd);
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
  line.WaitMs(5);
  char buffer[8] = {};
  pollfd poller{pair.master, POLLIN, 0};
  ASSERT_EQ(poll(&poller, 1, 2000), 1);
  usleep(20000);
  EXPECT_EQ(std::string(buffer, read(pair.master, buffer, sizeof buffer)), "OK");
}

TEST(SerialEndpoint, AnUnpluggedDeviceGoesQuiet) {
  auto pair = std::make_unique<PtyPair>();
  auto serial = Open("serial:" + pair->slave);
  ASSERT_TRUE(serial);
  LineDriver line(*serial);
  pair.reset();  // the master goes: the slave hangs up
  ASSERT_TRUE(line.WaitForCarrier(false));
  line.Send("x");
  EXPECT_EQ(serial->NextArrival(line.nowUs), NoEvent);
  serial->SetControl(false, false);
  serial->SetControl(true, true);  // the device is gone for good: still quiet
  EXPECT_FALSE(serial->Status().dcd);
}


std::string ReadSome(int fd) {
  pollfd poller{fd, POLLIN, 0};
  if (poll(&poller, 1, 3000) != 1) return "";
  usleep(20000);
  char buffer[64];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, n) : "";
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
  EXPECT_EQ(ReadSome(peer), "ABC");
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
  EXPECT_EQ(ReadSome(again), "Z");
  close(again);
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

}  // namespace
