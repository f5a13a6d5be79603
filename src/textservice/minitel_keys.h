// SPDX-License-Identifier: GPL-3.0-or-later
// What a Minitel sends, turned into what a Unix program reads from its
// terminal: ENVOI is Return, CORRECTION the erase character, ANNULATION the
// kill character, the other function keys the keys ncurses' entries name
// them, accented letters typed (SS2) in UTF-8; arrows and Ctrl+letter pass.
// The Minitel's answers to what the text service itself asked are
// swallowed, and no flow-control byte (0x11, 0x13) ever passes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the Minitel said that concerns the text service itself.
enum class MinitelEvent : uint8_t { None, EightyColumns, Videotex, HangUp };

// The Minitel's answers to the commands the text service sends.
enum class MinitelAnswer : uint8_t { Routing, Keyboard, Functioning, EightyColumns, Videotex };

class MinitelKeys {
 public:
  // The keyboard of the 1B's 80-column mode sends its function keys as
  // ESC O x, of Videotex as SEP x.
  void SetEightyColumns(bool on) { eighty_ = on; }
  void Await(MinitelAnswer answer) { awaited_.push_back(answer); }
  // Answers that did not come in time are not waited for any more.
  void ForgetAwaited() { awaited_.clear(); }
  bool Awaiting() const { return !awaited_.empty(); }
  // One byte from the Minitel: what the program reads, appended to out.
  MinitelEvent Put(uint8_t byte, std::string& out);
  // An escape held to see what follows it (an Esc key pressed alone, most
  // often) is given to the program.
  void Flush(std::string& out);
  bool Holding() const { return !held_.empty(); }

 private:
  MinitelEvent Sequence(std::string& out);
  MinitelEvent SepKey(uint8_t key, std::string& out);
  bool Swallow();
  bool MayBeAwaited() const;
  std::string held_;  // a sequence under way: SEP, SS2 or ESC and what followed
  std::vector<MinitelAnswer> awaited_;
  bool eighty_ = false;
};
