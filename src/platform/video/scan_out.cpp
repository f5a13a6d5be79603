// The picture as the monitor shows it: each mode's memory through the
// adapter's palette, at the mode's own resolution.
#include "platform/video/adapters.h"
#include "platform/video/fonts.h"

namespace {

// The 16 colours of the CGA and of the EGA's default palette, IRGB order.
constexpr uint32_t Palette16[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int GraphicHeight = 200;

Monitor monitor = Monitor::Colour;

// Green weighs most in luminance, then red, then blue.
uint32_t GreyOf(uint32_t rgb) {
  const int level = ((rgb >> 8 & 0xFF) >= 0x80) * 4 + ((rgb >> 16 & 0xFF) >= 0x80) * 2 + ((rgb & 0xFF) >= 0x80);
  const uint32_t grey = static_cast<uint32_t>(level * 255 / 7);
  return grey << 16 | grey << 8 | grey;
}

uint32_t CgaLineOffset(int y) { return (y & 1) * CgaOddLines + (y >> 1) * 80; }

void ScanCga320(RgbImage& image) {
  const uint32_t colours[4] = {Palette16[PixelPaletteIndex(0)], Palette16[PixelPaletteIndex(1)],
                               Palette16[PixelPaletteIndex(2)], Palette16[PixelPaletteIndex(3)]};
  for (int y = 0; y < GraphicHeight; ++y) {
    const uint8_t* line = &Video.cgaPlanes[0][CgaLineOffset(y)];
    uint32_t* out = &image.pixels[y * image.width];
    for (int x = 0; x < image.width; ++x) out[x] = colours[(line[x >> 2] >> (6 - 2 * (x & 3))) & 3];
  }
}

void ScanCga640(RgbImage& image) {
  const uint32_t foreground = Palette16[PixelPaletteIndex(1)];
  for (int y = 0; y < GraphicHeight; ++y) {
    const uint32_t offset = CgaLineOffset(y);
    uint32_t* out = &image.pixels[y * image.width];
    for (int x = 0; x < image.width; ++x) {
      const int bit = 7 - (x & 7);
      if (!Video.amstradPlanes) {
        out[x] = (Video.cgaPlanes[0][offset + (x >> 3)] >> bit) & 1 ? foreground : 0;
        continue;
      }
      int colour = 0;  // plane 0 blue, 1 green, 2 red, 3 intensity
      for (int p = 0; p < 4; ++p)
        colour |= ((Video.cgaPlanes[p][offset + (x >> 3)] >> bit) & 1) << p;
      out[x] = Palette16[colour];
    }
  }
}

void ScanEga(RgbImage& image) {
  const int bytesPerLine = image.width / 8;
  for (int y = 0; y < GraphicHeight; ++y) {
    uint32_t* out = &image.pixels[y * image.width];
    for (int x = 0; x < image.width; ++x) {
      const uint32_t offset = y * bytesPerLine + (x >> 3);
      const int bit = 7 - (x & 7);
      int colour = 0;
      for (int p = 0; p < 4; ++p) colour |= ((Video.egaPlanes[p][offset] >> bit) & 1) << p;
      out[x] = Palette16[colour];
    }
  }
}

void ScanText(RgbImage& image) {
  const int columns = TextColumns();
  const uint8_t* font = TextFont8x16();
  const bool blinkOn = TextBlinkOn();
  // Cursor lines count in the 8 lines of the CGA's character cell; start 0x10 or more hides it.
  const bool cursorShown = CursorBlinkOn() && Video.cursorStart < 8 &&
                           Video.cursorStart <= Video.cursorEnd &&
                           Video.cursorRow < TextRows && Video.cursorColumn < columns;
  const int cursorFirst = Video.cursorStart * 2;
  const int cursorLast = (Video.cursorEnd < 8 ? Video.cursorEnd : 7) * 2 + 1;
  for (int row = 0; row < TextRows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const uint8_t* cell = TextCell(row, column);
      const uint8_t attribute = cell[1];
      const uint32_t background = Palette16[(attribute >> 4) & 7];
      const uint32_t foreground =
          attribute & 0x80 && !blinkOn ? background : Palette16[attribute & 0x0F];
      const bool cursorHere = cursorShown && row == Video.cursorRow && column == Video.cursorColumn;
      const uint8_t* glyph = &font[cell[0] * TextFontHeight];
      for (int line = 0; line < TextFontHeight; ++line) {
        uint32_t* out = &image.pixels[(row * TextFontHeight + line) * image.width + column * 8];
        if (cursorHere && line >= cursorFirst && line <= cursorLast) {
          // The cursor shows in the cell's own colour, even where its text blinks off.
          for (int x = 0; x < 8; ++x) out[x] = Palette16[attribute & 0x0F];
          continue;
        }
        for (int x = 0; x < 8; ++x) out[x] = (glyph[line] >> (7 - x)) & 1 ? foreground : background;
      }
    }
  }
}

}  // namespace

uint32_t PaletteRgb(uint8_t index) { return Palette16[index & 0x0F]; }

uint8_t PixelPaletteIndex(uint8_t pixel) {
  const uint8_t select = Video.colourSelect;
  switch (Video.mode) {
    case VideoCga320: {
      if ((pixel & 3) == 0) return select & 0x0F;
      const int intensity = select & 0x10 ? 8 : 0;
      const int first = select & 0x20 ? 3 : 2;  // cyan, magenta, white or green, red, brown
      return static_cast<uint8_t>((first + 2 * ((pixel & 3) - 1)) | intensity);
    }
    case VideoCga640:
      if (!Video.amstradPlanes) return pixel & 1 ? select & 0x0F : 0;
      return pixel & 0x0F;
    default: return pixel & 0x0F;
  }
}

void ScanOut(RgbImage& image) {
  switch (Video.mode) {
    case VideoCga320:
    case VideoEga320: image.width = 320, image.height = GraphicHeight; break;
    case VideoCga640:
    case VideoEga640: image.width = 640, image.height = GraphicHeight; break;
    default: image.width = TextColumns() * 8, image.height = TextRows * TextFontHeight;
  }
  image.pixels.assign(size_t(image.width) * image.height, 0);
  switch (Video.mode) {
    case VideoCga320: ScanCga320(image); break;
    case VideoCga640: ScanCga640(image); break;
    case VideoEga320:
    case VideoEga640: ScanEga(image); break;
    default: ScanText(image);
  }
  if (monitor == Monitor::Grey)
    for (uint32_t& pixel : image.pixels) pixel = GreyOf(pixel);
}

void SetMonitor(Monitor shown) { monitor = shown; }
