// SPDX-License-Identifier: GPL-3.0-or-later
// The colour spaces of the choice: light as it adds up (linear sRGB), for
// averaging and carrying error, and OKLab, where a distance is what the eye
// sees of a difference.
#pragma once
#include <cstdint>

struct LinearColour {
  float r, g, b;
};

struct LabColour {
  float l, a, b;
};

// The light of an 8-bit sRGB value, from 0 to 1.
float LinearOf(uint8_t srgb);
LabColour OkLabOf(const LinearColour& colour);
inline float SquaredDistance(const LabColour& x, const LabColour& y) {
  const float dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return dl * dl + da * da + db * db;
}
// What a monochrome screen shows of a colour: its luminance on all three.
LinearColour GreyOf(const LinearColour& colour);

// The eight Videotex colours (0 black ... 7 white) as a Minitel shows them:
// in colour the Minitel picture's own, or on a Minitel 1 the grey level of
// each, evenly spaced from black through blue, red, magenta, green, cyan and
// yellow to white, as the grey monitor draws them.
struct PicturePalette {
  uint32_t rgb[8];  // 0x00RRGGBB
  LinearColour linear[8];
  LabColour lab[8];
};
const PicturePalette& PaletteFor(bool grey);
