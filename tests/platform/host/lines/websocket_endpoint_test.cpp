// SPDX-License-Identifier: GPL-3.0-or-later
// ws:// and wss:// against WebSocket services written in the test, on the
// loopback address. Real time passes, a few milliseconds at a time.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>
#include <thread>
#include <mutex>
#include <chrono>

#include "line_driver.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_wait.h"
#include "support/test_certificates.h"
#include "support/websocket_server.h"

namespace {

std::unique_ptr<LineEndpoint> Open(const std::string& text, std::string& error) {
  auto endpoint = OpenEndpoint(text, error, "COM2");
  if (endpoint) {
    endpoint->Configure({1200, 8, 'N', 1});
    endpoint->SetControl(true, true);
  }
  return endpoint;
}

// What the service saw of one connection.
struct Seen {
  std::string host, target, subprotocol;
  std::vector<WebSocketMessage> messages;
  int pongs = 0;
  bool closedCleanly = false;
};

// A page in a text frame, a ping, bytes in a binary frame; then everything
// the client sends until it closes.
void PageThenListen(WebSocketPeer& peer, Seen& seen) {
  seen.host = peer.host;
  seen.target = peer.target;
  seen.subprotocol = peer.subprotocol;
  peer.Send("\x0C" "Page \xC3\xA9t\xC3\xA9", true);  // "été": each character one byte
  peer.Ping();
  peer.Send(std::string("\x1B\x80\xFF", 3), false);
  while (auto message = peer.Read()) seen.messages.push_back(*message);
  seen.pongs = peer.pongs;
  seen.closedCleanly = peer.closedCleanly;
}

TEST(WebSocketEndpoint, FramesBothWaysPingsAndARequestThatNamesHostPathAndSubprotocol) {
  struct Case {
    const char *address, *inUrl;
  } cases[] = {{"127.0.0.1", "127.0.0.1"}, {"::1", "[::1]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Seen seen;
    std::unique_ptr<WebSocketServer> server;
    try {
      server = std::make_unique<WebSocketServer>([&](WebSocketPeer& peer) { PageThenListen(peer, seen); }, "", "",
                                                 c.address);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "no loopback address " << c.address << ": " << e.what();
      continue;
    }
    std::string error;
    const std::string hostAndPort = std::string(c.inUrl) + ":" + std::to_string(server->port);
    auto ws = Open("ws://" + hostAndPort + "/service?x=1&subprotocol=TTY", error);
    ASSERT_TRUE(ws) << error;
    LineDriver line(*ws);
    ASSERT_TRUE(line.WaitForCarrier(true));
    ASSERT_TRUE(line.WaitFor(std::string("\x1B\x80\xFF", 3)));
    EXPECT_EQ(line.received, std::string("\x0CPage \xE9t\xE9\x1B\x80\xFF", 12));
    line.Send("3615");
    line.Send(std::string("\x13\x41\xE9", 3));
    line.WaitMs(100);
    ws.reset();  // the program hangs up
    server.reset();

    std::string sent;
    for (const WebSocketMessage& m : seen.messages) {
      EXPECT_TRUE(m.text) << "services in use expect text frames";
      sent += m.bytes;
    }
    EXPECT_EQ(sent, "3615\x13\x41\xC3\xA9");
    EXPECT_GE(seen.pongs, 1);
    EXPECT_TRUE(seen.closedCleanly);
    EXPECT_EQ(seen.host, hostAndPort);
    EXPECT_EQ(seen.target, "/service?x=1");
    EXPECT_EQ(seen.subprotocol, "TTY");
  }
}

TEST(WebSocketEndpoint, AServiceThatClosesDropsDcdAndRaisingDtrConnectsAgain) {
  int calls = 0;
  WebSocketServer server([&](WebSocketPeer& peer) {
    ++calls;
    peer.Send(calls == 1 ? "\x0C" "Premier" : "\x0C" "Second", true);
    if (calls == 1) return peer.Close();
    while (peer.Read()) {
    }
  });
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port) + "/";
  std::string error;
  auto ws = Open(url, error);
  ASSERT_TRUE(ws) << error;
  LineDriver line(*ws);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(line.WaitFor("Premier"));
  const bool dropped = line.WaitForCarrier(false);
  const std::string printed = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(dropped);
  EXPECT_NE(printed.find("COM2: " + url + ": closed by the service"), std::string::npos) << printed;

  ws->SetControl(false, false);
  ws->SetControl(true, true);
  ASSERT_TRUE(line.WaitFor("Second"));
  EXPECT_EQ(calls, 2);
}

// With ping=SECONDS a quiet line pings the service at that interval; a
// frame either way puts the next ping off; without the setting, no pings.
TEST(WebSocketEndpoint, PingsComeAtTheIntervalSetAndNoneWithout) {
  using Clock = std::chrono::steady_clock;
  std::mutex lock;
  std::vector<Clock::time_point> pings;
  bool done = false;
  WebSocketServer server([&](WebSocketPeer& peer) {
    peer.Send("\x0C" "up", true);
    while (peer.Read()) {
    }
    std::lock_guard<std::mutex> hold(lock);
    pings = peer.pings;
    done = true;
  });
  const std::string url = "ws://127.0.0.1:" + std::to_string(server.port) + "/";
  // One call: a key 300 ms after the page, then the line for runMs more.
  const auto call = [&](unsigned pingSeconds, int runMs, Clock::time_point& keyAt) {
    EndpointSettings settings;
    settings.pingSeconds = pingSeconds;
    std::string error;
    auto ws = OpenEndpoint(url, error, "COM2", settings);
    ASSERT_TRUE(ws) << error;
    ws->Configure({1200, 8, 'N', 1});
    ws->SetControl(true, true);
    LineDriver line(*ws);
    ASSERT_TRUE(line.WaitFor("up"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    line.Send("a");
    keyAt = Clock::now();
    while (Clock::now() - keyAt < std::chrono::milliseconds(runMs)) {
      line.WaitMs(10);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ws.reset();
    ASSERT_TRUE(WaitUntil([&] {
      std::lock_guard<std::mutex> hold(lock);
      return done;
    }));
    std::lock_guard<std::mutex> hold(lock);
    done = false;
  };
  Clock::time_point keyAt;
  call(0, 1300, keyAt);
  EXPECT_TRUE(pings.empty()) << "no pings without the setting";
  call(1, 2300, keyAt);
  ASSERT_EQ(pings.size(), 2u) << "a second and two seconds after the key";
  EXPECT_GE(pings[0] - keyAt, std::chrono::milliseconds(950));
  EXPECT_GE(pings[1] - pings[0], std::chrono::milliseconds(950));
}

// Only a certificate that the trust store vouches for and that names the
// host opens the line; any other gives a clear reason and not one byte.
TEST(WebSocketEndpoint, OverTlsTheCertificateAndTheHostNameAreChecked) {
  char pattern[] = "/tmp/korvane-tls-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  ASSERT_TRUE(MakeTestCertificates(dir)) << "see " << dir << "/openssl.log";
  struct Case {
    const char *certificate, *host, *trustStore, *why;  // why: empty when the line opens
  } cases[] = {
      {"trusted", "127.0.0.1", "ca.pem", ""},
      {"trusted", "localhost", "ca.pem", ""},
      {"stranger", "127.0.0.1", "ca.pem", "the service's certificate is refused: self-signed certificate"},
      {"misnamed", "127.0.0.1", "ca.pem", "the service's certificate is refused: IP address mismatch"},
      {"misnamed", "localhost", "ca.pem", "the service's certificate is refused: hostname mismatch"},
      {"trusted", "127.0.0.1", "no-such-ca.pem", "TLS: the trust store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.certificate) + " " + c.host);
    setenv("KORVANE_CA_FILE", (dir + "/" + c.trustStore).c_str(), 1);
    bool served = false;
    WebSocketServer server(
        [&](WebSocketPeer& peer) {
          served = true;
          peer.Send("\x0C" "Service sur", true);
          while (peer.Read()) {
          }
        },
        dir + "/" + c.certificate + ".pem", dir + "/" + c.certificate + ".key");
    const std::string url = "wss://" + std::string(c.host) + ":" + std::to_string(server.port) + "/";
    std::string error;
    testing::internal::CaptureStderr();
    auto wss = Open(url, error);
    ASSERT_TRUE(wss) << error;
    LineDriver line(*wss);
    // Refused, the line is watched no more: by then it has said why.
    const bool settled = *c.why ? line.Until([] { return !LinesLive(); }, WaitLimitMs) : line.WaitFor("Service sur");
    const bool down = !wss->Status().dcd;
    wss.reset();
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(settled);
    if (!*c.why) continue;
    EXPECT_TRUE(down);
    EXPECT_EQ(line.received, "");
    EXPECT_FALSE(served);
    EXPECT_NE(printed.find("COM2: " + url + ": " + c.why), std::string::npos) << printed;
  }
  unsetenv("KORVANE_CA_FILE");
  std::filesystem::remove_all(dir);
}

TEST(WebSocketEndpoint, AnAddressThatCannotBeUsedIsAnErrorOfTheOpening) {
  uint16_t closedPort;
  {
    WebSocketServer gone([](WebSocketPeer&) {});
    closedPort = gone.port;
  }
  struct Case {
    std::string text;
    const char* why;
  } cases[] = {
      {"ws://127.0.0.1:99999/", "port"},
      {"ws://korvane-no-such-host.invalid/", "korvane-no-such-host.invalid"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OpenEndpoint(c.text, error), nullptr) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  // A refusal comes later, as the connection is made.
  std::string error;
  testing::internal::CaptureStderr();
  auto ws = Open("ws://127.0.0.1:" + std::to_string(closedPort) + "/", error);
  ASSERT_TRUE(ws) << error;
  LineDriver line(*ws);
  EXPECT_TRUE(line.Until([] { return !LinesLive(); }, WaitLimitMs)) << "the refusal ends the line";
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(ws->Status().dcd);
  EXPECT_NE(printed.find("cannot connect: Connection refused"), std::string::npos) << printed;
}

}  // namespace
