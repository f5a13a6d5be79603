// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures made into pages: the page decoded back shows the cells chosen,
// pictures the Minitel can show exactly come back exactly, the grey levels
// keep their order, a box touches nothing outside it, and the bytes are few.
#include <cstring>
#include <random>

#include "display/minitel_picture.h"
#include "picture/colour_space.h"
#include "picture_fixture.h"

namespace {

constexpr Rgb Primaries[8] = {{0, 0, 0},     {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                              {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

const PictureDither Dithers[] = {PictureDither::None, PictureDither::Ordered, PictureDither::Diffusion};

// A cell (c, r) of a full page at one pixel a point.
RgbPicture CellColours(const std::function<int(int c, int r)>& colour) {
  return MakePicture(320, 240, [&](int x, int y) { return Primaries[colour(x / 8, y / 10)]; });
}

int Band(int pointRow) { return pointRow < 3 ? 0 : pointRow < 7 ? 1 : 2; }

TEST_F(PictureTest, TheEightColoursInCellAlignedBlocksComeBackWithoutError) {
  const RgbPicture picture = CellColours([](int c, int r) { return (c / 5 + r) % 8; });
  for (PictureDither dither : Dithers) {
    SCOPED_TRACE(int(dither));
    ClearPage();
    PictureOptions options;
    options.dither = dither;
    Convert(picture, options);
    EXPECT_EQ(cells.error, 0);
    ExpectPageShowsCells();
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 40; ++c) {
        const PictureCell& cell = cells.cells[r][c];
        const int shown = cell.blocks == 0x3F ? cell.ink : cell.blocks == 0 ? cell.paper : -1;
        ASSERT_EQ(shown, (c / 5 + r) % 8) << c << "," << r;
      }
  }
}

TEST_F(PictureTest, ACheckerboardOfBlocksInTwoColoursComesBackExactly) {
  const RgbPicture picture =
      MakePicture(320, 240, [](int x, int y) { return (x / 4 + Band(y % 10)) % 2 ? Primaries[1] : Primaries[4]; });
  for (PictureDither dither : Dithers) {
    SCOPED_TRACE(int(dither));
    PictureOptions options;
    options.dither = dither;
    Convert(picture, options);
    EXPECT_EQ(cells.error, 0);
    ExpectPageShowsCells();
    const PictureCell& first = cells.cells[0][0];
    // Blocks 1, 2 and 5 (top right, middle left, bottom right) are red.
    EXPECT_TRUE((first.blocks == 0x26 && first.ink == 1 && first.paper == 4) ||
                (first.blocks == 0x19 && first.ink == 4 && first.paper == 1));
  }
}

// The grey monitor's levels, darkest first.
constexpr uint8_t ByLuminance[8] = {0, 4, 1, 5, 2, 6, 3, 7};

TEST_F(PictureTest, GreyLevelsComeInTheOrderOfTheirLuminance) {
  // Eight bands of the grey monitor's own levels, three rows each.
  const RgbPicture bands = MakePicture(320, 240, [](int, int y) {
    const uint8_t v = static_cast<uint8_t>(y / 30 * 255 / 7);
    return Rgb{v, v, v};
  });
  PictureOptions options;
  options.grey = true;
  Convert(bands, options);
  EXPECT_EQ(cells.error, 0);
  for (int r = 0; r < 24; ++r) {
    const PictureCell& cell = cells.cells[r][7];
    ASSERT_EQ(cell.blocks == 0x3F ? cell.ink : cell.paper, ByLuminance[r / 3]) << "row " << r;
  }
  // A ramp from black to white: each column at least as light as the last.
  const RgbPicture ramp = MakePicture(320, 240, [](int x, int) {
    const uint8_t v = static_cast<uint8_t>(x * 255 / 319);
    return Rgb{v, v, v};
  });
  options.dither = PictureDither::None;
  Convert(ramp, options);
  int level[8];
  for (int k = 0; k < 8; ++k) level[ByLuminance[k]] = k;
  double last = -1;
  for (int c = 0; c < 40; ++c) {
    const PictureCell& cell = cells.cells[12][c];
    const int inked = __builtin_popcount(cell.blocks);
    const double mean = (inked * level[cell.ink] + (6 - inked) * level[cell.paper]) / 6.0;
    EXPECT_GE(mean, last) << "column " << c;
    last = mean;
  }
  EXPECT_EQ(last, 7);
}

struct Case {
  PictureDither dither;
  bool grey, drcs;
  PictureFit fit;
};

class StreamTest : public PictureTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StreamTest, ThePageDecodedShowsTheCellsChosen) {
  PictureOptions options;
  options.dither = GetParam().dither;
  options.grey = GetParam().grey;
  options.drcs = GetParam().drcs;
  options.fit = GetParam().fit;
  Convert(PhotoLike(500, 300), options);
  ExpectPageShowsCells();
  EXPECT_LE(plan.shapes.size(), size_t(PictureShapesMax));
}

INSTANTIATE_TEST_SUITE_P(Pictures, StreamTest,
                         ::testing::Values(Case{PictureDither::None, false, false, PictureFit::Fit},
                                           Case{PictureDither::Ordered, false, false, PictureFit::Fill},
                                           Case{PictureDither::Diffusion, false, false, PictureFit::Crop},
                                           Case{PictureDither::Diffusion, true, false, PictureFit::Fit},
                                           Case{PictureDither::None, false, true, PictureFit::Fill},
                                           Case{PictureDither::Diffusion, true, true, PictureFit::Fit}));

TEST_F(PictureTest, ABoxIsDrawnWhereAskedAndNothingOutsideItChanges) {
  // Text on every row and a row of mosaics, written as a service would.
  std::string before;
  for (int row = 1; row <= 24; ++row) {
    before += Pos(row, 0);
    for (int c = 0; c < 40; ++c) before += static_cast<char>('A' + (row + c) % 26);
  }
  before += Pos(20, 0) + SO + ESC + "T" + " " + ESC + "A" + "\x7F" + REP + "\x60";
  Feed(before);
  ScreenCell saved[ScreenRows][ScreenColumns];
  std::memcpy(saved, Screen.cells, sizeof saved);
  for (const PictureBox box : {PictureBox{5, 10, 6, 12}, PictureBox{18, 1, 5, 7}, PictureBox{1, 30, 24, 11}}) {
    SCOPED_TRACE(box.row * 100 + box.column);
    PictureOptions options;
    options.box = box;
    options.drcs = true;
    Convert(PhotoLike(400, 300), options);
    ExpectPageShowsCells();
    for (int row = 0; row < ScreenRows; ++row)
      for (int column = 0; column < ScreenColumns; ++column) {
        const bool inside = row >= box.row && row < box.row + box.rows && column >= box.column - 1 &&
                            column < box.column - 1 + box.columns;
        if (!inside) {
          ASSERT_EQ(std::memcmp(&Screen.cells[row][column], &saved[row][column], sizeof(ScreenCell)), 0)
              << "column " << column << " row " << row;
        }
      }
    std::memcpy(Screen.cells, saved, sizeof saved);
  }
}

// The same mosaics written plainly: each row positioned, each cell with
// both its colours.
size_t PlainSize(const PictureBox& box) { return box.rows * (3 + 1 + 5 * box.columns); }

TEST_F(PictureTest, ThePageIsNoLongerThanAPlainOneAndRepeatsWithRep) {
  for (PictureDither dither : Dithers) {
    PictureOptions options;
    options.dither = dither;
    Convert(PhotoLike(640, 480), options);
    EXPECT_LT(page.size(), PlainSize(plan.box));
  }
  // One colour all over: each row a positioning, the colour, a block, REP.
  Convert(CellColours([](int, int) { return 4; }), PictureOptions());
  EXPECT_NE(page.find('\x12'), std::string::npos);
  EXPECT_LE(page.size(), 24 * (3 + 1 + 2 + 1 + 2u));
  ExpectPageShowsCells();
  // A cell drawn as its inverse keeps a colour in force: white and blue,
  // then black and blue written as black on the blue already there.
  PictureOptions strip;
  strip.box = {1, 39, 1, 2};
  strip.fit = PictureFit::Crop;
  Convert(MakePicture(16, 10, [](int x, int) { return Primaries[x < 4 ? 7 : x < 8 ? 4 : x < 12 ? 0 : 4]; }), strip);
  ExpectPageShowsCells();
  EXPECT_EQ(page.size(), size_t(3 + 1 + 2 + 1 + 2 + 1)) << "US, SO, the background, a cell, the colour, a cell";
}

TEST_F(PictureTest, RedefinedCharactersDrawDetailWithinTheSetsShapes) {
  // Fine detail no mosaic can draw: thin diagonal strokes a point wide.
  const RgbPicture detail = MakePicture(320, 240, [](int x, int y) {
    return (x + y) % 7 == 0 || (x * 3 + y) % 23 == 0 ? Primaries[7] : Primaries[4];
  });
  PictureOptions options;
  options.dither = PictureDither::None;
  Convert(detail, options);
  const double mosaicError = cells.error;
  ClearPage();
  options.drcs = true;
  Convert(detail, options);
  ExpectPageShowsCells();
  EXPECT_GT(plan.shapes.size(), 10u);
  EXPECT_LE(plan.shapes.size(), size_t(PictureShapesMax));
  EXPECT_LT(cells.error, mosaicError);
  // Noise wants far more shapes than a set holds.
  std::mt19937 random(39);
  const RgbPicture noise = MakePicture(320, 240, [&](int, int) { return Primaries[random() % 2 ? 7 : 0]; });
  ClearPage();
  Convert(noise, options);
  ExpectPageShowsCells();
  EXPECT_GT(plan.shapes.size(), size_t(PictureShapesMax) * 9 / 10);
  EXPECT_LE(plan.shapes.size(), size_t(PictureShapesMax));
}

TEST_F(PictureTest, ThePalettesAreTheMinitelPicturesAndTheGreyMonitors) {
  for (uint8_t c = 0; c < 8; ++c) EXPECT_EQ(PaletteFor(false).rgb[c], MinitelColour(c));
  for (int k = 1; k < 8; ++k)
    EXPECT_GT(PaletteFor(true).lab[ByLuminance[k]].l, PaletteFor(true).lab[ByLuminance[k - 1]].l);
}

}  // namespace
