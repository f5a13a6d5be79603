// SPDX-License-Identifier: GPL-3.0-or-later
// Main-menu entry L through the whole program: the information page, and
// the command interpreter on its own terminal drawn in the text console.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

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

class UtilitiesScript : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteConfig(dir);
    CopyShipped(dir, "M1B.MOD");
    setenv("COMSPEC", "/bin/sh", 1);
  }
  void TearDown() override { unsetenv("COMSPEC"); }
  std::vector<std::string> Shown(const char* dump) { return DumpDisplay(dir.file(dump)); }
  TempDir dir{false};
};

TEST_F(UtilitiesScript, TheInformationPageShowsTheDefaults) {
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}LA{dump info.json}{Esc}");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::vector<std::string> info = Shown("info.json");
  for (const char* row : {" Ecran actuel : EGA en 40 colonnes", " Port COM2 d'adresse 2F8 et d'IRQ3.",
                          " Buffer entrée 1Ko sortie 1Ko.", " Modem: M1B.MOD", " Port 1200 E 7 1",
                          " Pas d'attente entre les caractères.", " Emulation rapide.",
                          " Pas de récupération d'adresse.", " Pas d'horloge active.", " Pas de sauvegarde.",
                          " Taille page 0 Oct."})
    EXPECT_TRUE(Shows(info, row)) << row;
}

TEST_F(UtilitiesScript, ACommandShowsItsOutputThenTheLineIsOpenAgain) {
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}LBecho bonjour;read x{Enter}" + Expect("row 0 bonjour") +
                                              "{dump run.json}{Enter}" + Expect("P Retour au Dos") + "{Esc}a{wait 500}",
                              {"--trace", "trace.txt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::vector<std::string> shown = Shown("run.json");
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_EQ(shown[0].substr(0, 7), "bonjour");
  EXPECT_EQ(shown[0].size(), 80u);
  std::string sent = SentBytes(ReadTrace(dir.file("trace.txt")));
  EXPECT_EQ(sent.back(), 'a');  // typed in emulation after the command: the line took it
}

// The shell's prompt is waited for before typing (typed earlier, the line
// would be echoed before it), and its output is not in the line typed.
TEST_F(UtilitiesScript, AnInteractiveShellIsTypedIntoAndLeftWithExit) {
  setenv("PS1", "shell> ", 1);
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{Esc}LB{Enter}" + Expect("shell>") + "echo sa''lut{Enter}" +
                                              Expect("salut") + "{dump shell.json}exit{Enter}" +
                                              Expect("P Retour au Dos") + "{dump menu.json}");
  unsetenv("PS1");
  ASSERT_EQ(run.exitCode, 3) << run.err;
  std::vector<std::string> shell = Shown("shell.json");
  ASSERT_EQ(shell.size(), 25u);
  EXPECT_EQ(shell[0].substr(0, 39), "Entrez 'EXIT' pour revenir à  Korvane.");
  EXPECT_TRUE(std::count(shell.begin(), shell.end(), "salut" + std::string(75, ' ')) == 1);
  EXPECT_TRUE(Shows(Shown("menu.json"), "P Retour au Dos"));
}

}  // namespace
