#include "videotex/screen_dump.h"

#include "platform/dos/code_page.h"
#include "videotex/screen_model.h"

namespace {

// The byte a text copy of the page gives for a screen code: the Minitel's
// own shapes become the nearest code page 437 characters.
uint8_t TextExportChar(uint8_t code) {
  switch (code) {
    case 0x9D: return 0xF8;
    case 0x9E: return 0x3E;
    case 0x9F: return 0x3C;
    case 0xA4: return 0xF1;
    case 0xA5: return 0xF6;
    case 0xA6:
    case 0xA7:
    case 0xA8:
    case 0x60:
    case 0x7E: return 0xC4;
    case 0xA9: return 0x2F;
    case 0xAA: return 0x5C;
    case 0xAD: return 0xAB;
    case 0xAE: return 0x5E;
    case 0xAF: return 0x76;
    case 0xB0:
    case 0xB1:
    case 0xB2: return 0xB3;
    default: return code;
  }
}

// Mosaics, empty cells, redefinable characters and the covered parts of an
// enlarged character are blanks: an enlarged one counts once, at its top left.
char CellText(const ScreenCell& cell) {
  bool shown = cell.ch != 0 && !cell.mosaic && !cell.drcs &&
               (cell.size == SizeNormal || cell.size == SizeHeightUpper || cell.size == SizeWidthAnchor ||
                cell.size == SizeDoubleUpperLeft);
  return static_cast<char>(shown ? TextExportChar(cell.ch) : 0x20);
}

// One row in UTF-8, without its trailing blanks.
std::string TextRow(int row) {
  std::string text;
  for (const ScreenCell& cell : Screen.cells[row]) text += CellText(cell);
  text.erase(text.find_last_not_of(' ') + 1);
  return Cp437ToUtf8(text);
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

}  // namespace

std::string ScreenDumpJson() {
  std::string json = "{\"cursor\": {\"col\": " + std::to_string(Screen.cursorColumn) +
                     ", \"row\": " + std::to_string(Screen.cursorRow) + "},\n \"rows\": [\n";
  for (int row = 0; row < ScreenRows; ++row) {
    json += "  [";
    for (int column = 0; column < ScreenColumns; ++column) {
      if (column > 0) json += ", ";
      json += CellJson(Screen.cells[row][column]);
    }
    json += row + 1 < ScreenRows ? "],\n" : "]\n";
  }
  json += " ],\n \"text\": [\n";
  for (int row = 0; row < ScreenRows; ++row)
    json += "  " + JsonString(TextRow(row)) + (row + 1 < ScreenRows ? ",\n" : "\n");
  return json + " ]}\n";
}

std::string ScreenTextExport() {
  std::string text;
  for (int row = 0; row < ScreenRows; ++row) text += TextRow(row) + "\n";
  return text;
}
