// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/screen_dump.h"

#include <charconv>
#include <string_view>

#include "capture/text_export.h"
#include "platform/dos/code_page.h"
#include "platform/video/cell_text.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

using namespace std::literals;

namespace {

// One row in UTF-8, as the text copy of the page gives it.
std::string TextRowUtf8(int row) {
  return Cp437ToUtf8(TextRow(row, 1, PageColumns()));
}

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

const char* JsonBool(bool b) { return b ? "true" : "false"; }

// A cell's members after its character, as JSON.
std::string CellAttributesJson(const ScreenCell& c) {
  return ", \"fg\": " + std::to_string(c.fg) + ", \"bg\": " + std::to_string(c.bg) +
         ", \"size\": " + std::to_string(c.size) + ", \"mosaic\": " + JsonBool(c.mosaic) +
         ", \"underline\": " + JsonBool(c.underline) + ", \"flash\": " + JsonBool(c.flash) +
         ", \"masked\": " + JsonBool(c.masked) + ", \"inverse\": " + JsonBool(c.inverse) +
         ", \"drcs\": " + JsonBool(c.drcs) + ", \"delimiter\": " + JsonBool(c.delimiter) + "}";
}

// The same, formatted once for each of the few sets of attributes that pages
// use (a thousand cells a page) and kept in a cache of fixed size.
const std::string& CachedAttributesJson(const ScreenCell& c) {
  struct Entry {
    uint32_t key = ~0u;  // no cell's
    std::string json;
  };
  static Entry cache[256];
  const uint32_t key = uint32_t(c.fg) | uint32_t(c.bg) << 8 | uint32_t(c.size) << 16 | uint32_t(c.mosaic) << 24 |
                       uint32_t(c.underline) << 25 | uint32_t(c.flash) << 26 | uint32_t(c.masked) << 27 |
                       uint32_t(c.inverse) << 28 | uint32_t(c.drcs) << 29 | uint32_t(c.delimiter) << 30;
  Entry& entry = cache[(key * 2654435761u) >> 24];
  if (entry.key != key) {
    entry.key = key;
    entry.json = CellAttributesJson(c);
  }
  return entry.json;
}

std::string TextCellJson(const TextCell& c) {
  const TextAttributes& a = c.attributes;
  return "{\"ch\": " + std::to_string(c.ch) + ", \"fg\": " + std::to_string(a.fg) + ", \"bg\": " +
         std::to_string(a.bg) + ", \"bold\": " + JsonBool(a.bold) + ", \"dim\": " + JsonBool(a.dim) +
         ", \"underline\": " + JsonBool(a.underline) + ", \"blink\": " + JsonBool(a.blink) +
         ", \"inverse\": " + JsonBool(a.inverse) + "}";
}

void AppendRowCellsJson(int row, std::string& json) {
  for (int column = 0; column < PageColumns(); ++column) {
    if (TeleinformatiqueMode()) {
      if (column > 0) json += ", ";
      json += TextCellJson(Teleinformatique.cells[row][column]);
      continue;
    }
    const ScreenCell& cell = Screen.cells[row][column];
    json += column > 0 ? ", {\"ch\": "sv : "{\"ch\": "sv;
    char digits[4];
    const auto [end, ignored] = std::to_chars(digits, digits + sizeof digits, cell.ch);
    json.append(digits, end);
    json += CachedAttributesJson(cell);
  }
}

}  // namespace

std::string ScreenDumpJson() {
  // The téléinformatique mode says so first; a Videotex dump is as it always was.
  std::string json = TeleinformatiqueMode() ? "{\"mode\": \"teleinformatique\", \"columns\": 80, " : "{";
  json += "\"cursor\": {\"col\": " + std::to_string(Screen.cursorColumn) + ", \"row\": " +
          std::to_string(Screen.cursorRow) + "},\n \"rows\": [\n";
  // About 170 bytes a cell: room made once.
  json.reserve(json.size() + 180 * ScreenRows * PageColumns());
  for (int row = 0; row < ScreenRows; ++row) {
    json += "  [";
    AppendRowCellsJson(row, json);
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
