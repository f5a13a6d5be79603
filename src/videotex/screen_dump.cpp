// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/screen_dump.h"

#include "capture/text_export.h"
#include "platform/dos/code_page.h"
#include "platform/video/cell_text.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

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

std::string CellJson(const ScreenCell& c) {
  return "{\"ch\": " + std::to_string(c.ch) + ", \"fg\": " + std::to_string(c.fg) +
         ", \"bg\": " + std::to_string(c.bg) + ", \"size\": " + std::to_string(c.size) +
         ", \"mosaic\": " + JsonBool(c.mosaic) + ", \"underline\": " + JsonBool(c.underline) +
         ", \"flash\": " + JsonBool(c.flash) + ", \"masked\": " + JsonBool(c.masked) +
         ", \"inverse\": " + JsonBool(c.inverse) + ", \"drcs\": " + JsonBool(c.drcs) +
         ", \"delimiter\": " + JsonBool(c.delimiter) + "}";
}

std::string TextCellJson(const TextCell& c) {
  const TextAttributes& a = c.attributes;
  return "{\"ch\": " + std::to_string(c.ch) + ", \"fg\": " + std::to_string(a.fg) + ", \"bg\": " +
         std::to_string(a.bg) + ", \"bold\": " + JsonBool(a.bold) + ", \"dim\": " + JsonBool(a.dim) +
         ", \"underline\": " + JsonBool(a.underline) + ", \"blink\": " + JsonBool(a.blink) +
         ", \"inverse\": " + JsonBool(a.inverse) + "}";
}

std::string RowCellsJson(int row) {
  std::string json;
  for (int column = 0; column < PageColumns(); ++column) {
    if (column > 0) json += ", ";
    json += TeleinformatiqueMode() ? TextCellJson(Teleinformatique.cells[row][column])
                                   : CellJson(Screen.cells[row][column]);
  }
  return json;
}

}  // namespace

std::string ScreenDumpJson() {
  // The téléinformatique mode says so first; a Videotex dump is as it always was.
  std::string json = TeleinformatiqueMode() ? "{\"mode\": \"teleinformatique\", \"columns\": 80, " : "{";
  json += "\"cursor\": {\"col\": " + std::to_string(Screen.cursorColumn) + ", \"row\": " +
          std::to_string(Screen.cursorRow) + "},\n \"rows\": [\n";
  for (int row = 0; row < ScreenRows; ++row) {
    json += "  [" + RowCellsJson(row);
    json += row + 1 < ScreenRows ? "],\n" : "]\n";
  }
  json += " ],\n \"text\": [\n";
  for (int row = 0; row < ScreenRows; ++row)
    json += "  " + JsonString(TextRowUtf8(row)) + (row + 1 < ScreenRows ? ",\n" : "\n");
  // What the screen shows, menus and dialogs over the page included.
  json += " ],\n \"display\": [\n";
  for (int row = 0; row < CellTextRows; ++row)
    json += "  " + JsonString(CellTextRowUtf8(row)) + (row + 1 < CellTextRows ? ",\n" : "\n");
  return json + " ]}\n";
}

std::string ScreenTextExport() {
  std::string text;
  for (int row = 0; row < ScreenRows; ++row) text += TextRowUtf8(row) + "\n";
  return text;
}
