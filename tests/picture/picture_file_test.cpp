// SPDX-License-Identifier: GPL-3.0-or-later
// Reading pictures: PNG and JPEG files as written by their libraries, and
// files that are no picture, cut short, or claim more pixels than allowed.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>

#include "picture/picture_file.h"
#include "support/picture_files.h"

namespace {

const RgbPicture Small = PhotoLike(64, 48);

// The PNG with its header claiming width x height, its checksum made good.
std::string PngClaiming(uint32_t width, uint32_t height) {
  std::string png = PngBytes(Small);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>(v >> (24 - 8 * i));
  };
  put(16, width);
  put(20, height);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
  put(29, crc);
  return png;
}

// The JPEG with its frame header claiming width x height.
std::string JpegClaiming(uint16_t width, uint16_t height) {
  std::string jpeg = JpegBytes(Small);
  const size_t frame = jpeg.find("\xFF\xC0");
  jpeg[frame + 5] = static_cast<char>(height >> 8), jpeg[frame + 6] = static_cast<char>(height);
  jpeg[frame + 7] = static_cast<char>(width >> 8), jpeg[frame + 8] = static_cast<char>(width);
  return jpeg;
}

TEST(PictureFile, PngAndJpegAreReadWithTheirColours) {
  for (const std::string& bytes : {PngBytes(Small), JpegBytes(Small, 95)}) {
    RgbPicture read;
    std::string error;
    ASSERT_TRUE(DecodePicture(bytes, PictureOptions(), read, error)) << error;
    ASSERT_EQ(read.width, 64);
    ASSERT_EQ(read.height, 48);
    long difference = 0;
    for (size_t i = 0; i < read.rgb.size(); ++i) difference += std::abs(read.rgb[i] - Small.rgb[i]);
    EXPECT_LT(difference / long(read.rgb.size()), 6);  // JPEG is lossy; PNG gives 0
  }
}

TEST(PictureFile, ALargeJpegIsReducedNoFurtherThanTheBoxNeeds) {
  RgbPicture read;
  std::string error;
  ASSERT_TRUE(DecodePicture(JpegBytes(PhotoLike(2560, 1920)), PictureOptions(), read, error)) << error;
  EXPECT_LT(read.width, 2560);
  EXPECT_GE(read.width, 2 * 40 * CellPointsWide * 3 / 4);  // fit: the height is the limit, 240 points
  EXPECT_GE(read.height, 2 * 24 * CellPointsHigh);
}

TEST(PictureFile, BadPicturesAreRefusedWithAReason) {
  const std::string png = PngBytes(Small), jpeg = JpegBytes(Small);
  struct Bad {
    const char* what;
    std::string bytes;
    const char* says;
  };
  const Bad cases[] = {
      {"text", "P3\n2 2\n255\n", "not a PNG or JPEG picture"},
      {"nothing", "", "not a PNG or JPEG picture"},
      {"a PNG cut short", png.substr(0, png.size() / 2), "damaged PNG"},
      {"a PNG's signature alone", png.substr(0, 8), "PNG"},
      {"a JPEG cut short", jpeg.substr(0, jpeg.size() / 2), "damaged JPEG"},
      {"a JPEG's start alone", jpeg.substr(0, 3), "JPEG"},
      {"a PNG of 100000 x 100000", PngClaiming(100000, 100000), "beyond the 50 million pixels"},
      {"a JPEG of 65000 x 65000", JpegClaiming(65000, 65000), "beyond the 50 million pixels"},
  };
  for (const Bad& bad : cases) {
    RgbPicture read;
    std::string error;
    EXPECT_FALSE(DecodePicture(bad.bytes, PictureOptions(), read, error)) << bad.what;
    EXPECT_NE(error.find(bad.says), std::string::npos) << bad.what << ": " << error;
    EXPECT_TRUE(read.rgb.empty()) << bad.what;
  }
}

}  // namespace
