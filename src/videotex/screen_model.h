// SPDX-License-Identifier: GPL-3.0-or-later
// The Minitel page as the terminal remembers it: 25 rows of 40 cells (row 0
// the status row), the cursor, the attributes the next character takes, and
// the blinking of the cursor and of flashing text. Every cell that changes is
// drawn at once, at display column c + 1 and display row r + 1.
#pragma once
#include <cstdint>

#include "common/short_string.h"

constexpr int ScreenRows = 25;
constexpr int ScreenColumns = 40;

// The size of a character as CurrentAttributes holds it.
enum CharacterSize : uint8_t {
  CharacterNormal = 0,
  CharacterDoubleHeight = 1,
  CharacterDoubleWidth = 2,
  CharacterDoubleSize = 3,
};

// The size code of a cell: the low two bits are the CharacterSize; an enlarged
// character sits in its bottom-left cell (the anchor), the cells it also
// covers carry markers.
enum SizeCode : uint8_t {
  SizeNormal = 0x00,
  SizeHeightAnchor = 0x41,
  SizeHeightUpper = 0x01,
  SizeWidthAnchor = 0x02,
  SizeWidthRight = 0x82,
  SizeDoubleAnchor = 0x43,
  SizeDoubleUpperLeft = 0x03,
  SizeDoubleLowerRight = 0xC3,
  SizeDoubleUpperRight = 0x83,
};

struct ScreenCell {
  uint8_t ch;  // G0 code, accented letter or G2 special (0x80..0xAF), or G1 code; 0 when cleared
  VideotexColour fg;
  VideotexColour bg;
  uint8_t size;    // a SizeCode
  bool underline;  // separated blocks in a mosaic cell
  bool flash;
  bool masked;
  bool inverse;
  bool drcs;  // from a redefinable set: drawn as a full block
  bool mosaic;
  bool delimiter;  // serial attributes spread from here
};

struct CurrentAttributes {
  VideotexColour fg;
  VideotexColour bg;
  uint8_t size;  // a CharacterSize
  bool underline;
  bool flash;
  bool masking;
  bool inverse;
  bool mosaicMode;  // G1 selected by SO
  bool drcsG0;
  bool drcsG1;
  bool pendingDelimiter;  // a background, masking or underline change waits for its delimiter
  uint8_t lastChar;       // what WriteChar writes, and REP repeats
};

// What positioning on the status row keeps for LF to give back.
struct SavedState {
  uint8_t column;
  uint8_t row;
  VideotexColour fg;
  VideotexColour bg;
  uint8_t size;
  bool underline;
  bool flash;
  bool masking;
  bool inverse;
  bool mosaicMode;
  bool pendingDelimiter;
  bool drcsG0;
  bool drcsG1;
};

struct VideotexScreen {
  ScreenCell cells[ScreenRows][ScreenColumns];
  uint8_t cursorColumn;  // 0..39
  uint8_t cursorRow;     // 0..24
  CurrentAttributes attributes;
  SavedState saved;
  bool FlashPhase;   // flashing text is hidden in this phase
  bool ConcealOn;    // masked cells are hidden
  bool CursorShown;  // DC1 on, DC4 off
  bool CursorDrawn;  // the cursor's cell is inverted on the display now
  uint32_t cursorStamp;  // BIOS ticks of the last cursor and flash toggles
  uint32_t flashStamp;
  // Scroll mode: a move down from row 24 or up from row 1 moves the page
  // (rows 1 to 24) instead of wrapping round it.
  bool scrollMode;
  // Insert mode: a written character pushes the rest of its row right.
  bool insertMode;
};

// A cell of a page cleared by FF: a black mosaic delimiter.
inline constexpr ScreenCell ClearedCell = {0, 7, 0, SizeNormal, false, false, false, false, false, true, true};

extern VideotexScreen Screen;

// Start-up state; also puts the decoder back to idle.
void ResetScreenModel();
// FF: the page (rows 1 to 24) cleared, the cursor home, the attributes reset.
void ClearPage();
void ResetAttributes();
// US positioning; positioning on row 0 keeps the state LF restores.
void MoveCursor(uint8_t row, uint8_t column);
void RestoreFromStatusRow();
void WriteChar();  // attributes.lastChar at the cursor, then the cursor moves on
void AdvanceCursor();
// Moves rows 1 to 24 up (rows > 0) or down by rows; the rows that come in
// are cleared. A character cut in two by the edge keeps its half on the page,
// at single height.
void ScrollPage(int rows);
void ClearToEndOfRow(uint8_t column, uint8_t row);
void CancelLine();  // CAN
// Spreads the serial attributes of the cell at (column, row) along its row.
void PropagateAttributes(uint8_t column, uint8_t row, bool mosaicVariant);
void DrawCell(uint8_t column, uint8_t row);

// The page's cells as they were before an edit, so that only what it
// changed is drawn: the display shows the page as the model held it (the
// cursor is off while a byte is decoded).
struct PageCells {
  ScreenCell cells[ScreenRows][ScreenColumns];
};
PageCells KeepPageCells();
// DrawCell for the cells of rows first to last, but for a cell drawn by
// itself alone (normal size or mosaic, no redefinable shape) that holds what
// it held in before: it shows that already.
void DrawChangedCells(const PageCells& before, int first, int last);

// Decoding in bulk (a page file played, a page rendered) draws each changed
// cell once instead of at every byte: while a HeldCellDrawing lasts, the
// cells DrawCell is asked for that cover no other cell wait in a set, and
// are drawn in page order before anything their drawing could cross
// (an enlarged or redefinable character, the cursor, flashing, concealment,
// a new page) and when the last one ends. The picture ends the same; only
// nothing else may reach the display while one lasts.
class HeldCellDrawing {
 public:
  HeldCellDrawing();
  ~HeldCellDrawing();
  HeldCellDrawing(const HeldCellDrawing&) = delete;
  HeldCellDrawing& operator=(const HeldCellDrawing&) = delete;
};
// Draws the cells waiting, if any.
void ShowHeldCells();
// full false with 80 columns: only the right half is cleared, the page was not covered.
void RedrawScreen(bool full);
void SetConceal(bool on);
// Cursor blinking and text flashing; call it often.
void BlinkTick();
void EraseCursor();
// The glyph code of the Minitel's shape for the G0 codes the PC draws otherwise.
uint8_t G0Substitute(uint8_t code);
