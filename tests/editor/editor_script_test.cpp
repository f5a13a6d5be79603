// SPDX-License-Identifier: GPL-3.0-or-later
// The page editor through the whole program, headless on the virtual clock:
// a page built from keys, saved, and played by korvane-render; the editor's
// menus and panels as the screen shows them.
#include <gtest/gtest.h>

#include "shell/line_trace.h"
#include "support/dump_text.h"
#include "support/run_program.h"

namespace {

const std::string IntoEditor = "{Enter}{Enter}{Esc}M";

class EditorScriptTest : public ::testing::Test {
 protected:
  ProgramRun Run(const std::string& keys) { return RunKorvane(dir.path(), keys); }
  std::vector<std::string> Display(const std::string& dump) {
    std::string json = ReadWholeFile(dir.file(dump));
    size_t at = json.find("\"display\": [");
    return at == std::string::npos ? std::vector<std::string>{} : TextRows("\"text\": [" + json.substr(at + 12));
  }
  // One cell of korvane-render's JSON: the text of its fields.
  static std::string Cell(const std::string& json, int row, int column) {
    size_t at = json.find("\"rows\": [") + 8;
    for (int r = 0; r <= row; ++r) at = json.find('[', at + 1);
    for (int c = 0; c <= column; ++c) at = json.find('{', at + 1);
    return json.substr(at, json.find('}', at) - at + 1);
  }

  TempDir dir{false};
};

TEST_F(EditorScriptTest, APageBuiltFromKeysIsSavedAndPlayed) {
  const std::string keys = IntoEditor +
                           "{F3}BTitre{Enter}{Enter}"                 // red text on row 1
                           "{F5}D{F3}DGros{F5}G{Enter}{Enter}"         // yellow, double size, on row 3
                           "{F2}{F7}+{F8}{F1}{F2}+{Esc}"               // two mosaics on row 5
                           "{Home}{F7}{Enter}{Right}{Right}{Right}{Right}{Enter}"
                           "{Down}{Down}{Down}{Down}{Down}{Down}{Left}{Left}{Left}{Left}{Enter}"  // row 1 copied to row 7
                           "{Esc}Bpage.vdt{Enter}{idle}{dump editor.json}";
  ProgramRun run = Run(keys);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::vector<std::string> shown = Display("editor.json");
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_EQ(shown[1].substr(0, 5), "Titre");
  EXPECT_EQ(shown[7].substr(0, 5), "Titre");

  ProgramRun render = RunProgram(dir.path(), KORVANE_RENDER, {"--format", "json", "-o", "page.json", "PAGE.VDT"}, 60);
  ASSERT_EQ(render.exitCode, 0) << render.err;
  const std::string page = ReadWholeFile(dir.file("page.json"));
  const struct {
    int row, column;
    const char* fields;
  } cells[] = {
      {1, 0, R"("ch": 84, "fg": 1, "bg": 0, "size": 0, "mosaic": false)"},
      {1, 4, R"("ch": 101, "fg": 1)"},
      {3, 0, R"("ch": 71, "fg": 3, "bg": 0, "size": 67, "mosaic": false)"},
      {2, 0, R"("ch": 71, "fg": 3, "bg": 0, "size": 3, "mosaic": false)"},
      {3, 6, R"("ch": 115, "fg": 3, "bg": 0, "size": 67)"},
      {5, 0, R"("ch": 127, "fg": 7, "bg": 0, "size": 0, "mosaic": true)"},
      {5, 1, R"("ch": 35, "fg": 7, "bg": 0, "size": 0, "mosaic": true)"},
      {7, 0, R"("ch": 84, "fg": 1, "bg": 0, "size": 0, "mosaic": false)"},
      {7, 5, R"("ch": 0)"},
  };
  for (const auto& c : cells)
    EXPECT_NE(Cell(page, c.row, c.column).find(c.fields), std::string::npos)
        << "row " << c.row << " column " << c.column << ": " << Cell(page, c.row, c.column);
}

// "Envoyer la page au minitel" sends the stream that saving writes; back in
// the main menu the terminal's cursor is at the page's start. A direct line
// carries no modem command to mix with it.
TEST_F(EditorScriptTest, ThePageIsSentOnTheLineAndTheMenuComesBack) {
  ProgramRun run =
      RunKorvane(dir.path(), IntoEditor + "AB{Esc}D{idle}", {"--com2", "exec:cat >/dev/null", "--trace", "trace.txt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(SentBytes(ReadTrace(dir.file("trace.txt"))), "\x0C\x0B\x1F\x41\x41" "AB");
  run = Run(IntoEditor + "AB{Esc}F{idle}{dump menu.json}");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_NE(ReadWholeFile(dir.file("menu.json")).find(R"("cursor": {"col": 1, "row": 1})"), std::string::npos);
  std::vector<std::string> shown = Display("menu.json");
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_NE(shown[17].find("M Edition de page"), std::string::npos);
}

TEST_F(EditorScriptTest, MenusAndPanelsAsTheScreenShowsThem) {
  const struct {
    const char* name;
    std::string keys;
    int row;
    std::string text;
  } screens[] = {
      {"colours", "{F3}", 2, " ║-Caractères-║"},
      {"colours", "{F3}", 11, " ║ Blanc      ║"},
      {"backgrounds", "{F4}", 2, "               ║-  Fonds  - ║"},
      {"attributes", "{F5}", 10, "                          ║RAZ attrbts ║"},
      {"files", "{Esc}", 11, " ║ - Fichiers -              ║"},
      {"files", "{Esc}", 18, " ║Retour à Korvane           ║"},
      {"window functions", "{F6}", 5, "║Peindre les caractères║"},
      {"mosaic panel", "{F2}", 20, "╔══╗"},
      {"mosaic panel", "{F2}", 24, "╚══╝"},
      {"mosaic panel, moved", "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"
                              "{Down}{Down}{Down}{Down}{Down}{F2}",
       1, "╔══╗"},
      {"help", "{Esc}E", 2, "║F2 Pavé graph, util. touches F1 à 6"},
      {"help", "{Esc}E", 23, "║Veuillez taper <ESC> svp..."},
      {"window", "{F8}{Right}{Down}{Enter}{Right}{Right}{Down}{Enter}", 1, "╔═══╗"},
      {"window", "{F8}{Right}{Down}{Enter}{Right}{Right}{Down}{Enter}", 4, "╚═══╝"},
      {"block corner", "{F7}{Enter}", 0, "Bloc: Coin Bas droit Esc annule"},
      {"window cancelled", "{F8}{Esc}", 0, "Fenêtre étendue à l'écran"},
      {"position", "{Right}{Down}{Down}", 0, "   2   3"},
  };
  // Each screen is taken in a run of its own keys from the main menu.
  for (size_t i = 0; i < std::size(screens); ++i) {
    const auto& s = screens[i];
    ProgramRun run = Run(IntoEditor + s.keys + "{idle}{dump screen.json}{snap screen.png}");
    ASSERT_EQ(run.exitCode, 3) << s.name << run.err;
    std::vector<std::string> shown = Display("screen.json");
    ASSERT_EQ(shown.size(), 25u) << s.name;
    EXPECT_EQ(shown[s.row].substr(0, s.text.size()), s.text) << s.name << ", row " << s.row;
    EXPECT_GT(ReadWholeFile(dir.file("screen.png")).size(), 100u) << s.name;
  }
}

}  // namespace
