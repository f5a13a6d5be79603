// SPDX-License-Identifier: GPL-3.0-or-later
// A picture made into a page and the page decoded back through the
// terminal's own decoder and screen model, to be compared cell by cell.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "picture/picture_cells.h"
#include "picture/picture_stream.h"
#include "support/picture_files.h"
#include "videotex/drcs_shapes.h"
#include "../videotex/videotex_fixture.h"

class PictureTest : public VideotexTest {
 protected:
  void TearDown() override { DrcsShapesOn = false; }

  // Converts and decodes; the bytes are kept in page.
  void Convert(const RgbPicture& picture, const PictureOptions& options) {
    ASSERT_TRUE(ChooseCells(picture, options, cells, plan));
    page = EncodePicture(plan);
    DrcsShapesOn = options.drcs;
    Feed(page);
  }

  // Whether the point (x, y) of the screen cell shows its foreground.
  static bool ShowsInk(const ScreenCell& cell, int x, int y) {
    if (cell.drcs) return DrcsSets[DrcsSetG0].rows[cell.ch - DrcsFirstCode][y] >> (7 - x) & 1;
    const int band = y < 3 ? 0 : y < 7 ? 1 : 2, bit = band * 2 + x / 4;
    const int blocks = (cell.ch & 0x1F) | (cell.ch & 0x40 ? 0x20 : 0);
    return blocks >> bit & 1;
  }
  static bool ChoseInk(const PictureCell& cell, int x, int y) {
    if (cell.redefined) return cell.shape[y] >> (7 - x) & 1;
    const int band = y < 3 ? 0 : y < 7 ? 1 : 2;
    return cell.blocks >> (band * 2 + x / 4) & 1;
  }

  // Every point of every cell of the box shows the colour chosen for it,
  // and a redefined cell is one on the page.
  void ExpectPageShowsCells() {
    const PictureBox& b = cells.box;
    for (int r = 0; r < b.rows; ++r)
      for (int c = 0; c < b.columns; ++c) {
        const ScreenCell& shown = Cell(b.column - 1 + c, b.row + r);
        const PictureCell& chosen = cells.cells[r][c];
        ASSERT_EQ(shown.drcs, chosen.redefined) << "cell " << c << "," << r;
        ASSERT_EQ(shown.mosaic, !chosen.redefined) << "cell " << c << "," << r;
        ASSERT_FALSE(shown.underline || shown.masked || shown.flash || shown.inverse);
        for (int y = 0; y < CellPointsHigh; ++y)
          for (int x = 0; x < CellPointsWide; ++x) {
            const int seen = ShowsInk(shown, x, y) ? shown.fg : shown.bg;
            const int wanted = ChoseInk(chosen, x, y) ? chosen.ink : chosen.paper;
            ASSERT_EQ(seen, wanted) << "cell " << c << "," << r << " point " << x << "," << y;
          }
      }
  }

  PictureCells cells;
  PicturePlan plan;
  std::string page;
};
