// SPDX-License-Identifier: GPL-3.0-or-later
// File sending through the whole program, headless on the virtual clock:
// entry J, the file dialog, and the bytes on the line as the trace and the
// service see them.
#include <gtest/gtest.h>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

// Past the two start-up pages, to the main menu's entry J.
const std::string ToSending = "{Enter}{Enter}{Esc}J";
const std::string AcceptFormAndSummary = "{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}";

class SendingScriptTest : public ::testing::Test {
 protected:
  ProgramRun Run(const std::string& keys, const std::string& endpoint) {
    WriteConfig(dir, {NoModemFile});
    ProgramRun run = RunKorvane(dir.path(), keys, {"--com2", endpoint, "--trace", "trace.txt"});
    trace = ReadTrace(dir.file("trace.txt"));
    return run;
  }
  // The service runs in real time: the scripts wait before they quit, so
  // that it reads the last bytes before the program ends it. Its log, once it
  // holds want or the limit has passed.
  std::string ServiceLog(const std::string& want) {
    std::string log;
    WaitUntil([&] { return (log = ReadWholeFile(dir.file("service.log"))).size() >= want.size(); });
    return log;
  }

  // The status row of a dump, without its trailing blanks.
  std::string StatusRow(const std::string& dump) {
    std::vector<std::string> rows = DumpDisplay(dir.file(dump));
    if (rows.empty()) return "no dump";
    return rows[0].substr(0, rows[0].find_last_not_of(' ') + 1);
  }

  TempDir dir{false};
  std::vector<TraceRun> trace;
};

TEST_F(SendingScriptTest, AVideotexPageGoesOutUnchanged) {
  std::string page = "\x0C\x1B\x41Page envoy\x19\x42" "e\r\n";
  while (page.size() < 120) page += static_cast<char>('a' + page.size() % 26);
  WriteWholeFile(dir.file("PAGE.VDT"), page);
  ProgramRun run = Run(ToSending + "APAGE.VDT{Enter}{idle}{dump sent.json}{wait 500}P", "exec:sh -c 'cat >service.log'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SentBytes(trace), page);
  EXPECT_EQ(ServiceLog(page), page);
  EXPECT_EQ(StatusRow("sent.json"), "Le fichier a été envoyé !");
}

// An exec service that echoes what it reads and logs it: the shipped line
// and page ends, 25 lines so that the page end pauses, F10 to go on.
TEST_F(SendingScriptTest, ATextFileReachesAnEchoingServiceAsVideotex) {
  std::string text = "Cr\x8Ame br\x96l\x82" "e\r\n";  // Crème brûlée in code page 437
  for (int i = 2; i <= 25; ++i) text += "ligne " + std::to_string(i) + "\r\n";
  WriteWholeFile(dir.file("TEXTE.TXT"), text);
  std::string expected = "Cr\x19\x41\x65me br\x19\x43\x75l\x19\x42\x65" "e\x0A\x0D";
  for (int i = 2; i <= 24; ++i) expected += "ligne " + std::to_string(i) + "\x0A\x0D";
  expected += "\x0C" "ligne 25\x0A\x0D";
  ProgramRun run =
      Run(ToSending + "BTEXTE.TXT{Enter}" + AcceptFormAndSummary + "{F10}{idle}{dump sent.json}{wait 500}P",
          "exec:sh -c 'tee service.log'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SentBytes(trace), expected);
  EXPECT_EQ(ServiceLog(expected), expected);
  EXPECT_EQ(StatusRow("sent.json"), "Envoi terminé !!!");
}

TEST_F(SendingScriptTest, EscAtThePauseStopsTheTextFile) {
  std::string text;
  for (int i = 1; i <= 30; ++i) text += "l\r\n";
  WriteWholeFile(dir.file("TEXTE.TXT"), text);
  std::string expected;
  for (int i = 1; i <= 24; ++i) expected += "l\x0A\x0D";
  expected += "\x0C";
  ProgramRun run =
      Run(ToSending + "BTEXTE.TXT{Enter}" + AcceptFormAndSummary + "{Esc}{idle}{dump stopped.json}P", "loop");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SentBytes(trace), expected);
  EXPECT_EQ(StatusRow("stopped.json"), "Envoi interrompu !");
}

// Esc in the menu, Esc in the file dialog, a name that opens nothing: the
// main menu comes back and nothing goes out.
TEST_F(SendingScriptTest, NothingIsSentWithoutAFile) {
  struct Case {
    const char* keys;
    const char* status;
  } cases[] = {
      {"{Esc}", "Emulation , tapez [ESC] pour le menu."},
      {"A{Esc}", "Emulation , tapez [ESC] pour le menu."},
      {"AABSENT.VDT{Enter}", "Nom de fichier incorrect !"},
      {"BABSENT.TXT{Enter}", "Nom de fichier incorrect !!!"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Run(ToSending + c.keys + "{idle}{dump menu.json}P", "loop");
    EXPECT_EQ(run.exitCode, 0) << c.keys << run.err;
    EXPECT_EQ(SentBytes(trace), "") << c.keys;
    EXPECT_EQ(StatusRow("menu.json"), c.status) << c.keys;
    EXPECT_NE(Joined(DumpDisplay(dir.file("menu.json"))).find("J Envoi de fichiers"), std::string::npos) << c.keys;
  }
}

}  // namespace
