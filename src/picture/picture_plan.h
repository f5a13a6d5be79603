// SPDX-License-Identifier: GPL-3.0-or-later
// How the chosen cells are written: for each, its code, the colours in
// force and whether it is a redefinable character, chosen along the page so
// that the attribute changes and the mode changes cost the fewest bytes
// (a pattern inverted with its colours swapped costs nothing), and the
// shapes to download.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

struct WrittenCell {
  uint8_t code;  // a mosaic code, or a redefinable character's
  uint8_t fg, bg;
  bool redefined;  // written in the text set, with the shapes designated as G0
};

struct PicturePlan {
  PictureBox box;
  WrittenCell cells[PicturePageRows][PicturePageColumns];
  std::vector<std::array<uint8_t, CellPointsHigh>> shapes;  // codes 0x21 on
};

// What makes a cell worth a shape, and its shape when it gets one.
struct ShapeCandidate {
  bool wanted = false;
  float gain = 0;  // the error a shape takes away
  uint8_t ink = 7, paper = 0;
  uint8_t shape[CellPointsHigh] = {};
  // The best mosaics of the cell to the left holding the ink, and the paper,
  // for the background a shape takes from its left.
  PictureCell leftWith[2];
};

// Writes every cell; a candidate that the attributes within reach cannot
// give its colours, or that finds no shape left in the set, stays a mosaic.
// cells then holds what is shown.
void PlanCells(PictureCells& cells, const ShapeCandidate (*candidates)[PicturePageColumns], PicturePlan& plan);
