// SPDX-License-Identifier: GPL-3.0-or-later
// Today's services as they behave, through the whole program, headless on
// the virtual clock: a telnet service that negotiates, a service that
// assumes the scroll mode, settings that are not known.
#include <gtest/gtest.h>

#include <initializer_list>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_script.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const std::string Envoi = "\x13\x41";  // Enter with the shipped key strings

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}
constexpr int Iac = 255, Do = 253, Will = 251, Sb = 250, Se = 240, Nop = 241;
constexpr int Echo = 1, Sga = 3, Ttype = 24;

std::string Numbered(int n) { return (n < 10 ? "Ligne 0" : "Ligne ") + std::to_string(n); }

class ServiceSettingsTest : public LineScript {};

// The service asks for echo, suppress-go-ahead and the terminal type, then
// sends a page with a no-operation and an escaped 0xFF in it.
TEST_F(ServiceSettingsTest, ATelnetServiceShowsItsPageCleanAndGetsItsAnswers) {
  WriteConfig(dir);
  LoopbackServer server;
  const std::string answers = Bytes({Iac, Do, Echo, Iac, Do, Sga, Iac, Will, Ttype});
  const std::string terminalType = Bytes({Iac, Sb, Ttype, 0}) + "MINITEL" + Bytes({Iac, Se});
  std::string log;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    WriteAll(fd, Bytes({Iac, Will, Echo, Iac, Will, Sga, Iac, Do, Ttype}));
    log = ReadUntil(fd, answers);
    WriteAll(fd, Bytes({Iac, Sb, Ttype, 1, Iac, Se}));
    log += ReadUntil(fd, terminalType);
    WriteAll(fd, "\x0C" "Bon" + Bytes({Iac, Nop}) + "jour" + Bytes({Iac, Iac}));
    log += ReadUntil(fd, "until the program ends");
    close(fd);
  });
  ProgramRun run = Run(PastStartup + Expect("Bonjour") + "{dump page.json}bonjour{Enter}{wait 300}",
                       {"--com2", "telnet:127.0.0.1:" + std::to_string(server.port)});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  // At the port's 7 data bits, 0xFF arrives as 0x7F.
  EXPECT_EQ(Received(), "\x0C" "Bonjour\x7F");
  EXPECT_EQ(Rows("page.json").at(1).substr(0, 7), "Bonjour");
  EXPECT_EQ(log, answers + terminalType + "bonjour" + Envoi);
}

class ScrollServiceTest : public ServiceSettingsTest {
 protected:
  void SetUp() override {
    WriteConfig(dir);
    std::string lines = "\x0C";
    for (int n = 1; n <= 30; ++n) lines += (n > 1 ? "\r\n" : "") + Numbered(n);
    WriteWholeFile(dir.file("lines.vdt"), lines);
  }
  // Rows 1 to 24 hold lines first to first + 23, round the page.
  void ExpectLines(const std::string& dump, bool scrolled) {
    const std::vector<std::string> rows = Rows(dump);
    ASSERT_EQ(rows.size(), 25u);
    for (int row = 1; row <= 24; ++row) {
      const int line = scrolled ? row + 6 : (row <= 6 ? row + 24 : row);
      EXPECT_EQ(rows[row].substr(0, 8), Numbered(line)) << "row " << row;
    }
  }
};

TEST_F(ScrollServiceTest, AFileServiceMarkedScrollScrollsAndOneNotMarkedWraps) {
  for (bool scroll : {true, false}) {
    SCOPED_TRACE(scroll ? "scroll" : "no setting");
    ProgramRun run = Run(PastStartup + "{idle}{dump lines.json}",
                         {"--com2", scroll ? "file:lines.vdt,scroll" : "file:lines.vdt"});
    ASSERT_EQ(run.exitCode, 3) << run.err;
    ExpectLines("lines.json", scroll);
  }
}

// Dialled through the virtual Minitel, the phonebook's setting holds for the
// call: the page scrolls.
TEST_F(ScrollServiceTest, ThePhonebooksSettingHoldsForTheCall) {
  CopyShipped(dir, "M1B.MOD");
  WriteWholeFile(dir.file("numbers.txt"), "3615 file:lines.vdt  scroll\n");
  ProgramRun run = Run(PastStartup + "{Esc}G3615{Enter}{wait 8000}{dump call.json}", {"--phonebook", "numbers.txt"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  ExpectLines("call.json", true);
}

TEST_F(ServiceSettingsTest, AnUnknownSettingIsRefusedByName) {
  WriteConfig(dir);
  ProgramRun run = Run("", {"--com2", "file:page.vdt,rouleau"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("korvane: --com2: unknown setting \"rouleau\""), std::string::npos) << run.err;

  WriteWholeFile(dir.file("numbers.txt"), "# services\n3615 tcp:127.0.0.1:1 scrol\n");
  run = Run("", {"--phonebook", "numbers.txt"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("numbers.txt:2: unknown setting \"scrol\""), std::string::npos) << run.err;
}

}  // namespace
