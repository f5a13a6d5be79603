// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/blocks_windows.h"

#include <utility>

#include "display/display_driver.h"
#include "platform/bios/key_codes.h"
#include "ui/input_field.h"
#include "ui/menu.h"
#include "videotex/emulation_loop.h"

BlockBufferRecord BlockBuffer;

namespace {

struct Corner {
  int column, row;
};

// Arrows move over the whole page with wrap-around; Enter accepts, Esc
// cancels (false).
bool ChooseCorner(Corner& at) {
  for (;;) {
    BlinkCursor(at.column, at.row);
    const uint8_t key = ReadKey();
    if (key == 0x0D) return true;
    if (key == 0x1B) return false;
    if (key != 0) continue;
    const uint8_t scan = ReadKey();
    if (scan == ScanUp) at.row = at.row == 1 ? EditorRows : at.row - 1;
    if (scan == ScanDown) at.row = at.row == EditorRows ? 1 : at.row + 1;
    if (scan == ScanLeft) at.column = at.column == 1 ? EditorColumns : at.column - 1;
    if (scan == ScanRight) at.column = at.column == EditorColumns ? 1 : at.column + 1;
  }
}

// Both corners, the first shown with a star while the second is chosen;
// false when either is cancelled. The pair comes back in order.
bool ChooseRectangle(Corner& first, Corner& second, const char* secondPrompt, const char* cancelled) {
  if (!ChooseCorner(first)) {
    ShowEditorMessage(Cp437(cancelled));
    return false;
  }
  WriteGlyph(first.column, first.row + 1, '*', 1, 0, 0, 7, false, false, false, false);
  ShowStatus(Cp437(secondPrompt));
  second = first;
  const bool accepted = ChooseCorner(second);
  RepaintRect(first.column, first.row, first.column, first.row);
  if (!accepted) return false;
  if (second.column < first.column) std::swap(first.column, second.column);
  if (second.row < first.row) std::swap(first.row, second.row);
  return true;
}

void StatusPrompt(const char* text) { WriteGlyphString(1, 1, 0, 0, 7, false, false, false, false, Cp437(text)); }

}  // namespace

void DefineWindow() {
  RepaintPage();
  EditWindowRect& w = EditorState.editWindow;
  w = {1, EditorColumns, 1, EditorRows};
  ShowStatus(Cp437("Fenêtre Coin Haut Gauche Esc annule"));
  Corner first{EditorState.cursorColumn, EditorState.cursorRow}, second{};
  if (!ChooseRectangle(first, second, "Fenêtre Coin Bas Droit Esc annule", "Fenêtre étendue à l'écran")) return;
  DrawWindowFrame(first.column - 1, first.row - 1, second.column + 1, second.row + 1);
  w = {static_cast<uint8_t>(first.column), static_cast<uint8_t>(second.column), static_cast<uint8_t>(first.row),
       static_cast<uint8_t>(second.row)};
  EditorState.cursorColumn = w.left;
  EditorState.cursorRow = w.top;
}

bool ChooseBlock(int& left, int& top, int& right, int& bottom) {
  ShowStatus("Bloc: Coin Haut gauche Esc annule");
  Corner first{EditorState.cursorColumn, EditorState.cursorRow}, second{};
  if (!ChooseRectangle(first, second, "Bloc: Coin Bas droit Esc annule", " ")) return false;
  left = first.column, top = first.row, right = second.column, bottom = second.row;
  return true;
}

void DefineBlock() {
  Corner first{}, second{};
  if (!ChooseBlock(first.column, first.row, second.column, second.row)) return;
  DrawEditWindowFrame();
  DrawBlockFrame(first.column - 1, first.row - 1, second.column + 1, second.row + 1);
  BlockBufferRecord& b = BlockBuffer;
  b.left = static_cast<uint8_t>(first.column);
  b.top = static_cast<uint8_t>(first.row);
  b.right = static_cast<uint8_t>(second.column);
  b.bottom = static_cast<uint8_t>(second.row);
  const int width = b.right - b.left + 1, height = b.bottom - b.top + 1;
  for (int i = 1; i <= height; ++i)
    for (int j = 1; j <= width; ++j) b.cells[i][j] = EditorPage[b.top + i - 1][b.left + j - 1];
  StatusPrompt("Entrez le coin de reception svp ...      ");
  Corner target = second;
  if (!ChooseCorner(target)) return;
  const EditWindowRect& w = EditorState.editWindow;
  for (int i = 1; i <= height; ++i)
    for (int j = 1; j <= width; ++j) {
      const int column = target.column + j - 1, row = target.row + i - 1;
      if (column <= w.right && row <= w.bottom) EditorPage[row][column] = b.cells[i][j];
    }
  RepaintPage();
  DrawEditWindowFrame();
}

void WindowFunctions() {
  static const char* const Items[4] = {"Peindre le fond", "Peindre les caractères", "Inverser fond/car",
                                       "Remplir de caract."};
  DrawFrame(1, 1, 24, 8, 6);
  WriteAt(Cp437(" -Fonctions Fenêtre-  "), 2, 2, 0, 6);
  for (int i = 1; i <= 4; ++i) MenuItems[i] = Cp437(Items[i - 1]);
  const uint8_t choice = RunMenu(2, 4, 4, 22, 1, 6);
  RepaintRect(1, 1, 24, 8);
  DrawEditWindowFrame();
  if (choice == 0) return;
  uint8_t fill = 0;
  if (choice == 4) {
    StatusPrompt("Tapez ce caractère ...                  ");
    WaitForKey();
    const uint8_t key = ReadKey();
    if (key == 0) ReadKey();
    fill = ControlKeyChar(key);
    if (fill < 0x20) return;
  }
  const EditWindowRect& w = EditorState.editWindow;
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) {
      EditorCell& cell = EditorPage[r][c];
      if (choice == 1) cell.background = cell.writtenBackground = EditorState.background;
      if (choice == 2) cell.foreground = EditorState.foreground;
      if (choice == 3) cell.inverse ^= 1;
      if (choice == 4) {
        cell.code = fill;
        cell.size = 0;
      }
    }
  RepaintRect(w.left - 1, w.top - 1, w.right + 1, w.bottom + 1);
  DrawEditWindowFrame();
}
