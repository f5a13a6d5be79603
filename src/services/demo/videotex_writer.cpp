// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/demo/videotex_writer.h"

#include <memory>

#include "picture/picture_cells.h"
#include "picture/picture_stream.h"

namespace {

constexpr char Esc = 0x1B;

struct Accented {
  const char* utf8;
  const char* videotex;
};

// Minitel G2: SS2, the accent, the letter. Capitals have no accents there.
constexpr Accented AccentedLetters[] = {
    {"à", "\x19\x41" "a"}, {"è", "\x19\x41" "e"}, {"ù", "\x19\x41" "u"}, {"é", "\x19\x42" "e"},
    {"â", "\x19\x43" "a"}, {"ê", "\x19\x43" "e"}, {"î", "\x19\x43" "i"}, {"ô", "\x19\x43" "o"},
    {"û", "\x19\x43" "u"}, {"ä", "\x19\x48" "a"}, {"ë", "\x19\x48" "e"}, {"ï", "\x19\x48" "i"},
    {"ö", "\x19\x48" "o"}, {"ü", "\x19\x48" "u"}, {"ç", "\x19\x4B" "c"}, {"°", "\x19\x30"},
    {"É", "E"},            {"È", "E"},            {"À", "A"},            {"Ç", "C"},
    {"œ", "\x19\x7A"},     {"’", "'"},            {"«", "\""},           {"»", "\""},
};

}  // namespace

char Mosaic(std::string_view pattern) {
  static constexpr uint8_t Bits[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x40};
  uint8_t code = 0x20;
  for (size_t i = 0; i < 6 && i < pattern.size(); ++i) {
    if (pattern[i] == '#') code |= Bits[i];
  }
  return static_cast<char>(code);
}

int TextWidth(std::string_view utf8) {
  int width = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++width;
  }
  return width;
}

VideotexWriter& VideotexWriter::ClearPage() { return Raw("\x0C"); }

VideotexWriter& VideotexWriter::At(int row, int column) {
  bytes_ += {0x1F, static_cast<char>(0x40 + row), static_cast<char>(0x40 + column)};
  return *this;
}

VideotexWriter& VideotexWriter::Colour(VideotexColour c) {
  bytes_ += {Esc, static_cast<char>(0x40 + c)};
  return *this;
}

VideotexWriter& VideotexWriter::Background(VideotexColour c) {
  bytes_ += {Esc, static_cast<char>(0x50 + c)};
  return *this;
}

VideotexWriter& VideotexWriter::Size(VideotexSize s) {
  bytes_ += {Esc, static_cast<char>(0x4C + s)};
  return *this;
}

VideotexWriter& VideotexWriter::Flash(bool on) {
  bytes_ += {Esc, on ? '\x48' : '\x49'};
  return *this;
}

VideotexWriter& VideotexWriter::Inverse(bool on) {
  bytes_ += {Esc, on ? '\x5D' : '\x5C'};
  return *this;
}

VideotexWriter& VideotexWriter::Underline(bool on) {
  bytes_ += {Esc, on ? '\x5A' : '\x59'};
  return *this;
}

VideotexWriter& VideotexWriter::MosaicMode() { return Raw("\x0E"); }
VideotexWriter& VideotexWriter::TextMode() { return Raw("\x0F"); }
VideotexWriter& VideotexWriter::Cursor(bool on) { return Raw(on ? "\x11" : "\x14"); }

VideotexWriter& VideotexWriter::Text(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      bytes_ += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t length = 1;
    while (i + length < utf8.size() && (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) ++length;
    const std::string_view letter = utf8.substr(i, length);
    std::string_view shown = "?";
    for (const Accented& a : AccentedLetters) {
      if (letter == a.utf8) shown = a.videotex;
    }
    bytes_ += shown;
    i += length;
  }
  return *this;
}

VideotexWriter& VideotexWriter::Repeat(char c, int count) {
  if (count <= 0) return *this;
  bytes_ += c;
  for (int left = count - 1; left > 0;) {
    if (left < 3) {
      bytes_.append(static_cast<size_t>(left), c);
      break;
    }
    const int n = left > 63 ? 63 : left;
    bytes_ += {0x12, static_cast<char>(0x40 + n)};
    left -= n;
  }
  return *this;
}

VideotexWriter& VideotexWriter::Raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

VideotexWriter& VideotexWriter::ClearToEndOfRow() { return Raw("\x18"); }

VideotexWriter& VideotexWriter::Picture(const RgbPicture& picture, const PictureOptions& options) {
  const auto cells = std::make_unique<PictureCells>();
  const auto plan = std::make_unique<PicturePlan>();
  if (ChooseCells(picture, options, *cells, *plan)) bytes_ += EncodePicture(*plan);
  return *this;
}

VideotexWriter& VideotexWriter::Key(std::string_view name) { return Inverse(true).Text(name).Inverse(false); }

int CentredColumn(std::string_view utf8, bool wide) {
  const int width = TextWidth(utf8) * (wide ? 2 : 1);
  return width >= 40 ? 1 : 1 + (40 - width) / 2;
}
