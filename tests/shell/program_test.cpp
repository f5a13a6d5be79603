// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program, headless on the virtual clock, driven by key scripts.
#include <gtest/gtest.h>

#include "shell/line_trace.h"
#include "support/dump_text.h"
#include "support/run_program.h"

namespace {

const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

TEST(Program, EndsWithTheFarewellFromTheMainMenu) {
  TempDir dir(false);
  ProgramRun run = RunKorvane(dir.path(), "{Enter}{Enter}{Esc}P");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
}

// The build folder's program in an empty folder of its own has the shipped
// files, as the installed one has: the settings with their Minitel keys
// (Enter is ENVOI), which entry N writes into the folder as they are.
TEST(Program, TheBuildsProgramInAnEmptyFolderHasTheShippedFiles) {
  TempDir dir(false);
  // After N the menu comes back, and P leaves.
  ProgramRun run =
      RunKorvane(dir.path(), "{Enter}{Enter}{Enter}{Esc}NP", {"--com2", "exec:cat >/dev/null", "--trace", "t.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SentBytes(ReadTrace(dir.file("t.txt"))), "\x13\x41") << "ENVOI";
  EXPECT_EQ(ReadWholeFile(dir.file("KORVANE.CFG")), ReadWholeFile(std::string(KORVANE_SOURCE_DIR) + "/data/KORVANE.CFG"));
}

TEST(Program, TheHangUpAtTheEndReachesTheLineWhole) {
  TempDir dir(false);
  std::filesystem::copy_file(std::string(KORVANE_SOURCE_DIR) + "/data/M1B.MOD", dir.file("M1B.MOD"));
  ProgramRun run = RunKorvane(dir.path(), "{Enter}{Enter}{Esc}P", {"--trace", "t.txt"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string trace = ReadWholeFile(dir.file("t.txt"));
  ASSERT_GE(trace.size(), 11u);
  EXPECT_EQ(trace.substr(trace.size() - 11), "> 1B 39 67\n") << trace;
}

TEST(Program, AScriptThatEndsWhileTheProgramWaitsEndsWithCodeThree) {
  TempDir dir(false);
  ProgramRun run = RunKorvane(dir.path(), "{Enter}{Enter}", {"--snapshot", "end.png", "--screen-dump", "end.json"});
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(std::filesystem::exists(dir.file("end.png")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("end.json")));
}

TEST(Program, BadCommandLinesEndWithCodeTwoAndAMessage) {
  TempDir dir(false);
  struct Case {
    std::vector<std::string> options;
    std::string keys;
    const char* named;
  } cases[] = {
      {{"--bogus", "1"}, "", "--bogus"},
      {{"--look", "sepia"}, "", "sepia"},
      {{"--scale", "0"}, "", "--scale"},
      {{"--scale", "2.5"}, "", "2.5"},
      {{"--keys", "missing.txt"}, "", "missing.txt"},
      {{}, "{NoSuchKey}", "NoSuchKey"},
  };
  for (const Case& c : cases) {
    ProgramRun run = RunKorvane(dir.path(), c.keys, c.options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST(Program, AWindowWithoutADisplayIsRefusedClearly) {
  TempDir dir(false);
  ProgramRun run = RunProgram(
      dir.path(), "env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER", KORVANE_BINARY, "--video", "window"},
      20);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("window"), std::string::npos) << run.err;
}

// korvane FILE: the pages of a file named on the command line, from any
// folder, in consultation's viewer instead of the start-up pages; Esc leaves
// it for emulation with the page on screen.
TEST(Program, AFileNamedOnTheCommandLineOpensInThePageViewer) {
  TempDir dir(false), elsewhere(false);
  const std::string pages = elsewhere.file("two pages.vdt");
  WriteWholeFile(pages, "\x0C\x1F\x41\x41Premiere page\x0C\x1F\x41\x41Seconde page");
  ProgramRun run = RunKorvane(dir.path(), "{idle}{dump first.json}A{idle}{dump second.json}{Esc}P", {pages});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The first page is under the viewer's menu; the last one ends the viewer.
  EXPECT_EQ(DumpRows(dir.file("first.json"))[1], "Premiere page");
  EXPECT_NE(DumpDisplay(dir.file("first.json"))[3].find("Page Suivante"), std::string::npos);
  EXPECT_EQ(DumpRows(dir.file("second.json"))[1], "Seconde page");
  EXPECT_EQ(DumpDisplay(dir.file("second.json"))[3].find("Page Suivante"), std::string::npos);

  run = RunKorvane(dir.path(), "{idle}{Esc}{idle}{dump left.json}{Esc}P", {pages});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> shown = DumpDisplay(dir.file("left.json"));
  EXPECT_EQ(shown[3].find("Page Suivante"), std::string::npos) << "still in the viewer";
  EXPECT_NE(shown[0].find("Emulation"), std::string::npos) << shown[0];
  EXPECT_EQ(DumpRows(dir.file("left.json"))[1], "Premiere page");

  for (const std::string& bad : {elsewhere.file("missing.vdt"), elsewhere.path()}) {
    run = RunKorvane(dir.path(), "", {bad});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("cannot read the file " + bad), std::string::npos) << run.err;
  }
}

}  // namespace
