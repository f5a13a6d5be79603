// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a service: key scripts with expectations against a service of the
// tests' own on loopback, through the plain program and through korvane
// check, its report, its JUnit XML, scripts side by side, and a session
// recorded and replayed.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/line_peers.h"
#include "shell/page_service.h"
#include "support/dump_text.h"
#include "support/run_program.h"

namespace {

using namespace page_service;

// Straight to the service, without a modem file; or with the shipped one,
// whose "Initialise" discards what comes in its first 300 ms, through the
// virtual Minitel and a phonebook, as a user dials.
const std::string PastStartup = "{Enter}{Enter}\n";
const std::string Dial = "{Enter}{Enter}{Esc}G3615{Enter}\n";
const std::vector<std::string> Dialled = {"--phonebook", "book.txt"};

void WritePhonebook(const TempDir& dir, const std::string& endpoint) {
  WriteWholeFile(dir.file("book.txt"), "3615 " + endpoint + "\n");
}

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// The shipped key strings: SUITE on Down, SOMMAIRE on Home. Each page is
// waited for to its last row, so that a recording takes its rows whole; the
// real clock takes seven seconds to dial.
const std::string Browse = Dial +
                           "{expect 30s Accueil du service}\n{expect row 3 1 Meteo}\n{expect not Erreur}\n"
                           "{expect Choix:}\n1{Enter}\n{expect Meteo du jour}\n{expect SUITE pour demain}\n"
                           "{Down}\n{expect Meteo de demain}\n{expect orage}\n"
                           "{Home}\n{expect row 1 Accueil du service}\n{expect Choix:}\n";

ProgramRun Check(const TempDir& dir, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "check");
  return RunProgram(dir.path(), KORVANE_BINARY, arguments, 120);
}

TEST(CheckScript, AScriptPassesAgainstTheServiceOverTcpAndWebSocket) {
  TcpService tcp;
  WebSocketService ws;
  for (const std::string& endpoint : {tcp.Endpoint(), ws.Endpoint()}) {
    TempDir dir(false);
    WriteWholeFile(dir.file("browse.keys"), Browse);
    WritePhonebook(dir, endpoint);
    // The real clock, as a CI job runs it.
    ProgramRun run = Check(dir, With({"browse.keys"}, Dialled));
    EXPECT_EQ(run.exitCode, 0) << endpoint << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("ok      browse.keys ("), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("1 script: 1 passed, 0 failed"), std::string::npos) << run.out;
    // The scripts' runs leave nothing in the folder check works in.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 4)
        << "browse.keys, book.txt, .stdout, .stderr";
  }
}

TEST(CheckScript, EachKindOfExpectationFailsWithItsLineThePageAndItsFiles) {
  TcpService service;
  TempDir dir(false);
  WriteConfig(dir);
  WriteWholeFile(dir.file("sport.txt"), "\nSport\nResultats du soir\n");
  WriteWholeFile(dir.file("broken.png"), "not a picture");
  const std::string refs = dir.path() + "/";
  struct Case {
    std::string expectation, reason;
  } cases[] = {
      {"{expect 2s Resultats}", "not on the page after 2 s"},
      {"{expect 1500ms row 4 Meteo}", "not on row 4 after 1500 ms"},
      {"{expect not Sport}", "it is on row 4"},
      {"{expect 2s page sport.txt}",
       "not the page of the file after 2 s: row 1 is 'Accueil du service', " + refs + "sport.txt has 'Sport'"},
      {"{expect page missing.txt}", "cannot read " + refs + "missing.txt"},
      {"{expect page broken.png}", refs + "broken.png is not a PNG picture that can be read"},
  };
  for (const Case& c : cases) {
    WriteWholeFile(dir.file("fail.keys"), PastStartup + "{expect Choix:}\n\n" + c.expectation + "\n2{Enter}");
    for (const char* ending : {".png", ".json", ".txt"}) std::filesystem::remove(dir.file(std::string("fail.failed") + ending));
    ProgramRun run = RunProgram(dir.path(), KORVANE_BINARY,
                                {"--video", "headless", "--clock", "virtual", "--keys", "fail.keys", "--com2",
                                 service.Endpoint()},
                                60);
    EXPECT_EQ(run.exitCode, 1) << c.expectation << "\n" << run.err;
    EXPECT_EQ(run.err.rfind("korvane: fail.keys:4: " + c.expectation + ": " + c.reason + "\n", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\n 1 |Accueil du service\n 2 |\n 3 |1 Meteo\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Written: fail.failed.png, fail.failed.json, fail.failed.txt"), std::string::npos)
        << run.err;
    EXPECT_EQ(DumpRows(dir.file("fail.failed.json")).at(1), "Accueil du service") << c.expectation;
    EXPECT_EQ(ReadWholeFile(dir.file("fail.failed.txt")).substr(0, 32), "\nAccueil du service\n\n1 Meteo\n2 S");
    EXPECT_EQ(ReadWholeFile(dir.file("fail.failed.png")).substr(1, 3), "PNG") << c.expectation;
  }
}

// What the screen shows over the page, the main menu here, is looked at
// too, and shown in the report of an expectation that failed.
TEST(CheckScript, AnExpectationSeesTheMenuOverThePage) {
  TempDir dir(false);
  WriteConfig(dir);
  ProgramRun run =
      RunKorvane(dir.path(), PastStartup + "{Esc}{expect P Retour au Dos}{expect 1s Absent}", {"--com2", "none"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err.rfind("korvane: .keys:2: {expect 1s Absent}: not on the page after 1 s\n", 0), 0u) << run.err;
  const size_t screen = run.err.find("The screen, rows 0 to 24:\n");
  ASSERT_NE(screen, std::string::npos) << run.err;
  EXPECT_NE(run.err.find("|   ║P Retour au Dos", screen), std::string::npos) << run.err;
  run = RunKorvane(dir.path(), PastStartup + "{Esc}{expect not Retour au Dos}", {"--com2", "none"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("{expect not Retour au Dos}: it is on row "), std::string::npos) << run.err;
}

// A failed expectation's text is the reference of the next run; a snapshot
// is a reference picture; both are read beside their script.
TEST(CheckScript, AReferencePageMatchesAsTextAndAsPicture) {
  TcpService service;
  TempDir dir(false);
  WriteConfig(dir);
  std::filesystem::create_directory(dir.file("scripts"));
  const std::vector<std::string> options = {"--com2", service.Endpoint()};
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{expect Choix:}{snap scripts/home.png}", options);
  ASSERT_EQ(run.exitCode, 3) << run.err;
  WriteWholeFile(dir.file("scripts/home.keys"), PastStartup + "{expect Choix:}\n{expect page home.txt}\n");
  run = RunProgram(dir.path(), KORVANE_BINARY,
                   {"--video", "headless", "--clock", "virtual", "--keys", "scripts/home.keys", "--com2",
                    service.Endpoint()},
                   60);
  ASSERT_EQ(run.exitCode, 1) << run.err;
  std::filesystem::copy_file(dir.file("home.failed.txt"), dir.file("scripts/home.txt"));
  WriteWholeFile(dir.file("scripts/home.keys"),
                 PastStartup + "{expect page home.txt}\n{expect page home.png}\n1{Enter}{expect Soleil}{expect 2s page home.png}\n");
  run = RunProgram(dir.path(), KORVANE_BINARY,
                   {"--video", "headless", "--clock", "virtual", "--keys", "scripts/home.keys", "--com2",
                    service.Endpoint()},
                   60);
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("home.keys:4: {expect 2s page home.png}: not the page of the file after 2 s: "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("pixels differ from " + dir.path() + "/scripts/home.png, the first at x "), std::string::npos)
      << run.err;
}

TEST(CheckScript, AnExpectationTimesOutOnTheVirtualClock) {
  TempDir dir(false);
  WriteConfig(dir);
  WriteWholeFile(dir.file("page.vdt"), "\x0C" "Rien d'autre");
  // Ten minutes of program time in no time at all: only the virtual clock does that.
  ProgramRun run = RunKorvane(dir.path(), PastStartup + "{expect Rien}{expect 600s Jamais}", {"--com2", "file:page.vdt"});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.err.rfind("korvane: .keys:2: {expect 600s Jamais}: not on the page after 600 s\n", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(" 1 |Rien d'autre\n"), std::string::npos) << run.err;
}

// The XML read back by Python's parser: counts, names and the failure's
// message and page, with the page's markup characters as they were.
const char* const ReadJunit = R"py(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
suite = root.find('testsuite')
print(root.tag, root.get('tests'), root.get('failures'), root.get('errors'))
print(suite.tag, suite.get('tests'), suite.get('failures'), suite.get('errors'))
for case in suite.findall('testcase'):
    failure = case.find('failure')
    print(case.get('name'), 'ok' if failure is None else 'failure: ' + failure.get('message'))
    if failure is not None:
        print(failure.text)
)py";

TEST(CheckScript, TheJunitReportCountsWhatRanPassedAndFailed) {
  TcpService service;
  TempDir dir(false);
  WriteWholeFile(dir.file("browse.keys"), Browse);
  WriteWholeFile(dir.file("again.keys"), Browse);
  WriteWholeFile(dir.file("storm.keys"), Dial + "{expect Choix:}1{Enter}{Down}\n{expect & orage}\n{expect not orage}\n");
  WriteWholeFile(dir.file("junit.py"), ReadJunit);
  WritePhonebook(dir, service.Endpoint());
  // The report's folder is made, as a CI job in a fresh checkout needs.
  ProgramRun run = Check(dir, With({"browse.keys", "storm.keys", "again.keys", "--clock", "virtual", "--junit",
                                    "reports/minitel.xml"},
                                   Dialled));
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  const std::string failure = "storm.keys:4: {expect not orage}: it is on row 2";
  EXPECT_NE(run.out.find("ok      browse.keys ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("FAILED  " + failure + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("         2 |Pluie <et> \"vent\" & orage\n"), std::string::npos) << run.out;
  EXPECT_LT(run.out.find("browse.keys"), run.out.find("storm.keys")) << "in the order of the command line";
  EXPECT_LT(run.out.find("storm.keys"), run.out.find("again.keys")) << run.out;
  EXPECT_NE(run.out.find("3 scripts: 2 passed, 1 failed"), std::string::npos) << run.out;
  for (const char* file : {"storm.failed.png", "storm.failed.json", "storm.failed.txt"})
    EXPECT_TRUE(std::filesystem::exists(dir.file(std::string("reports/") + file))) << file;

  ProgramRun parsed = RunProgram(dir.path(), "python3", {"junit.py", "reports/minitel.xml"}, 30);
  ASSERT_EQ(parsed.exitCode, 0) << parsed.err;
  EXPECT_EQ(parsed.out.substr(0, parsed.out.find("storm.keys")),
            "testsuites 3 1 0\ntestsuite 3 1 0\nbrowse.keys ok\n");
  EXPECT_NE(parsed.out.find("storm.keys failure: " + failure + "\n" + failure + "\n"), std::string::npos)
      << parsed.out;
  EXPECT_NE(parsed.out.find(" 2 |Pluie <et> \"vent\" & orage\n"), std::string::npos) << parsed.out;
  EXPECT_NE(parsed.out.find("again.keys ok\n"), std::string::npos) << parsed.out;
}

// The service shows its home page only once three terminals are connected:
// one at a time, the first would wait in vain.
TEST(CheckScript, ScriptsRunSideBySide) {
  TcpService service(3);
  TempDir dir(false);
  const std::string script = Dial + "{expect 15s Accueil du service}\n2{Enter}\n{expect Resultats du soir}\n";
  for (const char* name : {"a.keys", "b.keys", "c.keys"}) WriteWholeFile(dir.file(name), script);
  WritePhonebook(dir, service.Endpoint());
  // The system's own options reach every run.
  ProgramRun run =
      Check(dir, With({"a.keys", "b.keys", "c.keys", "--jobs", "3", "--clock", "virtual", "--drcs"}, Dialled));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(service.Connections(), 3);
  EXPECT_LT(run.out.find("ok      a.keys"), run.out.find("ok      b.keys")) << run.out;
  EXPECT_LT(run.out.find("ok      b.keys"), run.out.find("ok      c.keys")) << run.out;
  EXPECT_NE(run.out.find("3 scripts: 3 passed, 0 failed"), std::string::npos) << run.out;
}

TEST(CheckScript, ARecordedSessionReplaysGreen) {
  TcpService service;
  TempDir dir(false);
  WriteConfig(dir);
  CopyShipped(dir, "M1B.MOD");
  WritePhonebook(dir, service.Endpoint());
  ProgramRun run = RunKorvane(dir.path(), Browse, With({"--record", "session.keys"}, Dialled));
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::string recorded = ReadWholeFile(dir.file("session.keys"));
  EXPECT_EQ(recorded,
            "{Enter}{Enter}{Esc}G3615{Enter}\n{expect Accueil du service}\n{expect 1 Meteo}\n"
            "1{Enter}\n{expect Meteo du jour}\n{expect Soleil sur Paris}\n"
            "{Down}\n{expect Meteo de demain}\n{expect Pluie <et> \"vent\" & orage}\n"
            "{Home}\n{expect Accueil du service}\n{expect 1 Meteo}\n\n");
  TempDir replay(false);
  WriteWholeFile(replay.file("session.keys"), recorded);
  WritePhonebook(replay, service.Endpoint());
  run = Check(replay, With({"session.keys"}, Dialled));
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("ok      session.keys"), std::string::npos) << run.out;
}

TEST(CheckScript, BadScriptsAndOptionsAreRefusedBeforeAnythingRuns) {
  TcpService service;
  TempDir dir(false);
  WriteWholeFile(dir.file("good.keys"), Browse);
  WriteWholeFile(dir.file("bad.keys"), PastStartup + "{expect Accueil}\n{expect row 40 x}\n");
  WriteWholeFile(dir.file("unknown.keys"), "{Enter}\n\n\n{snapshot a.png}");
  std::filesystem::create_directory(dir.file("reports"));
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"good.keys", "bad.keys"}, "bad.keys:3: {expect row 40 x}: the row must be a number from 0 to 24"},
      {{"good.keys", "unknown.keys"}, "unknown.keys:4: unknown key {snapshot a.png}"},
      {{"good.keys", "missing.keys"}, "cannot read the key script missing.keys"},
      {{}, "check needs at least one key script"},
      {{"good.keys", "--jobs", "0"}, "--jobs must be a whole number from 1 to 64, not '0'"},
      {{"good.keys", "--video", "window"}, "--video is not for check"},
      {{"good.keys", "--data-home"}, "--data-home is not for check"},
      {{"good.keys", "--record", "r.keys"}, "--record is not for check"},
      {{"good.keys", "--colour", "x"}, "unknown option '--colour'"},
      {{"good.keys", "--com3", "nowhere:x"}, "--com3: "},
      {{"good.keys", "--phonebook", "missing.txt"}, "missing.txt"},
      {{"good.keys", "--junit", "good.keys/r.xml"}, "cannot create the folder good.keys of good.keys/r.xml: "},
      {{"good.keys", "--junit", "reports"}, "cannot write reports: Is a directory"},
  };
  for (Case& c : cases) {
    c.arguments.insert(c.arguments.end(), {"--com2", service.Endpoint()});
    ProgramRun run = Check(dir, c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.named << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find("korvane check: " + c.named), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.named;
  }
  EXPECT_EQ(service.Connections(), 0);
}

}  // namespace
