// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/display_driver.h"

#include "display/shown_cells.h"

#include "platform/bus/interrupts.h"
#include "platform/bus/ports.h"
#include "platform/video/cell_text.h"
#include "platform/video/video.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

DisplayDriverState DisplayDriver = {DisplayNone, 40, 0};

namespace {

constexpr uint32_t EgaMemory = 0xA0000;
constexpr uint32_t CgaMemory = 0xB8000;
constexpr uint32_t CgaOddLines = 0x2000;
constexpr int CgaLineBytes = 80;
constexpr int CgaRowBytes = 4 * CgaLineBytes;  // 8 scan lines, interleaved in pairs

constexpr uint16_t PortSequencer = 0x3C4;
constexpr uint16_t PortGraphics = 0x3CE;
constexpr uint8_t SequencerMapMask = 2;
constexpr uint8_t GraphicsReadMap = 4;
constexpr uint8_t GraphicsBitMask = 8;
constexpr uint16_t PortCgaColour = 0x3D9;
constexpr uint16_t PortCgaStatus = 0x3DA;
constexpr uint8_t CgaStatusRetrace = 0x08;
constexpr uint16_t PortAmstradWriteMask = 0x3DD;
constexpr uint16_t PortAmstradReadPlane = 0x3DE;
// A card that never reports retrace must not hang the mode change.
constexpr int RetracePollLimit = 1000000;

// Indexed by VideotexColour.
constexpr uint8_t CgaFill[8] = {0x00, 0x55, 0xAA, 0xAA, 0x55, 0xAA, 0xAA, 0xFF};
constexpr uint8_t PlaneColour[8] = {0x00, 0x04, 0x0A, 0x0E, 0x09, 0x0D, 0x0B, 0x0F};
constexpr uint8_t TextBackground[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int GlyphLines = 8;
constexpr uint8_t FullBlock = 0xFF;
constexpr int PlaneCount = 4;

// Index and data in one word output, as EGA code does.
void SetMapMask(uint8_t planes) { PortOutWord(PortSequencer, static_cast<uint16_t>(planes << 8 | SequencerMapMask)); }
void SetBitMask(uint8_t mask) { PortOutWord(PortGraphics, static_cast<uint16_t>(mask << 8 | GraphicsBitMask)); }
void SetReadMap(uint8_t plane) { PortOutWord(PortGraphics, static_cast<uint16_t>(plane << 8 | GraphicsReadMap)); }

bool Drawable() {
  return DisplayDriver.kind >= DisplayCga && DisplayDriver.kind <= DisplayAmstrad &&
         (DisplayDriver.width == 40 || DisplayDriver.width == 80);
}

bool OnScreen(int column, int row) {
  return column >= 1 && column <= DisplayDriver.width && row >= 1 && row <= DisplayRows;
}

// Bytes per cell and scan line: 1 for EGA, rowBytes for the CGA layout.
int CellBytes() { return DisplayDriver.kind == DisplayEga ? 1 : DisplayDriver.rowBytes; }

// First byte of scan line k of the cell at 0-based (c, r).
uint32_t LineAddress(int c, int r, int k) {
  if (DisplayDriver.kind == DisplayEga)
    return EgaMemory + r * DisplayDriver.rowBytes + k * DisplayDriver.width + c;
  return CgaMemory + r * CgaRowBytes + ((k & 1) ? CgaOddLines : 0) + (k >> 1) * CgaLineBytes +
         c * DisplayDriver.rowBytes;
}

// Writes value into every byte of the 1-based, clipped rectangle's cells.
void FillCells(int x1, int y1, int x2, int y2, uint8_t value) {
  // Whole rows of EGA cells are one run of display memory: a page cleared is one fill.
  if (DisplayDriver.kind == DisplayEga && x1 == 1 && x2 == DisplayDriver.width) {
    VideoFill(LineAddress(0, y1 - 1, 0), uint32_t(y2 - y1 + 1) * DisplayDriver.rowBytes, value);
    return;
  }
  const uint32_t bytes = (x2 - x1 + 1) * CellBytes();
  for (int r = y1 - 1; r < y2; ++r)
    for (int k = 0; k < GlyphLines; ++k) VideoFill(LineAddress(x1 - 1, r, k), bytes, value);
}

// Each plane of a two-colour part holds nothing, every pixel, the glyph or
// its inverse, by whether it belongs to the background colour, the
// foreground colour, both or neither. Planes holding the same are written
// together: write(planes, fgMask, bgMask) makes each byte
// (glyph AND fgMask) OR (NOT glyph AND bgMask).
template <typename WriteGroup>
void ForEachPlaneGroup(uint8_t fgPlanes, uint8_t bgPlanes, WriteGroup write) {
  // By (in the foreground, in the background): 0 neither, 1 background only,
  // 2 foreground only, 3 both.
  const uint8_t groups[4] = {static_cast<uint8_t>(~(fgPlanes | bgPlanes) & 0x0F),
                             static_cast<uint8_t>(bgPlanes & ~fgPlanes), static_cast<uint8_t>(fgPlanes & ~bgPlanes),
                             static_cast<uint8_t>(fgPlanes & bgPlanes)};
  for (int g = 0; g < 4; ++g)
    if (groups[g]) write(groups[g], uint8_t(g & 2 ? 0xFF : 0x00), uint8_t(g & 1 ? 0xFF : 0x00));
}


// A part's cell, its scan lines and how its planes are selected, for one
// VideoWriteCell.
CellWrite CellLines(int c, int r, PlaneSelect select) {
  CellWrite cell;
  cell.select = select;
  cell.lineBytes = static_cast<uint8_t>(CellBytes());
  cell.groupCount = 0;
  cell.first = LineAddress(c, r, 0);
  const bool ega = DisplayDriver.kind == DisplayEga;
  cell.pairStep = ega ? 2 * DisplayDriver.width : CgaLineBytes;
  cell.oddStep = ega ? DisplayDriver.width : CgaOddLines;
  return cell;
}

uint64_t Column(const uint8_t* lines) {
  uint64_t column;
  std::memcpy(&column, lines, sizeof column);
  return column;
}

// Each byte (glyph AND fgMask) OR (NOT glyph AND bgMask), the masks repeated on every line.
uint64_t GroupColumn(uint64_t glyph, uint8_t fgMask, uint8_t bgMask) {
  return (glyph & (fgMask * 0x0101010101010101ull)) | (~glyph & (bgMask * 0x0101010101010101ull));
}

// EGA and Amstrad: the planes by groups, each selected through its port. The
// EGA's bit mask is 0xFF, as the mode set leaves it and the other operations put it.
void WritePlanarPart(int c, int r, const uint8_t* lines, uint8_t fg, uint8_t bg) {
  const bool ega = DisplayDriver.kind == DisplayEga;
  CellWrite cell = CellLines(c, r, ega ? PlaneSelect::EgaMapMask : PlaneSelect::AmstradWriteMask);
  // The glyph as columns of one byte a scan line: bit-doubled when a cell is two bytes wide.
  uint64_t glyph[2] = {Column(lines), 0};
  if (cell.lineBytes == 2) {
    glyph[0] = 0;
    for (int k = 0; k < GlyphLines; ++k) {
      const uint16_t wide = BitDouble(lines[k]);
      glyph[0] |= uint64_t(wide >> 8) << (8 * k);
      glyph[1] |= uint64_t(wide & 0xFF) << (8 * k);
    }
  }
  ForEachPlaneGroup(PlaneColour[fg], PlaneColour[bg], [&](uint8_t planes, uint8_t fgMask, uint8_t bgMask) {
    const int g = cell.groupCount++;
    cell.planes[g] = planes;
    cell.columns[g][0] = GroupColumn(glyph[0], fgMask, bgMask);
    cell.columns[g][1] = GroupColumn(glyph[1], fgMask, bgMask);
  });
  VideoWriteCell(cell);
}

void WriteCgaPart(int c, int r, const uint8_t* lines, uint8_t fg, uint8_t bg) {
  CellWrite cell = CellLines(c, r, PlaneSelect::None);
  cell.groupCount = 1;
  cell.columns[0][0] = Column(lines);
  cell.columns[0][1] = 0;
  if (DisplayDriver.width == 40) {
    cell.columns[0][0] = 0;
    for (int k = 0; k < GlyphLines; ++k) {
      const uint16_t pattern = BitDouble(lines[k]);
      const uint16_t value = static_cast<uint16_t>((pattern & (CgaFill[fg] * 0x101)) |
                                                   (~pattern & (CgaFill[bg] * 0x101)));
      cell.columns[0][0] |= uint64_t(value >> 8) << (8 * k);
      cell.columns[0][1] |= uint64_t(value & 0xFF) << (8 * k);
    }
  }
  VideoWriteCell(cell);
}

// How a colour is stored in the graphic kinds: planes, or a CGA fill byte;
// the two-colour CGA has only on and off.
uint8_t Ink(VideotexColour colour) {
  if (DisplayDriver.kind != DisplayCga) return PlaneColour[colour];
  if (DisplayDriver.width == 40) return CgaFill[colour];
  return colour ? 1 : 0;
}

// The pixel value a colour is stored as, for the cells' text: the CGA's
// pixel values, the planes' IRGB value.
uint8_t PixelValue(VideotexColour colour) {
  if (DisplayDriver.kind != DisplayCga) return PlaneColour[colour];
  if (DisplayDriver.width == 40) return CgaFill[colour] & 3;
  return colour ? 1 : 0;
}

// One 8-line part of a glyph at 1-based (column, row); parts off the screen
// are dropped, and so are parts that would leave the cell as it is.
void WritePart(int column, int row, const uint8_t* lines, uint8_t fg, uint8_t bg) {
  if (!OnScreen(column, row)) return;
  const bool twoColours = DisplayDriver.kind == DisplayCga && DisplayDriver.width == 80;
  const CellPicture picture = MakeCellPicture(lines, twoColours ? 1 : Ink(fg), twoColours ? 0 : Ink(bg));
  if (CellShows(column, row, picture)) return;
  switch (DisplayDriver.kind) {
    case DisplayCga: WriteCgaPart(column - 1, row - 1, lines, fg, bg); break;
    default: WritePlanarPart(column - 1, row - 1, lines, fg, bg); break;
  }
  RecordCellPicture(column, row, picture);
}

void WriteTextCell(int column, int row, uint8_t character, uint8_t attribute) {
  if (!OnScreen(column, row)) return;
  BiosSetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  BiosWriteCharAttr(character, attribute, 1);
}

void ReadTextCell(int column, int row, uint8_t& character, uint8_t& attribute) {
  BiosSetCursorPosition(static_cast<uint8_t>(row - 1), static_cast<uint8_t>(column - 1));
  BiosReadCharAttr(character, attribute);
}

void WriteTextGlyph(int column, int row, uint8_t code, int count, uint8_t size, uint8_t fg,
                    uint8_t bg, bool inverse, bool blink) {
  if (inverse) std::swap(fg, bg);
  const uint8_t character = TextTranslation(code);
  const uint8_t attribute =
      static_cast<uint8_t>(PlaneColour[fg] + 16 * TextBackground[bg] + (blink ? 0x80 : 0));
  const bool tall = size & 1, wide = size & 2;
  for (int i = 0; i < count; ++i, column += wide ? 2 : 1) {
    WriteTextCell(column, row, character, attribute);
    if (tall) WriteTextCell(column, row - 1, ' ', attribute);
    if (wide) WriteTextCell(column + 1, row, ' ', attribute);
    if (tall && wide) WriteTextCell(column + 1, row - 1, ' ', attribute);
  }
}

// The glyph after attributes and stretching, in four 8-line parts: upper
// left, lower left, upper right, lower right (a normal glyph uses the first).
void PrepareGlyph(const uint8_t* glyph, uint8_t size, bool mosaic, bool underline, bool inverse,
                  uint8_t* work) {
  // The eight lines as one word, line k in its byte k: every glyph drawn
  // passes here.
  static_assert(GlyphLines == 8 && std::endian::native == std::endian::little);
  uint64_t lines;
  std::memcpy(&lines, glyph, sizeof lines);
  if (mosaic && underline) {
    // Separated mosaic: a gap of one pixel column (0xEE) on lines 0, 1, 3,
    // 5 and 6, and lines 2, 4 and 7 left empty, around each block.
    lines &= 0x00EEEE00EE00EEEE;
  } else if (underline) {
    lines |= uint64_t{0xFF} << 56;
  }
  if (inverse) lines = ~lines;
  const bool tall = size & 1, wide = size & 2;
  if (!tall && !wide) {
    std::memcpy(work, &lines, sizeof lines);
    return;
  }
  for (int k = 0; k < GlyphLines; ++k) {
    const uint8_t line = static_cast<uint8_t>(lines >> 8 * k);
    const uint16_t doubled = BitDouble(line);
    const uint8_t left = wide ? static_cast<uint8_t>(doubled >> 8) : line;
    const uint8_t right = static_cast<uint8_t>(doubled);
    if (tall) {
      work[2 * k] = work[2 * k + 1] = left;
      work[16 + 2 * k] = work[16 + 2 * k + 1] = right;
    } else {
      work[k] = left;
      work[16 + k] = right;
    }
  }
}

void SelectReadPlane(uint8_t plane) {
  if (DisplayDriver.kind == DisplayEga)
    SetReadMap(plane);
  else
    PortOut(PortAmstradReadPlane, plane);
}

void SelectWritePlane(uint8_t plane) {
  const uint8_t mask = static_cast<uint8_t>(1 << plane);
  if (DisplayDriver.kind == DisplayEga)
    SetMapMask(mask);
  else
    PortOut(PortAmstradWriteMask, mask);
}

void SelectPlaneBoth(uint8_t plane) {
  SelectReadPlane(plane);
  SelectWritePlane(plane);
}

// Visits every display byte of the graphic cell at 1-based (column, row):
// CGA once; the planes one by one, selected first, Amstrad 0 to 3 and EGA 3
// to 0.
template <typename SelectPlane, typename Visit>
void ForEachCellByte(int column, int row, SelectPlane selectPlane, Visit visit) {
  const int c = column - 1, r = row - 1, bytes = CellBytes();
  const auto visitLines = [&] {
    for (int k = 0; k < GlyphLines; ++k) {
      const uint32_t address = LineAddress(c, r, k);
      for (int i = 0; i < bytes; ++i) visit(address + i);
    }
  };
  switch (DisplayDriver.kind) {
    case DisplayCga: visitLines(); break;
    case DisplayAmstrad:
      for (int plane = 0; plane < PlaneCount; ++plane) {
        selectPlane(static_cast<uint8_t>(plane));
        visitLines();
      }
      break;
    case DisplayEga:
      SetBitMask(0xFF);
      for (int plane = PlaneCount - 1; plane >= 0; --plane) {
        selectPlane(static_cast<uint8_t>(plane));
        visitLines();
      }
      break;
  }
}

// The glyph lines drawn at (column, row) in a graphic kind, count times;
// shown is the character the cells' text records for it.
void DrawGlyph(int column, int row, const uint8_t* glyph, char32_t shown, int count, uint8_t size,
               VideotexColour fg, VideotexColour bg, bool mosaic, bool underline, bool inverse) {
  const ShownCellsScope scope;
  uint8_t work[32];
  PrepareGlyph(glyph, size, mosaic, underline, inverse, work);
  // The two-colour CGA draws set pixels white whatever the colours.
  const bool twoColours = DisplayDriver.kind == DisplayCga && DisplayDriver.width == 80;
  uint8_t setPixel = twoColours ? 1 : PixelValue(fg), clearPixel = twoColours ? 0 : PixelValue(bg);
  if (inverse) std::swap(setPixel, clearPixel);
  // A glyph in one colour shows nothing.
  const char32_t character = setPixel == clearPixel ? U' ' : shown;
  const auto place = [&](int c, int r, const uint8_t* lines, uint8_t part) {
    WritePart(c, r, lines, fg, bg);
    RecordCellText(r - 1, c - 1, character, setPixel, clearPixel, part, underline);
  };
  const bool tall = size & 1, wide = size & 2;
  const uint8_t left = wide ? CellLeft : CellWhole;
  for (int i = 0; i < count; ++i, column += wide ? 2 : 1) {
    if (tall) {
      place(column, row - 1, work, CellUpper | left);
      place(column, row, work + 8, CellLower | left);
    } else {
      place(column, row, work, left);
    }
    if (wide && tall) {
      place(column + 1, row - 1, work + 16, CellUpper | CellRight);
      place(column + 1, row, work + 24, CellLower | CellRight);
    } else if (wide) {
      place(column + 1, row, work + 16, CellRight);
    }
  }
}


}  // namespace

void SetDisplayMode(uint8_t kind, uint16_t columns) {
  DisplayDriver.kind = kind;
  DisplayDriver.width = columns;
  if (!Drawable()) return;
  const bool wide = columns == 80;
  switch (kind) {
    case DisplayCga:
      DisplayDriver.rowBytes = wide ? 1 : 2;
      BiosSetMode(wide ? VideoCga640 : VideoCga320);
      break;
    case DisplayEga:
      DisplayDriver.rowBytes = wide ? 640 : 320;
      BiosSetMode(wide ? VideoEga640 : VideoEga320);
      break;
    case DisplayTexte:
      BiosSetMode(wide ? VideoText80 : VideoText40);
      BiosSetCursorShape(0x10, 0);
      break;
    case DisplayAmstrad:
      DisplayDriver.rowBytes = wide ? 1 : 2;
      for (int polls = 0; polls < RetracePollLimit && !(PortIn(PortCgaStatus) & CgaStatusRetrace);
           ++polls)
        EnableInterrupts();
      PortOut(PortCgaColour, 0x0F);
      BiosSetMode(VideoCga640);
      SetCellTextColumns(columns);
      break;
  }
  // A graphic mode starts with its display memory at 0: every cell shows
  // ink 0, and drawing the page's blank cells in black writes nothing.
  if (kind != DisplayTexte) {
    const ShownCellsScope scope;
    RecordPlainCells(1, 1, columns, DisplayRows, 0);
  }
}

void ClearWindow(int x1, int y1, int x2, int y2, VideotexColour colour) {
  if (!Drawable()) return;
  x1 = std::max(x1, 1);
  y1 = std::max(y1, 1);
  x2 = std::min(x2, static_cast<int>(DisplayDriver.width));
  y2 = std::min(y2, DisplayRows);
  if (x1 > x2 || y1 > y2) return;
  colour &= 7;
  const ShownCellsScope scope;
  const uint8_t planes = PlaneColour[colour];
  switch (DisplayDriver.kind) {
    case DisplayEga:
      SetBitMask(0xFF);
      SetMapMask(0x0F);
      FillCells(x1, y1, x2, y2, 0);
      if (planes) {
        SetMapMask(planes);
        FillCells(x1, y1, x2, y2, 0xFF);
      }
      break;
    case DisplayTexte:
      BiosScrollUp(0, static_cast<uint8_t>(TextBackground[colour] * 16), static_cast<uint8_t>(y1 - 1),
                   static_cast<uint8_t>(x1 - 1), static_cast<uint8_t>(y2 - 1),
                   static_cast<uint8_t>(x2 - 1));
      break;
    case DisplayAmstrad:
      PortOut(PortAmstradWriteMask, 0x0F);
      FillCells(x1, y1, x2, y2, 0);
      if (planes) {
        PortOut(PortAmstradWriteMask, planes);
        FillCells(x1, y1, x2, y2, 0xFF);
      }
      break;
    case DisplayCga:
      FillCells(x1, y1, x2, y2, DisplayDriver.width == 40 ? CgaFill[colour] : (colour ? 0xFF : 0x00));
      break;
  }
  if (DisplayDriver.kind == DisplayTexte) return;
  RecordPlainCells(x1, y1, x2, y2, Ink(colour));
  RecordBlankCellText(y1 - 1, x1 - 1, y2 - 1, x2 - 1, PixelValue(colour));
}

void WriteGlyph(int column, int row, uint8_t code, int count, uint8_t size, VideotexColour fg,
                VideotexColour bg, bool mosaic, bool underline, bool inverse, bool blink) {
  if (!Drawable()) return;
  if (mosaic && code >= 0x20 && code < 0x80) code = code < 0x40 ? code - 0x20 : (code | 0xE0);
  fg &= 7;
  bg &= 7;
  size &= 3;
  if (DisplayDriver.kind == DisplayTexte) {
    WriteTextGlyph(column, row, code, count, size, fg, bg, inverse, blink);
    return;
  }
  DrawGlyph(column, row, GlyphTable(code), GlyphCharacter(code), count, size, fg, bg, mosaic, underline, inverse);
}

void WriteShape(int column, int row, const uint8_t* lines, uint8_t size, VideotexColour fg, VideotexColour bg,
                bool underline) {
  if (!Drawable()) return;
  fg &= 7;
  bg &= 7;
  size &= 3;
  if (DisplayDriver.kind == DisplayTexte) {
    WriteTextGlyph(column, row, FullBlock, 1, size, fg, bg, false, false);
    return;
  }
  DrawGlyph(column, row, lines, GlyphCharacter(FullBlock), 1, size, fg, bg, false, underline, false);
}
void WriteGlyphString(int column, int row, uint8_t size, VideotexColour fg, VideotexColour bg,
                      bool mosaic, bool underline, bool inverse, bool blink, const ShortString& s) {
  const int step = (size & 2) ? 2 : 1;
  for (unsigned char ch : s) {
    WriteGlyph(column, row, ch, 1, size, fg, bg, mosaic, underline, inverse, blink);
    column += step;
  }
}

void InvertCell(int column, int row) {
  if (!Drawable() || !OnScreen(column, row)) return;
  if (DisplayDriver.kind == DisplayTexte) {
    uint8_t character, attribute;
    ReadTextCell(column, row, character, attribute);
    WriteTextCell(column, row, character, attribute ^ 0x7F);
    return;
  }
  const ShownCellsScope scope;
  ForgetCellPicture(column, row);
  InvertCellText(row - 1, column - 1);
  ForEachCellByte(column, row, SelectPlaneBoth,
                  [](uint32_t address) { VideoWrite(address, static_cast<uint8_t>(~VideoRead(address))); });
}

// The text kind keeps attribute then character.
void SaveCellImage(uint8_t* buffer, int column, int row) {
  if (!Drawable() || !OnScreen(column, row)) return;
  if (DisplayDriver.kind == DisplayTexte) {
    ReadTextCell(column, row, buffer[1], buffer[0]);
    return;
  }
  ForEachCellByte(column, row, SelectReadPlane, [&buffer](uint32_t address) { *buffer++ = VideoRead(address); });
}

void RestoreCellImage(const uint8_t* buffer, int column, int row) {
  if (!Drawable() || !OnScreen(column, row)) return;
  if (DisplayDriver.kind == DisplayTexte) {
    WriteTextCell(column, row, buffer[1], buffer[0]);
    return;
  }
  const ShownCellsScope scope;
  ForgetCellPicture(column, row);
  ForEachCellByte(column, row, SelectWritePlane, [&buffer](uint32_t address) { VideoWrite(address, *buffer++); });
}
