// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_plan.h"

#include <algorithm>
#include <limits>
#include <map>

namespace {

constexpr uint8_t Space = 0x20, FullBlock = 0x7F;
constexpr int Colours = 8;
// Costs in half bytes: a repeated character is about half a byte in a REP.
constexpr int SwitchCost = 2, AttributeCost = 4, CharacterCost = 2, RepeatedCost = 1, PositionCost = 6;
// A cell that wants a shape is drawn as a mosaic only where no shape can be.
constexpr int MosaicInsteadOfShape = 100000;
// A cell drawn in other colours than its best, so that the shape to its
// right can take its background: far less than a shape lost.
constexpr int ColoursForTheShape = 1000;
constexpr int Unreachable = std::numeric_limits<int>::max() / 2;

struct Option {
  uint8_t code, fg, bg;
  bool redefined;
  bool inverted;  // a redefined cell's shape with its ink and paper swapped
  int penalty;
};

uint8_t MosaicCode(uint8_t blocks) {
  return static_cast<uint8_t>(Space | (blocks & 0x1F) | (blocks & 0x20 ? 0x40 : 0));
}

uint8_t MosaicBlocks(uint8_t code) { return static_cast<uint8_t>((code & 0x1F) | (code & 0x40 ? 0x20 : 0)); }

// Every way of writing the cell that shows it as chosen.
void MosaicOptions(const PictureCell& cell, int penalty, std::vector<Option>& out) {
  const uint8_t blocks = cell.ink == cell.paper ? 0 : cell.blocks;
  if (blocks == 0 || blocks == 0x3F) {
    const uint8_t colour = blocks ? cell.ink : cell.paper;
    for (uint8_t other = 0; other < Colours; ++other) {
      out.push_back({FullBlock, colour, other, false, false, penalty});
      out.push_back({Space, other, colour, false, false, penalty});
    }
  } else {
    out.push_back({MosaicCode(blocks), cell.ink, cell.paper, false, false, penalty});
    out.push_back({MosaicCode(static_cast<uint8_t>(~blocks & 0x3F)), cell.paper, cell.ink, false, false, penalty});
  }
}

// Every way of writing the cell that shows it as chosen, or nearly so when
// the shape to its right needs it.
void CellOptions(const PictureCell& cell, const ShapeCandidate& shape, bool shapeAllowed, const ShapeCandidate* right,
                 bool blackAfter, std::vector<Option>& out) {
  out.clear();
  const int penalty = shape.wanted && shapeAllowed ? MosaicInsteadOfShape : 0;
  MosaicOptions(cell, penalty, out);
  if (right && right->wanted)
    for (const PictureCell& nearly : right->leftWith) MosaicOptions(nearly, penalty + ColoursForTheShape, out);
  if (shape.wanted && shapeAllowed) {
    out.push_back({0, shape.ink, shape.paper, true, false, 0});
    out.push_back({0, shape.paper, shape.ink, true, true, 0});
  }
  if (blackAfter) std::erase_if(out, [](const Option& o) { return o.bg != 0; });
}

struct State {
  uint8_t code, fg, bg;
  bool text;  // the text set, where the shapes are
};

constexpr State Positioned = {0, 7, 0, true};  // what positioning leaves

// The cost of writing option o after state s, or Unreachable. A character
// of the text set takes the background of the cell to its left, and at the
// left edge black.
int StepCost(const State& s, const Option& o, bool leftEdge) {
  if (o.redefined && (s.bg != o.bg || (leftEdge && o.bg != 0))) return Unreachable;
  int cost = (s.text != o.redefined) * SwitchCost + (s.fg != o.fg) * AttributeCost +
             (!o.redefined && s.bg != o.bg) * AttributeCost;
  const bool repeated = cost == 0 && s.code == o.code && o.code != 0;
  return cost + (repeated ? RepeatedCost : CharacterCost) + o.penalty;
}

struct Node {
  int cost;
  int from;  // the option of the previous cell, or -1 after a positioning
};

using Shape = std::array<uint8_t, CellPointsHigh>;

Shape ShapeOf(const ShapeCandidate& c, bool inverted) {
  Shape s;
  for (int y = 0; y < CellPointsHigh; ++y) s[y] = inverted ? static_cast<uint8_t>(~c.shape[y]) : c.shape[y];
  return s;
}

// The cheapest writing of every cell, in page order; each row starts with a
// positioning, which also starts its attributes afresh, rather than trust
// the attributes in force across the end of a row.
std::vector<std::pair<int, int>> Cheapest(const PictureCells& cells,
                                          const ShapeCandidate (*candidates)[PicturePageColumns],
                                          std::vector<std::vector<Option>>& options) {
  const PictureBox& box = cells.box;
  const int count = box.rows * box.columns;
  options.assign(count, {});
  std::vector<std::vector<Node>> nodes(count);
  for (int i = 0; i < count; ++i) {
    const int r = i / box.columns, c = i % box.columns;
    // Left of the box lies a cell whose background is not known.
    const bool shapeAllowed = c > 0 || box.column == 1;
    const bool blackAfter = c == box.columns - 1 && BlackAfter(box);
    const ShapeCandidate* right = c + 1 < box.columns ? &candidates[r][c + 1] : nullptr;
    CellOptions(cells.cells[r][c], candidates[r][c], shapeAllowed, right, blackAfter, options[i]);
    const bool positioned = c == 0;
    const bool leftEdge = box.column + c == 1;
    int base = 0;
    if (positioned && i > 0) {
      base = Unreachable;
      for (const Node& n : nodes[i - 1]) base = std::min(base, n.cost);
    }
    nodes[i].assign(options[i].size(), {Unreachable, -1});
    for (size_t j = 0; j < options[i].size(); ++j) {
      Node& best = nodes[i][j];
      const Option& o = options[i][j];
      if (positioned) {
        const int step = StepCost(Positioned, o, leftEdge);
        if (step < Unreachable) best = {base + PositionCost + step, -1};
        continue;
      }
      for (size_t p = 0; p < options[i - 1].size(); ++p) {
        if (nodes[i - 1][p].cost >= Unreachable) continue;
        const Option& q = options[i - 1][p];
        const State s = {q.redefined ? uint8_t(0) : q.code, q.fg, q.bg, q.redefined};
        const int step = StepCost(s, o, leftEdge);
        if (step >= Unreachable) continue;
        const int cost = nodes[i - 1][p].cost + step;
        if (cost < best.cost) best = {cost, int(p)};
      }
    }
  }
  // Back from the cheapest last cell.
  std::vector<std::pair<int, int>> chosen(count);
  int j = 0;
  for (size_t k = 1; k < nodes[count - 1].size(); ++k)
    if (nodes[count - 1][k].cost < nodes[count - 1][j].cost) j = int(k);
  for (int i = count - 1; i >= 0; --i) {
    chosen[i] = {i, j};
    const int from = nodes[i][j].from;
    if (from < 0 && i > 0) {
      j = 0;
      for (size_t k = 1; k < nodes[i - 1].size(); ++k)
        if (nodes[i - 1][k].cost < nodes[i - 1][j].cost) j = int(k);
    } else {
      j = from;
    }
  }
  return chosen;
}

}  // namespace

void PlanCells(PictureCells& cells, const ShapeCandidate (*given)[PicturePageColumns], PicturePlan& plan) {
  const PictureBox& box = cells.box;
  plan.box = box;
  static thread_local ShapeCandidate candidates[PicturePageRows][PicturePageColumns];
  for (int r = 0; r < box.rows; ++r)
    for (int c = 0; c < box.columns; ++c) candidates[r][c] = given[r][c];
  std::vector<std::vector<Option>> options;
  std::map<Shape, uint8_t> codes;
  for (;;) {
    const std::vector<std::pair<int, int>> chosen = Cheapest(cells, candidates, options);
    // The shapes the cells drawn with one need, each downloaded once; when
    // both ways round of too many are needed, the cells that gain least
    // give theirs up and the page is planned again.
    codes.clear();
    std::vector<ShapeCandidate*> used;
    for (const auto& [i, j] : chosen) {
      const Option& o = options[i][j];
      if (!o.redefined) continue;
      ShapeCandidate& s = candidates[i / box.columns][i % box.columns];
      codes.emplace(ShapeOf(s, o.inverted), 0);
      used.push_back(&s);
    }
    if (int(codes.size()) <= PictureShapesMax) {
      plan.shapes.clear();
      for (const auto& [i, j] : chosen) {
        const Option& o = options[i][j];
        const int r = i / box.columns, c = i % box.columns;
        WrittenCell& w = plan.cells[r][c];
        PictureCell& cell = cells.cells[r][c];
        w = {o.code, o.fg, o.bg, o.redefined};
        cell = PictureCell();
        cell.ink = o.fg, cell.paper = o.bg;
        if (!o.redefined) {
          cell.blocks = MosaicBlocks(o.code);
          continue;
        }
        const Shape shape = ShapeOf(candidates[r][c], o.inverted);
        auto found = codes.find(shape);
        if (found->second == 0) {
          found->second = static_cast<uint8_t>(0x21 + plan.shapes.size());
          plan.shapes.push_back(shape);
        }
        w.code = found->second;
        cell.redefined = true;
        std::copy(shape.begin(), shape.end(), cell.shape);
      }
      return;
    }
    std::sort(used.begin(), used.end(), [](const ShapeCandidate* a, const ShapeCandidate* b) { return a->gain < b->gain; });
    const size_t excess = codes.size() - PictureShapesMax;
    for (size_t k = 0; k < excess && k < used.size(); ++k) used[k]->wanted = false;
  }
}
