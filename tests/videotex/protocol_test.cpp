// SPDX-License-Identifier: GPL-3.0-or-later
// What the Minitel 1B answers a service: each query and command after the
// state it reflects, byte for byte, each status bit set and clear; what it
// does not answer; and the plain Minitel 1, which answers nothing but the
// identification.
#include "videotex/protocol.h"

#include "videotex_fixture.h"

namespace {

std::string answered;
void Collect(const ShortString& bytes) { answered += bytes; }
int identifications = 0;
void CountIdentification() { ++identifications; }

class ProtocolTest : public VideotexTest {
 protected:
  void SetUp() override {
    VideotexTest::SetUp();
    Config.speed = 1200;
    answered.clear();
    identifications = 0;
    AnswerSink = Collect;
    IdentificationRequest = CountIdentification;
  }
  void TearDown() override {
    AnswerSink = nullptr;
    IdentificationRequest = nullptr;
  }
  // What the bytes were answered with.
  static std::string Answer(const std::string& bytes) {
    answered.clear();
    Feed(bytes);
    return answered;
  }
};

const std::string Pro1 = ESC + "\x39", Pro2 = ESC + "\x3A", Pro3 = ESC + "\x3B";

struct AnswerCase {
  const char* name;
  std::string before;  // sets the state, its answers not checked
  std::string query;
  std::string answer;
};

TEST_F(ProtocolTest, QueriesGetTheirExactAnswers) {
  const AnswerCase cases[] = {
      // STATUS TERMINAL: connected, receiving at 1200.
      {"terminal status", "", Pro1 + "\x70", Pro2 + "\x71\x4A"},
      // STATUS FONCTIONNEMENT: b3 lowercase, b1 scroll.
      {"functioning, page mode", "", Pro1 + "\x72", Pro2 + "\x73\x40"},
      {"functioning, lowercase", Pro2 + "\x69\x45", Pro1 + "\x72", Pro2 + "\x73\x48"},
      {"functioning, scroll", Pro2 + "\x69\x43", Pro1 + "\x72", Pro2 + "\x73\x42"},
      {"functioning, both", Pro2 + "\x69\x43" + Pro2 + "\x69\x45", Pro1 + "\x72", Pro2 + "\x73\x4A"},
      {"functioning, both then off", Pro2 + "\x69\x43" + Pro2 + "\x69\x45" + Pro2 + "\x6A\x43" + Pro2 + "\x6A\x45",
       Pro1 + "\x72", Pro2 + "\x73\x40"},
      // START and STOP answer with the new state.
      {"start scroll", "", Pro2 + "\x69\x43", Pro2 + "\x73\x42"},
      {"stop scroll", Pro2 + "\x69\x43", Pro2 + "\x6A\x43", Pro2 + "\x73\x40"},
      {"start lowercase", "", Pro2 + "\x69\x45", Pro2 + "\x73\x48"},
      {"stop lowercase", Pro2 + "\x69\x45", Pro2 + "\x6A\x45", Pro2 + "\x73\x40"},
      {"start error correction, which stays off", "", Pro2 + "\x69\x44", Pro2 + "\x73\x40"},
      {"start of nothing known", "", Pro2 + "\x69\x46", ""},
      // STATUS VITESSE at 1200 both ways.
      {"speed", "", Pro1 + "\x74", Pro2 + "\x75\x64"},
      // STATUS PROTOCOLE: b2 the modem's acknowledgments off.
      {"protocol", "", Pro1 + "\x76", Pro2 + "\x77\x40"},
      {"acknowledgments off, no answer", "", Pro2 + "\x64\x52", ""},
      {"protocol, acknowledgments off", Pro2 + "\x64\x52", Pro1 + "\x76", Pro2 + "\x77\x44"},
      {"acknowledgments on", Pro2 + "\x64\x52", Pro2 + "\x65\x52", Pro2 + "\x77\x40"},
      {"the socket's acknowledgments, not the modem's to change", "", Pro2 + "\x64\x53" + Pro1 + "\x76",
       Pro2 + "\x77\x40"},
      // Routing: the routes into the receiver that are on, b3 socket, b2
      // modem, b1 keyboard, b0 screen.
      {"routes into the screen", "", Pro2 + "\x62\x58", Pro3 + "\x63\x58\x44"},
      {"routes into the keyboard", "", Pro2 + "\x62\x59", Pro3 + "\x63\x59\x40"},
      {"routes into the modem", "", Pro2 + "\x62\x5A", Pro3 + "\x63\x5A\x4A"},
      {"routes into the socket", "", Pro2 + "\x62\x5B", Pro3 + "\x63\x5B\x44"},
      {"modem to screen cut", "", Pro3 + "\x60\x58\x52", Pro3 + "\x63\x58\x40"},
      {"modem to screen joined again", Pro3 + "\x60\x58\x52", Pro3 + "\x61\x58\x52", Pro3 + "\x63\x58\x44"},
      {"keyboard to screen joined", "", Pro3 + "\x61\x58\x51", Pro3 + "\x63\x58\x46"},
      {"screen to screen", "", Pro3 + "\x61\x58\x50", Pro3 + "\x63\x58\x45"},
      {"socket to screen", "", Pro3 + "\x61\x58\x53", Pro3 + "\x63\x58\x4C"},
      {"a cut that changes nothing", "", Pro3 + "\x60\x59\x51", Pro3 + "\x63\x59\x40"},
      {"keyboard to modem cut", "", Pro3 + "\x60\x5A\x51", Pro3 + "\x63\x5A\x48"},
      {"routing unacknowledged", Pro2 + "\x64\x52", Pro3 + "\x60\x58\x52", ""},
      {"routing status still answered", Pro2 + "\x64\x52", Pro2 + "\x62\x58", Pro3 + "\x63\x58\x44"},
      {"routing to no module", "", Pro3 + "\x61\x5C\x52", ""},
      {"routing from no module", "", Pro3 + "\x61\x58\x54", ""},
      // The keyboard: b2 cursor keys as C0, b0 extended.
      {"keyboard status", "", Pro2 + "\x72\x59", Pro3 + "\x73\x59\x40"},
      {"extended keyboard on", "", Pro3 + "\x69\x59\x41", Pro3 + "\x73\x59\x41"},
      {"cursor keys as C0 on", Pro3 + "\x69\x59\x41", Pro3 + "\x69\x59\x43", Pro3 + "\x73\x59\x45"},
      {"extended keyboard off", Pro3 + "\x69\x59\x41" + Pro3 + "\x69\x59\x43", Pro3 + "\x6A\x59\x41",
       Pro3 + "\x73\x59\x44"},
      {"keyboard status, extended", Pro3 + "\x69\x59\x41", Pro2 + "\x72\x59", Pro3 + "\x73\x59\x41"},
      {"keyboard option unknown", "", Pro3 + "\x69\x59\x42", ""},
      {"keyboard command to the screen", "", Pro3 + "\x69\x58\x41", ""},
      // The cursor, as US positioning counted from 1.
      {"cursor at row 5 column 1", Pos(5, 0), ESC + "\x61", "\x1F\x45\x41"},
      {"cursor at row 24 column 40", Pos(24, 39), ESC + "\x61", "\x1F\x58\x68"},
      {"cursor on the status row", Pos(0, 3), ESC + "\x61", "\x1F\x40\x44"},
      // RESET: routes, modes and keyboard back, answered 13 5E.
      {"reset",
       Pro2 + "\x69\x43" + Pro2 + "\x69\x45" + Pro3 + "\x69\x59\x41" + Pro3 + "\x60\x58\x52" + Pro2 + "\x64\x52",
       Pro1 + "\x7F" + Pro1 + "\x72" + Pro2 + "\x72\x59" + Pro2 + "\x62\x58" + Pro1 + "\x76",
       "\x13\x5E" + Pro2 + "\x73\x40" + Pro3 + "\x73\x59\x40" + Pro3 + "\x63\x58\x44" + Pro2 + "\x77\x40"},
      // Modes that are not built: no answer to go there, the 1B's to stay.
      {"to mixte", "", Pro2 + "\x32\x7D", ""},
      {"back to Videotex", "", Pro2 + "\x32\x7E", "\x13\x71"},
      {"to teleinformatique", "", Pro2 + "\x31\x7D", ESC + "\x5B\x3F\x7A"},
      {"to teleinformatique, another code", "", Pro2 + "\x31\x7E", ""},
      // Filtered or unknown: nothing.
      {"PROG speed from the service", "", Pro2 + "\x6B\x76" + Pro1 + "\x74", Pro2 + "\x75\x64"},
      {"undefined PRO1", "", Pro1 + "\x7C", ""},
      {"undefined PRO2", "", Pro2 + "\x7A\x41", ""},
      {"undefined PRO3", "", Pro3 + "\x7A\x41\x42", ""},
      {"cut short by a C0 code", "", Pro1 + CR + "\x70", ""},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScreenModel();
    Feed(c.before);
    EXPECT_EQ(Answer(c.query), c.answer);
    EXPECT_TRUE(PendingSequence.empty());
    EXPECT_EQ(identifications, 0);
  }
}

TEST_F(ProtocolTest, TheSpeedAndTheTerminalStatusFollowTheLine) {
  const struct {
    uint16_t speed;
    std::string vitesse, terminal;
  } cases[] = {{300, "\x52", "\x48"}, {1200, "\x64", "\x4A"}, {4800, "\x76", "\x4A"}, {9600, "\x7F", "\x4A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.speed);
    Config.speed = c.speed;
    EXPECT_EQ(Answer(Pro1 + "\x74"), Pro2 + "\x75" + c.vitesse);
    EXPECT_EQ(Answer(Pro1 + "\x70"), Pro2 + "\x71" + c.terminal);
  }
}

// The page is what the service sends whatever routes it cut, and the
// commands leave nothing on it.
TEST_F(ProtocolTest, TheScreenShowsWhatTheServiceSendsWhateverItCut) {
  Feed(FF + Pro3 + "\x60\x58\x52" + "Bonjour" + Pro1 + "\x70" + Pro2 + "\x62\x58" + ESC + "\x61" + "!");
  EXPECT_EQ(RowText(1, 0, 8), "Bonjour!");
  EXPECT_EQ(Modules.routes[ModuleScreen], 0);
}

TEST_F(ProtocolTest, TheIdentificationIsTheLinesAndTheResetKeepsThePage) {
  EXPECT_EQ(Answer(Pro1 + "\x7B"), "");
  EXPECT_EQ(identifications, 1);
  Feed(FF + ESC + "\x41" + "Rouge" + Pro1 + "\x7F" + "Blanc");
  EXPECT_EQ(RowText(1, 0, 10), "RougeBlanc");
  EXPECT_EQ(Cell(0, 1).fg, 1);
  EXPECT_EQ(Cell(5, 1).fg, 7);  // the attributes are reset, the page is not cleared
  Feed(ESC + "[4h");
  ASSERT_TRUE(Screen.insertMode);
  EXPECT_EQ(Answer(Pro1 + "\x7F"), "\x13\x5E");
  EXPECT_FALSE(Screen.insertMode);
}

// Nothing is sent where there is no line, and the commands still take effect
// while the page plays.
TEST_F(ProtocolTest, PlaybackAnswersNothing) {
  {
    const OfflinePlayback offline;
    Feed(Pro1 + "\x7B" + Pro1 + "\x70" + Pro2 + "\x69\x43" + ESC + "\x61" + Pro3 + "\x69\x59\x41");
    EXPECT_TRUE(Screen.scrollMode);
    EXPECT_TRUE(Modules.extendedKeyboard);
  }
  EXPECT_EQ(answered, "");
  EXPECT_EQ(identifications, 0);
  EXPECT_FALSE(Modules.extendedKeyboard) << "the live service's keyboard is as it was";
  EXPECT_EQ(Answer(Pro1 + "\x7B" + Pro1 + "\x70"), Pro2 + "\x71\x4A");
  EXPECT_EQ(identifications, 1);
}

// The plain Minitel 1 answers the identification alone and keeps the
// scroll mode to a service marked for it; the same bytes change nothing else.
TEST_F(ProtocolTest, ThePlainMinitel1AnswersOnlyTheIdentification) {
  Terminal = TerminalMinitel1;
  const std::string everything = Pro1 + "\x70" + Pro1 + "\x72" + Pro1 + "\x74" + Pro1 + "\x76" + Pro2 + "\x69\x45" +
                                 Pro2 + "\x69\x43" + Pro2 + "\x62\x58" + Pro3 + "\x60\x58\x52" + Pro3 + "\x69\x59\x41" +
                                 Pro2 + "\x72\x59" + ESC + "\x61" + Pro1 + "\x7F" + Pro2 + "\x32\x7E";
  EXPECT_EQ(Answer(FF + everything + "Page" + Pro1 + "\x7B"), "");
  EXPECT_EQ(identifications, 1);
  EXPECT_FALSE(Screen.scrollMode);
  EXPECT_FALSE(Modules.extendedKeyboard);
  EXPECT_FALSE(Modules.lowercase);
  EXPECT_EQ(RowText(1, 0, 4), "Page");
  Terminal = TerminalMinitel1B;
}

}  // namespace
