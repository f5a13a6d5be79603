// SPDX-License-Identifier: GPL-3.0-or-later
// The page editor of the main menu: one Videotex page composed or retouched
// on the PC, saved to a file or sent to the Minitel, loaded back from a file.
#pragma once
#include <cstdint>

void RunPageEditor();
void ShowEditorHelp();
// F2: a mosaic character composed from six sextants and placed.
void MosaicEntry();
// F9: a PNG or JPEG picture made into mosaics in a block of the page.
void PictureIntoBlock();

// A box of colour 6 with its title and a menu of count items from item 1:
// the item chosen, 0 for none.
uint8_t EditorMenu(int left, int top, int right, int bottom, const char* title, int titleX, int menuX, int menuY,
                   const char* const* items, int count, int width);
// The page drawn again where a menu was.
void CloseMenu(int left, int top, int right, int bottom);

// Cursor moves inside the edit window, wrapping to the opposite edge.
void MoveCursorColumn(int delta);
void MoveCursorRow(int delta);
// Enter: to the window's left edge, one row down or two for a tall size.
void CursorNewLine();
