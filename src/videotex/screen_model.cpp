// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/screen_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "display/display_driver.h"
#include "platform/bios/clock.h"
#include "shell/config.h"
#include "videotex/decoder.h"
#include "videotex/drcs_shapes.h"
#include "videotex/protocol.h"
#include "videotex/screen_edit.h"
#include "videotex/teleinformatique.h"

VideotexScreen Screen;

namespace {

constexpr uint8_t LastColumn = ScreenColumns - 1;
constexpr uint8_t LastRow = ScreenRows - 1;
constexpr uint8_t Space = 0x20;
constexpr uint32_t CursorHalfPeriod = 7;  // toggles after more than this many ticks
constexpr uint32_t FlashHalfPeriod = 20;

ScreenCell& CellAt(int column, int row) { return Screen.cells[row][column]; }

// The cells waiting to be drawn, a bit a column, while drawing is held.
static_assert(ScreenColumns <= 64);
uint64_t heldCells[ScreenRows] = {};
bool anyHeld = false;
int holdDepth = 0;

bool IsDoubleHeight(uint8_t size) { return size == CharacterDoubleHeight || size == CharacterDoubleSize; }

// The attributes that positioning, on any row, starts afresh.
void ResetPositionAttributes() {
  ResetAttributes();
  Screen.attributes.pendingDelimiter = false;
}

// An ordinary character takes masking, background and underline from the
// cell on its left: serial attributes start only at a delimiter.
void InheritFromLeft(uint8_t column, uint8_t row) {
  ScreenCell& cell = CellAt(column, row);
  if (column == 0) {
    cell.masked = false;
    cell.underline = false;
    cell.bg = 0;
    return;
  }
  const ScreenCell& left = CellAt(column - 1, row);
  cell.masked = left.masked;
  cell.bg = left.bg;
  cell.underline = left.mosaic ? false : left.underline;
}

// Ticks from stamp to now, across the midnight reset of the count.
uint32_t TicksSince(uint32_t stamp, uint32_t now) { return now >= stamp ? now - stamp : now + TicksPerDay - stamp; }

void InvertCursorCell() {
  ShowHeldCells();
  InvertCell(Screen.cursorColumn + 1, Screen.cursorRow + 1);
}

// Moves the cursor on after an enlarged character: rows step by `rows`, and
// the page wraps to its first row that can hold the character's top (in
// scroll mode, it moves up to make room on row 24).
void StepAfter(uint8_t width, uint8_t rows) {
  Screen.cursorColumn = static_cast<uint8_t>(Screen.cursorColumn + width);
  if (Screen.cursorColumn <= LastColumn) return;
  if (rows == 1 && Screen.cursorRow == 0) {
    Screen.cursorColumn = LastColumn;
    return;
  }
  Screen.cursorColumn = 0;
  const int row = Screen.cursorRow + rows;
  if (row <= LastRow) {
    Screen.cursorRow = static_cast<uint8_t>(row);
  } else if (Screen.scrollMode) {
    ScrollPage(row - LastRow);
    Screen.cursorRow = LastRow;
  } else {
    Screen.cursorRow = rows;
  }
}

// The half of an enlarged character left on row when the other half has
// left the page, shown at single height.
void MendCutRow(uint8_t row, bool upperHalves) {
  for (ScreenCell& cell : Screen.cells[row]) {
    switch (cell.size) {
      case SizeHeightUpper:
      case SizeHeightAnchor:
        if (upperHalves == (cell.size == SizeHeightUpper)) cell.size = SizeNormal;
        break;
      case SizeDoubleUpperLeft:
      case SizeDoubleAnchor:
        if (upperHalves == (cell.size == SizeDoubleUpperLeft)) cell.size = SizeWidthAnchor;
        break;
      case SizeDoubleUpperRight:
      case SizeDoubleLowerRight:
        if (upperHalves == (cell.size == SizeDoubleUpperRight)) cell.size = SizeWidthRight;
        break;
      default: break;
    }
  }
}

void WriteMosaic(uint8_t column, uint8_t row) {
  const CurrentAttributes& a = Screen.attributes;
  ScreenCell& cell = CellAt(column, row);
  cell.drcs = a.drcsG1;
  cell.mosaic = true;
  cell.delimiter = true;
  cell.bg = a.bg;
  cell.underline = a.underline;
  cell.ch = a.lastChar;
  if (a.lastChar == Space && a.pendingDelimiter) {
    cell.masked = a.masking;
    Screen.attributes.pendingDelimiter = false;
  } else {
    cell.masked = column == 0 ? false : CellAt(column - 1, row).masked;
  }
  DrawCell(column, row);
  PropagateAttributes(column, row, true);
  AdvanceCursor();
}

void WriteAlphanumeric(uint8_t column, uint8_t row) {
  CurrentAttributes& a = Screen.attributes;
  ScreenCell& cell = CellAt(column, row);
  cell.mosaic = false;
  cell.drcs = a.drcsG0;
  cell.inverse = a.inverse;
  // No room above rows 0 and 1 for the top half: the size is given up for good.
  if (row <= 1 && IsDoubleHeight(a.size)) a.size = CharacterNormal;
  uint8_t size = a.size;
  if (column == LastColumn) {
    if (size == CharacterDoubleWidth) size = CharacterNormal;
    if (size == CharacterDoubleSize) size = CharacterDoubleHeight;
  }
  cell.ch = a.lastChar;

  bool spreadHere = false, spreadAbove = false;
  if (a.lastChar == Space && a.pendingDelimiter) {
    cell.delimiter = true;
    cell.masked = a.masking;
    cell.bg = a.bg;
    cell.underline = a.underline;
    a.pendingDelimiter = false;
    spreadHere = true;
    if (IsDoubleHeight(size)) {
      CellAt(column, row - 1) = cell;
      spreadAbove = true;
    }
  } else {
    InheritFromLeft(column, row);
    spreadHere = cell.delimiter;
    cell.delimiter = false;
    if (IsDoubleHeight(size)) {
      ScreenCell& above = CellAt(column, row - 1);
      spreadAbove = above.delimiter;
      above = cell;
      InheritFromLeft(column, row - 1);
    }
  }

  switch (size) {
    case CharacterNormal:
      cell.size = SizeNormal;
      DrawCell(column, row);
      if (spreadHere) PropagateAttributes(column, row, false);
      AdvanceCursor();
      break;
    case CharacterDoubleHeight:
      CellAt(column, row - 1).size = SizeHeightUpper;
      cell.size = SizeHeightAnchor;
      DrawCell(column, row);
      if (spreadHere) PropagateAttributes(column, row, false);
      DrawCell(column, row - 1);
      if (spreadAbove) PropagateAttributes(column, row - 1, false);
      StepAfter(1, 2);
      break;
    case CharacterDoubleWidth: {
      ScreenCell& right = CellAt(column + 1, row);
      right = cell;
      cell.size = SizeWidthAnchor;
      right.size = SizeWidthRight;
      DrawCell(column, row);
      DrawCell(column + 1, row);
      if (spreadHere) PropagateAttributes(column + 1, row, false);
      StepAfter(2, 1);
      break;
    }
    default: {
      ScreenCell& right = CellAt(column + 1, row);
      ScreenCell& above = CellAt(column, row - 1);
      ScreenCell& aboveRight = CellAt(column + 1, row - 1);
      right = cell;
      aboveRight = above;
      cell.size = SizeDoubleAnchor;
      above.size = SizeDoubleUpperLeft;
      right.size = SizeDoubleLowerRight;
      aboveRight.size = SizeDoubleUpperRight;
      DrawCell(column, row);
      DrawCell(column + 1, row);
      if (spreadHere) PropagateAttributes(column + 1, row, false);
      DrawCell(column, row - 1);
      DrawCell(column + 1, row - 1);
      if (spreadAbove) PropagateAttributes(column + 1, row - 1, false);
      StepAfter(2, 2);
      break;
    }
  }
}

}  // namespace

void ResetScreenModel() {
  ShowHeldCells();
  if (TeleinformatiqueMode()) {
    Teleinformatique.on = false;
    SetDisplayMode(DisplayDriver.kind, Teleinformatique.videotexColumns);
  }
  for (auto& row : Screen.cells)
    for (ScreenCell& cell : row) cell = ClearedCell;
  Screen.cursorColumn = 0;
  Screen.cursorRow = 1;
  Screen.attributes = CurrentAttributes{};
  Screen.attributes.fg = 7;
  Screen.attributes.lastChar = Space;
  Screen.saved = SavedState{};
  Screen.saved.row = 1;
  Screen.saved.fg = 7;
  Screen.FlashPhase = false;
  Screen.ConcealOn = true;
  Screen.CursorShown = true;
  Screen.CursorDrawn = false;
  Screen.scrollMode = false;
  Screen.insertMode = false;
  Screen.cursorStamp = Screen.flashStamp = BiosTickCount();
  PendingSequence.clear();
  DrcsDownload = false;
  ScrollSequencesOn = false;
  ResetModules();
  ClearDrcsShapes();
}

void ClearPage() {
  ResetAttributes();
  Screen.cursorColumn = 0;
  Screen.cursorRow = 1;
  // Cells of the page waiting to be drawn would be cleared at once.
  std::fill(heldCells + 1, heldCells + ScreenRows, 0);
  ShowHeldCells();
  ClearWindow(1, 2, 40, 25, 0);
  for (int row = 1; row <= LastRow; ++row)
    for (ScreenCell& cell : Screen.cells[row]) cell = ClearedCell;
}

void ResetAttributes() {
  CurrentAttributes& a = Screen.attributes;
  a.fg = 7;
  a.bg = 0;
  a.mosaicMode = false;
  a.underline = false;
  a.size = CharacterNormal;
  a.masking = false;
  a.flash = false;
  a.inverse = false;
}

void MoveCursor(uint8_t row, uint8_t column) {
  CurrentAttributes& a = Screen.attributes;
  if (row == 0 && Screen.cursorRow != 0) {
    Screen.saved = SavedState{Screen.cursorColumn, Screen.cursorRow, a.fg,         a.bg,
                              a.size,              a.underline,      a.flash,      a.masking,
                              a.inverse,           a.mosaicMode,     a.pendingDelimiter,
                              a.drcsG0,            a.drcsG1};
    a.drcsG0 = false;
    a.drcsG1 = false;
  }
  if (column > LastColumn || row > LastRow) return;
  Screen.cursorColumn = column;
  Screen.cursorRow = row;
  ResetPositionAttributes();
}

void RestoreFromStatusRow() {
  const SavedState& s = Screen.saved;
  CurrentAttributes& a = Screen.attributes;
  Screen.cursorColumn = s.column;
  Screen.cursorRow = s.row;
  a.fg = s.fg;
  a.bg = s.bg;
  a.size = s.size;
  a.underline = s.underline;
  a.flash = s.flash;
  a.masking = s.masking;
  a.inverse = s.inverse;
  a.mosaicMode = s.mosaicMode;
  a.pendingDelimiter = s.pendingDelimiter;
  a.drcsG0 = s.drcsG0;
  a.drcsG1 = s.drcsG1;
}

void WriteChar() {
  if (Screen.insertMode) MakeRoomForCharacter();
  ScreenCell& cell = CellAt(Screen.cursorColumn, Screen.cursorRow);
  cell.flash = Screen.attributes.flash;
  cell.fg = Screen.attributes.fg;
  if (Screen.attributes.mosaicMode)
    WriteMosaic(Screen.cursorColumn, Screen.cursorRow);
  else
    WriteAlphanumeric(Screen.cursorColumn, Screen.cursorRow);
}

void AdvanceCursor() { StepAfter(1, 1); }

void ScrollPage(int rows) {
  if (rows == 0) return;
  const int count = std::min(std::abs(rows), static_cast<int>(LastRow));
  const bool up = rows > 0;
  const PageCells before = KeepPageCells();
  const auto copyRow = [](int from, int to) {
    std::copy(Screen.cells[from], Screen.cells[from] + ScreenColumns, Screen.cells[to]);
  };
  const auto clearRow = [](int row) { std::fill(Screen.cells[row], Screen.cells[row] + ScreenColumns, ClearedCell); };
  if (up) {
    for (int row = 1; row <= LastRow; ++row) row + count <= LastRow ? copyRow(row + count, row) : clearRow(row);
    MendCutRow(1, false);
  } else {
    for (int row = LastRow; row >= 1; --row) row - count >= 1 ? copyRow(row - count, row) : clearRow(row);
    MendCutRow(LastRow, true);
  }
  DrawChangedCells(before, 1, LastRow);
}

void ClearToEndOfRow(uint8_t column, uint8_t row) {
  const CurrentAttributes& a = Screen.attributes;
  const ScreenCell* left = column == 0 ? nullptr : &CellAt(column - 1, row);
  ScreenCell blank = {Space, a.fg, 0, SizeNormal, false, false, false, a.inverse, false, a.mosaicMode, a.mosaicMode};
  blank.masked = left && left->masked;
  if (a.mosaicMode) {
    blank.bg = a.bg;
  } else if (left) {
    blank.bg = left->bg;
    blank.underline = left->underline;
  }
  for (uint8_t c = column; c <= LastColumn; ++c) {
    CellAt(c, row) = blank;
    DrawCell(c, row);
  }
}

void CancelLine() {
  CurrentAttributes& a = Screen.attributes;
  ClearToEndOfRow(Screen.cursorColumn, Screen.cursorRow);
  if (!IsDoubleHeight(a.size) || a.mosaicMode) return;
  if (Screen.cursorRow <= 1)
    a.size = CharacterNormal;
  else
    ClearToEndOfRow(Screen.cursorColumn, Screen.cursorRow - 1);
}

void PropagateAttributes(uint8_t column, uint8_t row, bool mosaicVariant) {
  if (!Config.completeEmulation || column >= LastColumn) return;
  const ScreenCell& from = CellAt(column, row);
  bool m = from.masked, u = mosaicVariant ? false : from.underline;
  VideotexColour b = from.bg;
  int c = column + 1;
  const ScreenCell& next = CellAt(c, row);
  if (next.masked == m && next.underline == u && next.bg == b) return;
  // Background and underline run to the next delimiter...
  for (; c <= LastColumn && !CellAt(c, row).delimiter; ++c) {
    ScreenCell& cell = CellAt(c, row);
    cell.masked = m;
    cell.underline = u;
    cell.bg = b;
    DrawCell(c, row);
  }
  // ...masking on through mosaic delimiters, up to the next space delimiter;
  // a cell already masked that way is left as it is drawn.
  for (; c <= LastColumn; ++c) {
    ScreenCell& cell = CellAt(c, row);
    if (cell.delimiter && cell.ch == Space) return;
    if (cell.masked == m) continue;
    cell.masked = m;
    DrawCell(c, row);
  }
}

namespace {

// A redefinable character: its downloaded shape when shapes are decoded and
// it has one, the full block otherwise.
void DrawRedefinable(int x, int y, const ScreenCell& cell, uint8_t size, VideotexColour fg, VideotexColour bg,
                     bool underline) {
  uint8_t lines[8];
  if (DrcsShapesOn && DrcsGlyphLines(cell.mosaic ? DrcsSetG1 : DrcsSetG0, cell.ch, lines))
    WriteShape(x, y, lines, size, fg, bg, underline);
  else
    WriteGlyph(x, y, 0xFF, 1, size, fg, bg, false, underline, false, false);
}

// A cell whose picture is its own: it covers no other cell and no other
// covers it.
bool DrawnAlone(const ScreenCell& cell) { return !cell.drcs && (cell.mosaic || cell.size == SizeNormal); }

// A character's cell that its anchor draws, the cell itself drawing nothing.
bool DrawnByAnchor(const ScreenCell& cell) {
  return !cell.mosaic && cell.size != SizeNormal && cell.size != SizeHeightAnchor &&
         cell.size != SizeDoubleAnchor && cell.size != SizeWidthAnchor;
}

// Draws the cell as the model holds it now.
void DrawCellNow(uint8_t column, uint8_t row) {
  const ScreenCell& cell = CellAt(column, row);
  int x = column + 1, y = row + 1;
  bool hidden = Screen.ConcealOn && cell.masked;
  if (cell.mosaic) {
    VideotexColour fg = (Screen.FlashPhase && cell.flash) || hidden ? cell.bg : cell.fg;
    if (cell.drcs)
      DrawRedefinable(x, y, cell, CharacterNormal, fg, cell.bg, false);
    else
      WriteGlyph(x, y, cell.ch, 1, 0, fg, cell.bg, true, cell.underline, false, false);
    return;
  }
  VideotexColour fg = cell.fg, bg = cell.bg;
  if (cell.inverse) std::swap(fg, bg);
  // An inverse character flashes in the opposite phase.
  if (hidden || (cell.flash && Screen.FlashPhase != cell.inverse)) fg = bg;
  if (DrawnByAnchor(cell)) return;
  const bool underline = cell.underline && !cell.delimiter;
  if (cell.drcs)
    DrawRedefinable(x, y, cell, cell.size & 3, fg, bg, underline);
  else
    WriteGlyph(x, y, G0Substitute(cell.ch), 1, cell.size & 3, fg, bg, false, underline, false, false);
}

}  // namespace

void DrawCell(uint8_t column, uint8_t row) {
  const ScreenCell& cell = CellAt(column, row);
  // Only a cell drawn in itself alone may wait: any other drawing can cross
  // cells drawn before it, so what waits is drawn first.
  if (DrawnByAnchor(cell)) return;
  const bool alone = DrawnAlone(cell);
  if (holdDepth > 0 && alone) {
    heldCells[row] |= uint64_t{1} << column;
    anyHeld = true;
    return;
  }
  ShowHeldCells();
  DrawCellNow(column, row);
}

static_assert(std::has_unique_object_representations_v<ScreenCell>, "cells are compared as bytes");

PageCells KeepPageCells() {
  PageCells kept;
  std::memcpy(kept.cells, Screen.cells, sizeof kept.cells);
  return kept;
}

void DrawChangedCells(const PageCells& before, int first, int last) {
  for (int row = first; row <= last; ++row)
    for (int column = 0; column <= LastColumn; ++column) {
      const ScreenCell& cell = Screen.cells[row][column];
      if (DrawnAlone(cell) && std::memcmp(&cell, &before.cells[row][column], sizeof cell) == 0) continue;
      DrawCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    }
}

HeldCellDrawing::HeldCellDrawing() { ++holdDepth; }

HeldCellDrawing::~HeldCellDrawing() {
  if (--holdDepth == 0) ShowHeldCells();
}

void ShowHeldCells() {
  if (!anyHeld) return;
  anyHeld = false;
  for (uint8_t row = 0; row < ScreenRows; ++row)
    for (uint64_t cells = std::exchange(heldCells[row], 0); cells; cells &= cells - 1)
      DrawCellNow(static_cast<uint8_t>(__builtin_ctzll(cells)), row);
}

void RedrawScreen(bool full) {
  if (TeleinformatiqueMode()) return RedrawTeleinformatique();
  if (Config.columns == 80) {
    if (!full) {
      ClearWindow(41, 1, 80, 25, 0);
      return;
    }
    ClearWindow(41, 1, 80, 24, 0);
  }
  for (uint8_t row = 0; row <= LastRow; ++row)
    for (uint8_t column = 0; column <= LastColumn; ++column) DrawCell(column, row);
}

void SetConceal(bool on) {
  ShowHeldCells();
  Screen.ConcealOn = on;
  for (uint8_t row = 0; row <= LastRow; ++row)
    for (uint8_t column = 0; column <= LastColumn; ++column)
      if (CellAt(column, row).masked) DrawCell(column, row);
}

void BlinkTick() {
  uint32_t now = BiosTickCount();
  if (Screen.CursorShown && TicksSince(Screen.cursorStamp, now) > CursorHalfPeriod) {
    Screen.CursorDrawn = !Screen.CursorDrawn;
    InvertCursorCell();
    Screen.cursorStamp = now;
  }
  if (TicksSince(Screen.flashStamp, now) > FlashHalfPeriod) {
    ShowHeldCells();
    Screen.flashStamp = now;
    Screen.FlashPhase = !Screen.FlashPhase;
    if (!Config.completeEmulation) return;
    if (TeleinformatiqueMode()) return BlinkTeleinformatique();
    for (uint8_t row = 0; row <= LastRow; ++row)
      for (uint8_t column = 0; column <= LastColumn; ++column)
        if (CellAt(column, row).flash) DrawCell(column, row);
  }
}

void EraseCursor() {
  if (!Screen.CursorDrawn) return;
  InvertCursorCell();
  Screen.CursorDrawn = false;
}

uint8_t G0Substitute(uint8_t code) {
  switch (code) {
    case 0x2F: return 0xA9;
    case 0x5C: return 0xAA;
    case 0x5E: return 0xAE;
    case 0x5F: return 0xA6;
    case 0x60: return 0xA7;
    case 0x7B: return 0xB0;
    case 0x7C: return 0xB1;
    case 0x7D: return 0xB2;
    case 0x7E: return 0xA8;
    case 0x7F: return 0xFF;
    default: return code;
  }
}
