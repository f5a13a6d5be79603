// SPDX-License-Identifier: GPL-3.0-or-later
// The Minitel 1B's téléinformatique mode: 80 columns of ASCII on rows 1 to
// 24 under the ISO 6429 sequences the 1B follows, and row 0 reached by
// US 0x40 c. It shares the screen model's cursor, scroll mode and insert
// mode; while it lasts the received bytes are decoded here and the Videotex
// page waits, to be cleared when the service brings Videotex back, as the 1B
// clears it when its format changes.
#pragma once
#include <cstdint>

#include "common/short_string.h"
#include "videotex/screen_model.h"

constexpr int TeleinformatiqueColumns = 80;

// The attributes of CSI m; colours as Videotex colour numbers.
struct TextAttributes {
  VideotexColour fg;
  VideotexColour bg;
  bool bold;
  bool dim;
  bool underline;
  bool blink;
  bool inverse;
  bool operator==(const TextAttributes&) const = default;
};

struct TextCell {
  uint8_t ch;  // a glyph code (ASCII, or the French set's letters); a space when erased
  TextAttributes attributes;
};

// What ESC 7 keeps and ESC 8 gives back, and what row 0 keeps for LF.
struct TextContext {
  uint8_t column;
  uint8_t row;
  TextAttributes attributes;
  bool shifted;
};

enum CharacterSet : uint8_t { SetAmerican, SetFrench };

struct TeleinformatiquePage {
  bool on;
  TextCell cells[ScreenRows][TeleinformatiqueColumns];
  TextAttributes attributes;  // what the next character takes
  CharacterSet g0, g1;        // ESC ( x and ESC ) x
  bool shifted;               // SO: G1 in use
  TextContext saved;          // ESC 7
  uint8_t savedColumn, savedRow;  // CSI s
  TextContext beforeStatusRow;    // US 0x40 c, for LF
  uint16_t videotexColumns;       // the display's width before the mode
};

extern TeleinformatiquePage Teleinformatique;

// Whether the terminal is in the téléinformatique mode now.
bool TeleinformatiqueMode();
// The page's columns now: 80 in that mode, 40 in Videotex.
int PageColumns();

// The mode as a switch from the service or ESC c starts it: the page cleared,
// row 0 included, the cursor on row 1 column 1, scroll mode, the American
// set, no attributes, the display at 80 columns.
void StartTeleinformatique();
// Back to Videotex: the page cleared at 40 columns, the cursor home and off,
// the display as it was before the mode.
void EndTeleinformatique();

void DecodeTeleinformatiqueByte(uint8_t b);

// The glyph code that a byte of 0x20 to 0x7E shows in a character set.
uint8_t TeleinformatiqueGlyph(uint8_t b, CharacterSet set);

// Drawing on the PC display, at display column c + 1 and row r + 1.
void DrawTextCell(uint8_t column, uint8_t row);
void RedrawTeleinformatique();
// Blinking characters redrawn in the new phase of Screen.FlashPhase.
void BlinkTeleinformatique();
