// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers that build a Videotex page as the Minitel receives it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "picture/picture.h"

enum VideotexColour : uint8_t {
  ColourBlack, ColourRed, ColourGreen, ColourYellow, ColourBlue, ColourMagenta, ColourCyan, ColourWhite
};

enum VideotexSize : uint8_t { SizeNormal, SizeDoubleHeight, SizeDoubleWidth, SizeDouble };

// A mosaic character from its six sextants, top left to bottom right, as the
// six low characters of pattern ('#' lit, anything else dark): "##.#.."
char Mosaic(std::string_view pattern);

class VideotexWriter {
 public:
  VideotexWriter& ClearPage();                   // FF: empty page, cursor home
  VideotexWriter& At(int row, int column);       // US; rows 1..24, columns 1..40
  VideotexWriter& Colour(VideotexColour c);      // next characters
  // Serial in text mode (a delimiter space sets it off), at once for mosaics.
  VideotexWriter& Background(VideotexColour c);
  VideotexWriter& Size(VideotexSize s);
  VideotexWriter& Flash(bool on);
  VideotexWriter& Inverse(bool on);
  VideotexWriter& Underline(bool on);
  VideotexWriter& MosaicMode();  // SO
  VideotexWriter& TextMode();    // SI
  VideotexWriter& Cursor(bool on);
  // UTF-8 French text; accented letters become SS2 sequences.
  VideotexWriter& Text(std::string_view utf8);
  // A Minitel key's name as the pages show it, in inverse video.
  VideotexWriter& Key(std::string_view name);
  // c written count times (REP for long runs).
  VideotexWriter& Repeat(char c, int count);
  VideotexWriter& Raw(std::string_view bytes);
  VideotexWriter& ClearToEndOfRow();  // CAN
  // A picture made into mosaics in its box, and redefinable characters where
  // the options ask for them; nothing when the box is off the page or the
  // picture empty. The text set is left as it was, the colours not.
  VideotexWriter& Picture(const RgbPicture& picture, const PictureOptions& options);

  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Visible characters of a UTF-8 text (an accented letter counts one).
int TextWidth(std::string_view utf8);
// The column that centres the text on a 40-column row (wide: two columns a
// character).
int CentredColumn(std::string_view utf8, bool wide = false);
