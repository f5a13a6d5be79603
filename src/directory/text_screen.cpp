#include "directory/text_screen.h"

#include "platform/video/video.h"

void PutText(int column, int row, const ShortString& text, uint8_t attribute) {
  uint8_t cursorRow, cursorColumn;
  BiosGetCursorPosition(cursorRow, cursorColumn);
  for (size_t i = 0; i < text.size() && column + i <= TextScreenColumns; ++i) {
    BiosSetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1 + i));
    BiosWriteCharAttr(static_cast<uint8_t>(text[i]), attribute, 1);
  }
  BiosSetCursorPosition(cursorRow, cursorColumn);
}

void ClearTextScreen() { BiosScrollUp(0, TextBlack, 0, 0, TextScreenRows - 1, TextScreenColumns - 1); }

void PlaceCursor(int column, int row) {
  BiosSetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
}

void ShowBlockCursor() { BiosSetCursorShape(0, 8); }
void HideCursor() { BiosSetCursorShape(0x20, 0); }
