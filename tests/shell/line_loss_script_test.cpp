// SPDX-License-Identifier: GPL-3.0-or-later
// No byte lost on an exec: line through the whole program: what a command
// sends after a silence reaches the capture whole on the real clock, and
// what the program sends just before it ends reaches the command.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/fixture_pages.h"
#include "support/run_program.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const std::string Envoi = "\x13\x41";  // Enter with the shipped key strings
const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

class LineLossScriptTest : public ::testing::Test {
 protected:
  // 8 data bits without parity: every byte arrives as it is.
  void SetUp() override { WriteConfig(dir, {{CfgSpeed, "9600"}, {CfgParity, "N"}, {CfgDataBits, "8"}}); }
  std::string Read(const std::string& name) const { return ReadWholeFile(dir.file(name)); }
  // The index of the first byte where got and want part, or -1.
  static long FirstDifference(const std::string& got, const std::string& want) {
    size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    return i == got.size() && i == want.size() ? -1 : static_cast<long>(i);
  }

  TempDir dir{false};
};

// The service is silent between its pages, so the program goes idle each
// time and the next page starts after a real sleep: every byte of every page
// is captured in order, as the trace saw it arrive. The last page, whose
// last bytes are its text, is waited for.
TEST_F(LineLossScriptTest, PagesAfterSilencesOnTheRealClockAreCapturedWhole) {
  std::string pages, stream;
  for (const DemoPage page : {PagePresentation, PageGuide, PageFarewell}) {
    const std::string name = "page" + std::to_string(page);
    WriteWholeFile(dir.file(name), DemoPageBytes(page));
    pages += "cat " + name + "; sleep 0.4; ";
    stream += DemoPageBytes(page);
  }
  WriteWholeFile(dir.file("last.vdt"), DemoPageBytes(PageFarewell));
  ProgramRun render = RunProgram(dir.path(), KORVANE_RENDER, {"--format", "txt", "-o", "last.txt", "last.vdt"}, 60);
  ASSERT_EQ(render.exitCode, 0) << render.err;
  WriteWholeFile(dir.file("service.sh"), OnceCaptureStarts(pages) + "\n");
  WriteWholeFile(dir.file(".keys"), PastStartup + "{Esc}BEcap.vdt{Enter}{Esc}" + Expect("page last.txt") + "{Esc}P");
  ProgramRun run = RunProgram(dir.path(), KORVANE_BINARY,
                              {"--video", "headless", "--clock", "real", "--keys", ".keys", "--com2",
                               "exec:sh service.sh", "--trace", "trace.txt"},
                              2 * WaitLimitMs / 1000);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
  std::string received;
  for (const TraceRun& r : ReadTrace(dir.file("trace.txt")))
    if (!r.sent) received += r.bytes;
  ASSERT_EQ(FirstDifference(received, stream), -1) << "the line itself, " << received.size() << " bytes";
  const std::string captured = Read("CAP.VDT");
  EXPECT_EQ(FirstDifference(captured, stream), -1) << captured.size() << " of " << stream.size() << " captured";
}

// Typed just before the end, on the virtual clock: the program may be gone
// before the command reads, yet the command gets every byte and the end of
// its input.
TEST_F(LineLossScriptTest, WhatIsSentJustBeforeTheEndReachesTheCommand) {
  struct Case {
    const char* command;
    const char* keys;
  } cases[] = {
      {"cat > got.bin", "bonjour{Enter}{Esc}P"},
      // Not reading yet when the program ends.
      {"sleep 0.1; cat > got.bin", "salut{Enter}{Esc}P"},
      // A command that answers on and on still gets its input.
      {"tee got.bin; yes Korvane", "au revoir{Enter}{Esc}P"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(dir.file("got.bin"));
    ProgramRun run = RunKorvane(dir.path(), PastStartup + c.keys, {"--com2", std::string("exec:") + c.command});
    ASSERT_EQ(run.exitCode, 0) << c.command << run.err;
    EXPECT_EQ(run.out, Farewell);
    const std::string keys = c.keys;
    const std::string typed = keys.substr(0, keys.find('{')) + Envoi;
    EXPECT_EQ(Read("got.bin"), typed) << c.command;
  }
}

}  // namespace
