// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/page_editor.h"

#include "comm/modem_link.h"
#include "display/display_driver.h"
#include "editor/blocks_windows.h"
#include "editor/editor_page.h"
#include "editor/page_encoder.h"
#include "editor/page_loader.h"
#include "platform/bios/key_codes.h"
#include "platform/dos/files.h"
#include "shell/config.h"
#include "ui/file_dialog.h"
#include "ui/input_field.h"
#include "ui/menu.h"
#include "videotex/emulation_loop.h"

namespace {

constexpr uint8_t KeyLeave = 0xFF;

constexpr uint16_t PageFileMax = PageBufferSize - 1;
constexpr uint8_t TextFileEnd = 0x1A;

const char* const ColourItems[8] = {" Noir       ", " Rouge      ", " Vert       ", " Jaune      ",
                                    " Bleu       ", " Magenta    ", " Cyan       ", " Blanc      "};
const char* const AttributeItems[7] = {"Taille norm ", "2ble Haut   ", "2ble Larg   ", "2ble Taille ",
                                       "Souligne    ", "Inverse     ", "RAZ attrbts "};
const char* const FileItems[6] = {"Charger un fichier du disk", "Sauver cette page sur disk", "Effacer cette page",
                                  "Envoyer la page au minitel", "Un peu d'aide ...",         "Retour à Korvane"};

EditWindowRect& Window() { return EditorState.editWindow; }

void ResetAttributes() {
  EditorState.size = 0;
  EditorState.foreground = 7;
  EditorState.background = 0;
  EditorState.underline = 0;
  EditorState.inverse = 0;
}

ShortString RightAligned(int n) {
  ShortString s = std::to_string(n);
  return ShortString(3 - s.size(), ' ') + s;
}

void ShowCursorPosition() {
  ShowStatus(" " + RightAligned(EditorState.cursorColumn) + " " + RightAligned(EditorState.cursorRow));
}

void ColourMenu(bool background) {
  const int left = background ? 16 : 2;
  const uint8_t k = background ? EditorMenu(16, 1, 29, 12, "-  Fonds  -", 17, 17, 4, ColourItems, 8, 11)
                               : EditorMenu(2, 1, 15, 12, "-Caractères-", 3, 3, 4, ColourItems, 8, 12);
  if (k != 0) (background ? EditorState.background : EditorState.foreground) = k - 1;
  CloseMenu(left, 1, left + 13, 12);
}

void AttributesMenu() {
  const uint8_t k = EditorMenu(27, 1, 40, 11, "-Attributs-", 28, 28, 4, AttributeItems, 7, 12);
  if (k >= 1 && k <= 4) EditorState.size = k - 1;
  if (k == 5) EditorState.underline ^= 1;
  if (k == 6) EditorState.inverse ^= 1;
  if (k == 7) ResetAttributes();
  CloseMenu(27, 1, 40, 11);
}

// Row steps of the current size: tall characters take two rows.
int RowStep() { return IsTall(EditorState.size) ? 2 : 1; }

void RedrawRow(int row) { RepaintRect(1, row, EditorColumns, row); }

void TypeChar(uint8_t code) {
  EditorStateRecord& st = EditorState;
  int column = st.cursorColumn, row = st.cursorRow;
  if (row == 1 && IsTall(st.size)) st.size = st.size == SizeCodeDouble ? SizeCodeWidth : SizeCodeNormal;
  if (column == EditorColumns) st.size = NarrowedSize(st.size);
  auto put = [&](int c, int r, uint8_t cellCode) {
    EditorCell& cell = EditorPage[r][c];
    cell.code = cellCode;
    cell.size = st.size;
    cell.foreground = st.foreground;
    cell.writtenBackground = cell.background = st.background;
    cell.writtenUnderline = cell.underline = st.underline;
    cell.inverse = st.inverse;
    cell.mosaic = 0;  // a letter typed over a mosaic is a letter
  };
  put(column, row, code);
  if (IsWide(st.size)) put(column + 1, row, CellRightHalf);
  if (IsTall(st.size)) put(column, row - 1, CellUpperHalf);
  if (st.size == SizeCodeDouble) put(column + 1, row - 1, CellUpperRight);
  DrawEditorCell(column, row);
  const EditWindowRect& w = Window();
  column += IsWide(st.size) ? 2 : 1;
  if (column > w.right) {
    column = w.left;
    row += RowStep();
    if (row > w.bottom) row = RowStep() == 2 && w.top < w.bottom ? w.top + 1 : w.top;
  }
  st.cursorColumn = static_cast<uint8_t>(column);
  st.cursorRow = static_cast<uint8_t>(row);
}

void Backspace() {
  EditorStateRecord& st = EditorState;
  const EditWindowRect& w = Window();
  if (st.cursorColumn <= w.left) {
    st.cursorColumn = w.right;
    st.cursorRow = st.cursorRow <= w.top ? w.bottom : static_cast<uint8_t>(st.cursorRow - 1);
  } else {
    --st.cursorColumn;
  }
  EditorPage[st.cursorRow][st.cursorColumn].code = 0x20;
  DrawEditorCell(st.cursorColumn, st.cursorRow);
}

void EraseToRight() {
  const int row = EditorState.cursorRow;
  for (int c = EditorState.cursorColumn; c <= Window().right; ++c) EditorPage[row][c] = BlankCell;
  RedrawRow(row);
}

void ShiftRow(bool insert) {
  const int row = EditorState.cursorRow, cursor = EditorState.cursorColumn, right = Window().right;
  EditorCell* cells = EditorPage[row];
  if (insert) {
    for (int c = right; c > cursor; --c) cells[c] = cells[c - 1];
    cells[cursor] = BlankCell;
  } else {
    for (int c = cursor; c < right; ++c) cells[c] = cells[c + 1];
    cells[right] = BlankCell;
  }
  RedrawRow(row);
}

void ShiftLines(bool insert) {
  const EditWindowRect& w = Window();
  const int cursor = EditorState.cursorRow;
  auto copyRow = [&](int to, int from) {
    for (int c = w.left; c <= w.right; ++c) EditorPage[to][c] = from == 0 ? BlankCell : EditorPage[from][c];
  };
  if (insert) {
    for (int r = w.bottom; r > cursor; --r) copyRow(r, r - 1);
    copyRow(cursor, 0);
  } else {
    for (int r = cursor; r < w.bottom; ++r) copyRow(r, r + 1);
    copyRow(w.bottom, 0);
  }
  RepaintRect(w.left, w.top, w.right, w.bottom);
}

// The page file's name, or CancelValue; the page is drawn again after the dialog.
ShortString AskFileName() {
  RepaintRect(2, 10, 30, 19);
  const ShortString name = SelectFile("*", "Nom du fichier", true);
  RepaintPage();
  DrawEditWindowFrame();
  return name;
}

void LoadFile() {
  const ShortString name = AskFileName();
  if (name == CancelValue) return;
  const DosHandle file = DosOpenRead(name);
  if (file == DosNoHandle) {
    ShowEditorMessage("Fichier inexistant !");
    return;
  }
  int32_t n = DosRead(file, PageBuffer + 1, PageFileMax);
  DosClose(file);
  if (n < 0) n = 0;
  uint16_t stored = 0;
  while (stored < n && PageBuffer[stored + 1] != TextFileEnd) ++stored;
  PageBufferCount = stored;
  LoadPageFromBuffer();
  EditorState.showWrittenAttributes = 1;
}

void SaveFile() {
  const ShortString name = AskFileName();
  if (name == CancelValue) return;
  const DosHandle file = DosCreate(name);
  if (file == DosNoHandle) {
    ShowEditorMessage("Fichier inexistant !");
    return;
  }
  const bool written = EncodePage(true, file);
  if (!DosClose(file) || !written) ShowEditorMessage("Sauvegarde impossible !");
}

void ClearEditWindow() {
  const EditWindowRect& w = Window();
  ClearWindow(w.left, w.top + 1, w.right, w.bottom + 1, 0);
  SetLoaderDefaults();
  for (int r = w.top; r <= w.bottom; ++r)
    for (int c = w.left; c <= w.right; ++c) EditorPage[r][c] = BlankCell;
  ResetAttributes();
  EditorState.cursorColumn = w.left;
  EditorState.cursorRow = w.top;
  DrawEditWindowFrame();
}

// Returns true when the user leaves the editor.
bool FileMenu() {
  const uint8_t k = EditorMenu(2, 10, 30, 20, " - Fichiers - ", 3, 3, 13, FileItems, 6, 27);
  switch (k) {
    case 1: LoadFile(); break;
    case 2: SaveFile(); break;
    case 3: ClearEditWindow(); break;
    case 4: EncodePage(false, DosNoHandle); break;
    case 5: ShowEditorHelp(); break;
    case 6:
      CloseMenu(2, 10, 30, 19);
      EditorState.showWrittenAttributes = 1;
      return true;
    default: break;
  }
  CloseMenu(2, 10, 30, 19);
  return false;
}

void ExtendedKey(uint8_t scan) {
  EditorStateRecord& st = EditorState;
  const int columnStep = IsWide(st.size) ? 2 : 1;
  switch (scan) {
    case ScanUp: MoveCursorRow(-RowStep()); break;
    case ScanDown: MoveCursorRow(RowStep()); break;
    case ScanRight: MoveCursorColumn(columnStep); break;
    case ScanLeft: MoveCursorColumn(-columnStep); break;
    case ScanHome:
      st.cursorColumn = Window().left;
      st.cursorRow = Window().top;
      break;
    case ScanEnd: EraseToRight(); break;
    case ScanIns: ShiftRow(true); break;
    case ScanDel: ShiftRow(false); break;
    case ScanCtrlPgDn: ShiftLines(true); break;
    case ScanCtrlPgUp: ShiftLines(false); break;
    case ScanF2: MosaicEntry(); break;
    case ScanF3: ColourMenu(false); break;
    case ScanF4: ColourMenu(true); break;
    case ScanF5: AttributesMenu(); break;
    case ScanF6: WindowFunctions(); break;
    case ScanF7: DefineBlock(); break;
    case ScanF8: DefineWindow(); break;
    case ScanF9: PictureIntoBlock(); break;
    default: break;
  }
}

}  // namespace

// A box of colour 6 with its title and a menu of items from item 1.
uint8_t EditorMenu(int left, int top, int right, int bottom, const char* title, int titleX, int menuX, int menuY,
                   const char* const* items, int count, int width) {
  DrawFrame(left, top, right, bottom, 6);
  WriteAt(Cp437(title), titleX, top + 1, 0, 6);
  for (int i = 1; i <= count; ++i) MenuItems[i] = Cp437(items[i - 1]);
  return RunMenu(menuX, menuY, count, width, 1, 6);
}

void CloseMenu(int left, int top, int right, int bottom) {
  RepaintRect(left, top, right, bottom);
  DrawEditWindowFrame();
}

void MoveCursorColumn(int delta) {
  const EditWindowRect& w = Window();
  int c = EditorState.cursorColumn + delta;
  if (c > w.right) c = w.left;
  if (c < w.left) c = w.right;
  EditorState.cursorColumn = static_cast<uint8_t>(c);
}

void MoveCursorRow(int delta) {
  const EditWindowRect& w = Window();
  int r = EditorState.cursorRow + delta;
  if (r > w.bottom) r = w.top;
  if (r < w.top) r = w.bottom;
  EditorState.cursorRow = static_cast<uint8_t>(r);
}

void CursorNewLine() {
  const EditWindowRect& w = Window();
  EditorState.cursorColumn = w.left;
  int r = EditorState.cursorRow + RowStep();
  EditorState.cursorRow = static_cast<uint8_t>(r > w.bottom ? w.top : r);
}

void RunPageEditor() {
  LoadPageFromBuffer();
  Config.columns = 40;
  SetDisplayMode(Config.displayKind, Config.columns);
  ResetAttributes();
  Window() = {1, EditorColumns, 1, EditorRows};
  EditorState.cursorColumn = EditorState.cursorRow = 1;
  EditorState.messageShown = false;
  RepaintPage();
  for (;;) {
    BlinkCursor(EditorState.cursorColumn, EditorState.cursorRow);
    uint8_t key = ReadKey();
    bool leave = false;
    if (key == 0) ExtendedKey(ReadKey());
    else if (key == KeyEsc) leave = FileMenu();
    else if (key == KeyEnter) CursorNewLine();
    else if (key == KeyBackspace) Backspace();
    else if (key == KeyLeave) leave = true;
    else if (const uint8_t code = ControlKeyChar(key); code >= 0x20) TypeChar(code);
    if (leave) return;
    if (!EditorState.messageShown) ShowCursorPosition();
    EditorState.messageShown = false;
  }
}

void ShowEditorHelp() {
  static const char* const Lines[] = {
      "F2 Pavé graph, util. touches F1 à 6", "F3 Coul. carac, F4 Coul. Fond",
      "F5 Attributs , F6 Fn fenêtre",        "F7 Définit Bloc et F8 fenêtre ESC ann.",
      "Pavé numérique : directions",         "End : eff. fin ligne, Ctrl PgUp/Dn :",
      "Eff/Ins ligne. F9 Image dans un bloc", "+ du pavé inscrit pavé graphique",
  };
  DrawFrame(1, 1, 40, 24, 3);
  int row = 2;
  for (const char* line : Lines) WriteAt(Cp437(line), 2, row++, 0, 3);
  auto entry = [](int letter) {
    const uint8_t typed = ControlKeyChar(static_cast<uint8_t>(letter + 1));
    return ShortString("CTL ") + static_cast<char>('A' + letter) + ' ' +
           static_cast<char>(typed < 0x20 ? 0x20 : typed);
  };
  for (int i = 0; i < 13; ++i) WriteAt("    " + entry(i) + "  " + entry(i + 13), 2, row++, 0, 3);
  WriteAt("Veuillez taper <ESC> svp...", 2, 23, 0, 3);
  WaitForKey();
  if (ReadKey() == 0) ReadKey();
  RepaintPage();
}
