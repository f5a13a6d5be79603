// SPDX-License-Identifier: GPL-3.0-or-later
#include "textservice/utf8_to_minitel.h"

#include "videotex/g2_set.h"

namespace {

constexpr char Ss2 = 0x19, So = 0x0E, Si = 0x0F;
// The Minitel's full block: in Videotex the G0 code 0x7F, in 80 columns SUB.
constexpr char VideotexStandIn = 0x7F, EightyStandIn = 0x1A;

struct Nearest {
  char32_t unicode;
  const char* shown;
};

// Characters the Minitel lacks, as the nearest it has; in Videotex the G2
// set is looked at first, so its arrows and fractions are only for 80
// columns here.
constexpr Nearest NearestCharacters[] = {
    {U'À', "A"},  {U'Á', "A"},  {U'Â', "A"},   {U'Ã', "A"},   {U'Ä', "A"},   {U'Å', "A"},   {U'Æ', "AE"},
    {U'Ç', "C"},  {U'È', "E"},  {U'É', "E"},   {U'Ê', "E"},   {U'Ë', "E"},   {U'Ì', "I"},   {U'Í', "I"},
    {U'Î', "I"},  {U'Ï', "I"},  {U'Ð', "D"},   {U'Ñ', "N"},   {U'Ò', "O"},   {U'Ó', "O"},   {U'Ô', "O"},
    {U'Õ', "O"},  {U'Ö', "O"},  {U'Ø', "O"},   {U'Ù', "U"},   {U'Ú', "U"},   {U'Û', "U"},   {U'Ü', "U"},
    {U'Ý', "Y"},  {U'Ÿ', "Y"},  {U'Œ', "OE"},  {U'ß', "ss"},  {U'à', "a"},   {U'á', "a"},   {U'â', "a"},
    {U'ã', "a"},  {U'ä', "a"},  {U'å', "a"},   {U'æ', "ae"},  {U'ç', "c"},   {U'è', "e"},   {U'é', "e"},
    {U'ê', "e"},  {U'ë', "e"},  {U'ì', "i"},   {U'í', "i"},   {U'î', "i"},   {U'ï', "i"},   {U'ñ', "n"},
    {U'ò', "o"},  {U'ó', "o"},  {U'ô', "o"},   {U'õ', "o"},   {U'ö', "o"},   {U'ø', "o"},   {U'ù', "u"},
    {U'ú', "u"},  {U'û', "u"},  {U'ü', "u"},   {U'ý', "y"},   {U'ÿ', "y"},   {U'œ', "oe"},  {U'‘', "'"},
    {U'’', "'"},  {U'‚', "'"},  {U'‛', "'"},   {U'′', "'"},   {U'´', "'"},   {U'“', "\""},  {U'”', "\""},
    {U'„', "\""}, {U'‟', "\""}, {U'″', "\""},  {U'«', "\""},  {U'»', "\""},  {U'¨', "\""},  {U'‹', "<"},
    {U'›', ">"},  {U'‐', "-"},  {U'‑', "-"},   {U'‒', "-"},   {U'–', "-"},   {U'—', "-"},   {U'―', "-"},
    {U'−', "-"},  {U'¯', "-"},  {U'…', "..."}, {U'•', "*"},   {U'·', "."},   {U'×', "x"},   {U'¢', "c"},
    {U'€', "EUR"}, {U'©', "(c)"}, {U'®', "(R)"}, {U'™', "TM"}, {U'¡', "!"},  {U'¿', "?"},   {U'¦', "|"},
    {U'¸', ","},  {U'ª', "a"},  {U'º', "o"},   {U'¹', "1"},   {U'²', "2"},   {U'³', "3"},   {U'µ', "u"},
    {U'≤', "<="}, {U'≥', ">="}, {U'≠', "!="},  {U'±', "+-"},  {U'÷', "/"},   {U'¼', "1/4"}, {U'½', "1/2"},
    {U'¾', "3/4"}, {U'←', "<-"}, {U'→', "->"}, {U'↑', "^"},   {U'↓', "v"},
    {U'⎺', "~"},  {U'⎽', "_"},
};

// The 80-column mode's French set (ISO 646 French), designated as G1.
constexpr Nearest FrenchSet[] = {
    {U'£', "#"}, {U'à', "@"}, {U'°', "["}, {U'ç', "\\"}, {U'§', "]"},
    {U'é', "{"}, {U'ù', "|"}, {U'è', "}"}, {U'¨', "~"},
};

bool Space(char32_t c) {
  return c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Drawn in the cell of the character before it, or not at all.
bool ZeroWidth(char32_t c) {
  return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

// The box-drawing block as ncurses draws its lines: horizontal, vertical,
// and every corner, tee and cross as one sign.
enum class Line { None, Horizontal, Vertical, Joint, Block };
Line BoxLine(char32_t c) {
  if (c >= 0x2580 && c <= 0x259F) return Line::Block;
  if (c < 0x2500 || c > 0x257F) return Line::None;
  for (char32_t h : {0x2500, 0x2501, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D, 0x2550, 0x2574, 0x2576,
                     0x2578, 0x257A, 0x257C, 0x257E})
    if (c == h) return Line::Horizontal;
  for (char32_t v : {0x2502, 0x2503, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F, 0x2551, 0x2575, 0x2577,
                     0x2579, 0x257B, 0x257D, 0x257F})
    if (c == v) return Line::Vertical;
  return Line::Joint;
}

}  // namespace

std::string MinitelCharacter(char32_t c, bool eightyColumns) {
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  if (Space(c)) return " ";
  if (ZeroWidth(c)) return "";
  if (eightyColumns) {
    for (const Nearest& f : FrenchSet)
      if (f.unicode == c) return std::string(1, So) + f.shown + Si;
  } else {
    for (const G2Character& g : G2Characters)
      if (g.code != 0 && g.unicode == c) return std::string{Ss2, static_cast<char>(g.byte)};
    for (const G2Accented& a : G2AccentedLetters)
      if (a.unicode == c) return std::string{Ss2, static_cast<char>(a.diacritic), a.letter};
  }
  for (const Nearest& n : NearestCharacters)
    if (n.unicode == c) return n.shown;
  // minitel1b's acsc: q is 0x60 (the Minitel's horizontal bar), x is |,
  // the corners and tees +; minitel1b-80 has none, so plain ASCII there.
  switch (BoxLine(c)) {
    case Line::Horizontal: return eightyColumns ? "-" : "\x60";
    case Line::Vertical: return "|";
    case Line::Joint: return c == 0x2571 ? "/" : c == 0x2572 ? "\\" : c == 0x2573 ? "X" : "+";
    case Line::Block:
    case Line::None: break;
  }
  return std::string(1, eightyColumns ? EightyStandIn : VideotexStandIn);
}

void Utf8ToMinitel::Put(uint8_t byte, std::string& out) {
  if (left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      code_ = code_ << 6 | (byte & 0x3F);
      if (--left_ > 0) return;
      static constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
      const bool valid = code_ >= Least[length_] && code_ <= 0x10FFFF && (code_ < 0xD800 || code_ > 0xDFFF);
      return valid ? Character(code_, out) : StandIn(out);
    }
    // Cut short by a byte that starts something else: that byte counts.
    left_ = 0;
    StandIn(out);
  }
  if (byte < 0x80) return Control(byte, out);
  // Terminfo writes NUL as 0x80 (minitel1b's setab, its padding): a 7-bit
  // line makes a NUL of it again, and so does this.
  if (byte == 0x80) return Control(0, out);
  if ((byte & 0xE0) == 0xC0) {
    code_ = byte & 0x1F, left_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    code_ = byte & 0x0F, left_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    code_ = byte & 0x07, left_ = 3;
  } else {
    return StandIn(out);  // a continuation byte alone, or no UTF-8 at all
  }
  length_ = left_ + 1;
}

void Utf8ToMinitel::Finish(std::string& out) {
  if (left_ == 0) return;
  left_ = 0;
  StandIn(out);
}

// A terminal program's controls and sequences pass as they came; SS2 (0x19
// and its other code 0x16) would make a G2 character of what follows, and a
// Unix terminal draws nothing for either.
void Utf8ToMinitel::Control(uint8_t byte, std::string& out) const {
  if (!eighty_ && (byte == 0x19 || byte == 0x16)) return;
  out += static_cast<char>(byte);
}

void Utf8ToMinitel::Character(char32_t c, std::string& out) const { out += MinitelCharacter(c, eighty_); }

void Utf8ToMinitel::StandIn(std::string& out) const { out += eighty_ ? EightyStandIn : VideotexStandIn; }
