// SPDX-License-Identifier: GPL-3.0-or-later
// The PC keyboard as a Minitel keyboard: what an extended key, an accented
// letter or an Alt combination sends.
#pragma once
#include <cstdint>
#include <string>

#include "common/short_string.h"

// An Alt combination: key is 0 and the scan code of the letter's US position.
struct AltKey {
  ShortString key;
  ShortString sequence;  // up to 3 bytes
};

constexpr int AltKeyCount = 26;
extern AltKey AltKeyTable[AltKeyCount + 1];  // entries 1 to 26

// A PC code page 437 letter sent as an SS2 sequence.
struct AccentKey {
  uint8_t pcByte;
  const char* sequence;
};

constexpr int AccentKeyCount = 16;
extern const AccentKey AccentKeys[AccentKeyCount];

// Fills AltKeyTable; once at start-up.
void BuildKeyTable();

// The bytes that stand for a key: a character byte, or 0 and a scan code.
ShortString TranslateKey(const ShortString& key);

// With the extended keyboard a service turned on, what the Minitel 1B sends
// for a PC key (a character, or 0 and a scan code): the arrows its cursor
// sequences (or VT, LF, HT, BS with the cursor keys as C0), Ctrl with an
// arrow, Home or Enter its editing sequences (the 1B's Shift and Ctrl
// chords), Ctrl with a letter its C0 code. Empty for a key it does not
// change. Ctrl with Right turns the insert mode over each time.
ShortString ExtendedKeyboardKey(uint8_t character, uint8_t scanCode);

// In the téléinformatique mode, what the 1B sends for a PC key (a character,
// or 0 and a scan code): printable characters as themselves (or in the
// French set's codes), Enter CR, Backspace CORRECTION, Tab, Esc and Ctrl
// with a letter their C0 codes, the arrows and editing chords their CSI
// sequences as ExtendedKeyboardKey gives them, Home CSI H, F1 to F10 the
// keys Fnct 1 to 9 and 0, PgUp RETOUR, PgDn SUITE and End GUIDE. Empty for
// a key that sends nothing there.
ShortString TeleinformatiqueKey(uint8_t character, uint8_t scanCode);
// A Minitel function key's sequence (SEP x) as the mode sends it (ESC 0x4F y,
// CONNEXION/FIN ESC 0x29 0x34 CR); the bytes themselves for any other.
ShortString TeleinformatiqueFunctionKey(const ShortString& sequence);

// Whether bytes sent ask the service for a page: a Minitel function key
// (ENVOI, RETOUR, REPETITION, GUIDE, SOMMAIRE, SUITE or CONNEXION/FIN;
// ANNULATION and CORRECTION only edit what is being typed), or the Minitel
// modem's connection, after which the service sends its first page.
bool AsksForPage(const std::string& sent);
