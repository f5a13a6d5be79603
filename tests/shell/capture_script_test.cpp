// SPDX-License-Identifier: GPL-3.0-or-later
// Capture, consultation and printing through the whole program, headless on
// the virtual clock: files written byte for byte, pages shown again, what
// reaches the printer and the print-screen copies.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/dos/code_page.h"
#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/corpus.h"
#include "support/fixture_pages.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

// The pages of a file as consultation delimits them.
std::vector<std::string> SplitPages(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string page = "\x0C";
    page += bytes[i++];
    while (i < bytes.size() && bytes[i] != '\x0C') page += bytes[i++];
    if (i < bytes.size()) ++i;
    pages.push_back(page);
  }
  return pages;
}

class CaptureScriptTest : public ::testing::Test {
 protected:
  // 8 data bits without parity: every byte of a stream arrives as it is.
  void SetUp() override { WriteConfig(dir, {{CfgSpeed, "9600"}, {CfgParity, "N"}, {CfgDataBits, "8"}}); }
  ProgramRun Run(const std::string& keys, std::vector<std::string> options) {
    return RunKorvane(dir.path(), keys, options);
  }
  std::string Read(const std::string& name) const { return ReadWholeFile(dir.file(name)); }
  std::vector<std::string> Text(const std::string& dump) { return DumpRows(dir.file(dump)); }
  void ExpectConsultedAsRendered(const std::string& name, std::string bytes);
  // korvane-render's text of a page, in rows.
  std::vector<std::string> RenderedRows(const std::string& page) {
    WriteWholeFile(dir.file("render.vdt"), page);
    std::string command = std::string(KORVANE_RENDER) + " --format txt -o " + dir.file("render.txt") + " " +
                          dir.file("render.vdt");
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<std::string> rows;
    std::istringstream in(Read("render.txt"));
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows;
  }

  TempDir dir{false};
};

TEST_F(CaptureScriptTest, CaptureAllOfAFileStreamIsByteIdentical) {
  const std::string stream = FixtureStream(100000);
  WriteWholeFile(dir.file("stream.vdt"), stream);
  // The service starts sending once capture-all has begun. While it is on
  // the line program time is real time; once it has ended, program time
  // jumps: the wait ends with the service, {idle} once its last byte is in.
  ProgramRun run = Run(PastStartup + "{Esc}BEcap.vdt{Enter}{Esc}{wait 600000}{idle}{Esc}P",
                       {"--com2", "exec:" + OnceCaptureStarts("cat stream.vdt")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
  EXPECT_TRUE(Read("CAP.VDT") == stream) << Read("CAP.VDT").size() << " of " << stream.size();
}

// Killed halfway, the program closes its capture and says farewell; the file
// holds what came until then, unchanged. The service stays on the line, so
// time passes as it does for the service.
TEST_F(CaptureScriptTest, CaptureAllKeepsEveryByteWhenTheProgramIsTerminated) {
  const std::string stream = FixtureStream(400000);
  WriteWholeFile(dir.file("stream.vdt"), stream);
  WriteWholeFile(dir.file(".keys"), PastStartup + "{Esc}BEcap.vdt{Enter}{Esc}{wait 600000}");
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    freopen(".stdout", "w", stdout);
    execl(KORVANE_BINARY, KORVANE_BINARY, "--video", "headless", "--clock", "virtual", "--keys", ".keys", "--com2",
          ("exec:" + OnceCaptureStarts("cat stream.vdt; sleep 60")).c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  auto capturedSize = [&] {
    std::error_code missing;
    uintmax_t size = std::filesystem::file_size(dir.file("CAP.VDT"), missing);
    return missing ? 0 : size;
  };
  EXPECT_TRUE(WaitUntil([&] { return capturedSize() >= 3000; }));
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Read(".stdout"), Farewell);
  const std::string captured = Read("CAP.VDT");
  EXPECT_GE(captured.size(), 3000u);
  EXPECT_LT(captured.size(), stream.size());
  size_t same = 0;
  while (same < captured.size() && captured[same] == stream[same]) ++same;
  EXPECT_EQ(same, captured.size());
}

// A service that sends its next page for each key: three pages kept with F1,
// then consulted forward and backward. The service lives in real time: each
// page is waited for to its last text before it is kept.
TEST_F(CaptureScriptTest, NumberedSeriesOfThreePagesAndItsConsultation) {
  const std::string pages[3] = {"\x0C" "Premiere page\r\n\x1B\x41" "rouge", "\x0C" "Deuxieme page",
                                "\x0C\x1F\x45\x41" "Troisieme page"};
  for (int i = 0; i < 3; ++i) WriteWholeFile(dir.file("p" + std::to_string(i + 1)), pages[i]);
  WriteWholeFile(dir.file("service.sh"),
                 "cat p1; for p in p2 p3; do dd bs=1 count=1 >/dev/null 2>&1; cat $p; done; cat >/dev/null\n");
  ProgramRun run = Run(PastStartup + "{Esc}BAPAGE{Enter}{Enter}{Esc}" + Expect("rouge") + "{F1}x" +
                           Expect("Deuxieme page") + "{F1}x" + Expect("Troisieme page") + "{F1}" +
                           "{Esc}CAPAGE{Enter}{Enter}{dump 1.json}A{dump 2.json}A{dump 3.json}B{dump back.json}"
                           "AA{dump wrap.json}P",
                       {"--com2", "exec:sh service.sh"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Read("PAGE.00" + std::to_string(i + 1)), pages[i]) << i;
  EXPECT_FALSE(std::filesystem::exists(dir.file("PAGE.004")));
  EXPECT_EQ(Text("1.json").at(1), "Premiere page");
  EXPECT_EQ(Text("2.json").at(1), "Deuxieme page");
  EXPECT_EQ(Text("3.json").at(5), "Troisieme page");
  EXPECT_EQ(Text("back.json").at(1), "Deuxieme page");
  // .004 is missing: the consultation ends there.
  EXPECT_EQ(DumpDisplay(dir.file("wrap.json")).at(0).substr(0, 21), "Fin de consultation !");
}

// A long capture consulted page by page to its end: every page shows as
// korvane-render draws it.
void CaptureScriptTest::ExpectConsultedAsRendered(const std::string& name, std::string bytes) {
  // Seven bits, as the line gives them and as korvane-render reads them.
  for (char& b : bytes) b = static_cast<char>(b & 0x7F);
  std::vector<std::string> pages = SplitPages(bytes);
  ASSERT_GT(pages.size(), 3u) << name;
  WriteWholeFile(dir.file("LONG.VDT"), bytes);
  std::string keys = PastStartup + "{Esc}CBlong.vdt{Enter}{dump first.json}A{dump second.json}";
  for (size_t p = 2; p < pages.size(); ++p) keys += "A";
  ProgramRun run = Run(keys + "{dump last.json}P", {"--com2", "none"});
  ASSERT_EQ(run.exitCode, 0) << name << run.err;
  EXPECT_EQ(Text("first.json"), RenderedRows(pages[0])) << name;
  EXPECT_EQ(Text("second.json"), RenderedRows(pages[1])) << name;
  EXPECT_EQ(Text("last.json"), RenderedRows(pages.back())) << name;
}

TEST_F(CaptureScriptTest, ALongCaptureConsultedPageByPage) { ExpectConsultedAsRendered("pages", FixtureStream(1)); }

TEST_F(CaptureScriptTest, RealLongCapturesConsultedPageByPage) {
  KORVANE_NEEDS_CORPUS();
  for (const char* name : {"long/forum_oric.vdt", "long/forum_minitel.vdt"})
    ExpectConsultedAsRendered(name, ReadWholeFile(CorpusFile(name)));
}

// The text copy keeps code page 437 and CR LF; korvane-render gives UTF-8 and LF.
// The printer gets the same rows, and FF CR LF for the end of page.
TEST_F(CaptureScriptTest, TextPageExportAndPrintingMatchTheRenderedText) {
  const std::string page = "\x0C\x1F\x42\x41" "Caf\x19\x42" "e cr\x19\x41" "eme \x19\x30 20\x60\r\n\n\x1B\x4F" "XL";
  WriteWholeFile(dir.file("page.vdt"), page);
  ProgramRun run = Run(PastStartup + "{idle}{Esc}BCpage.txt{Enter}DBDDP",
                       {"--com2", "file:page.vdt", "--lpt1", "out.prn"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = Read("PAGE.TXT");
  std::vector<std::string> rendered = RenderedRows(page), exported;
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    exported.push_back(Cp437ToUtf8(text.substr(at, end - at)));
  EXPECT_EQ(exported, rendered);
  EXPECT_NE(text.find("Caf\x82 cr\x8Ame \xF8 20\xC4"), std::string::npos);
  EXPECT_EQ(Read("out.prn"), text + "\x0C\r\n");
}

TEST_F(CaptureScriptTest, PrinterCommandThatFailsIsSaidOnTheStatusRow) {
  ProgramRun run = Run(PastStartup + "{Esc}DBDD{dump fail.json}P", {"--lpt1", "|cat >/dev/null; exit 3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(DumpDisplay(dir.file("fail.json")).at(0).substr(0, 21), "Erreur d'impression !");
}

// The copy shows the page as the screen does once the menus are gone.
TEST_F(CaptureScriptTest, PrintScreenWritesThePageAsTheSnapshotShowsIt) {
  WriteWholeFile(dir.file("page.vdt"), DemoPageBytes(PageColours));
  ProgramRun run = Run(PastStartup + "{idle}{Esc}DA{dump printed.json}{Esc}{snap shown.png}{Esc}DAP",
                       {"--com2", "file:page.vdt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(DumpDisplay(dir.file("printed.json")).at(0).substr(0, 32), "Copie d'écran dans ECRAN001.PNG");
  ASSERT_TRUE(std::filesystem::exists(dir.file("ECRAN001.PNG")));
  EXPECT_TRUE(Read("ECRAN001.PNG") == Read("shown.png"));
  EXPECT_TRUE(Read("ECRAN002.PNG") == Read("shown.png"));  // a second copy, under a name of its own
}

}  // namespace
