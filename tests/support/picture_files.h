// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures made by the tests, and their PNG and JPEG files written
// with the libraries that read them.
#pragma once
#include <png.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "picture/picture.h"

struct Rgb {
  uint8_t r, g, b;
};

inline RgbPicture MakePicture(int width, int height, const std::function<Rgb(int x, int y)>& colour) {
  RgbPicture p;
  p.width = width, p.height = height;
  p.rgb.resize(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      uint8_t* out = &p.rgb[(size_t(y) * width + x) * 3];
      out[0] = c.r, out[1] = c.g, out[2] = c.b;
    }
  return p;
}

// Something like a photograph: a sky fading to a horizon, a sun, hills and
// a house, with soft edges and every shade between the Minitel's colours.
inline RgbPicture PhotoLike(int width, int height) {
  return MakePicture(width, height, [=](int x, int y) {
    const double u = double(x) / width, v = double(y) / height;
    double r = 40 + 150 * v, g = 90 + 120 * v, b = 230 - 60 * v;
    const double sun = std::hypot(u - 0.72, v - 0.25);
    if (sun < 0.12) r = 255, g = 220 - 300 * sun, b = 60;
    const double hill = 0.62 + 0.08 * std::sin(u * 7);
    if (v > hill) r = 40 + 60 * (v - hill), g = 120 + 100 * (1 - v), b = 40;
    if (u > 0.18 && u < 0.38 && v > 0.5 && v < 0.75) r = 200 - 80 * v, g = 60, b = 50;        // a wall
    if (u > 0.16 && u < 0.40 && v > 0.40 && v < 0.5 && std::abs(u - 0.28) < (v - 0.40) * 1.2)  // its roof
      r = 90, g = 40, b = 30;
    if (u > 0.25 && u < 0.31 && v > 0.6 && v < 0.75) r = 240, g = 230, b = 200;  // a window
    return Rgb{uint8_t(std::clamp(r, 0.0, 255.0)), uint8_t(std::clamp(g, 0.0, 255.0)),
               uint8_t(std::clamp(b, 0.0, 255.0))};
  });
}

inline std::string PngBytes(const RgbPicture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(p.width);
  image.height = static_cast<png_uint_32>(p.height);
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(image, size, 0, p.rgb.data(), 0, nullptr)) return "";
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, p.rgb.data(), 0, nullptr)) return "";
  bytes.resize(size);
  return bytes;
}

inline std::string JpegBytes(const RgbPicture& p, int quality = 90) {
  tjhandle handle = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::string bytes;
  if (tjCompress2(handle, p.rgb.data(), p.width, 0, p.height, TJPF_RGB, &out, &size, TJSAMP_420, quality, 0) == 0)
    bytes.assign(reinterpret_cast<char*>(out), size);
  tjFree(out);
  tjDestroy(handle);
  return bytes;
}
