// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/picture_stream.h"

#include <algorithm>

namespace {

constexpr char Esc = 0x1B, Us = 0x1F, Rep = 0x12, So = 0x0E, Si = 0x0F;
constexpr int RepeatMax = 63;
constexpr char ShapeEnd = 0x30;
constexpr int ShapeBytes = 14;

// The shapes for the G0 redefinable set, from code 0x21: 80 points in
// 6-bit bytes, each shape ended by 0x30.
void Download(const PicturePlan& plan, std::string& out) {
  out += {Us, 0x23, 0x20, 0x20, 0x20, 0x42, 0x49};
  out += {Us, 0x23, 0x21, ShapeEnd};
  for (size_t s = 0; s < plan.shapes.size(); ++s) {
    if (s > 0) out += ShapeEnd;
    for (int byte = 0; byte < ShapeBytes; ++byte) {
      uint8_t bits = 0;
      for (int i = 0; i < 6; ++i) {
        const int point = byte * 6 + i;
        if (point < CellPointsWide * CellPointsHigh && plan.shapes[s][point / 8] >> (7 - point % 8) & 1)
          bits |= static_cast<uint8_t>(1 << (5 - i));
      }
      out += static_cast<char>(0x40 | bits);
    }
  }
}

// Characters are held back while they repeat, then written once and REP.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  void Control(std::initializer_list<char> bytes) {
    Flush();
    out_ += bytes;
    last_ = -1;
  }
  void Character(uint8_t code) {
    if (code == last_) {
      ++repeats_;
      return;
    }
    Flush();
    out_ += static_cast<char>(code);
    last_ = code;
  }
  void Flush() {
    if (repeats_ == 1) out_ += static_cast<char>(last_);
    for (; repeats_ > 1; repeats_ -= std::min(repeats_, RepeatMax))
      out_ += {Rep, static_cast<char>(0x40 + std::min(repeats_, RepeatMax))};
    repeats_ = 0;
  }

 private:
  std::string& out_;
  int last_ = -1;
  int repeats_ = 0;
};

}  // namespace

std::string EncodePicture(const PicturePlan& plan) {
  const PictureBox& box = plan.box;
  std::string out;
  if (!plan.shapes.empty()) Download(plan, out);
  Writer w(out);
  bool text = true, designated = false;
  uint8_t fg = 7, bg = 0;
  for (int r = 0; r < box.rows; ++r)
    for (int c = 0; c < box.columns; ++c) {
      if (c == 0) {
        w.Control({Us, static_cast<char>(0x40 + box.row + r), static_cast<char>(0x40 + box.column)});
        text = true, fg = 7, bg = 0;
        if (!plan.shapes.empty() && !designated) w.Control({Esc, 0x28, 0x20, 0x42}), designated = true;
      }
      const WrittenCell& cell = plan.cells[r][c];
      if (cell.redefined != text) w.Control({cell.redefined ? Si : So}), text = cell.redefined;
      if (cell.fg != fg) w.Control({Esc, static_cast<char>(0x40 + cell.fg)}), fg = cell.fg;
      if (!cell.redefined && cell.bg != bg) w.Control({Esc, static_cast<char>(0x50 + cell.bg)}), bg = cell.bg;
      w.Character(cell.code);
    }
  if (designated) w.Control({Esc, 0x28, 0x40});
  w.Flush();
  return out;
}

double LineSeconds(size_t bytes, int bitsPerSecond) { return double(bytes) * 10 / bitsPerSecond; }
