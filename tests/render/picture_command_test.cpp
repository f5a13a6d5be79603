// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-render --picture as a service author runs it: pictures made into
// pages one at a time or in a batch, the page's size and time printed, the
// page drawn at once with --format, bad pictures named with their reason.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/picture_files.h"
#include "support/png_pixels.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

ProgramRun Render(const std::string& directory, const std::vector<std::string>& arguments) {
  return RunProgram(directory, KORVANE_RENDER, arguments, 240);
}

TEST(PictureCommand, PicturesBecomePagesWithTheirSizeAndTime) {
  TempDir dir(false);
  WriteWholeFile(dir.file("photo.jpg"), JpegBytes(PhotoLike(800, 600)));
  WriteWholeFile(dir.file("logo.png"), PngBytes(PhotoLike(120, 90)));
  ProgramRun run = Render(dir.path(), {"--picture", "--drcs", "-o", "pages", "photo.jpg", "logo.png"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"photo.jpg", "logo.png"}) {
    const std::string page = ReadWholeFile(dir.file(std::string("pages/") + name + ".vdt"));
    ASSERT_FALSE(page.empty()) << name;
    EXPECT_EQ(page[0], '\x0C');
    const std::string said = std::string(name) + ": " + std::to_string(page.size()) + " bytes, ";
    EXPECT_NE(run.out.find(said), std::string::npos) << run.out;
  }
  EXPECT_NE(run.out.find(" s at 1200 bit/s"), std::string::npos) << run.out;

  // Drawn at once: the Minitel's picture of the page, in grey.
  ProgramRun drawn =
      Render(dir.path(), {"--picture", "--look", "minitel,grey", "--format", "png", "-o", "photo.png", "photo.jpg"});
  ASSERT_EQ(drawn.exitCode, 0) << drawn.err;
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(ReadPngPixels(dir.file("photo.png"), width, height, pixels));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 250);
  for (uint32_t p : pixels) ASSERT_TRUE((p >> 16 & 0xFF) == (p & 0xFF)) << "grey only";
}

TEST(PictureCommand, BadPicturesAreNamedAndTheOthersStillMade) {
  TempDir dir(false);
  const std::string png = PngBytes(PhotoLike(40, 30));
  WriteWholeFile(dir.file("good.png"), png);
  WriteWholeFile(dir.file("text.png"), "not a picture at all\n");
  WriteWholeFile(dir.file("cut.png"), png.substr(0, png.size() / 2));
  // A device without end is read no further than its first bytes.
  ProgramRun run = Render(dir.path(), {"--picture", "-o", "out", "text.png", "good.png", "cut.png", "missing.jpg",
                                       "/dev/zero"});
  EXPECT_EQ(run.exitCode, 1);
  for (const char* said : {"text.png: not a PNG or JPEG picture", "cut.png: a damaged PNG picture",
                           "missing.jpg: cannot be read", "/dev/zero: not a PNG or JPEG picture"})
    EXPECT_NE(run.err.find(said), std::string::npos) << said << " in: " << run.err;
  EXPECT_TRUE(fs::exists(dir.file("out/good.png.vdt")));
  EXPECT_FALSE(fs::exists(dir.file("out/text.png.vdt")));

  const struct {
    std::vector<std::string> arguments;
    const char* says;
  } refused[] = {{{"--picture", "--box", "20,1,10,40", "good.png"}, "--box must be"},
                 {{"--picture", "--fit", "stretch", "good.png"}, "--fit must be"},
                 {{"--picture", "--dither", "random", "good.png"}, "--dither must be"},
                 {{"--format", "vdt", "good.png"}, "it needs --picture"}};
  for (const auto& r : refused) {
    ProgramRun bad = Render(dir.path(), r.arguments);
    EXPECT_EQ(bad.exitCode, 2) << r.says;
    EXPECT_NE(bad.err.find(r.says), std::string::npos) << bad.err;
  }
}

}  // namespace
