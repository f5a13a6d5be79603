// SPDX-License-Identifier: GPL-3.0-or-later
// The Minitel's G2 set, reached by SS2 (0x19): its characters and its
// diacritics with the letters they combine with. One table for what the
// decoder draws and for what the text services send and read, so that the
// two never disagree.
#pragma once
#include <cstdint>

// A G2 character: its byte after SS2, the screen model's code (0 for a
// diacritic, which waits for its letter) and the character it is.
struct G2Character {
  uint8_t byte, code;
  char32_t unicode;
};
inline constexpr G2Character G2Characters[] = {
    {0x23, 0x9C, U'£'}, {0x24, 0x24, U'$'}, {0x26, 0x23, U'#'}, {0x2C, 0x9F, U'←'}, {0x2D, 0xAE, U'↑'},
    {0x2E, 0x9E, U'→'}, {0x2F, 0xAF, U'↓'}, {0x30, 0x9D, U'°'}, {0x31, 0xA4, U'±'}, {0x38, 0xA5, U'÷'},
    {0x3C, 0xAC, U'¼'}, {0x3D, 0xAB, U'½'}, {0x3E, 0xAD, U'¾'}, {0x6A, 0x92, U'Œ'}, {0x7A, 0x91, U'œ'},
    {0x41, 0, 0},       {0x42, 0, 0},       {0x43, 0, 0},       {0x48, 0, 0},       {0x4B, 0, 0},
};

// A diacritic (its G2 byte) and a letter, the screen model's code of the
// accented letter and the letter it is. The Minitel puts the cedilla under
// a capital C as under a small one.
struct G2Accented {
  uint8_t diacritic;
  char letter;
  uint8_t code;
  char32_t unicode;
};
inline constexpr G2Accented G2AccentedLetters[] = {
    {0x41, 'a', 0x85, U'à'}, {0x41, 'e', 0x8A, U'è'}, {0x41, 'u', 0x97, U'ù'}, {0x42, 'e', 0x82, U'é'},
    {0x43, 'a', 0x83, U'â'}, {0x43, 'e', 0x88, U'ê'}, {0x43, 'i', 0x8C, U'î'}, {0x43, 'o', 0x93, U'ô'},
    {0x43, 'u', 0x96, U'û'}, {0x48, 'a', 0x84, U'ä'}, {0x48, 'e', 0x89, U'ë'}, {0x48, 'i', 0x8B, U'ï'},
    {0x48, 'o', 0x94, U'ö'}, {0x48, 'u', 0x81, U'ü'}, {0x4B, 'c', 0x87, U'ç'}, {0x4B, 'C', 0x87, U'ç'},
};
