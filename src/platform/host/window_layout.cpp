#include "platform/host/window_layout.h"

#include <algorithm>

namespace {

constexpr int StripShare = 13;  // the strip's part of the window's height, 1 in 13

bool Inside(const WindowRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace

WindowLayout LayOutWindow(int width, int height, bool strip) {
  WindowLayout layout;
  const int stripHeight = strip ? height / StripShare : 0;
  const int area = height - stripHeight;
  int w = width, h = width * 3 / 4;
  if (h > area) {
    h = area;
    w = area * 4 / 3;
  }
  layout.picture = {(width - w) / 2, (area - h) / 2, std::max(w, 0), std::max(h, 0)};
  if (strip) layout.strip = {layout.picture.x, area, layout.picture.width, stripHeight};
  return layout;
}

void WindowSizeFor(int width, int height, bool strip, int& windowWidth, int& windowHeight) {
  windowWidth = width;
  // The smallest height whose thirteenth leaves the picture its whole height.
  windowHeight = strip ? (height * StripShare + StripShare - 2) / (StripShare - 1) : height;
}

bool CellAtPoint(const WindowRect& picture, int columns, int rows, int x, int y, int& column, int& row) {
  if (!Inside(picture, x, y) || columns <= 0 || rows <= 0) return false;
  column = static_cast<int>(static_cast<long long>(x - picture.x) * columns / picture.width);
  row = static_cast<int>(static_cast<long long>(y - picture.y) * rows / picture.height);
  return true;
}

int StripKeyAtPoint(const WindowRect& strip, int keys, int x, int y) {
  if (!Inside(strip, x, y) || keys <= 0) return -1;
  return static_cast<int>(static_cast<long long>(x - strip.x) * keys / strip.width);
}
