// SPDX-License-Identifier: GPL-3.0-or-later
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

// A text screen changes with time alone only where something blinks: its
// cursor, or a cell with the blink attribute; a window idle on any other
// draws nothing.
TEST_F(Picture, TextScreensChangeWithTimeOnlyWhenSomethingBlinks) {
  const struct {
    const char* what;
    bool cursor, blinkingCell, changes;
  } cases[] = {{"nothing", false, false, false}, {"the cursor", true, false, true}, {"a cell", false, true, true}};
  for (const auto& c : cases) {
    Start(Adapter::Ega, VideoText80);
    BiosSetCursorShape(c.cursor ? 6 : 0x10, 7);
    if (c.blinkingCell) BiosWriteCharAttr('x', 0x87, 1);
    uint64_t generation = 0;
    VideoChangedSince(generation);
    bool changed = false;
    for (int frame = 0; frame < 40; ++frame) {
      AdvanceVirtualTime(16667);
      changed = VideoChangedSince(generation) || changed;
    }
    EXPECT_EQ(changed, c.changes) << c.what;
  }
}

// Each of the 16 palette colours, one per EGA pixel, through the grey
// monitor: the hue decides the level, intensity only where it lights a
// channel past half.
TEST_F(Picture, GreyMonitorShowsEightEvenLevelsInLuminanceOrder) {
  Start(Adapter::Ega, VideoEga640);
  for (int colour = 0; colour < 16; ++colour) {
    Sequencer(2, 0x0F);
    VideoWrite(0xA0000 + colour, 0x00);
    Sequencer(2, static_cast<uint8_t>(colour));
    VideoWrite(0xA0000 + colour, 0xFF);
  }
  // IRGB 0 to 15: black, blue, green, cyan, red, magenta, brown, light grey,
  // then the bright ones, whose 0x55 channels stay dark.
  const int level[16] = {0, 1, 4, 5, 2, 3, 2, 7, 0, 1, 4, 5, 2, 3, 6, 7};
  SetMonitor(Monitor::Grey);
  ScanOut(image);
  SetMonitor(Monitor::Colour);
  for (int colour = 0; colour < 16; ++colour) {
    const uint32_t grey = uint32_t(level[colour] * 255 / 7);
    EXPECT_EQ(image.pixels[colour * 8], grey << 16 | grey << 8 | grey) << "colour " << colour;
  }
  ScanOut(image);
  EXPECT_EQ(image.pixels[14 * 8], Yellow);  // the colour monitor is back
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

// Colour-mapped files hold only the colours used, at 1, 2, 4 or 8 bits a
// pixel, rows that do not fill their last byte included; each reads back as
// the picture it was. Runs of one colour, as on a page, fill whole bytes
// and words or end inside them; rows of whole words of 8 pixels, all below
// index 16 (the terminal's pictures), are packed a word at a time.
TEST_F(PrintScreen, ColourMappedPngOfEveryDepthReadsBackPixelForPixel) {
  struct Case {
    int width, used, run;
  } cases[] = {{1, 1, 1},   {7, 2, 1},  {9, 3, 1},  {5, 4, 1},   {13, 5, 1},   {3, 16, 1},  {11, 17, 1},
               {33, 120, 1}, {17, 2, 8}, {40, 3, 5}, {19, 5, 4}, {24, 16, 2}, {64, 17, 9}, {50, 1, 50},
               {8, 1, 1},   {16, 2, 3}, {48, 4, 1}, {320, 8, 7}, {64, 6, 8}, {32, 2, 16}};
  for (const Case& c : cases) {
    IndexedImage written;
    written.width = c.width;
    written.height = 3;
    // Every other palette entry goes unused, so the file's indices are not the picture's.
    for (int i = 0; i < 2 * c.used; ++i) written.palette.push_back(uint32_t(i) * 0x0A0B0Cu & 0xFFFFFFu);
    for (int i = 0; i < written.width * written.height; ++i)
      written.pixels.push_back(uint8_t(2 * ((i / c.run * 7) % c.used)));
    ASSERT_TRUE(WritePng("mapped.png", written)) << c.width << " x " << c.used;
    RgbImage read;
    ASSERT_TRUE(ReadPng("mapped.png", read)) << c.width << " x " << c.used;
    ASSERT_EQ(read.width, written.width);
    for (size_t i = 0; i < written.pixels.size(); ++i)
      ASSERT_EQ(read.pixels[i], written.palette[written.pixels[i]])
          << c.width << " x " << c.used << " run " << c.run << " pixel " << i;
  }
  IndexedImage outside;
  outside.width = outside.height = 1;
  outside.palette = {0xFFFFFF};
  outside.pixels = {1};
  EXPECT_FALSE(WritePng("outside.png", outside));
}

TEST_F(PrintScreen, TakesTheNextFreeNumberWhateverTheCaseOfTakenNames) {
  Start(Adapter::Ega, VideoText80);
  std::ofstream("ecran001.png") << "taken";
  std::string first, second;
  ASSERT_TRUE(BiosPrintScreen(first));
  ASSERT_TRUE(BiosPrintScreen(second));
  EXPECT_EQ(first, "ECRAN002.PNG");
  EXPECT_EQ(second, "ECRAN003.PNG");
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
