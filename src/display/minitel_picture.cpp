// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/minitel_picture.h"

#include <cstring>
#include <utility>

#include "display/glyph_tables.h"
#include "display/minitel_font.h"
#include "platform/video/pixel_spread.h"
#include "shell/config.h"
#include "videotex/drcs_shapes.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

bool MinitelPageShown = false;

namespace {

constexpr int Lines = MinitelCellLines;
constexpr int CellWidth = 8;
constexpr uint8_t Space = 0x20;

// Black, red, green, yellow, blue, magenta, cyan, white: bit 0 red, 1 green, 2 blue.
constexpr uint32_t Colours[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

constexpr uint64_t AllPixels = 0x0101010101010101ull;

// The téléinformatique mode's inks, after the 8 colours: its characters
// near white (80 %), dim ones at 60 %, bold ones white; colours do not show.
constexpr uint32_t TextGrey = 0xCCCCCC, TextDimGrey = 0x999999;
constexpr uint8_t InkGrey = 8, InkDimGrey = 9, InkWhite = 7, InkBlack = 0;

// A mosaic's six blocks (bit 0 top left ... bit 5 bottom right) over the
// bands of lines 0-2, 3-6 and 7-9; separated, each block keeps its three
// right-hand pixels and loses its bottom line.
void MosaicLines(uint8_t code, bool separated, uint8_t* lines) {
  const int pattern = (code & 0x1F) | (code & 0x40 ? 0x20 : 0);
  constexpr int Band[Lines] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
  constexpr bool BandBottom[Lines] = {false, false, true, false, false, false, true, false, false, true};
  for (int k = 0; k < Lines; ++k) {
    const int block = 2 * Band[k];
    const uint8_t left = separated ? 0x70 : 0xF0, right = separated ? 0x07 : 0x0F;
    lines[k] = separated && BandBottom[k]
                   ? 0
                   : static_cast<uint8_t>(((pattern >> block) & 1 ? left : 0) | ((pattern >> (block + 1)) & 1 ? right : 0));
  }
}

// A redefinable character: its shape's 10 rows, the space blank, a code
// without a shape the full block, as the display draws it.
void RedefinableLines(const ScreenCell& cell, uint8_t* lines) {
  const DrcsSet& set = DrcsSets[cell.mosaic ? DrcsSetG1 : DrcsSetG0];
  const int index = cell.ch - DrcsFirstCode;
  const bool shaped = DrcsShapesOn && index >= 0 && index < DrcsCodes && set.defined[index];
  for (int k = 0; k < Lines; ++k) lines[k] = cell.ch == Space && DrcsShapesOn ? 0 : shaped ? set.rows[index][k] : 0xFF;
}

void PaintCell(IndexedImage& image, int column, int row, const uint8_t* lines, uint8_t fg, uint8_t bg) {
  if (column < 0 || column >= image.width / CellWidth || row < 0 || row >= ScreenRows) return;
  uint8_t* out = &image.pixels[size_t(row * Lines) * image.width + column * CellWidth];
  const uint64_t ink = fg * AllPixels, paper = bg * AllPixels;
  for (int k = 0; k < Lines; ++k, out += image.width) {
    const uint64_t set = Spread.bytes[lines[k]];
    const uint64_t pixels = (set * 0xFF & ink) | (~(set * 0xFF) & paper);
    std::memcpy(out, &pixels, sizeof pixels);
  }
}

// A character of size (low bits of its size code) whose bottom-left cell is
// (column, row): each line taken twice over two rows, each pixel twice over
// two columns.
void PaintCharacter(IndexedImage& image, int column, int row, const uint8_t* lines, uint8_t size, uint8_t fg,
                    uint8_t bg) {
  const bool tall = size & CharacterDoubleHeight, wide = size & CharacterDoubleWidth;
  if (!tall && !wide) return PaintCell(image, column, row, lines, fg, bg);
  uint8_t parts[2][2][Lines];  // [upper 0 / lower 1][left 0 / right 1]
  for (int half = 0; half < 2; ++half)
    for (int k = 0; k < Lines; ++k) {
      const uint8_t line = tall ? lines[(half * Lines + k) / 2] : lines[k];
      const uint16_t doubled = BitDouble(line);
      parts[half][0][k] = wide ? static_cast<uint8_t>(doubled >> 8) : line;
      parts[half][1][k] = static_cast<uint8_t>(doubled);
    }
  for (int half = tall ? 0 : 1; half < 2; ++half)
    for (int side = 0; side < (wide ? 2 : 1); ++side)
      PaintCell(image, column + side, row - 1 + half, parts[half][side], fg, bg);
}

bool IsAnchorOrNormal(uint8_t size) {
  return size == SizeNormal || size == SizeHeightAnchor || size == SizeWidthAnchor || size == SizeDoubleAnchor;
}

// As the display draws a cell of the model (screen_model.cpp DrawCell); the
// cells an enlarged character covers are painted by its anchor.
void DrawModelCell(IndexedImage& image, int column, int row, bool flashHidden) {
  const ScreenCell& cell = Screen.cells[row][column];
  const bool hidden = Screen.ConcealOn && cell.masked;
  uint8_t lines[Lines];
  if (cell.mosaic) {
    const uint8_t fg = (flashHidden && cell.flash) || hidden ? cell.bg : cell.fg;
    if (cell.drcs)
      RedefinableLines(cell, lines);
    else
      MosaicLines(cell.ch, cell.underline, lines);
    PaintCell(image, column, row, lines, fg & 7, cell.bg & 7);
    return;
  }
  if (!IsAnchorOrNormal(cell.size)) return;
  uint8_t fg = cell.fg, bg = cell.bg;
  if (cell.inverse) std::swap(fg, bg);
  // An inverse character flashes in the opposite phase.
  if (hidden || (cell.flash && flashHidden != cell.inverse)) fg = bg;
  if (cell.drcs)
    RedefinableLines(cell, lines);
  else
    std::memcpy(lines, MinitelGlyphLines(G0Substitute(cell.ch)), Lines);
  // On the character's last line, enlarged with it.
  if (cell.underline && !cell.delimiter) lines[Lines - 1] = 0xFF;
  PaintCharacter(image, column, row, lines, cell.size & 3, fg & 7, bg & 7);
}

void InvertCell(IndexedImage& image, int column, int row) {
  for (int k = 0; k < Lines; ++k) {
    uint8_t* out = &image.pixels[size_t(row * Lines + k) * image.width + column * CellWidth];
    for (int x = 0; x < CellWidth; ++x) out[x] ^= 7;
  }
}

// A cell of the téléinformatique mode; the cursor is the 1B's dash on its
// last line.
void DrawTextModeCell(IndexedImage& image, int column, int row, bool blinkHidden) {
  const TextCell& cell = Teleinformatique.cells[row][column];
  const TextAttributes& a = cell.attributes;
  uint8_t ink = a.bold ? InkWhite : a.dim ? InkDimGrey : InkGrey, paper = InkBlack;
  if (a.inverse) std::swap(ink, paper);
  if (a.blink && blinkHidden != a.inverse) ink = paper;
  uint8_t lines[Lines];
  std::memcpy(lines, MinitelGlyphLines(cell.ch), Lines);
  if (a.underline) lines[Lines - 1] = 0xFF;
  if (Screen.CursorDrawn && Screen.cursorRow == row && Screen.cursorColumn == column) {
    lines[Lines - 1] ^= 0xFF;
    if (ink == paper) ink = a.inverse ? InkBlack : InkGrey;
  }
  PaintCell(image, column, row, lines, ink, paper);
}

void DrawTeleinformatiquePicture(IndexedImage& image, bool blinkHidden) {
  image.width = TeleinformatiquePictureWidth;
  image.palette.push_back(TextGrey);
  image.palette.push_back(TextDimGrey);
  image.pixels.resize(size_t(image.width) * image.height);
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < TeleinformatiqueColumns; ++column) DrawTextModeCell(image, column, row, blinkHidden);
}

bool DrawIfPageShown(IndexedImage& image) {
  if (!MinitelPageShown) return false;
  DrawMinitelPicture(image);
  return true;
}

}  // namespace

uint32_t MinitelColour(uint8_t colour) { return Colours[colour & 7]; }

void DrawMinitelPicture(IndexedImage& image) {
  image.width = MinitelPictureWidth;
  image.height = MinitelPictureHeight;
  image.palette.assign(Colours, Colours + 8);
  // Flashing shows in its hidden phase only where the display redraws it.
  const bool flashHidden = Screen.FlashPhase && Config.completeEmulation;
  if (TeleinformatiqueMode()) return DrawTeleinformatiquePicture(image, flashHidden);
  image.pixels.resize(size_t(image.width) * image.height);
  const uint8_t blank[Lines] = {};
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = Screen.cells[row][column];
      if (!cell.mosaic && !IsAnchorOrNormal(cell.size)) PaintCell(image, column, row, blank, 0, cell.bg & 7);
    }
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column) DrawModelCell(image, column, row, flashHidden);
  if (Screen.CursorDrawn && Screen.cursorRow < ScreenRows && Screen.cursorColumn < ScreenColumns)
    InvertCell(image, Screen.cursorColumn, Screen.cursorRow);
}

void InstallMinitelPicture() { SetPictureDrawer(DrawIfPageShown); }
