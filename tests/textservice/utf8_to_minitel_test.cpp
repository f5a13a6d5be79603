// SPDX-License-Identifier: GPL-3.0-or-later
// What a Unix program prints, as the Minitel receives it: the G2 set, the
// nearest characters, box drawing as ncurses draws lines on a Minitel,
// stand-ins for the rest and for bad UTF-8, in Videotex and in 80 columns.
#include <gtest/gtest.h>

#include "textservice/utf8_to_minitel.h"
#include "videotex/g2_set.h"

namespace {

std::string Shown(const std::string& utf8, bool eighty = false) {
  Utf8ToMinitel screen;
  screen.SetEightyColumns(eighty);
  std::string out;
  for (char c : utf8) screen.Put(static_cast<uint8_t>(c), out);
  screen.Finish(out);
  return out;
}

struct Case {
  const char* utf8;
  const char* videotex;
  const char* eighty;
};

TEST(Utf8ToMinitelTest, EachCharacterAsTheMinitelShowsIt) {
  const Case cases[] = {
      {"café", "caf\x19\x42" "e", "caf\x0E{\x0F"},
      {"àèù", "\x19\x41" "a\x19\x41" "e\x19\x41" "u", "\x0E@\x0F\x0E}\x0F\x0E|\x0F"},
      {"âêîôû", "\x19\x43" "a\x19\x43" "e\x19\x43" "i\x19\x43" "o\x19\x43" "u", "aeiou"},
      {"äëïöü", "\x19\x48" "a\x19\x48" "e\x19\x48" "i\x19\x48" "o\x19\x48" "u", "aeiou"},
      {"ç Ç", "\x19\x4B" "c C", "\x0E\\\x0F C"},
      {"œŒ", "\x19\x7A\x19\x6A", "oeOE"},
      {"£°±÷", "\x19\x23\x19\x30\x19\x31\x19\x38", "\x0E#\x0F\x0E[\x0F+-/"},
      {"¼½¾", "\x19\x3C\x19\x3D\x19\x3E", "1/41/23/4"},
      {"←↑→↓", "\x19\x2C\x19\x2D\x19\x2E\x19\x2F", "<-^->v"},
      {"§", "\x7F", "\x0E]\x0F"},
      {"ß ÉÀ ñ å", "ss EA n a", "ss EA n a"},
      {"‘a’ “b” «c»", "'a' \"b\" \"c\"", "'a' \"b\" \"c\""},
      {"a–b—c−d", "a-b-c-d", "a-b-c-d"},
      {"…", "...", "..."},
      {"a\u00A0b\u202Fc", "a b c", "a b c"},
      {"e\u0301\u200B", "e", "e"},
      {"€ ©", "EUR (c)", "EUR (c)"},
      // minitel1b's acsc: q 0x60, x |, corners and tees +, o ~ and s _.
      {"┌─┬┐", "+\x60++", "+-++"},
      {"│║┃", "|||", "|||"},
      {"└┴┘├┼┤╔═╝╭╯", "+++++++\x60+++", "+++++++-+++"},
      {"⎺⎽", "~_", "~_"},
      // Nothing the Minitel has: one stand-in each, the full block.
      {"日本", "\x7F\x7F", "\x1A\x1A"},
      {"😀█", "\x7F\x7F", "\x1A\x1A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.utf8), c.videotex) << c.utf8;
    EXPECT_EQ(Shown(c.utf8, true), c.eighty) << c.utf8 << " in 80 columns";
  }
}

// Every character of the G2 table goes out as the decoder reads it back.
TEST(Utf8ToMinitelTest, TheG2TableIsTheDecodersBothWays) {
  for (const G2Character& g : G2Characters) {
    if (g.code == 0 || g.unicode < 0x80) continue;
    EXPECT_EQ(MinitelCharacter(g.unicode, false), std::string({'\x19', static_cast<char>(g.byte)}));
  }
  for (const G2Accented& a : G2AccentedLetters)
    EXPECT_EQ(MinitelCharacter(a.unicode, false).substr(0, 2), std::string({'\x19', static_cast<char>(a.diacritic)}));
}

TEST(Utf8ToMinitelTest, ControlsPassAndSingleShiftsDoNot) {
  const std::string controls = "\x1B[2J\x1B[10;5H\x08\x09\x0A\x0D\x07\x1F\x41\x41\x18\x12\x43\x0C\x14\x11";
  EXPECT_EQ(Shown(controls), controls);
  EXPECT_EQ(Shown(controls, true), controls);
  // An SS2 of the program's own would make a G2 character of the next byte.
  EXPECT_EQ(Shown("a\x19" "Be\x16" "Bb"), "aBeBb");
}

TEST(Utf8ToMinitelTest, BadUtf8IsOneStandInEachAndTakesNothingWithIt) {
  const Case cases[] = {
      {"a\xBF" "b", "a\x7F" "b", "a\x1A" "b"},                // a continuation alone
      {"a\xC3" "b", "a\x7F" "b", "a\x1A" "b"},                // a lead cut short by ASCII
      {"\xC3\xC3\xA9", "\x7F\x19\x42" "e", "\x1A\x0E{\x0F"},  // by another lead
      {"\xC0\xAF", "\x7F", "\x1A"},                           // an overlong slash
      {"\xE0\x80\xAF", "\x7F", "\x1A"},                       // overlong in three bytes
      {"\xED\xA0\x80", "\x7F", "\x1A"},                       // a surrogate
      {"\xF4\x90\x80\x80", "\x7F", "\x1A"},                   // beyond U+10FFFF
      {"\xFF\xFE", "\x7F\x7F", "\x1A\x1A"},
      {"\xE2\x80\x1B[H", "\x7F\x1B[H", "\x1A\x1B[H"},         // a control after a cut
      {"x\xE2\x80", "x\x7F", "x\x1A"},                        // cut by the end of the stream
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(c.utf8), c.videotex);
    EXPECT_EQ(Shown(c.utf8, true), c.eighty);
  }
  // 0x80 alone is terminfo's NUL (minitel1b's setab), as a 7-bit line makes it.
  EXPECT_EQ(Shown("a\x80" "b"), std::string("a\0b", 3));
  EXPECT_EQ(Shown("a\x80" "b", true), std::string("a\0b", 3));
}

// Cut anywhere between two reads, a character waits for its end.
TEST(Utf8ToMinitelTest, ACharacterCutBetweenReadsWaitsForItsEnd) {
  const std::string text = "é…─😀";
  const std::string whole = Shown(text);
  for (size_t cut = 1; cut < text.size(); ++cut) {
    Utf8ToMinitel screen;
    std::string out;
    for (size_t i = 0; i < cut; ++i) screen.Put(static_cast<uint8_t>(text[i]), out);
    const std::string first = out;
    for (size_t i = cut; i < text.size(); ++i) screen.Put(static_cast<uint8_t>(text[i]), out);
    EXPECT_EQ(whole.compare(0, first.size(), first), 0) << "cut at " << cut;
    EXPECT_EQ(out, whole) << "cut at " << cut;
  }
}

}  // namespace
