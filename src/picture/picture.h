// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures made into Videotex mosaic pages: what a picture is once read, how
// it is to be placed and drawn, and the cells chosen for it.
#pragma once
#include <cstdint>
#include <vector>

// A picture as read: 8-bit sRGB, three bytes a pixel, rows top to bottom.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// How the picture meets its box: whole inside it (the rest black), covering
// it (the overflow cut off), or one pixel to a point of the cell, centred.
enum class PictureFit : uint8_t { Fit, Fill, Crop };
enum class PictureDither : uint8_t { None, Ordered, Diffusion };

// Rows 1 to 24 and columns 1 to 40 of the page.
struct PictureBox {
  int row = 1, column = 1, rows = 24, columns = 40;
};

struct PictureOptions {
  PictureBox box;
  PictureFit fit = PictureFit::Fit;
  bool grey = false;  // for a Minitel 1's grey levels rather than the colours
  PictureDither dither = PictureDither::Diffusion;
  bool drcs = false;  // the cells that need detail drawn with redefinable characters
};

constexpr int PicturePageRows = 24, PicturePageColumns = 40;
// A cell is 8 points wide and 10 high; its mosaic blocks are 2 x 3 over the
// bands of points 0-2, 3-6 and 7-9.
constexpr int CellPointsWide = 8, CellPointsHigh = 10;
// The shapes one redefinable set holds, codes 0x21 to 0x7E.
constexpr int PictureShapesMax = 94;

// A cell as chosen: the blocks (bit 0 top left ... bit 5 bottom right) or,
// redefined, the points (bit 7 of each row the leftmost) that show ink, the
// others paper.
struct PictureCell {
  uint8_t blocks = 0;
  uint8_t ink = 7, paper = 0;
  bool redefined = false;
  uint8_t shape[CellPointsHigh] = {};
};

// The cells of the box, [row][column] from its top left cell.
struct PictureCells {
  PictureBox box;
  PictureCell cells[PicturePageRows][PicturePageColumns];
  double error = 0;  // the perceptual error left, summed over the points
};

// The points of the box a pixel of a picture of width x height takes.
double PictureScale(int width, int height, const PictureOptions& options);
// The box fits the page.
bool BoxOnPage(const PictureBox& box);
// A box that stops short of the page's right edge ends each row on a black
// background: the background of a cell carries on into the text after it,
// and text written on a page takes black until told otherwise.
bool BlackAfter(const PictureBox& box);
