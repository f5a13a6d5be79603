// SPDX-License-Identifier: GPL-3.0-or-later
// The settings menus through the whole program, headless on the virtual
// clock, checked through what the screen shows (the dump's "display").
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <thread>
#include <sstream>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/dump_text.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";

bool Shows(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// The width of a UTF-8 row in characters.
size_t Characters(const std::string& row) {
  return size_t(std::count_if(row.begin(), row.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST(DisplayDump, TheMainMenuShowsWhileItIsOpenInEveryKind) {
  const struct {
    const char* kind;
    const char* columns;
  } cases[] = {{"1", "40"}, {"2", "40"}, {"3", "40"}, {"4", "40"}, {"2", "80"}, {"3", "80"}, {"4", "80"}};
  for (const auto& c : cases) {
    TempDir dir(false);
    WriteConfig(dir, {{CfgDisplayKind, c.kind}, {CfgColumns, c.columns}});
    ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}{dump menu.json}{Esc}{dump page.json}");
    ASSERT_EQ(run.exitCode, 3) << run.err;
    const std::vector<std::string> menu = DumpDisplay(dir.file("menu.json"));
    const std::string label = std::string("kind ") + c.kind + ", " + c.columns + " columns";
    ASSERT_EQ(menu.size(), 25u) << label;
    for (const std::string& row : menu) EXPECT_EQ(Characters(row), size_t(std::stoi(c.columns))) << label;
    EXPECT_TRUE(Shows(menu, "E Configure port et modem")) << label;
    EXPECT_TRUE(Shows(menu, "P Retour au Dos")) << label;
    // The page model never holds the menu.
    EXPECT_FALSE(Shows(DumpRows(dir.file("menu.json")), "Configure")) << label;
    EXPECT_FALSE(Shows(DumpDisplay(dir.file("page.json")), "Configure port")) << label;
  }
}

// The lines of KORVANE.CFG, without their CR.
std::vector<std::string> ConfigLines(const TempDir& dir) {
  std::istringstream saved(ReadWholeFile(dir.file("KORVANE.CFG")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(saved, line);) lines.push_back(line.substr(0, line.find('\r')));
  return lines;
}

// Entry F: each choice cycles its value in the menu's text; N then saves what
// the menu left in the configuration.
TEST(EmulationSettings, ChoicesCycleAndReachTheConfiguration) {
  const struct {
    const char* columns;  // in the configuration file
    const char* keys;     // typed in the menu
    const char* shown;    // an entry text while the menu is open
    const char* kind;     // then saved
    const char* savedColumns;
    const char* complete;
  } cases[] = {
      {"40", "A", "A Ecran (TEXTE)", "3", "40", "0"},
      {"40", "AAAA", "A Ecran (EGA)", "2", "40", "0"},  // four steps come back
      {"40", "AAA", "A Ecran (CGA)", "1", "40", "0"},
      {"40", "AAAAA", "A Ecran (TEXTE)", "3", "40", "0"},
      {"40", "B", "B Colonnes (80)", "2", "80", "0"},
      {"80", "BB", "B Colonnes (80)", "2", "80", "0"},
      {"55", "B", "", "2", "40", "0"},  // a hand-edited width, which the display cannot show
      {"40", "C", "C Emulation complète", "2", "40", "1"},
      {"40", "", "B Colonnes (40)", "2", "40", "0"},
  };
  for (const auto& c : cases) {
    TempDir dir(false);
    WriteConfig(dir, {{CfgColumns, c.columns}});
    ProgramRun run =
        RunKorvane(dir.path(), PastStartup + "{Esc}F" + c.keys + "{dump f.json}{Esc}N{Esc}{dump page.json}");
    ASSERT_EQ(run.exitCode, 3) << run.err;
    const std::string label = std::string(c.columns) + " then " + c.keys;
    if (*c.shown) {
      EXPECT_TRUE(Shows(DumpDisplay(dir.file("f.json")), c.shown)) << label;
    }
    const std::vector<std::string> lines = ConfigLines(dir);
    ASSERT_GE(lines.size(), 26u) << label;
    EXPECT_EQ(lines[CfgDisplayKind - 1], c.kind) << label;
    EXPECT_EQ(lines[CfgColumns - 1], c.savedColumns) << label;
    EXPECT_EQ(lines[CfgCompleteEmulation - 1], c.complete) << label;
    // Back in emulation the screen has the new width.
    const std::vector<std::string> page = DumpDisplay(dir.file("page.json"));
    ASSERT_EQ(page.size(), 25u) << label;
    EXPECT_EQ(Characters(page[1]), size_t(std::stoi(c.savedColumns))) << label;
  }
}

// The display keeps its mode while the menu is open: the menu's frame is
// drawn in 40 columns even after B.
TEST(EmulationSettings, TheNewModeComesWhenTheMenuIsLeft) {
  TempDir dir(false);
  WriteConfig(dir);
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}FB{dump open.json}{Esc}{dump left.json}");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::vector<std::string> open = DumpDisplay(dir.file("open.json")), left = DumpDisplay(dir.file("left.json"));
  ASSERT_EQ(open.size(), 25u);
  ASSERT_EQ(left.size(), 25u);
  EXPECT_EQ(Characters(open[12]), 40u);
  EXPECT_NE(open[12].find("B Colonnes (80)"), std::string::npos);
  EXPECT_EQ(Characters(left[12]), 80u);
  // The main menu comes back, beside the page.
  for (const std::string& row : left) EXPECT_EQ(row.substr(0, 40).find("Configure"), std::string::npos);
  EXPECT_TRUE(Shows(left, "F Configure l'émulation"));
}

// With 80 columns the menus draw in the right half while the page keeps
// arriving in the left half.
TEST(EmulationSettings, EightyColumnsLetThePageArriveBesideTheMenus) {
  TempDir dir(false);
  WriteConfig(dir);
  // About 6 s of page at 1200 bit/s, its last row last.
  std::string page = "\x0C";
  for (int row = 1; row <= 22; ++row) page += "\x1F" + std::string(1, char(0x40 + row)) + "\x41" "Ligne " + std::to_string(row) + std::string(20, '.');
  page += "\x1F\x57\x41" "FIN DE PAGE";
  WriteWholeFile(dir.file("page.vdt"), page);
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}FB{Esc}{dump early.json}{wait 10000}{dump late.json}",
                              {"--com2", "file:page.vdt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::vector<std::string> early = DumpDisplay(dir.file("early.json")), late = DumpDisplay(dir.file("late.json"));
  ASSERT_EQ(late.size(), 25u);
  EXPECT_FALSE(Shows(early, "FIN DE PAGE"));
  EXPECT_EQ(late[23].substr(0, 11), "FIN DE PAGE");
  EXPECT_EQ(late[1].substr(0, 7), "Ligne 1");
  for (const std::string& row : late) EXPECT_EQ(row.substr(0, 40).find("Configure"), std::string::npos) << row;
  EXPECT_TRUE(Shows(late, "E Configure port et modem"));
  EXPECT_TRUE(Shows(late, "P Retour au Dos"));
}

// Entry E: cycles and forms, with N saving what they changed. Lines of the
// file: 1 port, 2 speed, 3 parity, 4 stop bits, 5 data bits, 7 and 8 the
// buffers, 9 to 12 the base addresses, 14 the delay, 15 to 17 the timings,
// 18 to 21 the IRQs, 22 and 23 the sharing of lines 3 and 4.
struct PortCase {
  std::string keys;  // typed in the menu
  std::map<int, std::string> saved;
  const char* shown;  // in the menu afterwards
};

void ExpectPortSettings(const std::vector<PortCase>& cases) {
  for (const PortCase& c : cases) {
    TempDir dir(false);
    WriteConfig(dir);
    ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}E" + c.keys + "{dump e.json}{Esc}N{Esc}", {"--com2", "none"});
    ASSERT_EQ(run.exitCode, 3) << c.keys << run.err;
    EXPECT_TRUE(Shows(DumpDisplay(dir.file("e.json")), c.shown)) << c.keys;
    const std::vector<std::string> lines = ConfigLines(dir);
    ASSERT_GE(lines.size(), 23u) << c.keys;
    for (const auto& [line, value] : c.saved) EXPECT_EQ(lines[size_t(line - 1)], value) << c.keys << " line " << line;
  }
}

TEST(PortSettings, CyclesMoveTheirSettingOnly) {
  ExpectPortSettings({
      {"C", {{18, "4"}, {19, "3"}}, "C IRQ No (3)"},  // port 2: nothing changes
      {"BC", {{1, "3"}, {20, "4"}}, "C IRQ No (4)"},
      {"BCC", {{1, "3"}, {20, "3"}}, "C IRQ No (3)"},
      {"D", {{22, "1"}, {23, "0"}}, "D IRQ partagée"},  // port 2's line 3, which port 4 shares
      {"DD", {{22, "0"}}, "D IRQ non partagée"},
      {"BBBB", {{1, "2"}}, "B Port (Com2)"},
      {"EEE", {{2, "9600"}}, "E Débit (9600Bds)"},
      {"EEEE", {{2, "75"}}, "E Débit (75Bds)"},
      {"EEEEE", {{2, "300"}}, "E Débit (300Bds)"},
      {"FFF", {{3, "E"}}, "F Parité (Even)"},
      {"FF", {{3, "N"}}, "F Parité (None)"},
      {"GG", {{4, "1"}}, "G Bit de stop (1)"},
      {"H", {{5, "8"}}, "H Nombre bits (8)"},
      {"HH", {{5, "5"}}, "H Nombre bits (5)"},
      {"IIII", {{7, "1024"}, {8, "1024"}}, "I Sortie (1 Ko)"},
      {"JJJ", {{7, "1024"}, {8, "8192"}}, "J Entrée (8 Ko)"},
  });
}

const std::string Clear = "{Del}{Del}{Del}{Del}{Del}";

TEST(PortSettings, TheAddressAndDelayFormsTakeWhatIsTyped) {
  ExpectPortSettings({
      {"K" + Clear + "2e8{Enter}", {{10, "744"}, {9, "1016"}}, "K Adresse(2E8)"},
      {"K" + Clear + "zz{Enter}", {{10, "0"}}, "K Adresse(000)"},
      {"K" + Clear + "{Enter}", {{10, "760"}}, "K Adresse(2F8)"},  // empty: unchanged
      {"K" + Clear + "3e8{Esc}", {{10, "760"}}, "K Adresse(2F8)"},
      {"L" + Clear + "1500{Enter}", {{14, "999"}}, "L Delai (999)"},
      {"L" + Clear + "-5{Enter}", {{14, "999"}}, "L Delai (999)"},
      {"L" + Clear + "99999{Enter}", {{14, "999"}}, "L Delai (999)"},
      {"L" + Clear + "65541{Enter}", {{14, "999"}}, "L Delai (999)"},
      {"L" + Clear + "{Enter}", {{14, "0"}}, "L Delai (0)"},
      {"L" + Clear + "12ab{Enter}", {{14, "0"}}, "L Delai (0)"},
      {"L" + Clear + "42{Esc}", {{14, "150"}}, "L Delai (150)"},
  });
}

TEST(PortSettings, TheTimingFormsChangeTheirTimingOnly) {
  ExpectPortSettings({
      {"M" + Clear + "{Enter}", {{15, "100"}, {16, "0"}}, "M Tcnx (100)"},
      {"M" + Clear + "80{Enter}", {{15, "80"}, {16, "0"}}, "M Tcnx (80)"},
      {"N" + Clear + "99999{Enter}", {{16, "65535"}}, "N Tdcx (65535)"},
      {"O" + Clear + "-5{Enter}", {{17, "0"}}, "O Tatt (0)"},
      {"O" + Clear + "x{Enter}", {{17, "0"}}, "O Tatt (0)"},
      {"O" + std::string(200, '9') + "{Enter}", {{17, "65535"}}, "O Tatt (65535)"},
  });
}

// A hand-edited port number has no IRQ or address to show or change; B
// brings it back to COM1.
TEST(PortSettings, APortOutOfRangeIsShownAndCycledBackToComOne) {
  TempDir dir(false);
  WriteConfig(dir, {{1, "7"}});
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}ECDK{dump odd.json}B{dump one.json}{Esc}N{Esc}");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::vector<std::string> odd = DumpDisplay(dir.file("odd.json")), one = DumpDisplay(dir.file("one.json"));
  EXPECT_TRUE(Shows(odd, "B Port (Com7)"));
  EXPECT_TRUE(Shows(odd, "C IRQ No (?)"));
  EXPECT_TRUE(Shows(odd, "K Adresse(\?\?\?)"));
  EXPECT_TRUE(Shows(one, "B Port (Com1)"));
  EXPECT_TRUE(Shows(one, "K Adresse(3F8)"));
  EXPECT_EQ(ConfigLines(dir).at(0), "1");
}

// Leaving the menu, even unchanged, closes the port and runs "Initialise"
// again: the Minitel's disconnect sequence goes out a second time.
TEST(PortSettings, LeavingRunsTheModemInitialisationAgain) {
  TempDir dir(false);
  WriteConfig(dir);
  std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/data/M1B.MOD", dir.file("M1B.MOD"));
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}E{Esc}{Esc}", {"--com2", "none", "--trace", "t.txt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::string sent = SentBytes(ReadTrace(dir.file("t.txt")));
  size_t count = 0;
  for (size_t at = sent.find("\x1B\x39\x67"); at != std::string::npos; at = sent.find("\x1B\x39\x67", at + 1)) ++count;
  EXPECT_EQ(count, 2u);
}

// Entry E cycled to 9600 bit/s: a character (start, 7 data bits, parity,
// stop) takes 10 / 9600 s, where it took 10 / 1200 s before. Keys typed now
// and then split the received bytes into runs of the trace, and each run's
// length against the time to the next tells the time per character.
TEST(PortSettings, TheNewSpeedTimesTheLine) {
  TempDir dir(false);
  WriteConfig(dir);
  WriteWholeFile(dir.file("page.vdt"), std::string(6000, 'x'));
  std::string keys = PastStartup + "{wait 600}a{wait 600}b{Esc}E" "EEE{Esc}{Esc}";
  for (int i = 0; i < 4; ++i) keys += "{wait 300}c";
  std::vector<TraceRun> trace;
  {
    ProgramRun run = RunKorvane(dir.path(), keys, {"--com2", "file:page.vdt", "--trace", "t.txt"});
    ASSERT_EQ(run.exitCode, 3) << run.err;
    trace = ReadTrace(dir.file("t.txt"));
  }
  // Per received run followed by a sent one and another received run.
  std::vector<double> perCharacter;
  for (size_t i = 0; i + 2 < trace.size(); ++i)
    if (!trace[i].sent && trace[i + 1].sent && !trace[i + 2].sent && trace[i].bytes.size() > 50)
      perCharacter.push_back(double(trace[i + 2].ms - trace[i].ms) / double(trace[i].bytes.size()));
  ASSERT_GE(perCharacter.size(), 3u);
  EXPECT_NEAR(perCharacter.front(), 8.33, 0.1);
  EXPECT_NEAR(perCharacter.back(), 1.04, 0.02);
  EXPECT_NEAR(perCharacter[perCharacter.size() - 2], 1.04, 0.02);
}

// Entry A: the modem file chosen in the browser is the one the link
// initialises with when the menu is left.
TEST(PortSettings, TheModemFileIsPickedThroughTheBrowser) {
  const struct {
    const char* keys;
    const char* saved;
    size_t disconnects;
  } cases[] = {
      {"A{Enter}{dump browser.json}{Enter}", "C:\\M1B.MOD", 1},  // the box's *.MOD, then the one file listed
      {"A{Esc}", "AUTRE.MOD", 0},
      {"A{Enter}{Esc}{Esc}", "AUTRE.MOD", 0},  // Esc in the browser, then in the box
  };
  for (const auto& c : cases) {
    TempDir dir(false);
    WriteConfig(dir, {{13, "AUTRE.MOD"}});
    std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/data/M1B.MOD", dir.file("M1B.MOD"));
    WriteWholeFile(dir.file("notes.txt"), "pas un fichier modem");
    ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}E" + c.keys + "{Esc}N{Esc}",
                                {"--com2", "none", "--trace", "t.txt"});
    ASSERT_EQ(run.exitCode, 3) << c.keys << run.err;
    const std::vector<std::string> lines = ConfigLines(dir);
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[12], c.saved) << c.keys;
    const std::string sent = SentBytes(ReadTrace(dir.file("t.txt")));
    EXPECT_EQ(sent.find("\x1B\x39\x67") != std::string::npos, c.disconnects > 0) << c.keys;
    if (std::filesystem::exists(dir.file("browser.json"))) {
      const std::vector<std::string> browser = DumpDisplay(dir.file("browser.json"));
      EXPECT_TRUE(Shows(browser, " M1B     .MOD"));
      EXPECT_FALSE(Shows(browser, "notes"));
    }
  }
}

// A pseudo-terminal keeps 8 data bits without parity on many kernels: the
// program says so once, however often the port opens, and the line goes on,
// received bytes cut to the 7 data bits the program asked for.
TEST(PortSettings, ARefusedFramingIsToldOnceAndTheLineGoesOn) {
  const struct {
    std::map<int, std::string> config;
    bool refused;
  } cases[] = {
      {{NoModemFile}, true},  // shipped: 7 data bits, even parity
      {{NoModemFile, {CfgParity, "N"}, {CfgDataBits, "8"}}, false},
  };
  for (const auto& c : cases) {
    PtyPair pair;
    termios probe{};
    {
      // What this kernel's pseudo-terminals do with 7 bits and parity.
      const int fd = open(pair.slave.c_str(), O_RDWR | O_NOCTTY);
      ASSERT_GE(fd, 0);
      tcgetattr(fd, &probe);
      probe.c_cflag = (probe.c_cflag & ~tcflag_t(CSIZE)) | CS7 | PARENB;
      tcsetattr(fd, TCSANOW, &probe);
      tcgetattr(fd, &probe);
      close(fd);
    }
    const bool kernelRefuses = (probe.c_cflag & CSIZE) != CS7 || !(probe.c_cflag & PARENB);
    TempDir dir(false);
    WriteConfig(dir, c.config);
    std::thread peer([&] {
      ReadUntil(pair.master, "x");
      WriteAll(pair.master, c.refused ? "\x0C" "P\xE1" "rite" : "\x0C" "Parite");  // even parity in bit 7
    });
    ProgramRun run = RunKorvane(dir.path(),
                                PastStartup + "{Esc}E{Esc}{Esc}x" + Expect("row 1 Parite") + "{dump page.json}",
                                {"--com2", "serial:" + pair.slave});
    peer.join();
    ASSERT_EQ(run.exitCode, 3) << run.err;
    size_t notices = 0;
    for (size_t at = run.err.find("refused"); at != std::string::npos; at = run.err.find("refused", at + 1)) ++notices;
    EXPECT_EQ(notices, c.refused && kernelRefuses ? 1u : 0u) << run.err;
    if (notices) {
      EXPECT_NE(run.err.find("7 data bits, even parity"), std::string::npos) << run.err;
    }
    EXPECT_EQ(DumpRows(dir.file("page.json")).at(1).substr(0, 6), "Parite");
  }
}

// Entry B moves the link to what is plugged into the new port.
TEST(PortSettings, AnotherPortReachesItsOwnEndpoint) {
  TempDir dir(false);
  WriteConfig(dir);
  WriteWholeFile(dir.file("one.vdt"), "\x0C" "Page du port un");
  WriteWholeFile(dir.file("two.vdt"), "\x0C" "Page du port deux");
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{idle}{dump two.json}{Esc}EBBB{Esc}{Esc}{idle}{dump one.json}",
                              {"--com1", "file:one.vdt", "--com2", "file:two.vdt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(DumpRows(dir.file("two.json")).at(1), "Page du port deux");
  EXPECT_EQ(DumpRows(dir.file("one.json")).at(1), "Page du port un");
}

}  // namespace
