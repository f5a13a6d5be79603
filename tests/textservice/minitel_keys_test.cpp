// SPDX-License-Identifier: GPL-3.0-or-later
// What the Minitel sends, as a Unix program reads it: the function keys,
// accented letters typed, the extended keyboard's arrows and Ctrl+letter;
// the text service's own answers swallowed; no XON or XOFF ever passes.
#include <gtest/gtest.h>

#include "textservice/minitel_keys.h"

namespace {

std::string Read(MinitelKeys& keys, const std::string& bytes, MinitelEvent* last = nullptr) {
  std::string out;
  for (char c : bytes) {
    const MinitelEvent event = keys.Put(static_cast<uint8_t>(c), out);
    if (last && event != MinitelEvent::None) *last = event;
  }
  return out;
}

std::string Read(const std::string& bytes, bool eighty = false) {
  MinitelKeys keys;
  keys.SetEightyColumns(eighty);
  std::string out = Read(keys, bytes);
  keys.Flush(out);
  return out;
}

struct Case {
  const char* minitel;
  const char* program;
};

TEST(MinitelKeysTest, TheVideotexKeyboardAsAUnixTerminalsKeys) {
  const Case cases[] = {
      {"ls\x13\x41", "ls\r"},                   // ENVOI
      {"lx\x13\x47", "lx\x7F"},                 // CORRECTION: the erase character
      {"rm\x13\x45", "rm\x15"},                 // ANNULATION: the kill character
      {"\x13\x44", "\x1BOP"},                   // GUIDE: F1
      {"\x13\x43", "\x1BOQ"},                   // RÉPÉTITION: F2
      {"\x13\x46", "\x1BOR"},                   // SOMMAIRE: F3
      {"\x13\x42", "\x1B[5~"},                  // RETOUR: page up
      {"\x13\x48", "\x1B[6~"},                  // SUITE: page down
      {"\x1B[A\x1B[B\x1B[C\x1B[D", "\x1B[A\x1B[B\x1B[C\x1B[D"},
      {"\x1B[4h\x1B[2J\x1B[P", "\x1B[4h\x1B[2J\x1B[P"},
      {"\x03\x04\x1A", "\x03\x04\x1A"},         // Ctrl-C, Ctrl-D, Ctrl-Z
      {"\x19\x42" "e\x19\x41" "a\x19\x4B" "c", "éàç"},
      {"\x19\x43" "o\x19\x48" "i\x19\x23\x19\x7A", "ôï£œ"},
      {"\x19\x42" "x", "x"},                    // an accent no letter takes
      {"\x19" "a", "\x19" "a"},                 // Ctrl-Y then a letter
      {"a\x11" "b", "ab"},                      // XON
      {"a\x13\x7E" "b\x13\x5A" "c", "abc"},    // SEP codes that are no key
      {"a\x13\x0D", "a\r"},                     // a SEP alone before a control
      {"\xE1\xF3", "as"},                       // a parity bit
      {"\x1B", "\x1B"},                         // the Esc key, once given up waiting
      {"\x1F\x45\x4C", "\x1B[5;12R"},             // the cursor's position, asked by the program
      {"\x1B\x3A\x73\x40", "\x1B\x3A\x73\x40"}, // an answer to the program's own question
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.minitel), c.program) << testing::PrintToString(c.minitel);
}

TEST(MinitelKeysTest, TheEightyColumnKeyboardsEnvoiCorrectionAndAnnulation) {
  const Case cases[] = {
      {"ls\x1BOM", "ls\r"},   {"lx\x1BOl", "lx\x7F"},  {"rm\x1BOQ", "rm\x15"},
      {"\x1BOR\x1BOn", "\x1BOR\x1BOn"},                 // RETOUR, SUITE as minitel1b-80 names them
      {"\x1BOp\x1BOP", "\x1BOp\x1BOP"},                 // Fnct 0, SOMMAIRE
      {"{|}~", "{|}~"},       {"\x19" "a", "\x19" "a"}, {"\x1B[A", "\x1B[A"},
      {"\x1B)x", "\x1B)x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.minitel, true), c.program) << testing::PrintToString(c.minitel);
}

TEST(MinitelKeysTest, ConnexionFinIsAHangUpInBothModes) {
  for (bool eighty : {false, true}) {
    MinitelKeys keys;
    keys.SetEightyColumns(eighty);
    MinitelEvent event = MinitelEvent::None;
    EXPECT_EQ(Read(keys, eighty ? "a\x1B)4\r" : "a\x13\x49", &event), "a");
    EXPECT_EQ(event, MinitelEvent::HangUp);
  }
}

// The text service's own commands get answers it takes; the same bytes
// unasked are the program's (or, with a SEP, nobody's).
TEST(MinitelKeysTest, AwaitedAnswersAreSwallowedAndOnlyThey) {
  MinitelKeys keys;
  for (MinitelAnswer a : {MinitelAnswer::Routing, MinitelAnswer::Keyboard, MinitelAnswer::Functioning,
                          MinitelAnswer::Functioning, MinitelAnswer::EightyColumns})
    keys.Await(a);
  MinitelEvent event = MinitelEvent::None;
  EXPECT_EQ(Read(keys, "\x1B\x3B\x63\x58\x40" "a\x1B\x3B\x73\x59\x41\x1B\x3A\x73\x48" "b\x1B\x3A\x73\x4A", &event), "ab");
  EXPECT_EQ(event, MinitelEvent::None);
  EXPECT_EQ(Read(keys, "\x1B[A\x1B[?z", &event), "\x1B[A");
  EXPECT_EQ(event, MinitelEvent::EightyColumns);
  EXPECT_FALSE(keys.Awaiting());
  EXPECT_EQ(Read(keys, "\x1B\x3A\x73\x40"), "\x1B\x3A\x73\x40") << "once taken, no more";

  keys.Await(MinitelAnswer::Videotex);
  event = MinitelEvent::None;
  EXPECT_EQ(Read(keys, "\x13\x5E", &event), "");
  EXPECT_EQ(event, MinitelEvent::Videotex);
  // Unasked, the switch's answer goes to the program and the reset's to no one; both are followed.
  event = MinitelEvent::None;
  EXPECT_EQ(Read(keys, "\x1B[?z", &event), "\x1B[?z");
  EXPECT_EQ(event, MinitelEvent::EightyColumns);
  event = MinitelEvent::None;
  EXPECT_EQ(Read(keys, "\x13\x5E", &event), "");
  EXPECT_EQ(event, MinitelEvent::Videotex);
}

// Whatever two or three bytes the Minitel sends, neither XON nor XOFF
// reaches the program.
TEST(MinitelKeysTest, NoFlowControlByteEverPasses) {
  for (bool eighty : {false, true})
    for (int a = 0; a < 128; ++a)
      for (int b = 0; b < 128; ++b)
        for (int c : {0x13, 0x11, 0x41, 0x1B}) {
          const std::string out = Read(std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)}, eighty);
          ASSERT_EQ(out.find_first_of("\x11\x13"), std::string::npos) << a << " " << b << " " << c;
        }
}

}  // namespace
