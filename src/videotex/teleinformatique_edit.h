// SPDX-License-Identifier: GPL-3.0-or-later
// What the téléinformatique mode's sequences do to its page: rows and
// columns 0-based, rows 1 to 24 the page; edits never touch row 0, moves
// stop at the page's edges. Changed cells are drawn at once.
#pragma once
#include <cstdint>

#include "videotex/screen_edit.h"
#include "videotex/teleinformatique.h"

// The decoder idle again, as the mode starts.
void StartTeleinformatiqueDecoder();

// A character at the cursor with the current attributes (pushing the row
// right in insert mode); the cursor moves on, except from the last column.
void WriteText(uint8_t glyph);
// LF and RI: a row down or up; from row 24 down (row 1 up) the page scrolls
// in scroll mode and the cursor goes round it in page mode. LF on row 0
// gives back what the cursor left for it.
void TextRowDown();
void TextRowUp();
void MoveTextCursor(int rows, int columns);
void PlaceTextCursor(int row, int column);
// ED (page true) and EL; the cursor stays.
void EraseText(bool page, EraseExtent extent);
void DeleteTextCharacters(int count);
void InsertTextCharacters(int count);
// From the cursor's row down; the cursor goes to column 0.
void DeleteTextRows(int count);
void InsertTextRows(int count);
TextContext CurrentTextContext();
void RestoreTextContext(const TextContext& context);
// US 0x40 c: row 0 at column c, plain; LF comes back.
void EnterStatusRow(int column);
void LeaveStatusRow();
// CAN on row 0, where the Videotex meaning holds.
void ClearStatusRowFromCursor();
void ResetTextAttributes();
