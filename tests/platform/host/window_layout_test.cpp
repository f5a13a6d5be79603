// Where a point of the window falls: the picture's cells, the strip's keys.
#include "platform/host/window_layout.h"

#include <gtest/gtest.h>

namespace {

struct Grid {
  int columns, rows;
};
constexpr Grid Grids[] = {{40, 25}, {80, 25}};

// Every whole scale of the 320 x 240 picture and a few odd sizes, with and without the strip.
std::vector<std::pair<int, int>> PictureSizes() {
  std::vector<std::pair<int, int>> sizes;
  for (int scale = 1; scale <= 6; ++scale) sizes.push_back({320 * scale, 240 * scale});
  sizes.push_back({1000, 750});
  sizes.push_back({332, 249});
  return sizes;
}

TEST(WindowLayoutTest, TheWindowSizedForAPictureGivesItWholeAndTheStripBelow) {
  for (auto [width, height] : PictureSizes()) {
    for (bool strip : {false, true}) {
      int windowWidth = 0, windowHeight = 0;
      WindowSizeFor(width, height, strip, windowWidth, windowHeight);
      const WindowLayout layout = LayOutWindow(windowWidth, windowHeight, strip);
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (strip ? " strip" : ""));
      EXPECT_EQ(layout.picture.width, width);
      EXPECT_EQ(layout.picture.height, height);
      EXPECT_EQ(layout.picture.x, 0);
      EXPECT_EQ(layout.picture.y, 0);
      if (strip) {
        EXPECT_GE(layout.strip.y, layout.picture.y + layout.picture.height);  // never over the picture
        EXPECT_EQ(layout.strip.y + layout.strip.height, windowHeight);
        EXPECT_EQ(layout.strip.x, layout.picture.x);
        EXPECT_EQ(layout.strip.width, layout.picture.width);
        EXPECT_GT(layout.strip.height, 0);
      } else {
        EXPECT_EQ(layout.strip.height, 0);
        EXPECT_EQ(windowHeight, height);
      }
    }
  }
}

TEST(WindowLayoutTest, APictureKeeps4By3CentredInAWindowOfAnotherShape) {
  const struct {
    int width, height;
    bool strip;
    WindowRect picture;
  } cases[] = {
      {1280, 720, false, {160, 0, 960, 720}},  // wide: bars left and right
      {640, 1000, false, {0, 260, 640, 480}},  // tall: bars above and below
      {1280, 780, true, {160, 0, 960, 720}},
      {640, 1000, true, {0, 222, 640, 480}},
  };
  for (const auto& c : cases) {
    const WindowLayout layout = LayOutWindow(c.width, c.height, c.strip);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(layout.picture.x, c.picture.x);
    EXPECT_EQ(layout.picture.y, c.picture.y);
    EXPECT_EQ(layout.picture.width, c.picture.width);
    EXPECT_EQ(layout.picture.height, c.picture.height);
  }
}

// At every scale and in both column counts: each cell's corners and centre
// give that cell, one pixel beyond the picture gives none.
TEST(WindowLayoutTest, EveryPointOfACellGivesThatCell) {
  for (auto [width, height] : PictureSizes()) {
    for (bool strip : {false, true}) {
      int windowWidth = 0, windowHeight = 0;
      WindowSizeFor(width + 100, height, strip, windowWidth, windowHeight);  // bars at the sides too
      const WindowRect p = LayOutWindow(windowWidth, windowHeight, strip).picture;
      for (const Grid g : Grids) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(g.columns));
        for (int row = 0; row < g.rows; ++row) {
          for (int column = 0; column < g.columns; ++column) {
            // The cell's pixels, rounded inwards.
            const int left = p.x + (column * p.width + g.columns - 1) / g.columns;
            const int right = p.x + ((column + 1) * p.width + g.columns - 1) / g.columns - 1;
            const int top = p.y + (row * p.height + g.rows - 1) / g.rows;
            const int bottom = p.y + ((row + 1) * p.height + g.rows - 1) / g.rows - 1;
            for (auto [x, y] : {std::pair{left, top}, {right, bottom}, {(left + right) / 2, (top + bottom) / 2}}) {
              int c = -1, r = -1;
              ASSERT_TRUE(CellAtPoint(p, g.columns, g.rows, x, y, c, r)) << x << "," << y;
              ASSERT_EQ(c, column) << x << "," << y;
              ASSERT_EQ(r, row) << x << "," << y;
            }
          }
        }
        int c = 0, r = 0;
        EXPECT_FALSE(CellAtPoint(p, g.columns, g.rows, p.x - 1, p.y, c, r));
        EXPECT_FALSE(CellAtPoint(p, g.columns, g.rows, p.x + p.width, p.y, c, r));
        EXPECT_FALSE(CellAtPoint(p, g.columns, g.rows, p.x, p.y - 1, c, r));
        EXPECT_FALSE(CellAtPoint(p, g.columns, g.rows, p.x, p.y + p.height, c, r));
      }
    }
  }
}

TEST(WindowLayoutTest, TheStripIsSplitIntoEqualKeys) {
  int windowWidth = 0, windowHeight = 0;
  WindowSizeFor(960, 720, true, windowWidth, windowHeight);
  const WindowRect strip = LayOutWindow(windowWidth, windowHeight, true).strip;
  const int middle = strip.y + strip.height / 2;
  const struct {
    int x, y, key;
  } cases[] = {
      {0, middle, 0},       {106, middle, 0},     {107, middle, 1},  {480, middle, 4},
      {959, middle, 8},     {960, middle, -1},    {-1, middle, -1},  {480, strip.y - 1, -1},
      {480, strip.y, 4},    {480, windowHeight, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(StripKeyAtPoint(strip, 9, c.x, c.y), c.key) << c.x << "," << c.y;
  EXPECT_EQ(StripKeyAtPoint(WindowRect{}, 9, 0, 0), -1);  // hidden
  EXPECT_EQ(StripKeyAtPoint(strip, 0, 0, middle), -1);    // no keys
}

}  // namespace
