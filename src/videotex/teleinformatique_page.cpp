// SPDX-License-Identifier: GPL-3.0-or-later
// The page of the téléinformatique mode: its cells, their drawing, and the
// edits its sequences make (teleinformatique_decoder.cpp reads the bytes).
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

#include "display/display_driver.h"
#include "shell/config.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"
#include "videotex/teleinformatique_edit.h"

TeleinformatiquePage Teleinformatique;

namespace {

constexpr int LastColumn = TeleinformatiqueColumns - 1;
constexpr int LastRow = ScreenRows - 1;
constexpr uint8_t Space = 0x20;
constexpr TextAttributes Plain = {7, 0, false, false, false, false, false};
constexpr TextCell Blank = {Space, Plain};

// The French set (ISO 646's French version) where it differs from ASCII;
// the section sign and the diaeresis have no glyph of their own and keep
// ASCII's shapes.
constexpr struct {
  uint8_t byte, glyph;
} FrenchGlyphs[] = {{0x23, 0x9C}, {0x40, 0x85}, {0x5B, 0x9D}, {0x5C, 0x87}, {0x7B, 0x82}, {0x7C, 0x97}, {0x7D, 0x8A}};

TextCell* Row(int row) { return Teleinformatique.cells[row]; }

void DrawRow(int row, int first = 0, int last = LastColumn) {
  for (int column = first; column <= last; ++column)
    DrawTextCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void DrawRows(int first, int last) {
  for (int row = first; row <= last; ++row) DrawRow(row);
}

void ClearCells(int row, int first, int last) { std::fill(Row(row) + first, Row(row) + last + 1, Blank); }

void ClearRows(int first, int last) {
  for (int row = first; row <= last; ++row) ClearCells(row, 0, LastColumn);
}

void CopyRow(int from, int to) { std::copy(Row(from), Row(from) + TeleinformatiqueColumns, Row(to)); }

void PushRight(int row, int column, int count) {
  std::copy_backward(Row(row) + column, Row(row) + TeleinformatiqueColumns - count, Row(row) + TeleinformatiqueColumns);
  ClearCells(row, column, column + count - 1);
}

struct TextPageCells {
  TextCell cells[ScreenRows][TeleinformatiqueColumns];
};
static_assert(std::has_unique_object_representations_v<TextCell>, "cells are compared as bytes");

TextPageCells KeepTextPage() {
  TextPageCells kept;
  std::memcpy(kept.cells, Teleinformatique.cells, sizeof kept.cells);
  return kept;
}

// Rows first to last drawn where they differ from before: the display shows
// the page as it was (the cursor is off while a byte is decoded), so a cell
// that holds what it held shows it already. A scroll or an erasure then
// costs the cells that change, not the page's 1,920; the cells are compared
// as bytes, a row at a time first.
void DrawChangedRows(const TextPageCells& before, int first, int last) {
  for (int row = first; row <= last; ++row) {
    if (std::memcmp(Row(row), before.cells[row], sizeof before.cells[row]) == 0) continue;
    for (int column = 0; column <= LastColumn; ++column)
      if (std::memcmp(&Row(row)[column], &before.cells[row][column], sizeof(TextCell)) != 0)
        DrawTextCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
  }
}

// Rows first to last move up (count > 0) or down by count; cleared rows come in.
void MoveRows(int first, int last, int count) {
  count = std::clamp(count, -(last - first + 1), last - first + 1);
  const TextPageCells before = KeepTextPage();
  if (count > 0) {
    for (int to = first; to + count <= last; ++to) CopyRow(to + count, to);
    ClearRows(last - count + 1, last);
  } else if (count < 0) {
    for (int to = last; to + count >= first; --to) CopyRow(to + count, to);
    ClearRows(first, first - count - 1);
  }
  DrawChangedRows(before, first, last);
}

}  // namespace

bool TeleinformatiqueMode() { return Teleinformatique.on; }

int PageColumns() { return Teleinformatique.on ? TeleinformatiqueColumns : ScreenColumns; }

uint8_t TeleinformatiqueGlyph(uint8_t b, CharacterSet set) {
  if (set == SetFrench)
    for (const auto& f : FrenchGlyphs)
      if (f.byte == b) return f.glyph;
  return b;
}

void StartTeleinformatique() {
  TeleinformatiquePage& t = Teleinformatique;
  if (!t.on) t.videotexColumns = DisplayDriver.width;
  t.on = true;
  ClearRows(0, LastRow);
  t.attributes = Plain;
  t.g0 = SetAmerican;
  t.g1 = SetFrench;
  t.shifted = false;
  t.saved = TextContext{0, 1, Plain, false};
  t.beforeStatusRow = t.saved;
  t.savedColumn = 0;
  t.savedRow = 1;
  Screen.cursorColumn = 0;
  Screen.cursorRow = 1;
  Screen.scrollMode = true;
  Screen.insertMode = false;
  Screen.CursorShown = true;
  Screen.CursorDrawn = false;
  StartTeleinformatiqueDecoder();
  SetDisplayMode(DisplayDriver.kind, TeleinformatiqueColumns);
  RedrawTeleinformatique();
}

void EndTeleinformatique() {
  Teleinformatique.on = false;
  Screen.CursorDrawn = false;
  SetDisplayMode(DisplayDriver.kind, Teleinformatique.videotexColumns);
  for (auto& row : Screen.cells)
    for (ScreenCell& cell : row) cell = ClearedCell;
  ResetAttributes();
  Screen.cursorColumn = 0;
  Screen.cursorRow = 1;
  Screen.CursorShown = false;
  RedrawScreen(true);
}

void DrawTextCell(uint8_t column, uint8_t row) {
  const TextCell& cell = Teleinformatique.cells[row][column];
  VideotexColour fg = cell.attributes.fg, bg = cell.attributes.bg;
  if (cell.attributes.inverse) std::swap(fg, bg);
  // An inverse character blinks in the opposite phase, as on the 1B.
  const bool hidden = cell.attributes.blink && Config.completeEmulation && Screen.FlashPhase != cell.attributes.inverse;
  WriteGlyph(column + 1, row + 1, cell.ch, 1, CharacterNormal, hidden ? bg : fg, bg, false,
             cell.attributes.underline, false, false);
}

void RedrawTeleinformatique() {
  // A screen of the program's own gave the display back at its width.
  if (DisplayDriver.width != TeleinformatiqueColumns) {
    Teleinformatique.videotexColumns = DisplayDriver.width;
    SetDisplayMode(DisplayDriver.kind, TeleinformatiqueColumns);
  }
  DrawRows(0, LastRow);
}

void BlinkTeleinformatique() {
  for (int row = 0; row <= LastRow; ++row)
    for (int column = 0; column <= LastColumn; ++column)
      if (Teleinformatique.cells[row][column].attributes.blink)
        DrawTextCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void WriteText(uint8_t glyph) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (Screen.insertMode && row > 0) PushRight(row, column, 1);
  Row(row)[column] = TextCell{glyph, Teleinformatique.attributes};
  if (Screen.insertMode && row > 0)
    DrawRow(row, column);
  else
    DrawTextCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
  // The last column holds the cursor: the 1B has no automatic margins here.
  if (column < LastColumn) ++Screen.cursorColumn;
}

void TextRowDown() {
  uint8_t& row = Screen.cursorRow;
  if (row == 0) return LeaveStatusRow();
  if (row < LastRow)
    ++row;
  else if (Screen.scrollMode)
    MoveRows(1, LastRow, 1);
  else
    row = 1;
}

void TextRowUp() {
  uint8_t& row = Screen.cursorRow;
  if (row == 0) return;
  if (row > 1)
    --row;
  else if (Screen.scrollMode)
    MoveRows(1, LastRow, -1);
  else
    row = LastRow;
}

void MoveTextCursor(int rows, int columns) {
  if (Screen.cursorRow != 0) Screen.cursorRow = static_cast<uint8_t>(std::clamp(Screen.cursorRow + rows, 1, LastRow));
  Screen.cursorColumn = static_cast<uint8_t>(std::clamp(Screen.cursorColumn + columns, 0, LastColumn));
}

void PlaceTextCursor(int row, int column) {
  Screen.cursorRow = static_cast<uint8_t>(std::clamp(row, 1, LastRow));
  Screen.cursorColumn = static_cast<uint8_t>(std::clamp(column, 0, LastColumn));
}

void EraseText(bool page, EraseExtent extent) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  const int first = extent == EraseToEnd ? column : 0, last = extent == EraseFromStart ? column : LastColumn;
  if (!page) {
    ClearCells(row, first, last);
    return DrawRow(row, first, last);
  }
  const TextPageCells before = KeepTextPage();
  ClearCells(row, first, last);
  if (extent != EraseFromStart) ClearRows(row + 1, LastRow);
  if (extent != EraseToEnd) ClearRows(1, row - 1);
  DrawChangedRows(before, extent == EraseToEnd ? row : 1, extent == EraseFromStart ? row : LastRow);
}

void DeleteTextCharacters(int count) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  count = std::clamp(count, 1, TeleinformatiqueColumns - column);
  std::copy(Row(row) + column + count, Row(row) + TeleinformatiqueColumns, Row(row) + column);
  ClearCells(row, TeleinformatiqueColumns - count, LastColumn);
  DrawRow(row, column);
}

void InsertTextCharacters(int count) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  PushRight(row, column, std::clamp(count, 1, TeleinformatiqueColumns - column));
  DrawRow(row, column);
}

void DeleteTextRows(int count) {
  if (Screen.cursorRow == 0) return;
  MoveRows(Screen.cursorRow, LastRow, std::max(count, 1));
  Screen.cursorColumn = 0;
}

void InsertTextRows(int count) {
  if (Screen.cursorRow == 0) return;
  MoveRows(Screen.cursorRow, LastRow, -std::max(count, 1));
  Screen.cursorColumn = 0;
}

TextContext CurrentTextContext() {
  return TextContext{Screen.cursorColumn, Screen.cursorRow, Teleinformatique.attributes, Teleinformatique.shifted};
}

void RestoreTextContext(const TextContext& c) {
  Screen.cursorColumn = c.column;
  Screen.cursorRow = c.row;
  Teleinformatique.attributes = c.attributes;
  Teleinformatique.shifted = c.shifted;
}

void EnterStatusRow(int column) {
  if (Screen.cursorRow != 0) Teleinformatique.beforeStatusRow = CurrentTextContext();
  Screen.cursorRow = 0;
  Screen.cursorColumn = static_cast<uint8_t>(std::clamp(column, 0, LastColumn));
  Teleinformatique.attributes = Plain;
  Teleinformatique.shifted = false;
}

void LeaveStatusRow() { RestoreTextContext(Teleinformatique.beforeStatusRow); }

void ClearStatusRowFromCursor() {
  ClearCells(0, Screen.cursorColumn, LastColumn);
  DrawRow(0, Screen.cursorColumn);
}

void ResetTextAttributes() { Teleinformatique.attributes = Plain; }
