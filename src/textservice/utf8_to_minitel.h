// SPDX-License-Identifier: GPL-3.0-or-later
// What a Unix program prints, in UTF-8, turned into what a Minitel shows as
// French text: the accented letters and signs of its sets, the nearest it
// has for the others (quotes, dashes, box drawing as the terminfo entry's
// line characters), else one stand-in. Control codes pass untouched; a
// character cut between two reads waits for its end.
#pragma once
#include <cstdint>
#include <string>

class Utf8ToMinitel {
 public:
  // Videotex (40 columns, G2 through SS2), or the 1B's 80-column
  // téléinformatique mode (ASCII, the French set as G1 through SO / SI).
  void SetEightyColumns(bool on) { eighty_ = on; }
  // One byte of the program's: what the Minitel receives, appended to out.
  void Put(uint8_t byte, std::string& out);
  // The stream ended: a character cut short shows as the stand-in.
  void Finish(std::string& out);

 private:
  void Control(uint8_t byte, std::string& out) const;
  void Character(char32_t c, std::string& out) const;
  void StandIn(std::string& out) const;
  char32_t code_ = 0;
  int left_ = 0, length_ = 0;  // continuation bytes still awaited, and the sequence's length
  bool eighty_ = false;
};

// The Minitel's bytes for one character (the tests' table goes through it).
std::string MinitelCharacter(char32_t c, bool eightyColumns);
