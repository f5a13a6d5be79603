// SPDX-License-Identifier: GPL-3.0-or-later
// Any file given as a picture is read without fault, or refused: PNG and
// JPEG through their libraries, within the pixel limit, and what is read is
// made into a page. The input's first byte chooses the options (fit,
// dithering, grey, redefinable characters, one of two boxes), the rest is
// the file. The boxes are small: the cells of a whole page cost a hundred
// times the reading and find nothing more (the tests draw whole pages).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "picture/picture_cells.h"
#include "picture/picture_file.h"
#include "picture/picture_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  PictureOptions options;
  options.fit = static_cast<PictureFit>(choice % 3);
  options.dither = static_cast<PictureDither>(choice / 3 % 3);
  options.grey = choice & 0x10;
  options.drcs = choice & 0x20;
  options.box = choice & 0x40 ? PictureBox{3, 5, 6, 10} : PictureBox{1, 1, 2, 3};
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  RgbPicture picture;
  std::string error;
  if (!DecodePicture(file, options, picture, error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  static PictureCells cells;
  static PicturePlan plan;
  if (!ChooseCells(picture, options, cells, plan)) std::abort();
  const std::string page = EncodePicture(plan);
  if (page.empty()) std::abort();
  return 0;
}
