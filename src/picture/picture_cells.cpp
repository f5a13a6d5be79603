// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_cells.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "picture/colour_space.h"

namespace {

constexpr int BlocksWide = 2, BlocksHigh = 3, CellBlocks = 6;
// The bands of points each row of blocks covers, and the points of a block.
constexpr int BandTop[BlocksHigh + 1] = {0, 3, 7, 10};
constexpr int BlockPointsWide = CellPointsWide / BlocksWide;
constexpr int Colours = 8;
// A shape is worth its download when it takes away at least this much error
// (a point turned from black to white is 1).
constexpr float ShapeGainMin = 0.2f;
constexpr float DiffusedShare = 0.75f;

// Where a point's pixels lie: those whose centres fall in it, or the
// nearest when it is smaller than a pixel; none outside the picture.
struct Span {
  int first, end;
};

std::vector<Span> PointSpans(int points, int pixels, double scale) {
  std::vector<Span> spans(points);
  const double offset = (points - pixels * scale) / 2;
  for (int p = 0; p < points; ++p) {
    const double from = (p - offset) / scale, to = (p + 1 - offset) / scale, centre = (from + to) / 2;
    if (centre < 0 || centre >= pixels) {
      spans[p] = {0, 0};
      continue;
    }
    int first = std::max(0, static_cast<int>(std::ceil(from - 0.5)));
    int end = std::min(pixels, static_cast<int>(std::ceil(to - 0.5)));
    if (end <= first) first = static_cast<int>(centre), end = first + 1;
    spans[p] = {first, end};
  }
  return spans;
}

// The picture's light averaged over each point of the box, gamma-correct.
std::vector<LinearColour> SamplePoints(const RgbPicture& picture, const PictureOptions& o, int width, int height) {
  const double scale = PictureScale(picture.width, picture.height, o);
  const std::vector<Span> across = PointSpans(width, picture.width, scale);
  const std::vector<Span> down = PointSpans(height, picture.height, scale);
  std::vector<LinearColour> points(size_t(width) * height, LinearColour{0, 0, 0});
  for (int y = 0; y < height; ++y) {
    const Span rows = down[y];
    for (int x = 0; x < width; ++x) {
      const Span columns = across[x];
      if (rows.end == rows.first || columns.end == columns.first) continue;
      float r = 0, g = 0, b = 0;
      for (int py = rows.first; py < rows.end; ++py) {
        const uint8_t* pixel = &picture.rgb[(size_t(py) * picture.width + columns.first) * 3];
        for (int px = columns.first; px < columns.end; ++px, pixel += 3) {
          r += LinearOf(pixel[0]);
          g += LinearOf(pixel[1]);
          b += LinearOf(pixel[2]);
        }
      }
      const float n = float((rows.end - rows.first) * (columns.end - columns.first));
      LinearColour c = {r / n, g / n, b / n};
      points[size_t(y) * width + x] = o.grey ? GreyOf(c) : c;
    }
  }
  return points;
}

// Blocks of the box, two across and three down a cell.
std::vector<LinearColour> AverageBlocks(const std::vector<LinearColour>& points, int columns, int rows) {
  const int width = columns * CellPointsWide, blocksWide = columns * BlocksWide;
  std::vector<LinearColour> blocks(size_t(blocksWide) * rows * BlocksHigh);
  for (int by = 0; by < rows * BlocksHigh; ++by) {
    const int top = by / BlocksHigh * CellPointsHigh + BandTop[by % BlocksHigh];
    const int high = BandTop[by % BlocksHigh + 1] - BandTop[by % BlocksHigh];
    for (int bx = 0; bx < blocksWide; ++bx) {
      LinearColour sum = {0, 0, 0};
      for (int y = top; y < top + high; ++y)
        for (int x = bx * BlockPointsWide; x < (bx + 1) * BlockPointsWide; ++x) {
          const LinearColour& p = points[size_t(y) * width + x];
          sum.r += p.r, sum.g += p.g, sum.b += p.b;
        }
      const float n = float(high * BlockPointsWide);
      blocks[size_t(by) * blocksWide + bx] = {sum.r / n, sum.g / n, sum.b / n};
    }
  }
  return blocks;
}

struct Pair {
  uint8_t ink, paper;
};

// Every pair of colours, a colour with itself included.
const std::vector<Pair>& Pairs() {
  static const std::vector<Pair> pairs = [] {
    std::vector<Pair> all;
    for (uint8_t a = 0; a < Colours; ++a)
      for (uint8_t b = a; b < Colours; ++b) all.push_back({b, a});
    return all;
  }();
  return pairs;
}

// The pair that leaves the least error, each block taking the nearer colour;
// with blackOnly, among the pairs that hold black.
Pair NearestPair(const LabColour* lab, int count, const PicturePalette& palette, float& error,
                 bool blackOnly = false) {
  float d[CellPointsWide * CellPointsHigh][Colours];
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < Colours; ++c) d[k][c] = SquaredDistance(lab[k], palette.lab[c]);
  Pair best = {0, 0};
  error = std::numeric_limits<float>::max();
  for (const Pair& p : Pairs()) {
    if (blackOnly && p.paper != 0) continue;
    float e = 0;
    for (int k = 0; k < count && e < error; ++k) e += std::min(d[k][p.ink], d[k][p.paper]);
    if (e < error) error = e, best = p;
  }
  return best;
}

// The pair whose mixtures come nearest the blocks, for ordered dithering.
Pair MixingPair(const LabColour* lab, const PicturePalette& palette, bool blackOnly) {
  Pair best = {0, 0};
  float least = std::numeric_limits<float>::max();
  for (const Pair& p : Pairs()) {
    if (blackOnly && p.paper != 0) continue;
    const LabColour& a = palette.lab[p.paper];
    const LabColour& b = palette.lab[p.ink];
    const LabColour ab = {b.l - a.l, b.a - a.a, b.b - a.b};
    const float length = ab.l * ab.l + ab.a * ab.a + ab.b * ab.b;
    float e = 0;
    for (int k = 0; k < CellBlocks; ++k) {
      float t = 0;
      if (length > 0) t = ((lab[k].l - a.l) * ab.l + (lab[k].a - a.a) * ab.a + (lab[k].b - a.b) * ab.b) / length;
      t = std::clamp(t, 0.0f, 1.0f);
      e += SquaredDistance(lab[k], {a.l + t * ab.l, a.a + t * ab.a, a.b + t * ab.b});
    }
    if (e < least) least = e, best = p;
  }
  return best;
}

// The share of ink in the light of the block, mixed as light mixes.
float InkShare(const LinearColour& c, const LinearColour& paper, const LinearColour& ink) {
  const float dr = ink.r - paper.r, dg = ink.g - paper.g, db = ink.b - paper.b;
  const float length = dr * dr + dg * dg + db * db;
  if (length == 0) return 0;
  return std::clamp(((c.r - paper.r) * dr + (c.g - paper.g) * dg + (c.b - paper.b) * db) / length, 0.0f, 1.0f);
}

// Ordered dithering's thresholds, in sixteenths, over 4 x 4 blocks.
constexpr uint8_t Bayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The blocks of the box, two a cell across and three down.
struct BlockGrid {
  std::vector<LinearColour>& blocks;
  int wide, high;
  LinearColour& At(int x, int y) { return blocks[size_t(y) * wide + x]; }
};

void ChooseMosaics(std::vector<LinearColour>& blocks, const PictureOptions& o, PictureCells& cells) {
  const PicturePalette& palette = PaletteFor(o.grey);
  const int columns = o.box.columns, rows = o.box.rows;
  BlockGrid grid{blocks, columns * BlocksWide, rows * BlocksHigh};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      LabColour lab[CellBlocks];
      for (int k = 0; k < CellBlocks; ++k) lab[k] = OkLabOf(grid.At(c * 2 + k % 2, r * 3 + k / 2));
      PictureCell& cell = cells.cells[r][c];
      float error = 0;
      const bool blackOnly = c == columns - 1 && BlackAfter(o.box);
      const Pair pair = o.dither == PictureDither::Ordered ? MixingPair(lab, palette, blackOnly)
                                                          : NearestPair(lab, CellBlocks, palette, error, blackOnly);
      cell = PictureCell();
      cell.ink = pair.ink, cell.paper = pair.paper;
      for (int k = 0; k < CellBlocks; ++k) {
        const int x = c * 2 + k % 2, y = r * 3 + k / 2;
        LinearColour& value = grid.At(x, y);
        bool ink;
        if (o.dither == PictureDither::Ordered)
          ink = InkShare(value, palette.linear[pair.paper], palette.linear[pair.ink]) * 16 > Bayer4[y % 4][x % 4] + 0.5f;
        else {
          const LabColour seen = OkLabOf(value);
          ink = SquaredDistance(seen, palette.lab[pair.ink]) < SquaredDistance(seen, palette.lab[pair.paper]);
        }
        if (ink) cell.blocks |= static_cast<uint8_t>(1 << k);
        if (o.dither != PictureDither::Diffusion) continue;
        // Floyd and Steinberg's shares, to the blocks not yet chosen, of
        // three quarters of the error: with two colours a cell, the whole of
        // it makes the pairs jump from cell to cell in the flat parts.
        const LinearColour& shown = palette.linear[ink ? pair.ink : pair.paper];
        const LinearColour e = {value.r - shown.r, value.g - shown.g, value.b - shown.b};
        struct Share {
          int dx, dy;
          float weight;
        };
        static constexpr Share Shares[4] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
        auto pending = [&](int nx, int ny) {
          if (nx < 0 || nx >= grid.wide || ny >= grid.high) return false;
          const int cellRow = ny / 3, cellColumn = nx / 2;
          if (cellRow != r) return cellRow > r;
          if (cellColumn != c) return cellColumn > c;
          return (ny % 3) * 2 + nx % 2 > k;
        };
        float total = 0;
        for (const Share& s : Shares)
          if (pending(x + s.dx, y + s.dy)) total += s.weight;
        if (total == 0) continue;
        for (const Share& s : Shares) {
          if (!pending(x + s.dx, y + s.dy)) continue;
          LinearColour& next = grid.At(x + s.dx, y + s.dy);
          const float w = s.weight / total * DiffusedShare;
          // Kept near the gamut, so that error cannot pile up without end.
          next.r = std::clamp(next.r + e.r * w, -0.5f, 1.5f);
          next.g = std::clamp(next.g + e.g * w, -0.5f, 1.5f);
          next.b = std::clamp(next.b + e.b * w, -0.5f, 1.5f);
        }
      }
    }
}

bool Ink(const PictureCell& cell, int x, int y) {
  if (cell.redefined) return cell.shape[y] >> (7 - x) & 1;
  const int band = y < 3 ? 0 : y < 7 ? 1 : 2;
  return cell.blocks >> (band * 2 + x / BlockPointsWide) & 1;
}

// Each cell's best two-colour shape of its own, worth what it takes away
// from the error of the cell's best mosaic, undithered: the cells where the
// picture has detail that blocks cannot draw.
void FindShapes(const std::vector<LabColour>& lab, const std::vector<LinearColour>& blocks, const PictureOptions& o,
                ShapeCandidate (*candidates)[PicturePageColumns]) {
  const PicturePalette& palette = PaletteFor(o.grey);
  const int width = o.box.columns * CellPointsWide, blocksWide = o.box.columns * BlocksWide;
  constexpr int Points = CellPointsWide * CellPointsHigh;
  for (int r = 0; r < o.box.rows; ++r)
    for (int c = 0; c < o.box.columns; ++c) {
      LabColour blockLab[CellBlocks];
      for (int k = 0; k < CellBlocks; ++k)
        blockLab[k] = OkLabOf(blocks[size_t(r * BlocksHigh + k / 2) * blocksWide + c * BlocksWide + k % 2]);
      float blockError = 0;
      const Pair mosaic = NearestPair(blockLab, CellBlocks, palette, blockError);
      LabColour points[Points];
      float mosaicError = 0;
      for (int y = 0; y < CellPointsHigh; ++y)
        for (int x = 0; x < CellPointsWide; ++x) {
          const LabColour& p = lab[size_t(r * CellPointsHigh + y) * width + c * CellPointsWide + x];
          points[y * CellPointsWide + x] = p;
          const LabColour& block = blockLab[(y < 3 ? 0 : y < 7 ? 2 : 4) + x / BlockPointsWide];
          const bool ink = SquaredDistance(block, palette.lab[mosaic.ink]) < SquaredDistance(block, palette.lab[mosaic.paper]);
          mosaicError += SquaredDistance(p, palette.lab[ink ? mosaic.ink : mosaic.paper]);
        }
      float error = 0;
      const Pair pair = NearestPair(points, Points, palette, error);
      ShapeCandidate& s = candidates[r][c];
      s = ShapeCandidate();
      s.gain = mosaicError - error;
      if (s.gain < ShapeGainMin) continue;
      s.ink = pair.ink, s.paper = pair.paper;
      bool inked = false, papered = false;
      for (int y = 0; y < CellPointsHigh; ++y)
        for (int x = 0; x < CellPointsWide; ++x) {
          const LabColour& p = points[y * CellPointsWide + x];
          const bool ink = SquaredDistance(p, palette.lab[pair.ink]) < SquaredDistance(p, palette.lab[pair.paper]);
          if (ink) s.shape[y] |= static_cast<uint8_t>(0x80 >> x);
          (ink ? inked : papered) = true;
        }
      s.wanted = inked && papered;
      if (!s.wanted || c == 0) continue;
      // The cell to the left in a pair that holds each of the shape's colours.
      for (int k = 0; k < CellBlocks; ++k)
        blockLab[k] = OkLabOf(blocks[size_t(r * BlocksHigh + k / 2) * blocksWide + (c - 1) * BlocksWide + k % 2]);
      for (int side = 0; side < 2; ++side) {
        const uint8_t colour = side == 0 ? pair.ink : pair.paper;
        PictureCell& left = s.leftWith[side];
        float least = std::numeric_limits<float>::max();
        for (uint8_t other = 0; other < Colours; ++other) {
          PictureCell tried;
          tried.ink = other, tried.paper = colour;
          float e = 0;
          for (int k = 0; k < CellBlocks; ++k) {
            const float toInk = SquaredDistance(blockLab[k], palette.lab[other]);
            const float toPaper = SquaredDistance(blockLab[k], palette.lab[colour]);
            if (toInk < toPaper) tried.blocks |= static_cast<uint8_t>(1 << k);
            e += std::min(toInk, toPaper);
          }
          if (e < least) least = e, left = tried;
        }
      }
    }
}

// The cells that gain most keep their wish, as many different shapes as a
// set holds, whichever way round each is drawn.
void KeepBestShapes(const PictureBox& box, ShapeCandidate (*candidates)[PicturePageColumns]) {
  std::vector<ShapeCandidate*> wanted;
  for (int r = 0; r < box.rows; ++r)
    for (int c = 0; c < box.columns; ++c)
      if (candidates[r][c].wanted) wanted.push_back(&candidates[r][c]);
  std::sort(wanted.begin(), wanted.end(), [](const ShapeCandidate* a, const ShapeCandidate* b) { return a->gain > b->gain; });
  std::set<std::array<uint8_t, CellPointsHigh>> shapes;
  for (ShapeCandidate* s : wanted) {
    std::array<uint8_t, CellPointsHigh> shape, inverse;
    for (int y = 0; y < CellPointsHigh; ++y) shape[y] = s->shape[y], inverse[y] = static_cast<uint8_t>(~s->shape[y]);
    const auto& key = std::min(shape, inverse);
    if (shapes.count(key)) continue;
    if (int(shapes.size()) < PictureShapesMax) shapes.insert(key);
    else s->wanted = false;
  }
}

double ShownError(const std::vector<LabColour>& lab, const PictureOptions& o, const PictureCells& cells) {
  const PicturePalette& palette = PaletteFor(o.grey);
  const int width = o.box.columns * CellPointsWide;
  double error = 0;
  for (int y = 0; y < o.box.rows * CellPointsHigh; ++y)
    for (int x = 0; x < width; ++x) {
      const PictureCell& cell = cells.cells[y / CellPointsHigh][x / CellPointsWide];
      const uint8_t shown = Ink(cell, x % CellPointsWide, y % CellPointsHigh) ? cell.ink : cell.paper;
      error += SquaredDistance(lab[size_t(y) * width + x], palette.lab[shown]);
    }
  return error;
}

}  // namespace

double PictureScale(int width, int height, const PictureOptions& o) {
  const double across = double(o.box.columns) * CellPointsWide / width;
  const double down = double(o.box.rows) * CellPointsHigh / height;
  switch (o.fit) {
    case PictureFit::Fit: return std::min(across, down);
    case PictureFit::Fill: return std::max(across, down);
    case PictureFit::Crop: return 1;
  }
  return 1;
}

bool BlackAfter(const PictureBox& b) { return b.column + b.columns - 1 < PicturePageColumns; }

bool BoxOnPage(const PictureBox& b) {
  return b.row >= 1 && b.column >= 1 && b.rows >= 1 && b.columns >= 1 && b.row + b.rows - 1 <= PicturePageRows &&
         b.column + b.columns - 1 <= PicturePageColumns;
}

bool ChooseCells(const RgbPicture& picture, const PictureOptions& o, PictureCells& cells, PicturePlan& plan) {
  if (!BoxOnPage(o.box) || picture.width <= 0 || picture.height <= 0 ||
      picture.rgb.size() != size_t(picture.width) * picture.height * 3)
    return false;
  cells.box = o.box;
  const int width = o.box.columns * CellPointsWide, height = o.box.rows * CellPointsHigh;
  const std::vector<LinearColour> points = SamplePoints(picture, o, width, height);
  std::vector<LinearColour> blocks = AverageBlocks(points, o.box.columns, o.box.rows);
  ChooseMosaics(blocks, o, cells);
  std::vector<LabColour> lab(points.size());
  std::transform(points.begin(), points.end(), lab.begin(), OkLabOf);
  static thread_local ShapeCandidate candidates[PicturePageRows][PicturePageColumns];
  for (auto& row : candidates)
    for (ShapeCandidate& s : row) s = ShapeCandidate();
  if (o.drcs) {
    FindShapes(lab, AverageBlocks(points, o.box.columns, o.box.rows), o, candidates);
    KeepBestShapes(o.box, candidates);
  }
  PlanCells(cells, candidates, plan);
  cells.error = ShownError(lab, o, cells);
  return true;
}
