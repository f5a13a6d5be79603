// SPDX-License-Identifier: GPL-3.0-or-later
// A Minitel 1B of the tests' own at the other end of a pseudo-terminal, as
// korvane-bridge meets a real one at its socket: 7 data bits with even
// parity in bit 7, what reaches its screen kept by the project's screen
// model, keys typed, and the answers a Minitel 1B gives to the protocol
// commands and queries (identification, status, reset, routing, scroll
// mode, lowercase, the extended keyboard, speed, the switch to 80 columns
// and back). The bridge opens a link to the pseudo-terminal, so that
// the test can unplug it and plug another in under the same name.
#pragma once
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "display/display_driver.h"
#include "platform/bios/clock.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "shell/line_peers.h"
#include "support/wait_until.h"
#include "videotex/decoder.h"
#include "videotex/screen_model.h"

inline const std::string Envoi = "\x13\x41", Retour = "\x13\x42", Repetition = "\x13\x43",
                         Annulation = "\x13\x45", Sommaire = "\x13\x46", Correction = "\x13\x47",
                         Suite = "\x13\x48", ConnexionFin = "\x13\x49";
// What a Minitel 1B answers to the identification request: maker C, type u.
inline const std::string Identification = "\x01\x43\x75\x3B\x04";

class SimulatedMinitel {
 public:
  explicit SimulatedMinitel(std::string link) : link_(std::move(link)) {
    ClockStart(ClockKind::Virtual);
    VideoReset(Adapter::Ega);
    Config.completeEmulation = true;
    Config.columns = 40;
    SetDisplayMode(DisplayTexte, 40);
    IdentificationRequest = nullptr;
    ScrollSequencesOn = true;  // a real Minitel obeys them from anyone
    ResetScreenModel();
    ClearPage();
    PlugIn();
  }
  ~SimulatedMinitel() {
    Unplug();
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
  }
  SimulatedMinitel(const SimulatedMinitel&) = delete;
  SimulatedMinitel& operator=(const SimulatedMinitel&) = delete;

  // A new pseudo-terminal under the link's name.
  void PlugIn() {
    pty_.emplace();
    slave = pty_->slave;
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
    std::filesystem::create_symlink(slave, link_);
  }
  // The cable pulled out: the bridge's side of the pseudo-terminal hangs up,
  // and the device's name goes with it (its pseudo-terminal's number is
  // soon another test's).
  void Unplug() {
    pty_.reset();
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
  }

  // Runs until the screen shows text; whether it did within the limit.
  bool WaitFor(const std::string& text) {
    return RunUntil([&] { return ScreenText().find(text) != std::string::npos; });
  }
  // Runs until the bytes received since mark hold bytes.
  bool WaitForBytes(const std::string& bytes, size_t mark = 0) {
    return RunUntil([&] { return received.find(bytes, mark) != std::string::npos; });
  }
  // Runs until done holds; whether it did within the limit.
  bool RunUntil(const std::function<bool()>& done) {
    return WaitUntil(
        [&] {
          if (done()) return true;
          Take(20);
          return done();
        },
        WaitLimitMs, 0);
  }

  // Keys pressed: their codes go out with even parity.
  void Type(const std::string& keys) { Send(keys); }

  // The page as text, rows 1 to 24, one line each; a cell with no G0
  // character shows as a blank.
  static std::string ScreenText() {
    std::string text;
    for (int row = 1; row <= 24; ++row) {
      for (int column = 0; column < 40; ++column) {
        const uint8_t ch = Screen.cells[row][column].ch;
        text += ch >= 0x20 && ch < 0x7F && !Screen.cells[row][column].mosaic ? static_cast<char>(ch) : ' ';
      }
      text += '\n';
    }
    return text;
  }

  std::string slave;
  std::string received;  // every byte, parity bit taken off
  int parityErrors = 0;
  bool scroll = false, lowercase = false, extendedKeyboard = false, eightyColumns = false;
  uint8_t speedCode = 0x64;  // 1200 bit/s both ways

 private:
  void Take(int pollMs) {
    if (!pty_) {
      usleep(pollMs * 1000);
      return;
    }
    pollfd poller{pty_->master, POLLIN, 0};
    if (poll(&poller, 1, pollMs) != 1 || !(poller.revents & POLLIN)) {
      if (poller.revents & POLLHUP) usleep(pollMs * 1000);  // no one at the other end yet
      return;
    }
    char chunk[4096];
    const ssize_t n = read(pty_->master, chunk, sizeof chunk);
    for (ssize_t i = 0; i < n; ++i) Receive(static_cast<uint8_t>(chunk[i]));
  }

  void Receive(uint8_t byte) {
    if (__builtin_parity(byte)) ++parityErrors;
    byte &= 0x7F;
    received += static_cast<char>(byte);
    DecodeByte(byte);
    Protocol(byte);
    // The way back from the 80 columns (CSI ? {), the only command obeyed there.
    if (eightyColumns && received.size() >= 4 && received.compare(received.size() - 4, 4, "\x1B\x5B\x3F\x7B") == 0) {
      eightyColumns = false;
      Send("\x13\x5E");
    }
  }

  // The protocol commands (ESC 0x39, 0x3A, 0x3B and one to three bytes).
  void Protocol(uint8_t byte) {
    if (command_.empty() && byte != 0x1B) return;
    command_ += static_cast<char>(byte);
    if (command_.size() == 2 && (byte < 0x39 || byte > 0x3B)) return command_.clear();
    if (command_.size() < 3 || command_.size() < static_cast<size_t>(command_[1] - 0x39 + 3)) return;
    const std::string c = command_;
    command_.clear();
    const auto status = [this] {
      return std::string("\x1B\x3A\x73") + static_cast<char>(0x40 | (lowercase ? 0x08 : 0) | (scroll ? 0x02 : 0));
    };
    if (c == "\x1B\x39\x7B") return Send(Identification);
    if (c == "\x1B\x39\x7F") {
      scroll = lowercase = extendedKeyboard = eightyColumns = false;
      return Send("\x13\x5E");
    }
    if (c == "\x1B\x39\x72") return Send(status());
    if (c == "\x1B\x39\x70") return Send("\x1B\x3A\x71\x40");
    if (c == "\x1B\x39\x74") return Send(std::string("\x1B\x3A\x75") + static_cast<char>(speedCode));
    if (c == "\x1B\x3A\x69\x43" || c == "\x1B\x3A\x6A\x43") {
      scroll = c[2] == 0x69;
      return Send(status());
    }
    if (c == "\x1B\x3A\x69\x45" || c == "\x1B\x3A\x6A\x45") {
      lowercase = c[2] == 0x69;
      return Send(status());
    }
    if (c == "\x1B\x3B\x69\x59\x41" || c == "\x1B\x3B\x6A\x59\x41") {
      extendedKeyboard = c[2] == 0x69;
      return Send(std::string("\x1B\x3B\x73\x59") + (extendedKeyboard ? '\x41' : '\x40'));
    }
    if (c == "\x1B\x3A\x31\x7D") {
      eightyColumns = true;
      return Send("\x1B\x5B\x3F\x7A");
    }
    if (c.compare(0, 3, "\x1B\x3A\x6B") == 0) {
      speedCode = static_cast<uint8_t>(c[3]);
      return Send(std::string("\x1B\x3A\x75") + c[3]);
    }
    if (c.compare(0, 2, "\x1B\x3B") == 0 && (c[2] == 0x60 || c[2] == 0x61))
      return Send(std::string("\x1B\x3B\x63") + c[3] + '\x40');
  }

  void Send(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
      const uint8_t b = static_cast<uint8_t>(c) & 0x7F;
      out += static_cast<char>(__builtin_parity(b) ? b | 0x80 : b);
    }
    if (pty_) WriteAll(pty_->master, out);
  }

  std::string link_;
  std::optional<PtyPair> pty_;
  std::string command_;
};
