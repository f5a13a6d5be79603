// SPDX-License-Identifier: GPL-3.0-or-later
// Rectangles of the editor's page: a block copied elsewhere (F7), the edit
// window that confines the cursor (F8), and changes to every cell of that
// window (F6).
#pragma once
#include "editor/editor_page.h"

struct BlockBufferRecord {
  EditorCell cells[EditorRows + 1][EditorColumns + 1];  // from [1][1]
  uint8_t left, top, right, bottom;
};
extern BlockBufferRecord BlockBuffer;

void DefineBlock();
// A block's two corners chosen as F7 chooses them, in order; false when
// either is cancelled.
bool ChooseBlock(int& left, int& top, int& right, int& bottom);
void DefineWindow();
void WindowFunctions();
