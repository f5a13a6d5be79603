// SPDX-License-Identifier: GPL-3.0-or-later
// Faults met through the whole program, headless, with real peers: services
// that go away in the middle of a page, a refused call, a long silence, a
// working directory that cannot be written, a full disk, and the end asked
// for by a signal in the middle of work. Each time the program goes on or
// ends its own way with its farewell, and what it wrote is whole or said.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <functional>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/fixture_pages.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const std::string StartCaptureAll = "{Esc}BEcap.vdt{Enter}{Esc}";
const char* const Farewell = "\nMerci d'avoir utilisé Korvane v1.2 \n\n\n";

uintmax_t FileSize(const std::string& path) {
  std::error_code missing;
  const uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

bool IsPrefix(const std::string& part, const std::string& whole) {
  return part.size() <= whole.size() && whole.compare(0, part.size(), part) == 0;
}

// The status row of a dump, without its trailing blanks.
std::string StatusRow(const std::string& dump) {
  std::vector<std::string> rows = DumpDisplay(dump);
  if (rows.empty()) return "no dump " + dump;
  return rows[0].substr(0, rows[0].find_last_not_of(' ') + 1);
}

// korvane started headless in a directory of its own, its output kept
// elsewhere, so that the test can signal it while it runs. before runs in
// the child just before the program starts.
class Korvane {
 public:
  Korvane(const std::string& directory, const std::string& outputs, const std::vector<std::string>& arguments,
          const std::function<void()>& before = nullptr)
      : out_(outputs + "/.stdout"), err_(outputs + "/.stderr") {
    pid_ = fork();
    if (pid_ != 0) return;
    if (before) before();
    if (chdir(directory.c_str()) != 0 || !freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr))
      _exit(126);
    std::vector<char*> argv{const_cast<char*>(KORVANE_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KORVANE_BINARY, argv.data());
    _exit(127);
  }
  ~Korvane() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Korvane(const Korvane&) = delete;
  Korvane& operator=(const Korvane&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit code once it has ended (-1 when killed by a signal, or still
  // running after longer than its expectations may wait).
  int Wait() {
    int status = 0;
    if (!WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 2 * WaitLimitMs)) return -1;
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Out() const { return ReadWholeFile(out_); }
  std::string Err() const { return ReadWholeFile(err_); }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string out_, err_;
};

// A mount namespace of this process's own, where mounts change nothing
// outside: as root directly, otherwise inside a user namespace of its own.
bool OwnMounts() {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (uid != 0) {
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    WriteWholeFile("/proc/self/setgroups", "deny");
    WriteWholeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteWholeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

std::vector<std::string> Headless(const std::string& keys, std::vector<std::string> more,
                                  const std::string& clock = "virtual") {
  std::vector<std::string> arguments = {"--video", "headless", "--clock", clock, "--keys", keys};
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

class FaultScriptTest : public ::testing::Test {
 protected:
  // 8 data bits without parity: every byte arrives as it is.
  void SetUp() override { WriteConfig(dir, {{CfgSpeed, "9600"}, {CfgParity, "N"}, {CfgDataBits, "8"}}); }
  std::string Read(const std::string& name) const { return ReadWholeFile(dir.file(name)); }

  TempDir dir{false};
};

// A page cut in its middle.
std::string HalfPage() {
  const std::string page = DemoPageBytes(PageColours);
  return page.substr(0, page.size() / 2);
}

// Each peer sends half a page while capture-all runs, then goes away. The
// program keeps the half page on the screen and in the capture, goes on
// taking keys (sent into nothing) and ends with its farewell. Where what was
// sent outlives the peer (TCP, a pipe), the peer goes before its page is
// drawn, so that the keys come after; a pseudo-terminal's hang-up drops what
// was not read yet, so those peers go once it has all been captured.
TEST_F(FaultScriptTest, APeerThatGoesAwayInTheMiddleOfAPageLeavesTheProgramRunning) {
  const std::string half = HalfPage();
  ASSERT_GT(half.size(), 200u);
  WriteWholeFile(dir.file("half.vdt"), half);
  const std::string keys =
      PastStartup + StartCaptureAll + Expect("page half.txt") + "{dump after.json}abc{Enter}{Esc}P";
  WriteWholeFile(dir.file(".keys"), keys);
  auto captureStarted = [&] { return std::filesystem::exists(dir.file("CAP.VDT")); };
  auto captured = [&] { return FileSize(dir.file("CAP.VDT")) >= half.size(); };
  ProgramRun render =
      RunProgram(dir.path(), KORVANE_RENDER, {"--format", "txt", "-o", "half.txt", "half.vdt"}, 60);
  ASSERT_EQ(render.exitCode, 0) << render.err;
  std::vector<std::string> rendered;
  std::istringstream renderedText(Read("half.txt"));
  for (std::string row; std::getline(renderedText, row);) rendered.push_back(row);
  ASSERT_EQ(rendered.size(), 25u);

  struct Case {
    const char* name;
    std::function<void(std::unique_ptr<Korvane>&)> run;  // starts the program and plays the peer
  };
  LoopbackServer server;
  std::unique_ptr<PtyPair> pair;
  const Case cases[] = {
      {"a TCP service that closes",
       [&](std::unique_ptr<Korvane>& k) {
         k = std::make_unique<Korvane>(dir.path(), dir.path(), Headless(".keys", {"--com2", server.Endpoint()}));
         const int fd = server.Accept();
         ASSERT_GE(fd, 0);
         ASSERT_TRUE(WaitUntil(captureStarted));
         WriteAll(fd, half);
         close(fd);
       }},
      {"an exec: command that is killed",
       [&](std::unique_ptr<Korvane>& k) {
         k = std::make_unique<Korvane>(
             dir.path(), dir.path(),
             Headless(".keys", {"--com2", "exec:" + OnceCaptureStarts("cat half.vdt; kill -KILL $$")}));
       }},
      {"a program on the pty that closes it",
       [&](std::unique_ptr<Korvane>& k) {
         k = std::make_unique<Korvane>(dir.path(), dir.path(), Headless(".keys", {"--com2", "pty"}, "real"));
         // Without a program on it the pty is not a live line: the real clock keeps the program waiting.
         std::string slave;
         ASSERT_TRUE(WaitUntil([&] {
           const std::string err = k->Err();
           const size_t at = err.find("COM2: pty ");
           if (at == std::string::npos || err.find('\n', at) == std::string::npos) return false;
           slave = err.substr(at + 10, err.find('\n', at) - at - 10);
           return true;
         }));
         ASSERT_TRUE(WaitUntil(captureStarted));
         const int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
         ASSERT_GE(fd, 0) << slave;
         WriteAll(fd, half);
         ASSERT_TRUE(WaitUntil(captured));
         close(fd);
       }},
      {"a serial device whose far side goes away",
       [&](std::unique_ptr<Korvane>& k) {
         pair = std::make_unique<PtyPair>();
         k = std::make_unique<Korvane>(dir.path(), dir.path(), Headless(".keys", {"--com2", "serial:" + pair->slave}));
         ASSERT_TRUE(WaitUntil(captureStarted));
         WriteAll(pair->master, half);
         ASSERT_TRUE(WaitUntil(captured));
         close(pair->master);
         pair->master = -1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.file("CAP.VDT"));
    std::filesystem::remove(dir.file("after.json"));
    std::unique_ptr<Korvane> korvane;
    c.run(korvane);
    ASSERT_TRUE(korvane);
    ASSERT_EQ(korvane->Wait(), 0) << korvane->Err();
    EXPECT_EQ(korvane->Out(), Farewell);
    EXPECT_EQ(Read("CAP.VDT"), half);
    // Every byte that came was decoded: the screen is the half page as
    // korvane-render draws it.
    EXPECT_EQ(DumpRows(dir.file("after.json")), rendered);
  }
}

// A number whose service refuses the call: the program says so and dialling
// again reaches a service that answers.
TEST_F(FaultScriptTest, ARefusedCallIsSaidAndTheNextCallGoesThrough) {
  CopyShipped(dir, "M1B.MOD");
  WriteConfig(dir);
  uint16_t closedPort;
  {
    LoopbackServer gone;
    closedPort = gone.port;
  }
  WriteWholeFile(dir.file("numbers.txt"), "3615 tcp:127.0.0.1:" + std::to_string(closedPort) + "\n3616 demo\n");
  ProgramRun run = RunKorvane(dir.path(),
                              PastStartup + "{Esc}G3615{Enter}{wait 3000}{dump refused.json}{Esc}"
                                            "{Esc}G3616{Enter}{idle}{dump demo.json}{Esc}P",
                              {"--phonebook", "numbers.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
  EXPECT_NE(run.err.find("korvane: COM2: minitel: 3615: tcp:127.0.0.1:" + std::to_string(closedPort) +
                         ": Connection refused"),
            std::string::npos)
      << run.err;
  // No answer: the modem file waits for one until a key gives up the call.
  EXPECT_NE(Joined(DumpDisplay(dir.file("refused.json"))).find("3615"), std::string::npos);
  EXPECT_NE(Joined(DumpRows(dir.file("demo.json"))).find("Korvane"), std::string::npos)
      << Joined(DumpRows(dir.file("demo.json")));
}

// The demonstration service says nothing for ten minutes of program time
// after its home page: the call is still up, and a choice then brings its
// page, sent after the silence.
TEST_F(FaultScriptTest, TenMinutesOfSilenceFromTheServiceChangeNothing) {
  CopyShipped(dir, "M1B.MOD");
  WriteConfig(dir);
  ProgramRun run = RunKorvane(dir.path(),
                              PastStartup + "{Esc}G3615{Enter}{idle}{dump home.json}{wait 600000}{dump silent.json}"
                                            "1{Enter}{idle}{dump page.json}{Esc}P",
                              {"--trace", "trace.txt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Farewell);
  EXPECT_EQ(DumpRows(dir.file("silent.json")), DumpRows(dir.file("home.json")));
  const std::string home = Joined(DumpRows(dir.file("home.json")));
  const std::string page = Joined(DumpRows(dir.file("page.json")));
  EXPECT_NE(page, home);
  EXPECT_NE(page.find("fait de votre PC un Minitel"), std::string::npos) << page;
  // The choice went out after the silence and the page came back.
  const std::vector<TraceRun> trace = ReadTrace(dir.file("trace.txt"));
  uint64_t choiceMs = 0, lastReceivedMs = 0;
  for (const TraceRun& r : trace) {
    if (r.sent && r.bytes.find('1') != std::string::npos && choiceMs == 0) choiceMs = r.ms;
    if (!r.sent) lastReceivedMs = r.ms;
  }
  EXPECT_GE(choiceMs, 600000u);
  EXPECT_GT(lastReceivedMs, choiceMs);
}

// The saves of the program's menus from emulation, each followed by a dump
// of what it said: the configuration (N), a programmable key changed (which
// says nothing), capture-all when asked for, a page of the capture menu, the
// page editor's save, and printing the page.
std::string SavingEverything(const std::string& dumps, bool captureAll) {
  return "{idle}{Esc}N{dump " + dumps + "/config.json}I{Enter}%env{Enter}{Esc}" +
         (captureAll ? "BEcap.vdt{Enter}{dump " + dumps + "/capture.json}" : "") + "BBsaved.vdt{Enter}{dump " +
         dumps + "/page.json}M{Esc}Bedited.vdt{Enter}{dump " + dumps + "/editor.json}{Esc}FDB{dump " + dumps +
         "/printed.json}P";
}

// A page to save, whose encoding is longer than a few bytes.
std::string LetteredPage() {
  std::string page = "\x0C";
  for (int row = 0; row < 20; ++row) page += "\x1B" + std::string(1, static_cast<char>('A' + row % 7)) + "Ligne " +
                                             std::to_string(row) + " de la page\r\n";
  return page;
}

// Where nothing can be written (a read-only mount) the program starts, says for
// each save and for printing that it could not be done and ends with its
// farewell, every file as it was.
TEST_F(FaultScriptTest, AReadOnlyWorkingDirectorySaysEachSaveFailedAndChangesNothing) {
  TempDir outputs{false};
  WriteWholeFile(dir.file("page.vdt"), LetteredPage());
  WriteWholeFile(dir.file(".keys"), PastStartup + SavingEverything(outputs.path(), true));
  CopyShipped(dir, "KORVANE.TCH");
  const std::string configBefore = Read("KORVANE.CFG"), keysBefore = Read("KORVANE.TCH");
  Korvane korvane(dir.path(), outputs.path(), Headless(".keys", {"--com2", "file:page.vdt"}), [&] {
    const char* d = dir.path().c_str();
    if (!OwnMounts() || mount(d, d, nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, d, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(125);
  });
  const int exitCode = korvane.Wait();
  if (exitCode == 125) GTEST_SKIP() << "no read-only mount could be made";
  ASSERT_EQ(exitCode, 0) << korvane.Err();
  EXPECT_EQ(korvane.Out(), Farewell);
  EXPECT_EQ(StatusRow(outputs.file("config.json")), "Impossible de sauver !");
  EXPECT_EQ(StatusRow(outputs.file("capture.json")), "Ouverture impossible !");
  EXPECT_EQ(StatusRow(outputs.file("page.json")), "Sauvegarde impossible !");
  EXPECT_EQ(StatusRow(outputs.file("editor.json")), "Fichier inexistant !");
  EXPECT_EQ(StatusRow(outputs.file("printed.json")), "Erreur d'impression !");
  EXPECT_NE(korvane.Err().find("korvane: cannot use the printer LPT1.PRN"), std::string::npos) << korvane.Err();
  EXPECT_EQ(Read("KORVANE.CFG"), configBefore);
  EXPECT_EQ(Read("KORVANE.TCH"), keysBefore);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".keys", "KORVANE.CFG", "KORVANE.TCH", "page.vdt"}));
}

// A full disk: a small tmpfs with one page left. The capture-all that fills
// it ends saying so with every byte it kept; each later save and printing
// say they failed, and the configuration and keys files keep their content.
TEST_F(FaultScriptTest, AFullDiskEndsTheCaptureAndEachSaveSaysItFailed) {
  TempDir outputs{false}, results{false};
  std::string stream;
  for (int page = 0; stream.size() < 6000; ++page) stream += LetteredPage();
  WriteWholeFile(outputs.file("stream.vdt"), stream);
  WriteWholeFile(dir.file(".keys"),
                 PastStartup + StartCaptureAll + Expect("row 0 Fermeture du fichier sauvegarde !") + "{dump " +
                     outputs.file("full.json") + "}" +
                     SavingEverything(outputs.path(), false));
  CopyShipped(dir, "KORVANE.TCH");
  const std::string configBefore = Read("KORVANE.CFG"), keysBefore = Read("KORVANE.TCH");
  // Holds the tmpfs while the program runs, then copies what is on it out.
  auto smallDisk = [&] {
    const std::string d = dir.path();
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(d))
      files.push_back({entry.path().filename(), ReadWholeFile(entry.path())});
    if (!OwnMounts() || mount("tmpfs", d.c_str(), "tmpfs", 0, "size=256k") != 0) _exit(125);
    for (const auto& [name, content] : files) WriteWholeFile(d + "/" + name, content);
    // Filled to the last byte, then one page of it given back.
    {
      std::ofstream filler(d + "/filler", std::ios::binary);
      const std::string block(4096, 'f');
      while (filler.write(block.data(), block.size())) filler.flush();
    }
    if (truncate((d + "/filler").c_str(), static_cast<off_t>(FileSize(d + "/filler") / 4096 - 1) * 4096) != 0)
      _exit(125);
    const pid_t program = fork();
    if (program == 0) return;
    int status = 0;
    waitpid(program, &status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(d))
      std::filesystem::copy_file(entry.path(), results.file(entry.path().filename()));
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 124);
  };
  Korvane korvane(dir.path(), outputs.path(),
                  Headless(".keys",
                           {"--com2", "exec:" + OnceCaptureStarts("cat " + outputs.file("stream.vdt") + "; exec sleep 60")}),
                  smallDisk);
  const int exitCode = korvane.Wait();
  // Without one, a limit on file sizes stands for it in the tests of capture.
  if (exitCode == 125) GTEST_SKIP() << "no tmpfs could be mounted";
  ASSERT_EQ(exitCode, 0) << korvane.Err();
  EXPECT_EQ(korvane.Out(), Farewell);
  const std::string captured = ReadWholeFile(results.file("CAP.VDT"));
  EXPECT_GT(captured.size(), 0u);
  EXPECT_LT(captured.size(), stream.size());
  EXPECT_TRUE(IsPrefix(captured, stream)) << captured.size() << " bytes";
  EXPECT_EQ(StatusRow(outputs.file("full.json")), "Fermeture du fichier sauvegarde !");
  EXPECT_EQ(StatusRow(outputs.file("config.json")), "Impossible de sauver !");
  EXPECT_EQ(ReadWholeFile(results.file("KORVANE.CFG")), configBefore);
  EXPECT_EQ(ReadWholeFile(results.file("KORVANE.TCH")), keysBefore);
  EXPECT_EQ(StatusRow(outputs.file("page.json")), "Sauvegarde impossible !");
  EXPECT_EQ(StatusRow(outputs.file("editor.json")), "Sauvegarde impossible !");
  EXPECT_EQ(StatusRow(outputs.file("printed.json")), "Erreur d'impression !");
}

// Asked to end by a signal in the middle of work, the program ends as by
// entry P: exit code 0 and its farewell; a capture holds what came until
// then, a file being sent has gone out as far as it got, and nothing else
// is left behind. Each line stays live, so time passes as for the peer.
TEST_F(FaultScriptTest, SignalsDuringCaptureSendingAndEditingEndTheProgramItsOwnWay) {
  const std::string stream = FixtureStream(100000);
  WriteWholeFile(dir.file("stream.vdt"), stream);
  struct Activity {
    const char* name;
    std::string keys, endpoint;
    std::function<bool()> underWay;
    std::function<void()> check;
  } activities[] = {
      {"capture-all", PastStartup + StartCaptureAll + "{wait 600000}",
       "exec:" + OnceCaptureStarts("cat stream.vdt; exec sleep 60"),
       [&] { return FileSize(dir.file("CAP.VDT")) >= 3000; },
       [&] {
         const std::string captured = Read("CAP.VDT");
         EXPECT_GE(captured.size(), 3000u);
         EXPECT_LT(captured.size(), stream.size());
         EXPECT_TRUE(IsPrefix(captured, stream));
       }},
      {"sending a file", PastStartup + "{Esc}JAstream.vdt{Enter}{wait 600000}", "exec:cat >got.bin",
       [&] { return FileSize(dir.file("got.bin")) >= 2000; },
       [&] {
         const std::string got = Read("got.bin");
         EXPECT_LT(got.size(), stream.size());
         EXPECT_TRUE(IsPrefix(got, stream)) << got.size() << " bytes";
       }},
      {"editing", PastStartup + "{Esc}MBonjour{dump editing.json}{wait 600000}", "exec:exec sleep 60",
       [&] { return std::filesystem::exists(dir.file("editing.json")); }, [] {}},
  };
  for (const Activity& a : activities) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
      SCOPED_TRACE(std::string(a.name) + ", " + strsignal(signal));
      for (const char* name : {"CAP.VDT", "got.bin", "editing.json"}) std::filesystem::remove(dir.file(name));
      WriteWholeFile(dir.file(".keys"), a.keys);
      Korvane korvane(dir.path(), dir.path(), Headless(".keys", {"--com2", a.endpoint}));
      ASSERT_TRUE(WaitUntil(a.underWay));
      korvane.Signal(signal);
      ASSERT_EQ(korvane.Wait(), 0) << korvane.Err();
      EXPECT_EQ(korvane.Out(), Farewell);
      a.check();
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename());
      std::sort(names.begin(), names.end());
      for (const std::string& name : names)
        EXPECT_TRUE(name == ".keys" || name == ".stdout" || name == ".stderr" || name == "KORVANE.CFG" ||
                    name == "stream.vdt" || name == "CAP.VDT" || name == "got.bin" || name == "editing.json")
            << name;
    }
  }
}

}  // namespace
