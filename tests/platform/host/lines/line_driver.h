// SPDX-License-Identifier: GPL-3.0-or-later
// Drives an endpoint as the UART does, at a chosen line speed, with program
// time in the test's hands.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/serial/line.h"
#include "support/wait_until.h"

constexpr LineFraming Line1200_7E1{1200, 7, 'E', 1};  // 10 bits a character
constexpr uint64_t CharUs1200 = 8334;                 // 8333.3 us, rounded up

struct LineDriver {
  explicit LineDriver(LineEndpoint& e) : endpoint(e) {}
  LineEndpoint& endpoint;
  uint64_t nowUs = 0;
  uint64_t characterUs = CharUs1200;
  std::string received;
  std::vector<uint64_t> arrivalUs;

  // Program time passes to untilUs; every byte due meanwhile is taken at
  // its own time.
  void RunUntil(uint64_t untilUs) {
    for (int guard = 0; guard < 1000000; ++guard) {
      endpoint.Pump();
      const uint64_t next = endpoint.NextArrival(nowUs);
      if (next == NoEvent || next > untilUs) break;
      nowUs = std::max(nowUs, next);
      while (auto byte = endpoint.Receive(nowUs)) {
        received.push_back(static_cast<char>(*byte));
        arrivalUs.push_back(nowUs);
      }
    }
    nowUs = std::max(nowUs, untilUs);
  }
  void Wait(uint64_t us) { RunUntil(nowUs + us); }
  void WaitMs(uint64_t ms) { Wait(ms * 1000); }

  // Each byte leaves one character time after the one before.
  void Send(const std::string& bytes) {
    for (char c : bytes) {
      Wait(characterUs);
      endpoint.Send(static_cast<uint8_t>(c), nowUs);
    }
  }

  // Real time passes too (for endpoints fed by the host), until the
  // received bytes hold want or realMs is up; program time runs along.
  bool WaitFor(const std::string& want, int realMs = WaitLimitMs) {
    return Until([&] { return received.find(want) != std::string::npos; }, realMs);
  }
  // Real time passes until the endpoint's DCD is as wanted.
  bool WaitForCarrier(bool up) {
    return Until([&] { return endpoint.Status().dcd == up; }, WaitLimitMs);
  }
  // Real and program time pass until done holds, or realMs is up.
  bool Until(const std::function<bool()>& done, int realMs) {
    return WaitUntil(
        [&] {
          WaitMs(5);
          return done();
        },
        realMs, 5);
  }
};

inline const std::string MinitelConnect = "\x1B\x39\x68";
inline const std::string MinitelDisconnect = "\x1B\x39\x67";

struct DialTimings {
  int tcnx = 100, tdcx = 0, tatt = 500;
};

// The program's pulse dialling, byte for byte and wait for wait.
inline void PulseDial(LineDriver& line, const std::string& number, DialTimings t = {}) {
  line.Send(MinitelConnect);
  line.WaitMs(500);
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      for (int pulse = 0; pulse < (c == '0' ? 10 : c - '0'); ++pulse) {
        line.Send(MinitelDisconnect);
        line.WaitMs(t.tdcx);
        line.Send(MinitelConnect);
        line.WaitMs(t.tcnx);
      }
    }
    line.WaitMs(t.tatt);
  }
}
