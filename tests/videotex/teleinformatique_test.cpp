// SPDX-License-Identifier: GPL-3.0-or-later
// The 1B's téléinformatique mode: the switch from the service and its
// answer, the way back and its answer, each ISO 6429 sequence with its
// defaults and the page's edges (attributes around it kept or not), the
// character sets, row 0, the protocol left alone, and the plain Minitel 1
// that never switches. The display is checked against a fresh drawing.
#include "videotex/teleinformatique.h"

#include <random>
#include <string>
#include <vector>

#include "display/minitel_picture.h"
#include "platform/bios/key_codes.h"
#include "platform/video/cell_text.h"
#include "videotex/key_translation.h"
#include "videotex/screen_dump.h"
#include "videotex_fixture.h"

namespace {

std::string answered;
void Collect(const ShortString& bytes) { answered += bytes; }

const std::string ToTeleinformatique = ESC + "\x3A\x31\x7D";
const std::string Back = ESC + "[?{";

class TeleinformatiqueTest : public VideotexTest {
 protected:
  void SetUp() override {
    VideotexTest::SetUp();
    answered.clear();
    AnswerSink = Collect;
  }
  void TearDown() override {
    AnswerSink = nullptr;
    ResetScreenModel();
  }
  static std::string Answer(const std::string& bytes) {
    answered.clear();
    Feed(bytes);
    return answered;
  }
  // count cells of a row of the mode's page from first.
  static std::string Text(int row, int first = 0, int count = TeleinformatiqueColumns) {
    std::string s;
    for (int c = first; c < first + count; ++c) s += static_cast<char>(Teleinformatique.cells[row][c].ch);
    return s;
  }
  static std::string Trimmed(int row) {
    std::string s = Text(row);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static std::pair<int, int> Cursor() { return {Screen.cursorRow, Screen.cursorColumn}; }
};

std::string Csi(const std::string& s) { return ESC + "[" + s; }

TEST_F(TeleinformatiqueTest, SwitchIsAnsweredAndBackIsAnsweredAsAReset) {
  Feed("page" + ESC + "\x3A\x69\x45");  // lowercase on: a reset turns it off
  EXPECT_EQ(Answer(ToTeleinformatique), "\x1B\x5B\x3F\x7A");
  EXPECT_TRUE(TeleinformatiqueMode());
  EXPECT_EQ(DisplayDriver.width, 80);
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  EXPECT_TRUE(Screen.scrollMode);
  EXPECT_EQ(Trimmed(1), "");
  // The protocol is off: no status, no reset, no identification.
  EXPECT_EQ(Answer(ESC + "\x39\x72" + ESC + "\x39\x7F" + ESC + "\x39\x70"), "");
  EXPECT_TRUE(TeleinformatiqueMode());
  EXPECT_EQ(Answer(Back), "\x13\x5E");
  EXPECT_FALSE(TeleinformatiqueMode());
  EXPECT_EQ(DisplayDriver.width, 40);
  EXPECT_FALSE(Modules.lowercase);
  EXPECT_FALSE(Screen.scrollMode);
  EXPECT_FALSE(Screen.CursorShown);
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  EXPECT_EQ(Cell(0, 1).ch, 0) << "the page is cleared when the format changes";
  // Videotex again: a status, then a page drawn as ever.
  EXPECT_EQ(Answer(ESC + "\x39\x72"), ESC + "\x3A\x73\x40");
  Feed(FF + ESC + "A" + "rouge");
  EXPECT_EQ(RowText(1, 0, 5), "rouge");
  EXPECT_EQ(Cell(0, 1).fg, 1);
  EXPECT_EQ(ShownChar(0, 1), 'r');
  EXPECT_EQ(ShownAttribute(0, 1), Attribute(1, 0));
}

TEST_F(TeleinformatiqueTest, PlainMinitelNeverSwitches) {
  Terminal = TerminalMinitel1;
  EXPECT_EQ(Answer(ToTeleinformatique + "AB"), "");
  EXPECT_FALSE(TeleinformatiqueMode());
  EXPECT_EQ(RowText(1, 0, 2), "AB");
  EXPECT_EQ(DisplayDriver.width, 40);
}

// Each sequence from a cursor at (row 10, column 40) on a page of letters.
struct SequenceCase {
  const char* name;
  std::string bytes;
  int row, column;  // the cursor after it
  int checkedRow;
  std::string checked;  // that row's first 12 cells after it
};

TEST_F(TeleinformatiqueTest, SequencesWithTheirDefaultsAndEdges) {
  const std::string Letters = "ABCDEFGHIJKL";
  const SequenceCase cases[] = {
      {"up 1 by default", Csi("A"), 9, 40, 10, Letters},
      {"up 0 is 1", Csi("0A"), 9, 40, 10, Letters},
      {"up stops at row 1", Csi("99A"), 1, 40, 10, Letters},
      {"down stops at row 24", Csi("999B"), 24, 40, 10, Letters},
      {"right stops at column 80", Csi("100C"), 10, 79, 10, Letters},
      {"left 3", Csi("3D"), 10, 37, 10, Letters},
      {"left stops at column 1", Csi("99999D"), 10, 0, 10, Letters},
      {"home by default", Csi("H"), 1, 0, 10, Letters},
      {"position", Csi("5;7H"), 5, 6, 10, Letters},
      {"position f, empty row", Csi(";7f"), 1, 6, 10, Letters},
      {"position clamped", Csi("30;90H"), 24, 79, 10, Letters},
      {"save and restore", Csi("s") + Csi("H") + Csi("u"), 10, 40, 10, Letters},
      {"erase to the end of the row", CR + Csi("3C") + Csi("K"), 10, 3, 10, "ABC         "},
      {"erase from the start of the row", CR + Csi("2C") + Csi("1K"), 10, 2, 10, "   DEFGHIJKL"},
      {"erase the row", Csi("2K"), 10, 40, 10, "            "},
      {"erase 3 is filtered", Csi("3K"), 10, 40, 10, Letters},
      {"erase to the end of the page", CR + Csi("J"), 10, 0, 11, "            "},
      {"erase from the start of the page", Csi("1J"), 10, 40, 9, "            "},
      {"erase the page", Csi("2J"), 10, 40, 10, "            "},
      {"delete 1 character", CR + Csi("P"), 10, 0, 10, "BCDEFGHIJKLM"},
      {"delete 2 characters", CR + Csi("2P"), 10, 0, 10, "CDEFGHIJKLMN"},
      {"insert 2 characters", CR + Csi("2@"), 10, 0, 10, "  ABCDEFGHIJ"},
      {"delete a row", Csi("M"), 10, 0, 10, "abcdefghijkl"},
      {"insert a row", Csi("L"), 10, 0, 11, Letters},
      {"delete rows past the end", Csi("99M"), 10, 0, 10, "            "},
      {"index", ESC + "D", 11, 40, 10, Letters},
      {"next line", ESC + "E", 11, 0, 10, Letters},
      {"reverse index", ESC + "M", 9, 40, 10, Letters},
      {"context saved and restored", ESC + "7" + Csi("H") + ESC + "8", 10, 40, 10, Letters},
      {"too many parameters: filtered", Csi("1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17H"), 10, 40, 10, Letters},
      {"an intermediate byte: filtered", Csi("2 H"), 10, 40, 10, Letters},
      {"an unknown final: filtered", Csi("5z"), 10, 40, 10, Letters},
      {"a C0 code cancels, then is carried out", Csi("5") + CR + "H", 10, 1, 10, "HBCDEFGHIJKL"},
      {"NUL inside a sequence", Csi("2") + std::string(1, '\0') + "D", 10, 38, 10, Letters},
      {"a PRO sequence means nothing", ESC + "\x39\x7F", 10, 40, 10, Letters},
      {"BS stops at column 1", CR + BS, 10, 0, 10, Letters},
      {"HT steps by 8", HT, 10, 48, 10, Letters},
      {"HT stops at column 80", Csi("10;80H") + HT, 10, 79, 10, Letters},
      {"CAN shows the error block", CR + CAN, 10, 1, 10, "\xFF" "BCDEFGHIJKL"},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreenModel();
    Feed(ToTeleinformatique);
    for (int row = 1; row <= 24; ++row) {
      Feed(Csi(std::to_string(row) + "H"));
      Feed(row == 11 ? "abcdefghijklmnopqrstuvwxyz" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    }
    Feed(Csi("10;41H") + Csi("1m"));
    Feed(c.bytes);
    EXPECT_EQ(Cursor(), std::make_pair(c.row, c.column));
    EXPECT_EQ(Text(c.checkedRow, 0, 12), c.checked);
    // Moves and edits keep the attributes.
    EXPECT_TRUE(Teleinformatique.attributes.bold);
  }
}

TEST_F(TeleinformatiqueTest, CursorPositionReport) {
  Feed(ToTeleinformatique + Csi("12;75H"));
  EXPECT_EQ(Answer(Csi("6n")), "\x1B[12;75R");
  EXPECT_EQ(Answer(Csi("5n")), "");
}

TEST_F(TeleinformatiqueTest, AttributesAreEachCellsOwn) {
  Feed(ToTeleinformatique + "n" + Csi("1;4m") + "b" + Csi("22;5m") + "k" + Csi("7m") + "r" + Csi("2m") + "d" +
       Csi("24;25;27m") + "p" + Csi("31;44m") + "c" + Csi("m") + "z" + Csi("7m") + Csi("0m") + "o");
  const auto at = [](int column) { return Teleinformatique.cells[1][column].attributes; };
  EXPECT_EQ(Text(1, 0, 9), "nbkrdpczo");
  EXPECT_EQ(at(0), (TextAttributes{7, 0, false, false, false, false, false}));
  EXPECT_EQ(at(1), (TextAttributes{7, 0, true, false, true, false, false}));
  EXPECT_EQ(at(2), (TextAttributes{7, 0, false, false, true, true, false}));
  EXPECT_EQ(at(3), (TextAttributes{7, 0, false, false, true, true, true}));
  EXPECT_EQ(at(4), (TextAttributes{7, 0, false, true, true, true, true}));
  EXPECT_EQ(at(5), (TextAttributes{7, 0, false, true, false, false, false}));
  EXPECT_EQ(at(6), (TextAttributes{1, 4, false, true, false, false, false}));
  EXPECT_EQ(at(7), (TextAttributes{7, 0, false, false, false, false, false}));
  EXPECT_EQ(at(8), at(7));
}

TEST_F(TeleinformatiqueTest, InsertModePushesTheRowAndLosesItsEnd) {
  Feed(ToTeleinformatique + std::string(80, 'x') + CR + Csi("4h") + "ab" + Csi("4l") + "c");
  EXPECT_EQ(Text(1, 0, 4), "abcx");
  EXPECT_EQ(Text(1, 76, 4), "xxxx");
  EXPECT_EQ(Text(2, 0, 1), " ") << "never onto the next row";
}

TEST_F(TeleinformatiqueTest, ScrollAndPageModes) {
  Feed(ToTeleinformatique + "top" + Csi("24H") + "bottom" + LF);
  EXPECT_EQ(Cursor(), std::make_pair(24, 6));
  EXPECT_EQ(Trimmed(23), "bottom");
  EXPECT_EQ(Trimmed(24), "");
  Feed(Csi("?4h") + LF);  // page mode: round the page
  EXPECT_EQ(Cursor(), std::make_pair(1, 6));
  Feed(ESC + "M");
  EXPECT_EQ(Cursor(), std::make_pair(24, 6));
  Feed(Csi("?4l") + Csi("H") + ESC + "M");  // scroll mode: the page moves down
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  EXPECT_EQ(Trimmed(24), "bottom");
}

TEST_F(TeleinformatiqueTest, LastColumnHoldsTheCursor) {
  Feed(ToTeleinformatique + Csi("1;79H") + "xyz");
  EXPECT_EQ(Text(1, 78, 2), "xz");
  EXPECT_EQ(Cursor(), std::make_pair(1, 79));
}

TEST_F(TeleinformatiqueTest, CharacterSets) {
  Feed(ToTeleinformatique + "#@[\\]{|}" + SO + "#@[\\{|}" + SI + "#" + ESC + "(R" + "@" + ESC + "(B" + "@" + ESC +
       ")B" + SO + "@");
  EXPECT_EQ(Text(1, 0, 8), "#@[\\]{|}");
  EXPECT_EQ(Text(1, 8, 7), "\x9C\x85\x9D\x87\x82\x97\x8A");
  EXPECT_EQ(Text(1, 15, 4), "#\x85@@");
}

TEST_F(TeleinformatiqueTest, RowZeroAndBack) {
  Feed(ToTeleinformatique + Csi("5;10H") + Csi("4m") + US + "@A" + "status" + CAN + LF + "x");
  EXPECT_EQ(Text(0, 0, 7), "status ");
  EXPECT_FALSE(Teleinformatique.cells[0][0].attributes.underline) << "row 0 starts plain";
  EXPECT_EQ(Text(5, 9, 1), "x");
  EXPECT_TRUE(Teleinformatique.cells[5][9].attributes.underline) << "LF gives back the attributes";
  // ncurses' status line: to column 63, cleared by CAN, the cursor hidden by DC4.
  Feed(US + "@\x7F" + "end" + US + "@A" + DC4 + LF);
  EXPECT_EQ(Text(0, 62, 3), "end");
  EXPECT_FALSE(Screen.CursorShown);
  // Edits never reach row 0.
  Feed(US + "@A" + Csi("2J") + Csi("M") + Csi("5B") + LF);
  EXPECT_EQ(Text(0, 0, 6), "status");
}

TEST_F(TeleinformatiqueTest, FullResetClearsRowZeroAndKeepsTheMode) {
  Feed(ToTeleinformatique + US + "@A" + "s" + LF + Csi("5;5H") + Csi("7m") + SO + "x" + ESC + "c");
  EXPECT_TRUE(TeleinformatiqueMode());
  EXPECT_EQ(Trimmed(0), "");
  EXPECT_EQ(Trimmed(5), "");
  EXPECT_EQ(Cursor(), std::make_pair(1, 0));
  EXPECT_FALSE(Teleinformatique.shifted);
  EXPECT_FALSE(Teleinformatique.attributes.inverse);
}

TEST_F(TeleinformatiqueTest, DumpHoldsEightyCellsARow) {
  Feed(ToTeleinformatique + Csi("1m") + "Hello" + Csi("3;80H") + "!");
  const std::string json = ScreenDumpJson();
  EXPECT_NE(json.find("\"mode\": \"teleinformatique\", \"columns\": 80"), std::string::npos);
  EXPECT_NE(json.find("\"bold\": true"), std::string::npos);
  const std::string text = ScreenTextExport();
  EXPECT_NE(text.find("\nHello\n"), std::string::npos);
  EXPECT_NE(text.find("\n" + std::string(79, ' ') + "!\n"), std::string::npos);
  Feed(Back);
  EXPECT_EQ(ScreenDumpJson().find("\"columns\""), std::string::npos) << "a Videotex dump as ever";
}

// The display shows what a fresh drawing of the page shows, the text kind's
// cells holding the characters.
TEST_F(TeleinformatiqueTest, DisplayFollowsThePage) {
  const auto shown = [](int column, int row) { return VideoRead(0xB8000 + (row * 80 + column) * 2); };
  Feed(ToTeleinformatique + "abc" + Csi("24;78H") + "xyz");
  EXPECT_EQ(shown(79, 24), 'z');
  Feed(Csi("H") + Csi("L"));
  EXPECT_EQ(shown(0, 1), ' ');
  EXPECT_EQ(shown(0, 2), 'a');
  EXPECT_EQ(shown(79, 24), ' ') << "the bottom row pushed off the page";
  Feed(Csi("7m") + "r");
  EXPECT_EQ(VideoRead(0xB8000 + (1 * 80 + 0) * 2 + 1) & 0x70, 0x70) << "reverse: a light background";
}

// Streams of random edits of the page (scrolls both ways, rows and
// characters inserted and deleted, erasures, insert mode, attributes, row 0)
// in every kind of display: what is shown, pixels and cells' text, is
// always the page drawn afresh.
TEST_F(TeleinformatiqueTest, RandomEditsShowThePageAsDrawnAfresh) {
  std::mt19937 random(80);
  const std::string pieces[] = {LF,          CR,          "\x08",      ESC + "M",    ESC + "E",
                                ESC + "D",   Csi("4h"),   Csi("4l"),   Csi("1;7m"),  Csi("0m"),
                                Csi("5m"),   Csi("4m"),   Csi("J"),    Csi("1J"),    Csi("K"),
                                Csi("2K"),   Csi("3L"),   Csi("2M"),   Csi("5@"),    Csi("4P"),
                                Csi("?4h"),  Csi("?4l"),  "Texte ",    "une ligne de texte assez longue ",
                                US + "\x40\x41" + "statut" + LF};
  VideoReset(Adapter::Korvane);
  for (uint8_t kind : {DisplayCga, DisplayEga, DisplayTexte, DisplayAmstrad})
    for (int stream = 0; stream < 40; ++stream) {
      SCOPED_TRACE("kind " + std::to_string(kind) + ", stream " + std::to_string(stream));
      SetDisplayMode(kind, 40);
      ResetScreenModel();
      ClearPage();
      std::string bytes = ToTeleinformatique;
      for (int token = 0; token < 80; ++token) {
        if (random() % 3 == 0)
          bytes += Csi(std::to_string(random() % 26) + ";" + std::to_string(random() % 82) + "H");
        else
          bytes += pieces[random() % std::size(pieces)];
      }
      Feed(bytes);
      ASSERT_TRUE(TeleinformatiqueMode());
      EraseCursor();
      RgbImage shown, drawn;
      ScanOut(shown);
      std::vector<std::string> text;
      for (int row = 0; row < CellTextRows; ++row) text.push_back(CellTextRowUtf8(row));
      SetDisplayMode(kind, TeleinformatiqueColumns);
      RedrawTeleinformatique();
      ScanOut(drawn);
      EXPECT_TRUE(shown.pixels == drawn.pixels) << "the picture differs from the page drawn afresh";
      for (int row = 0; row < CellTextRows; ++row) EXPECT_EQ(text[row], CellTextRowUtf8(row)) << "row " << row;
    }
}

// Cells of a picture from (column, row), one character per pixel: its
// colour index as a hexadecimal digit.
std::vector<std::string> Art(const IndexedImage& image, int cellWidth, int cellHeight, int column, int row,
                             int columns) {
  std::vector<std::string> art;
  for (int y = row * cellHeight; y < (row + 1) * cellHeight; ++y) {
    std::string line;
    for (int x = column * cellWidth; x < (column + columns) * cellWidth; ++x)
      line += "0123456789ABCDEF"[image.pixels[size_t(y) * image.width + x] & 15];
    art.push_back(line);
  }
  return art;
}

// An 80-column row in both looks: normal, bold, dim, reverse and underlined
// letters, and the last column reached.
TEST_F(TeleinformatiqueTest, PictureInEachLook) {
  SetDisplayMode(DisplayEga, 40);
  Feed(ToTeleinformatique + "H" + Csi("1m") + "H" + Csi("22;2m") + "H" + Csi("0;7m") + "H" + Csi("0;4m") +
       Csi("1;80H") + "H" + DC4);
  Screen.CursorShown = false;
  IndexedImage minitel;
  DrawMinitelPicture(minitel);
  EXPECT_EQ(minitel.width, 640);
  EXPECT_EQ(minitel.height, 250);
  const std::vector<std::string> minitelArt = {
      "00000000000000000000000088888888",
      "08000800070007000900090080888088",
      "08000800070007000900090080888088",
      "08000800070007000900090080888088",
      "08888800077777000999990080000088",
      "08000800070007000900090080888088",
      "08000800070007000900090080888088",
      "08000800070007000900090080888088",
      "00000000000000000000000088888888",
      "00000000000000000000000088888888",
  };
  EXPECT_EQ(Art(minitel, 8, 10, 0, 1, 4), minitelArt);
  EXPECT_EQ(Art(minitel, 8, 10, 79, 1, 1),
            (std::vector<std::string>{"00000000", "08000800", "08000800", "08000800", "08888800", "08000800",
                                      "08000800", "08000800", "00000000", "88888888"}));
  IndexedImage pc;
  ScanOutIndexed(pc);
  EXPECT_EQ(pc.width, 640);
  EXPECT_EQ(pc.height, 200);
  // The PC's colours have no greys: bold and dim show as the others.
  const std::vector<std::string> pcArt = {
      "FF000FF0FF000FF0FF000FF000FFF00F", "FF000FF0FF000FF0FF000FF000FFF00F", "FF000FF0FF000FF0FF000FF000FFF00F",
      "FFFFFFF0FFFFFFF0FFFFFFF00000000F", "FF000FF0FF000FF0FF000FF000FFF00F", "FF000FF0FF000FF0FF000FF000FFF00F",
      "FF000FF0FF000FF0FF000FF000FFF00F", "000000000000000000000000FFFFFFFF",
  };
  EXPECT_EQ(Art(pc, 8, 8, 0, 1, 4), pcArt);
  EXPECT_EQ(Art(pc, 8, 8, 79, 1, 1).back(), "FFFFFFFF") << "underlined on its last line";
}

// What the 1B sends in the mode for each PC key, the cursor keys in CSI even
// with the C0 option a service set before the switch.
TEST_F(TeleinformatiqueTest, KeysSendWhatTheOneBSends) {
  Feed(ESC + "\x3B\x69\x59\x43" + ToTeleinformatique);
  const struct {
    const char* name;
    uint8_t character, scan;
    std::string bytes;
  } cases[] = {
      {"small letter", 'a', 0, "a"},
      {"capital", 'A', 0, "A"},
      {"digit", '7', 0, "7"},
      {"brace", '{', 0, "{"},
      {"Enter", KeyEnter, 0, "\r"},
      {"Tab", KeyTab, 0, "\t"},
      {"Esc", KeyEsc, 0, "\x1B"},
      {"Ctrl C", 0x03, 0, "\x03"},
      {"Backspace: CORRECTION", KeyBackspace, 0, "\x1BOl"},
      {"Ctrl Enter", KeyCtrlEnter, 0, "\x1B[2J"},
      {"e acute in the American set", 0x82, 0, ""},
      {"Up", 0, ScanUp, "\x1B[A"},
      {"Down", 0, ScanDown, "\x1B[B"},
      {"Right", 0, ScanRight, "\x1B[C"},
      {"Left", 0, ScanLeft, "\x1B[D"},
      {"Ctrl Up: delete the row", 0, ScanCtrlUp, "\x1B[M"},
      {"Ctrl Down: insert a row", 0, ScanCtrlDown, "\x1B[L"},
      {"Ctrl Left: delete the character", 0, ScanCtrlLeft, "\x1B[P"},
      {"Home", 0, ScanHome, "\x1B[H"},
      {"PgUp: RETOUR", 0, ScanPgUp, "\x1BOR"},
      {"PgDn: SUITE", 0, ScanPgDn, "\x1BOn"},
      {"End: GUIDE", 0, ScanEnd, "\x1BOm"},
      {"F1: Fnct 1", 0, ScanF1, "\x1BOq"},
      {"F9: Fnct 9", 0, ScanF9, "\x1BOy"},
      {"F10: Fnct 0", 0, ScanF10, "\x1BOp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TeleinformatiqueKey(c.character, c.scan), c.bytes);
  }
  Feed(SO);  // the French set: é is its 0x7B
  EXPECT_EQ(TeleinformatiqueKey(0x82, 0), "{");
}

TEST_F(TeleinformatiqueTest, MinitelFunctionKeys) {
  const struct {
    const char* name;
    std::string sep, bytes;
  } cases[] = {
      {"ENVOI", SEP + "A", "\x1BOM"},      {"RETOUR", SEP + "B", "\x1BOR"},     {"REPETITION", SEP + "C", "\x1BOS"},
      {"GUIDE", SEP + "D", "\x1BOm"},      {"ANNULATION", SEP + "E", "\x1BOQ"}, {"SOMMAIRE", SEP + "F", "\x1BOP"},
      {"CORRECTION", SEP + "G", "\x1BOl"}, {"SUITE", SEP + "H", "\x1BOn"},      {"CONNEXION/FIN", SEP + "I", "\x1B)4\r"},
      {"not a key", "ab", "ab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TeleinformatiqueFunctionKey(c.sep), c.bytes);
  }
}

}  // namespace
