// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/colour_space.h"

#include <array>
#include <cmath>

namespace {

float Decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }

const std::array<float, 256> Linear = [] {
  std::array<float, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = Decode(i / 255.0f);
  return table;
}();

// Bit 0 red, 1 green, 2 blue, as the Minitel picture numbers them.
constexpr uint32_t MinitelColours[8] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFF00,
                                        0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Green weighs most in luminance, then red, then blue.
uint32_t GreyLevelOf(uint32_t rgb) {
  const int level = ((rgb >> 8 & 0xFF) >= 0x80) * 4 + ((rgb >> 16 & 0xFF) >= 0x80) * 2 + ((rgb & 0xFF) >= 0x80);
  const uint32_t grey = static_cast<uint32_t>(level * 255 / 7);
  return grey << 16 | grey << 8 | grey;
}

PicturePalette MakePalette(bool grey) {
  PicturePalette p{};
  for (int c = 0; c < 8; ++c) {
    p.rgb[c] = grey ? GreyLevelOf(MinitelColours[c]) : MinitelColours[c];
    p.linear[c] = {Linear[p.rgb[c] >> 16 & 0xFF], Linear[p.rgb[c] >> 8 & 0xFF], Linear[p.rgb[c] & 0xFF]};
    p.lab[c] = OkLabOf(p.linear[c]);
  }
  return p;
}

const PicturePalette ColourPalette = MakePalette(false), GreyPalette = MakePalette(true);

}  // namespace

float LinearOf(uint8_t srgb) { return Linear[srgb]; }

LabColour OkLabOf(const LinearColour& c) {
  const float l = std::cbrt(0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b);
  const float m = std::cbrt(0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b);
  const float s = std::cbrt(0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

LinearColour GreyOf(const LinearColour& c) {
  const float y = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return {y, y, y};
}

const PicturePalette& PaletteFor(bool grey) { return grey ? GreyPalette : ColourPalette; }
