// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/screen_dump.h"

#include <charconv>
#include <string_view>

#include "capture/text_export.h"
#include "platform/dos/code_page.h"
#include "platform/video/cell_text.h"
#include "videotex/screen_model.h"

using namespace std::literals;

namespace {

// One row in UTF-8, as the text copy of the page gives it.
std::string TextRowUtf8(int row) { return Cp437ToUtf8(TextRow(row, 1, ScreenColumns)); }

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

const char* JsonBool(bool b) { return b ? "true" : "false"; }

// A cell's members after its character, as JSON: formatted once for each run
// of cells that share them (a page holds few such runs, and a thousand cells).
std::string CellAttributesJson(const ScreenCell& c) {
  return ", \"fg\": " + std::to_string(c.fg) + ", \"bg\": " + std::to_string(c.bg) +
         ", \"size\": " + std::to_string(c.size) + ", \"mosaic\": " + JsonBool(c.mosaic) +
         ", \"underline\": " + JsonBool(c.underline) + ", \"flash\": " + JsonBool(c.flash) +
         ", \"masked\": " + JsonBool(c.masked) + ", \"inverse\": " + JsonBool(c.inverse) +
         ", \"drcs\": " + JsonBool(c.drcs) + ", \"delimiter\": " + JsonBool(c.delimiter) + "}";
}

bool SameAttributes(const ScreenCell& a, const ScreenCell& b) {
  return a.fg == b.fg && a.bg == b.bg && a.size == b.size && a.mosaic == b.mosaic && a.underline == b.underline &&
         a.flash == b.flash && a.masked == b.masked && a.inverse == b.inverse && a.drcs == b.drcs &&
         a.delimiter == b.delimiter;
}

}  // namespace

std::string ScreenDumpJson() {
  std::string json = "{\"cursor\": {\"col\": " + std::to_string(Screen.cursorColumn) +
                     ", \"row\": " + std::to_string(Screen.cursorRow) + "},\n \"rows\": [\n";
  // About 170 bytes a cell: room made once.
  json.reserve(json.size() + 180 * ScreenRows * ScreenColumns);
  const ScreenCell* runOf = nullptr;
  std::string attributes;
  for (int row = 0; row < ScreenRows; ++row) {
    json += "  [";
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = Screen.cells[row][column];
      if (!runOf || !SameAttributes(cell, *runOf)) attributes = CellAttributesJson(cell);
      runOf = &cell;
      json += column > 0 ? ", {\"ch\": "sv : "{\"ch\": "sv;
      char digits[4];
      const auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, cell.ch);
      json.append(digits, end);
      json += attributes;
    }
    json += row + 1 < ScreenRows ? "],\n" : "]\n";
  }
  json += " ],\n \"text\": [\n";
  for (int row = 0; row < ScreenRows; ++row)
    json += "  " + JsonString(TextRowUtf8(row)) + (row + 1 < ScreenRows ? ",\n" : "\n");
  // What the screen shows, menus and dialogs over the page included.
  json += " ],\n \"display\": [\n";
  for (int row = 0; row < CellTextRows; ++row)
    json += "  " + JsonString(CellTextRowUtf8(row)) + (row + 1 < CellTextRows ? ",\n" : "\n");
  json += " ]}\n";
  return json;
}

std::string ScreenTextExport() {
  std::string text;
  for (int row = 0; row < ScreenRows; ++row) text += TextRowUtf8(row) + "\n";
  return text;
}
