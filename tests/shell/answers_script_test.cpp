// SPDX-License-Identifier: GPL-3.0-or-later
// Services that wait for the Minitel's answers before they draw, as today's
// service frameworks do, dialled through the phonebook, headless on the
// virtual clock: one sends all its commands at once on connection, one asks
// one query at a time; each answer is checked, and the time it left after
// its query. The plain Minitel 1 gives the same services what it always did,
// and a page file full of queries is consulted without a byte sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_script.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const std::string Identification = "\x01" "Cu;" "\x04";  // the shipped modem file's
constexpr double ByteMs = 10000.0 / 1200;                // a character at the line's 1200 bit/s
constexpr double FrameMs = 20;

struct Exchange {
  std::string query, answer;
};

// Both frameworks' page: it shows only once every answer came.
const std::string Page = "\x0C" "\x1F\x45\x41" "Page du service";

// The time of each byte of one direction, from the trace's runs: a run's
// bytes follow each other at the line's pace.
std::vector<double> ByteTimes(const std::vector<TraceRun>& trace, bool sent, std::string& bytes) {
  std::vector<double> times;
  for (const TraceRun& run : trace) {
    if (run.sent != sent) continue;
    for (size_t i = 0; i < run.bytes.size(); ++i) times.push_back(static_cast<double>(run.ms) + i * ByteMs);
    bytes += run.bytes;
  }
  return times;
}

class AnswersTest : public LineScript {
 protected:
  void SetUp() override {
    WriteConfig(dir);
    CopyShipped(dir, "M1B.MOD");
  }

  // Dials 3615, which the phonebook gives to the service on server; the
  // service runs serve on its side of the connection. Returns the page as
  // the program showed it once it shows shown.
  std::string Call(const LoopbackServer& server, const std::function<void(int)>& serve,
                   const std::string& setting = "", std::vector<std::string> options = {},
                   const std::string& keysAfter = "", const std::string& shown = "Page du service") {
    WriteWholeFile(dir.file("numbers.txt"), "3615 " + server.Endpoint() + " " + setting + "\n");
    std::thread service([&] {
      const int fd = server.Accept();
      if (fd < 0) return;
      serve(fd);
      ReadUntil(fd, "until the program ends");
      close(fd);
    });
    options.insert(options.end(), {"--phonebook", "numbers.txt"});
    ProgramRun run =
        Run(PastStartup + "{Esc}G3615{Enter}" + Expect(shown) + "{dump call.json}" + keysAfter + "{wait 500}", options);
    service.join();
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const std::vector<std::string> rows = Rows("call.json");
    return rows.size() > 5 ? rows[5] : "";
  }

  // Each exchange's answer is sent after its query, within a frame of the
  // query's last byte, or of the last byte of the answer before it when the
  // line was still busy with that one (answers longer than their queries,
  // at the same speed both ways, queue up).
  void ExpectAnsweredInTime(const std::vector<Exchange>& exchanges) {
    std::string received, sent;
    const std::vector<double> receivedAt = ByteTimes(trace, false, received);
    const std::vector<double> sentAt = ByteTimes(trace, true, sent);
    size_t from = 0;
    double lineFree = 0;
    for (const Exchange& e : exchanges) {
      SCOPED_TRACE(e.answer);
      const size_t query = received.find(e.query);
      ASSERT_NE(query, std::string::npos);
      const size_t answer = sent.find(e.answer, from);
      ASSERT_NE(answer, std::string::npos) << "not answered";
      from = answer + e.answer.size();
      const double asked = receivedAt[query + e.query.size() - 1];
      EXPECT_GE(sentAt[answer], asked);
      EXPECT_LE(sentAt[answer] - std::max(asked, lineFree), FrameMs + 1);  // the trace counts whole milliseconds
      lineFree = sentAt[from - 1];
    }
  }
};

// How long a service waits for an answer before it takes it for one that
// will not come: the program answers as soon as it has read the query.
constexpr int MissingAnswerMs = 10000;

// Asks, waits for the answer, and so on; gives up at the first one missing.
void OneByOne(int fd, const std::vector<Exchange>& exchanges, std::string& log) {
  for (const Exchange& e : exchanges) {
    WriteAll(fd, e.query);
    const std::string got = ReadUntil(fd, e.answer, MissingAnswerMs);
    log += got;
    if (got.find(e.answer) == std::string::npos) return;
  }
  WriteAll(fd, Page);
}

const std::vector<Exchange> AskedOneByOne = {
    {"\x1B\x39\x7B", Identification},
    {"\x1B\x39\x72", "\x1B\x3A\x73\x40"},
    {"\x1B\x3A\x72\x59", "\x1B\x3B\x73\x59\x40"},
    {"\x1B\x3B\x60\x59\x51", "\x1B\x3B\x63\x59\x40"},
};

TEST_F(AnswersTest, AServiceThatAsksOneQueryAtATimeGetsEachAnswerAndShowsItsPage) {
  LoopbackServer server;
  std::string log;
  const std::string row = Call(server, [&](int fd) { OneByOne(fd, AskedOneByOne, log); });
  EXPECT_EQ(row.substr(0, 15), "Page du service");
  for (const Exchange& e : AskedOneByOne) EXPECT_NE(log.find(e.answer), std::string::npos) << e.answer;
  ExpectAnsweredInTime(AskedOneByOne);
}

// The same service named on the command line; it starts once the program
// is past its start-up pages (a key typed tells it), which are not this
// test's matter.
TEST_F(AnswersTest, AServiceOnTheCommandLineGetsEachAnswerAndShowsItsPage) {
  LoopbackServer server;
  std::string log;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    if (ReadUntil(fd, "!").find('!') != std::string::npos) OneByOne(fd, AskedOneByOne, log);
    ReadUntil(fd, "until the program ends");
    close(fd);
  });
  ProgramRun run =
      Run(PastStartup + "!" + Expect("Page du service") + "{dump call.json}", {"--com2", server.Endpoint()});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Rows("call.json").at(5).substr(0, 15), "Page du service");
  for (const Exchange& e : AskedOneByOne) EXPECT_NE(log.find(e.answer), std::string::npos) << e.answer;
  ExpectAnsweredInTime(AskedOneByOne);
}

// Five commands on connection; the page once the identification and the
// speed are answered.
TEST_F(AnswersTest, AServiceThatSendsAllItsCommandsAtOnceGetsItsAnswersAndShowsItsPage) {
  const std::vector<Exchange> commands = {
      {"\x1B\x3B\x60\x58\x52", "\x1B\x3B\x63\x58\x40"},  // modem to screen cut: no local echo
      {"\x1B\x3B\x69\x59\x41", "\x1B\x3B\x73\x59\x41"},  // extended keyboard
      {"\x1B\x3A\x69\x45", "\x1B\x3A\x73\x48"},          // lowercase
      {"\x1B\x39\x7B", Identification},
      {"\x1B\x39\x74", "\x1B\x3A\x75\x64"},
  };
  std::string all;
  for (const Exchange& e : commands) all += e.query;
  LoopbackServer server;
  std::string log;
  std::string typed;
  const std::string row = Call(
      server,
      [&](int fd) {
        WriteAll(fd, all);
        log = ReadUntil(fd, commands.back().answer);
        if (log.find(Identification) != std::string::npos && log.find(commands.back().answer) != std::string::npos)
          WriteAll(fd, Page);
        typed = ReadUntil(fd, "\x1B\x5B\x34\x68");
      },
      "", {}, "{Up}{Ctrl-Right}");
  EXPECT_EQ(row.substr(0, 15), "Page du service");
  std::string answers;
  for (const Exchange& e : commands) answers += e.answer;
  EXPECT_EQ(log, answers);
  ExpectAnsweredInTime(commands);
  // The keyboard is the extended one the service asked for.
  EXPECT_EQ(typed, "\x1B\x5B\x41\x1B\x5B\x34\x68");
}

// A service that puts the 1B in its téléinformatique mode: the switch is
// answered, 80 columns show, the keys are the mode's, and the way back is
// answered and leaves room for the Videotex page. The menu, opened with
// Alt M there, gives the 80 columns back when it closes.
TEST_F(AnswersTest, AServiceSwitchesToEightyColumnsAndBack) {
  const std::string wide = "\x1B[5;1H" + std::string(70, '-') + "80 columns";
  std::string log, typed;
  LoopbackServer server;
  const std::string row = Call(
      server,
      [&](int fd) {
        WriteAll(fd, "\x1B\x3A\x31\x7D");
        log = ReadUntil(fd, "\x1B\x5B\x3F\x7A", 10000);
        WriteAll(fd, wide);
        typed = ReadUntil(fd, "\r", 30000);
        WriteAll(fd, "\x1B\x5B\x3F\x7B");
        log += ReadUntil(fd, "\x13\x5E", 10000);
        WriteAll(fd, Page);
      },
      "", {},
      "{Alt-M}" + Expect("P Retour au Dos") + "{Esc}{dump menu.json}{Up}x{Enter}" + Expect("Page du service") +
          "{dump back.json}",
      "80 columns");
  EXPECT_EQ(log, "\x1B\x5B\x3F\x7A\x13\x5E");
  EXPECT_EQ(row, std::string(70, '-') + "80 columns");
  EXPECT_EQ(Rows("menu.json").at(5), row);
  EXPECT_EQ(typed, "\x1B\x5B\x41x\r");
  EXPECT_EQ(Rows("back.json").at(5).substr(0, 15), "Page du service");
}

// The plain Minitel 1, chosen for every service or for this one: the
// identification alone is answered, so the service never draws its page;
// the queries leave nothing on the screen. Once it has given up waiting, the
// service says so low on the screen, for the script to wait for.
TEST_F(AnswersTest, ThePlainMinitel1AnswersOnlyTheIdentification) {
  for (const bool bySetting : {false, true}) {
    SCOPED_TRACE(bySetting ? "the service's setting" : "--terminal minitel1");
    LoopbackServer server;
    std::string log;
    const std::string row = Call(
        server,
        [&](int fd) {
          OneByOne(fd, AskedOneByOne, log);
          WriteAll(fd, "\x1F\x50\x41" "Sans reponse");
        },
        bySetting ? "minitel1" : "",
        bySetting ? std::vector<std::string>{} : std::vector<std::string>{"--terminal", "minitel1"}, "",
        "Sans reponse");
    EXPECT_EQ(log, Identification);
    EXPECT_EQ(row.find("Page"), std::string::npos) << row;
  }
}

// A service not marked "scroll" that turns the scroll mode on: the 1B
// scrolls its thirty lines; the plain Minitel 1, chosen on the command line
// or after the endpoint, wraps them round the page as it always did.
TEST_F(AnswersTest, TheScrollModeOfAnyServiceOnTheMinitel1BOnly) {
  // After two seconds of NUL, which the decoder ignores: what comes while the
  // start-up pages wait is not this test's matter.
  std::string lines = std::string(240, '\0') + "\x0C\x1B\x3A\x69\x43";
  for (int n = 1; n <= 30; ++n)
    lines += (n > 1 ? "\r\n" : "") + std::string(n < 10 ? "Ligne 0" : "Ligne ") + std::to_string(n);
  WriteWholeFile(dir.file("lines.vdt"), lines);
  const struct {
    const char* name;
    std::vector<std::string> options;
    const char* row1;
  } cases[] = {
      {"the 1B", {"--com2", "file:lines.vdt"}, "Ligne 07"},
      {"--terminal minitel1", {"--terminal", "minitel1", "--com2", "file:lines.vdt"}, "Ligne 25"},
      {"the service's setting", {"--com2", "file:lines.vdt,minitel1"}, "Ligne 25"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramRun run = Run(PastStartup + "{idle}{dump lines.json}", c.options);
    ASSERT_EQ(run.exitCode, 3) << run.err;
    EXPECT_EQ(Rows("lines.json").at(1).substr(0, 8), c.row1);
  }
}

TEST_F(AnswersTest, ABadTerminalIsRefusedByName) {
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--terminal", "minitel2"}, std::vector<std::string>{"--terminal=minitel2"}}) {
    ProgramRun run = Run("", options);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--terminal must be minitel1 or minitel1b, not 'minitel2'"), std::string::npos) << run.err;
  }
  ProgramRun run = RunKorvane(dir.path(), "", {"--terminal"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("option --terminal needs a value"), std::string::npos) << run.err;
}

// A page file of queries consulted while a service is on the line: the page
// is drawn, and nothing reaches the line.
TEST_F(AnswersTest, ConsultingAPageOfQueriesSendsNothing) {
  std::string queries = "\x0C" "Requetes";
  for (const char* q : {"\x1B\x39\x7B", "\x1B\x39\x70", "\x1B\x39\x72", "\x1B\x39\x74", "\x1B\x39\x76",
                        "\x1B\x3A\x72\x59", "\x1B\x3A\x62\x58", "\x1B\x3B\x60\x58\x52", "\x1B\x3B\x69\x59\x41",
                        "\x1B\x61", "\x1B\x39\x7F", "\x1B\x3A\x69\x45", "\x1B\x3A\x32\x7E"})
    queries += q;
  WriteWholeFile(dir.file("queries.vdt"), queries);
  ProgramRun run = Run(PastStartup + "{Esc}CBqueries.vdt{Enter}{wait 500}{dump page.json}",
                       {"--com2", "loop"});
  EXPECT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(Rows("page.json").at(1).substr(0, 8), "Requetes");
  // The modem file's start-up disconnects the Minitel used as modem; nothing else goes.
  std::string sent = SentBytes(trace);
  for (size_t at; (at = sent.find("\x1B\x39\x67")) != std::string::npos;) sent.erase(at, 3);
  EXPECT_EQ(sent, "");
}

}  // namespace
