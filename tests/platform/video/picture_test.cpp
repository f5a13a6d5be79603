#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/video/fonts.h"
#include "video_fixture.h"

namespace {

class Picture : public VideoTest {};

TEST_F(Picture, ScanOutHasEachModesResolution) {
  struct Case {
    Adapter adapter;
    uint8_t mode;
    int width, height;
  };
  const Case cases[] = {
      {Adapter::Cga, VideoCga320, 320, 200}, {Adapter::Cga, VideoCga640, 640, 200},
      {Adapter::Amstrad, VideoCga640, 640, 200}, {Adapter::Ega, VideoEga320, 320, 200},
      {Adapter::Ega, VideoEga640, 640, 200}, {Adapter::Ega, VideoText40, 320, 400},
      {Adapter::Cga, VideoText80, 640, 400},
  };
  for (const Case& c : cases) {
    Start(c.adapter, c.mode);
    ScanOut(image);
    EXPECT_EQ(image.width, c.width) << "mode " << int(c.mode);
    EXPECT_EQ(image.height, c.height) << "mode " << int(c.mode);
    EXPECT_EQ(image.pixels.size(), size_t(c.width) * c.height);
  }
}

TEST_F(Picture, ChangesAreReportedOnceUntilTheNextWrite) {
  Start(Adapter::Ega, VideoEga320);
  uint64_t generation = 0;
  EXPECT_TRUE(VideoChangedSince(generation));
  EXPECT_FALSE(VideoChangedSince(generation));
  VideoRead(0xA0000);
  EXPECT_FALSE(VideoChangedSince(generation));
  VideoWrite(0xA0000, 1);
  EXPECT_TRUE(VideoChangedSince(generation));
  PortOut(0x3D9, 0x01);
  EXPECT_TRUE(VideoChangedSince(generation));
}

// Reads a PNG back as 0x00RRGGBB pixels.
bool ReadPng(const std::string& path, RgbImage& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) return false;
  out.width = int(png.width);
  out.height = int(png.height);
  out.pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = uint32_t(rgb[i * 3]) << 16 | rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  return true;
}

class PrintScreen : public Picture {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("korvane-video-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  void TearDown() override {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder, previous;
};

TEST_F(PrintScreen, PngHoldsTheScannedPicture) {
  Start(Adapter::Cga, VideoCga320);
  PortOut(0x3D9, 0x01);
  VideoWrite(0xB8000 + 0x2000 + 80 * 99 + 79, 0b00011011);
  RgbImage written, read;
  ScanOut(written);
  ASSERT_TRUE(WritePng("snap.png", written));
  ASSERT_TRUE(ReadPng("snap.png", read));
  EXPECT_EQ(read.width, 320);
  EXPECT_EQ(read.height, 200);
  EXPECT_EQ(read.pixels, written.pixels);
  EXPECT_FALSE(WritePng("no/such/folder/x.png", written));
  EXPECT_FALSE(WritePng("empty.png", RgbImage{}));
}

// Past the 256 colours a colour map holds, the file keeps every pixel as it is.
TEST_F(PrintScreen, PngOfManyColoursHoldsThemAll) {
  RgbImage written, read;
  written.width = 300;
  written.height = 2;
  for (int i = 0; i < written.width * written.height; ++i) written.pixels.push_back((uint32_t(i) * 0x010203u) & 0xFFFFFFu);
  ASSERT_TRUE(WritePng("many.png", written));
  ASSERT_TRUE(ReadPng("many.png", read));
  EXPECT_EQ(read.pixels, written.pixels);
}

TEST_F(PrintScreen, TakesTheNextFreeNumberWhateverTheCaseOfTakenNames) {
  Start(Adapter::Ega, VideoText80);
  std::ofstream("ecran001.png") << "taken";
  ASSERT_TRUE(BiosPrintScreen());
  ASSERT_TRUE(BiosPrintScreen());
  RgbImage read;
  EXPECT_TRUE(ReadPng("ECRAN002.PNG", read));
  EXPECT_EQ(read.width, 640);
  EXPECT_EQ(read.height, 400);
  EXPECT_TRUE(std::filesystem::exists("ECRAN003.PNG"));
}

TEST(Fonts, EveryCodePagePositionHasAGlyphExceptTheBlankOnes) {
  for (const auto& [font, height] : {std::pair{BiosFont8x8(), BiosFontHeight},
                                    std::pair{TextFont8x16(), TextFontHeight}}) {
    for (int c = 0; c < 256; ++c) {
      int bits = 0;
      for (int k = 0; k < height; ++k) bits |= font[c * height + k];
      const bool blank = c == 0x00 || c == 0x20 || c == 0xFF;
      EXPECT_EQ(bits == 0, blank) << "height " << height << " code " << c;
    }
    for (int k = 0; k < height; ++k) EXPECT_EQ(font[0xDB * height + k], 0xFF);  // full block
    EXPECT_EQ(font[0xDC * height], 0x00);                                        // lower half
    EXPECT_EQ(font[0xDC * height + height - 1], 0xFF);
  }
  // The ROM font's 'T': a bar on top, a stem in the middle.
  const uint8_t* t = &BiosFont8x8()['T' * 8];
  EXPECT_GE(__builtin_popcount(t[0]), 5);
  EXPECT_LE(__builtin_popcount(t[4]), 3);
}

}  // namespace
