// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for something that happens in real time (a process, a peer, a
// terminal): the test looks again until it has happened, and gives up only
// after a limit that a busy machine still keeps, never after a guess at how
// long it takes.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Long enough for what takes milliseconds on an idle machine to happen on
// one where seven builds run, short enough that a fault fails in a minute.
constexpr int WaitLimitMs = 60000;

// Whether done() holds within limitMs of real time; it is asked every
// pollMs, and once more at the limit.
inline bool WaitUntil(const std::function<bool()>& done, int limitMs = WaitLimitMs, int pollMs = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  for (;;) {
    const bool late = std::chrono::steady_clock::now() >= end;
    if (done()) return true;
    if (late) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
}

// The same wait in a key script, for a program that talks to such a peer:
// until text is on the page or the screen, the run failing after the limit.
inline std::string Expect(const std::string& text) {
  return "{expect " + std::to_string(WaitLimitMs / 1000) + "s " + text + "}";
}
