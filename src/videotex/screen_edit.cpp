// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/screen_edit.h"

#include <algorithm>

#include "videotex/screen_model.h"

namespace {

constexpr int LastColumn = ScreenColumns - 1;
constexpr int LastRow = ScreenRows - 1;
// Bits of a size code: the right column of a wide character, the lower row
// of a tall one.
constexpr uint8_t RightHalf = 0x80;
constexpr uint8_t LowerHalf = 0x40;

bool Wide(uint8_t size) { return size == CharacterDoubleWidth || size == CharacterDoubleSize; }
bool Tall(uint8_t size) { return size == CharacterDoubleHeight || size == CharacterDoubleSize; }

// Whether every cell of the enlarged character that the cell at (column,
// row) belongs to still carries its part of it (each holds the character).
bool Whole(int column, int row) {
  const uint8_t ch = Screen.cells[row][column].ch, code = Screen.cells[row][column].size;
  const uint8_t size = code & 3;
  const int anchorColumn = column - (code & RightHalf ? 1 : 0);
  const int anchorRow = row + (Tall(size) && !(code & LowerHalf) ? 1 : 0);
  for (int up = 0; up < (Tall(size) ? 2 : 1); ++up)
    for (int right = 0; right < (Wide(size) ? 2 : 1); ++right) {
      const int c = anchorColumn + right, r = anchorRow - up;
      if (c < 0 || c > LastColumn || r < 0 || r > LastRow) return false;
      const ScreenCell& cell = Screen.cells[r][c];
      const uint8_t part = size | (right ? RightHalf : 0) | (Tall(size) && up == 0 ? LowerHalf : 0);
      if (cell.mosaic || cell.size != part || cell.ch != ch) return false;
    }
  return true;
}

// After rows first to last changed from before: what is left of an enlarged
// character they cut (also on the rows next to them) is shown at normal
// size, and the cells that changed are drawn. Characters that lie wholly
// elsewhere stay as they are.
void Finish(const PageCells& before, int first, int last) {
  const int top = std::max(first - 1, 0), bottom = std::min(last + 1, LastRow);
  bool cut[ScreenRows][ScreenColumns] = {};
  for (int row = top; row <= bottom; ++row)
    for (int column = 0; column <= LastColumn; ++column) {
      const ScreenCell& cell = Screen.cells[row][column];
      if (cell.mosaic || cell.size == SizeNormal) continue;
      const bool tall = Tall(cell.size & 3), upper = tall && !(cell.size & LowerHalf);
      const int blockTop = row - (tall && !upper ? 1 : 0), blockBottom = row + (upper ? 1 : 0);
      if (blockBottom >= first && blockTop <= last && !Whole(column, row)) cut[row][column] = true;
    }
  for (int row = top; row <= bottom; ++row)
    for (int column = 0; column <= LastColumn; ++column)
      if (cut[row][column]) Screen.cells[row][column].size = SizeNormal;
  DrawChangedCells(before, top, bottom);
}

void ClearCells(int row, int first, int last) {
  std::fill(Screen.cells[row] + first, Screen.cells[row] + last + 1, ClearedCell);
}

void CopyRow(int from, int to) {
  std::copy(Screen.cells[from], Screen.cells[from] + ScreenColumns, Screen.cells[to]);
}

void ClearRows(int first, int last) {
  for (int row = first; row <= last; ++row) ClearCells(row, 0, LastColumn);
}

// The cells of row from column on move right by count; cleared ones come in.
void PushRight(int row, int column, int count) {
  ScreenCell* line = Screen.cells[row];
  std::copy_backward(line + column, line + ScreenColumns - count, line + ScreenColumns);
  ClearCells(row, column, column + count - 1);
}

}  // namespace

void MoveCursorWithin(int rows, int columns) {
  if (Screen.cursorRow != 0) Screen.cursorRow = static_cast<uint8_t>(std::clamp(Screen.cursorRow + rows, 1, LastRow));
  Screen.cursorColumn = static_cast<uint8_t>(std::clamp(Screen.cursorColumn + columns, 0, LastColumn));
}

void MoveCursorTo(int row, int column) {
  Screen.cursorRow = static_cast<uint8_t>(std::clamp(row, 1, LastRow));
  Screen.cursorColumn = static_cast<uint8_t>(std::clamp(column, 0, LastColumn));
}

void ErasePage(EraseExtent extent) {
  const PageCells before = KeepPageCells();
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  switch (extent) {
    case EraseToEnd:
      if (row > 0) ClearCells(row, column, LastColumn);
      ClearRows(row + 1, LastRow);
      Finish(before, std::max(row, 1), LastRow);
      break;
    case EraseFromStart:
      if (row == 0) return;
      ClearRows(1, row - 1);
      ClearCells(row, 0, column);
      Finish(before, 1, row);
      break;
    case EraseWhole:
      ClearRows(1, LastRow);
      Finish(before, 1, LastRow);
      break;
  }
}

void EraseRow(EraseExtent extent) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  ClearCells(row, extent == EraseToEnd ? column : 0, extent == EraseFromStart ? column : LastColumn);
  Finish(before, row, row);
}

void DeleteCharacters(int count) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  count = std::clamp(count, 1, ScreenColumns - column);
  ScreenCell* line = Screen.cells[row];
  std::copy(line + column + count, line + ScreenColumns, line + column);
  ClearCells(row, ScreenColumns - count, LastColumn);
  Finish(before, row, row);
}

void InsertCharacters(int count) {
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  PushRight(row, column, std::clamp(count, 1, ScreenColumns - column));
  Finish(before, row, row);
}

void DeleteRows(int count) {
  const int row = Screen.cursorRow;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  count = std::clamp(count, 1, ScreenRows - row);
  for (int to = row; to + count <= LastRow; ++to) CopyRow(to + count, to);
  ClearRows(ScreenRows - count, LastRow);
  Screen.cursorColumn = 0;
  Finish(before, row, LastRow);
}

void InsertRows(int count) {
  const int row = Screen.cursorRow;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  count = std::clamp(count, 1, ScreenRows - row);
  for (int to = LastRow; to - count >= row; --to) CopyRow(to - count, to);
  ClearRows(row, row + count - 1);
  Screen.cursorColumn = 0;
  Finish(before, row, LastRow);
}

void MakeRoomForCharacter() {
  const CurrentAttributes& a = Screen.attributes;
  const int row = Screen.cursorRow, column = Screen.cursorColumn;
  if (row == 0) return;
  const PageCells before = KeepPageCells();
  // The width and height WriteChar will give the character.
  const bool wide = !a.mosaicMode && Wide(a.size) && column < LastColumn;
  const bool tall = !a.mosaicMode && Tall(a.size) && row > 1;
  const int width = wide ? 2 : 1;
  PushRight(row, column, width);
  if (tall) PushRight(row - 1, column, width);
  Finish(before, tall ? row - 1 : row, row);
}
