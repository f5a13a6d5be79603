// SPDX-License-Identifier: GPL-3.0-or-later
#include "textservice/minitel_keys.h"

#include <algorithm>
#include <string>

#include "platform/dos/code_page.h"
#include "videotex/g2_set.h"

namespace {

constexpr uint8_t Xon = 0x11, Sep = 0x13, Ss2 = 0x19, Esc = 0x1B, Us = 0x1F;
// A CSI longer than this is no key of the Minitel's.
constexpr size_t LongestCsi = 16;

// Each answer, in the order of MinitelAnswer: the bytes it starts with, and its length.
struct AnswerPattern {
  std::string_view start;
  size_t length;
};
constexpr AnswerPattern AnswerPatterns[] = {
    {"\x1B\x3B\x63\x58", 5},  // routing, the screen's emitters (1B 3B 63 58 st)
    {"\x1B\x3B\x73\x59", 5},  // the keyboard's modes (1B 3B 73 59 sk)
    {"\x1B\x3A\x73", 4},      // the functioning status (1B 3A 73 st)
    {"\x1B\x5B\x3F\x7A", 4},  // in 80 columns
    {"\x13\x5E", 2},          // back in Videotex
};
constexpr std::string_view EightyColumnsAnswer = AnswerPatterns[3].start;

const AnswerPattern& Pattern(MinitelAnswer answer) { return AnswerPatterns[static_cast<int>(answer)]; }

bool Begins(const std::string& held, const AnswerPattern& pattern) {
  const size_t n = std::min(held.size(), pattern.start.size());
  return held.compare(0, n, pattern.start.substr(0, n)) == 0;
}

// The Videotex keyboard's function keys (SEP and a code); the five beyond
// ENVOI, CORRECTION and ANNULATION as minitel1b names them (kf1 GUIDE, kf2
// RÉPÉTITION, kf3 SOMMAIRE, kpp RETOUR, knp SUITE), in the bytes an xterm
// sends for those keys: the entry's own begin with SEP, which a
// pseudo-terminal takes for XOFF.
struct FunctionKey {
  uint8_t code;
  std::string_view sent;
};
constexpr FunctionKey VideotexKeys[] = {
    {0x41, "\r"},        {0x47, "\x7F"},      {0x45, "\x15"},         {0x44, "\x1BOP"},
    {0x43, "\x1BOQ"},    {0x46, "\x1BOR"},    {0x42, "\x1B[5~"},      {0x48, "\x1B[6~"},
};
constexpr uint8_t KeyConnexionFin = 0x49, AnswerVideotex = 0x5E;
// The 80-column keyboard's ENVOI, CORRECTION and ANNULATION (ESC O x); its
// other keys pass as minitel1b-80 names them.
constexpr FunctionKey EightyKeys[] = {{'M', "\r"}, {'l', "\x7F"}, {'Q', "\x15"}};
constexpr std::string_view EightyConnexionFin = "\x1B)4\r";

bool Diacritic(uint8_t byte) {
  for (const G2Character& g : G2Characters)
    if (g.byte == byte) return g.code == 0;
  return false;
}

}  // namespace

MinitelEvent MinitelKeys::Put(uint8_t byte, std::string& out) {
  byte &= 0x7F;
  if (!held_.empty()) {
    held_ += static_cast<char>(byte);
    return Sequence(out);
  }
  if (byte == Xon) return MinitelEvent::None;
  if (byte == Sep || byte == Esc || ((byte == Ss2 || byte == Us) && !eighty_)) {
    held_ = static_cast<char>(byte);
    return MinitelEvent::None;
  }
  out += static_cast<char>(byte);
  return MinitelEvent::None;
}

void MinitelKeys::Flush(std::string& out) {
  if (!held_.empty() && held_[0] != Sep) out += held_;
  held_.clear();
}

// Whether the held bytes are an awaited answer (then gone), or may still be.
bool MinitelKeys::Swallow() {
  for (auto answer = awaited_.begin(); answer != awaited_.end(); ++answer) {
    if (held_.size() != Pattern(*answer).length || !Begins(held_, Pattern(*answer))) continue;
    awaited_.erase(answer);
    return true;
  }
  return false;
}

bool MinitelKeys::MayBeAwaited() const {
  for (MinitelAnswer answer : awaited_)
    if (held_.size() < Pattern(answer).length && Begins(held_, Pattern(answer))) return true;
  return false;
}

MinitelEvent MinitelKeys::Sequence(std::string& out) {
  const bool eightyAnswer = held_ == EightyColumnsAnswer;
  if (Swallow()) {
    const bool videotex = held_[0] == Sep;
    held_.clear();
    return eightyAnswer ? MinitelEvent::EightyColumns : videotex ? MinitelEvent::Videotex : MinitelEvent::None;
  }
  if (MayBeAwaited()) return MinitelEvent::None;
  const uint8_t last = static_cast<uint8_t>(held_.back());
  const std::string held = held_;
  switch (static_cast<uint8_t>(held[0])) {
    case Sep:
      held_.clear();
      return SepKey(last, out);
    case Ss2:
      if (held.size() == 2 && Diacritic(last)) return MinitelEvent::None;
      held_.clear();
      if (held.size() == 3) {
        for (const G2Accented& a : G2AccentedLetters)
          if (a.diacritic == static_cast<uint8_t>(held[1]) && a.letter == static_cast<char>(last)) {
            AppendUtf8(out, a.unicode);
            return MinitelEvent::None;
          }
        return Put(last, out);  // no such letter: the letter alone
      }
      for (const G2Character& g : G2Characters)
        if (g.byte == last) {
          AppendUtf8(out, g.unicode);
          return MinitelEvent::None;
        }
      out += static_cast<char>(Ss2);  // Ctrl-Y
      return Put(last, out);
    case Us:
      // The cursor's position, that the program asked for (minitel1b's u7,
      // vim's t_u7): a Unix program reads it as a terminal gives it.
      if (last < 0x40) {  // no row or column: Ctrl-_ and a key of its own
        held_.clear();
        out += held.substr(0, held.size() - 1);
        return Put(last, out);
      }
      if (held.size() < 3) return MinitelEvent::None;
      held_.clear();
      out += "\x1B[" + std::to_string(held[1] - 0x40) + ";" + std::to_string(held[2] - 0x40) + "R";
      return MinitelEvent::None;
    default: break;  // ESC
  }
  if (eighty_ && held[1] == ')' && EightyConnexionFin.substr(0, held.size()) == held) {
    if (held.size() < EightyConnexionFin.size()) return MinitelEvent::None;
    held_.clear();
    return MinitelEvent::HangUp;
  }
  if (last < 0x20) {  // a C0 code ends an escape sequence, and is its own key
    held_.clear();
    out += held.substr(0, held.size() - 1);
    return Put(last, out);
  }
  if (held.size() == 2 && (last == '[' || (eighty_ && last == 'O'))) return MinitelEvent::None;
  if (held[1] == '[') {
    if ((last < 0x40 || last > 0x7E) && held.size() < LongestCsi) return MinitelEvent::None;
    held_.clear();
    out += held;
    // The answer to the program's own switch: the terminal follows it.
    return eightyAnswer ? MinitelEvent::EightyColumns : MinitelEvent::None;
  }
  if (eighty_ && held[1] == 'O' && held.size() == 3) {
    held_.clear();
    for (const FunctionKey& key : EightyKeys)
      if (key.code == last) {
        out += key.sent;
        return MinitelEvent::None;
      }
    out += held;
    return MinitelEvent::None;
  }
  held_.clear();
  out += held;
  return MinitelEvent::None;
}

MinitelEvent MinitelKeys::SepKey(uint8_t key, std::string& out) {
  for (const FunctionKey& k : VideotexKeys)
    if (k.code == key) {
      out += k.sent;
      return MinitelEvent::None;
    }
  if (key == KeyConnexionFin) return MinitelEvent::HangUp;
  // A 1B's reset (or the program's own switch back) says it is in Videotex.
  if (key == AnswerVideotex) return MinitelEvent::Videotex;
  // A SEP code that is no key is dropped with its code; a SEP before
  // anything else alone.
  return key >= 0x40 ? MinitelEvent::None : Put(key, out);
}
