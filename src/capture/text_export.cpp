// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/text_export.h"

#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

uint8_t TextExportChar(uint8_t code) {
  switch (code) {
    case 0x9D: return 0xF8;  // degree
    case 0x9E: return 0x3E;  // right arrow
    case 0x9F: return 0x3C;  // left arrow
    case 0xA4: return 0xF1;  // plus-minus
    case 0xA5: return 0xF6;  // division
    case 0xA6:
    case 0xA7:
    case 0xA8:
    case 0x60:
    case 0x7E: return 0xC4;  // horizontal bars
    case 0xA9: return 0x2F;
    case 0xAA: return 0x5C;
    case 0xAD: return 0xAB;  // three quarters has no place of its own: one half
    case 0xAE: return 0x5E;  // up arrow
    case 0xAF: return 0x76;  // down arrow
    case 0xB0:
    case 0xB1:
    case 0xB2: return 0xB3;  // vertical bars
    default: return code;
  }
}

namespace {

constexpr uint8_t ErrorBlock = 0xFF, Cp437FullBlock = 0xDB;

// row 0..24, col 1..40 (1..80 in the téléinformatique mode, whose ASCII is
// its own): the cell's character, or a blank.
uint8_t CellText(int row, int col) {
  if (TeleinformatiqueMode()) {
    const uint8_t ch = Teleinformatique.cells[row][col - 1].ch;
    return ch == ErrorBlock ? Cp437FullBlock : ch;
  }
  const ScreenCell& cell = Screen.cells[row][col - 1];
  const bool topLeft = cell.size == SizeNormal || cell.size == SizeHeightUpper || cell.size == SizeWidthAnchor ||
                       cell.size == SizeDoubleUpperLeft;
  if (cell.ch == 0 || cell.mosaic || cell.drcs || !topLeft) return ' ';
  return TextExportChar(cell.ch);
}

}  // namespace

ShortString TextRow(int row, int firstCol, int lastCol) {
  ShortString text;
  for (int col = firstCol; col <= lastCol; ++col) text += static_cast<char>(CellText(row, col));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}
