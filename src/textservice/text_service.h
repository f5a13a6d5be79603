// SPDX-License-Identifier: GPL-3.0-or-later
// A text service: a Unix byte stream (a shell, a BBS, a UTF-8 service)
// behind a Minitel. It stands before the line's own endpoint, sets the
// Minitel up as a terminal when the call begins (no local echo, the
// extended keyboard, lowercase, scroll mode, and the 80 columns for a line
// that asks them), turns what goes each way (utf8_to_minitel.h,
// minitel_keys.h), and sets the Minitel back when the call ends.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "platform/serial/line.h"
#include "textservice/minitel_keys.h"
#include "textservice/utf8_to_minitel.h"

class TextServiceEndpoint : public LineEndpoint {
 public:
  TextServiceEndpoint(std::unique_ptr<LineEndpoint> inner, bool eightyColumns);
  void Configure(const LineFraming& framing) override { inner_->Configure(framing); }
  void SetControl(bool dtr, bool rts) override;
  void Send(uint8_t byte, uint64_t nowUs) override;
  std::optional<uint8_t> Receive(uint64_t nowUs) override;
  uint64_t NextArrival(uint64_t nowUs) override;
  // The line is up from the service's answer until the Minitel is set back.
  ModemLines Status() override;
  void Pump() override;
  bool Empty() const override { return inner_->Empty(); }
  std::string Describe() const override { return inner_->Describe(); }
  bool DirectConnection() const override { return inner_->DirectConnection(); }
  bool TerminalProgram() const override { return inner_->TerminalProgram(); }
  void SetTerminalSize(unsigned columns, unsigned rows) override { inner_->SetTerminalSize(columns, rows); }
  // The line's settings, the text setting among them however the line came
  // to be a text service (a program on a terminal is one by itself).
  const std::vector<std::string>& ConnectionFlags() const override { return flags_; }
  LineEndpoint& Inner() { return *inner_; }

 private:
  // Idle until the service answers; Switching while the 80 columns are
  // awaited, the program's bytes held; Ending while the Minitel is set back.
  enum class State { Idle, Switching, Running, Ending, Ended };
  void Follow(uint64_t nowUs);
  void Begin(uint64_t nowUs);
  void End(uint64_t nowUs);
  void Command(const char* bytes, MinitelAnswer answer);
  void Obey(MinitelEvent event, uint64_t nowUs);
  void SetEightyColumns(bool on);

  std::unique_ptr<LineEndpoint> inner_;
  std::vector<std::string> flags_;
  const bool wantsEighty_;
  State state_ = State::Idle;
  bool dtr_ = false, eighty_ = false;
  Utf8ToMinitel screen_;
  MinitelKeys keys_;
  std::string toMinitel_;  // ready for the Minitel, in order
  uint64_t switchUntilUs_ = 0, awaitedUntilUs_ = 0, lastSendUs_ = 0;
  std::chrono::steady_clock::time_point heldSince_{};
};

// The endpoint as it stands on a line: in a text service when the line
// has the text or 80-column setting or is a program on a pseudo-terminal.
std::unique_ptr<LineEndpoint> WrapTextService(std::unique_ptr<LineEndpoint> endpoint);

// The settings, the wrapper and the terminal a program is told it has,
// registered at start by korvane and the bridge.
void RegisterTextService();
