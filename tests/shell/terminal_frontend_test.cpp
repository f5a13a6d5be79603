// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal front-end in a real terminal emulator: korvane runs in a tmux
// pane on the real clock, keys are typed with send-keys and the screen read
// with capture-pane, as a person would see it.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "shell/line_peers.h"
#include "support/run_program.h"
#include "support/wait_until.h"

namespace {

constexpr int CfgDisplayKind = 24, CfgColumns = 25;

// How the program draws: its display kind (1 CGA, 2 EGA, 3 TEXTE, 4 AMSTRAD) and columns.
struct Display {
  const char* kind;
  const char* columns;
};
std::string DisplayName(const ::testing::TestParamInfo<Display>& info) {
  static const char* const names[] = {"", "Cga", "Ega", "Texte", "Amstrad"};
  return names[info.param.kind[0] - '0'] + std::string(info.param.columns);
}

bool WaitForFile(const std::string& path) {
  return WaitUntil([&] { return access(path.c_str(), F_OK) == 0; });
}

// A tmux server of its own, stopped at the end.
class Tmux {
 public:
  Tmux() : socket_(UniqueTempPath("tmux-" + std::to_string(++count_))) {}
  ~Tmux() { Run("kill-server"); }

  // Runs command in a new pane of width x height.
  bool Start(int width, int height, const std::string& command) {
    return Run("new-session -d -s k -x " + std::to_string(width) + " -y " + std::to_string(height) + " " +
               ShellQuote(command)) == 0;
  }
  // Keys in send-keys' own names: Enter, Escape, Up...
  void Keys(const std::string& keys) { Run("send-keys -t k " + keys); }
  void Text(const std::string& text) { Run("send-keys -t k -l " + ShellQuote(text)); }
  void Close() { Run("kill-session -t k"); }
  void Resize(int width, int height) {
    Run("resize-window -t k -x " + std::to_string(width) + " -y " + std::to_string(height));
  }
  std::string Screen() {
    const std::string file = socket_ + ".screen";
    Run("capture-pane -p -t k > " + ShellQuote(file));
    return ReadWholeFile(file);
  }
  // Once the screen shows every one of texts; a failure with the screen
  // last seen after the limit. A screen is read as it is being painted, so
  // what a test looks for is all waited for, not its first line alone.
  ::testing::AssertionResult Shows(std::initializer_list<std::string> texts) {
    std::string screen;
    const auto showsAll = [&] {
      screen = Screen();
      for (const std::string& text : texts)
        if (screen.find(text) == std::string::npos) return false;
      return true;
    };
    if (WaitUntil(showsAll, WaitLimitMs, 50)) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure() << "the screen never showed";
    for (const std::string& text : texts) failure << " '" << text << "'";
    return failure << ":\n" << screen;
  }

 private:
  int Run(const std::string& arguments) {
    return std::system(("tmux -f /dev/null -S " + ShellQuote(socket_) + " " + arguments + " 2>/dev/null").c_str());
  }
  static inline int count_ = 0;
  std::string socket_;
};

// korvane in a pane, between two readings of the terminal's settings; the
// pane stays after it ends, so that its last screen can be read. Without a
// display and on a terminal, the terminal front-end is the default. With job
// control, it is started from an interactive shell, as a user does.
enum class Shell { Plain, JobControl };

struct TerminalRun {
  TempDir dir{false};
  Tmux tmux;

  explicit TerminalRun(const Display& display, Shell shell = Shell::Plain) {
    WriteConfig(dir, {{CfgDisplayKind, display.kind}, {CfgColumns, display.columns}});
    CopyShipped(dir, "M1B.MOD");
    // The inner shell becomes korvane: its process id is korvane's.
    // Files the test waits for are moved into place whole.
    const std::string korvane =
        "echo $$ > pid.tmp && mv pid.tmp korvane.pid; exec env -u DISPLAY -u WAYLAND_DISPLAY " +
        ShellQuote(KORVANE_BINARY);
    const std::string command = "cd " + ShellQuote(dir.path()) + " && stty -a > stty.before; sh -c " +
                                ShellQuote(korvane) + "; echo $? > exit.code; stty -a > stty.tmp && mv stty.tmp stty.after";
    if (shell == Shell::Plain) {
      EXPECT_TRUE(tmux.Start(80, 25, command + "; exec sleep 600"));
      return;
    }
    EXPECT_TRUE(tmux.Start(80, 25, "exec bash --norc --noprofile -i"));
    tmux.Text(command);
    tmux.Keys("Enter");
  }
  pid_t Korvane() {
    if (!WaitForFile(dir.file("korvane.pid"))) return 0;
    return std::atoi(ReadWholeFile(dir.file("korvane.pid")).c_str());
  }
  void ExpectTerminalGivenBack(const std::string& exitCode) {
    ASSERT_TRUE(WaitForFile(dir.file("stty.after")));
    EXPECT_EQ(ReadWholeFile(dir.file("exit.code")), exitCode + "\n");
    EXPECT_EQ(ReadWholeFile(dir.file("stty.after")), ReadWholeFile(dir.file("stty.before")));
    EXPECT_EQ(tmux.Screen().find("K O R V A N E"), std::string::npos) << "the alternate screen is left";
  }
};

// Running or sleeping, and not a zombie that nobody reaped yet.
bool Alive(pid_t pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t name = stat.rfind(')');
  return name != std::string::npos && name + 2 < stat.size() && stat[name + 2] != 'Z' && stat[name + 2] != 'X';
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null") == 0; }

// Every display kind: the text mode's cells from text memory, the graphic
// modes' from what the display driver drew.
class TerminalFrontEndTest : public ::testing::TestWithParam<Display> {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (tools/install-deps)";
  }
};

INSTANTIATE_TEST_SUITE_P(Displays, TerminalFrontEndTest,
                         ::testing::Values(Display{"2", "40"}, Display{"1", "40"}, Display{"4", "40"},
                                           Display{"3", "40"}, Display{"2", "80"}, Display{"3", "80"}),
                         DisplayName);

TEST_P(TerminalFrontEndTest, TheWholeProgramFromStartToTheDemonstrationServiceAndBack) {
  TerminalRun run(GetParam());
  Tmux& tmux = run.tmux;
  ASSERT_TRUE(tmux.Shows({"K O R V A N E", "Tapez ENTREE"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"Les touches principales", "Echap          menu principal"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"tapez [ESC] pour le menu"}));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows({"P Retour au Dos", "A Répertoire des numéros", "G Compose un numéro"}));

  tmux.Keys("G");
  tmux.Text("3615");
  tmux.Keys("Enter");
  // The page arrives at the line's speed: its last row ends it.
  EXPECT_TRUE(
      tmux.Shows({"CONNEXION/FIN quitter", "Bienvenue sur Korvane", "Service de démonstration", "Votre choix"}));

  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows({"P Retour au Dos"}));
  tmux.Keys("P");
  run.ExpectTerminalGivenBack("0");
  // What was printed while the screen was drawn is on the terminal's own screen.
  EXPECT_TRUE(tmux.Shows({"Merci d'avoir utilisé Korvane v1.2", "korvane: COM2: minitel: 3615 -> demo"}));
}

TEST_P(TerminalFrontEndTest, ATerminalTooSmallSaysSoAndTheScreenComesBackWhenItGrows) {
  TerminalRun run(GetParam());
  Tmux& tmux = run.tmux;
  ASSERT_TRUE(tmux.Shows({"K O R V A N E"}));
  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.Shows({"Korvane needs a terminal of at least", "(this one is 60 x 20)"}));
  EXPECT_EQ(tmux.Screen().find("K O R V A N E"), std::string::npos) << tmux.Screen();
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.Shows({"K O R V A N E", "Tapez ENTREE"}));
  EXPECT_EQ(tmux.Screen().find("Korvane needs"), std::string::npos) << tmux.Screen();
  tmux.Keys("Enter");
  EXPECT_TRUE(tmux.Shows({"Les touches principales"}));
}

// Asked to end from outside, korvane ends as by its menu; crashed, it ends
// as the signal would. Either way the terminal is given back as it was.
TEST_P(TerminalFrontEndTest, SignalsAndCrashesGiveTheTerminalBack) {
  struct Case {
    int signal;
    const char* exitCode;
  } cases[] = {{SIGTERM, "0"}, {SIGHUP, "0"}, {SIGINT, "0"}, {SIGSEGV, "139"}, {SIGABRT, "134"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    TerminalRun run(GetParam());
    ASSERT_TRUE(run.tmux.Shows({"K O R V A N E"}));
    const pid_t korvane = run.Korvane();
    ASSERT_GT(korvane, 0);
    ASSERT_EQ(kill(korvane, c.signal), 0);
    run.ExpectTerminalGivenBack(c.exitCode);
  }
}

// A terminal that goes away (an SSH connection dropped) ends the program.
TEST_P(TerminalFrontEndTest, AClosedTerminalEndsTheProgram) {
  TerminalRun run(GetParam());
  ASSERT_TRUE(run.tmux.Shows({"K O R V A N E"}));
  const pid_t korvane = run.Korvane();
  ASSERT_GT(korvane, 0);
  run.tmux.Close();
  EXPECT_TRUE(WaitUntil([&] { return !Alive(korvane); })) << "korvane still runs";
}

// Stopped from outside, korvane leaves the terminal to the shell until the
// user brings it back with fg.
TEST_P(TerminalFrontEndTest, AStopGivesTheTerminalBackUntilTheProgramGoesOn) {
  TerminalRun run(GetParam(), Shell::JobControl);
  Tmux& tmux = run.tmux;
  ASSERT_TRUE(tmux.Shows({"K O R V A N E"}));
  const pid_t korvane = run.Korvane();
  ASSERT_GT(korvane, 0);
  ASSERT_EQ(kill(korvane, SIGTSTP), 0);
  ASSERT_TRUE(tmux.Shows({"Stopped"}));
  EXPECT_EQ(tmux.Screen().find("K O R V A N E"), std::string::npos) << tmux.Screen();
  // The shell went on with the rest of its line: the settings it read while korvane was stopped.
  ASSERT_TRUE(WaitForFile(run.dir.file("stty.after")));
  EXPECT_EQ(ReadWholeFile(run.dir.file("stty.after")), ReadWholeFile(run.dir.file("stty.before")));
  tmux.Text("fg; echo $? > fg.code; stty -a > stty.tmp && mv stty.tmp stty.end");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"K O R V A N E", "Tapez ENTREE"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"Les touches principales"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"tapez [ESC] pour le menu"}));
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.Shows({"P Retour au Dos"}));
  tmux.Keys("P");
  ASSERT_TRUE(WaitForFile(run.dir.file("stty.end")));
  EXPECT_EQ(ReadWholeFile(run.dir.file("fg.code")), "0\n");
  EXPECT_EQ(ReadWholeFile(run.dir.file("stty.end")), ReadWholeFile(run.dir.file("stty.before")));
}

// A terminal pastes faster than the program reads: the BIOS buffer's 15
// keys must not cut the line.
TEST(TerminalFrontEnd, APastedLineReachesTheProgramWhole) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed (tools/install-deps)";
  TempDir dir{false};
  Tmux tmux;
  const std::string korvane = "exec env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(KORVANE_BINARY) +
                              " --com2 " + ShellQuote("shell:cat > pasted.tmp");
  ASSERT_TRUE(tmux.Start(80, 25, "cd " + ShellQuote(dir.path()) + " && " + korvane + "; exec sleep 600"));
  ASSERT_TRUE(tmux.Shows({"Tapez ENTREE"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"Les touches principales"}));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.Shows({"tapez [ESC] pour le menu"}));
  const std::string line = "une ligne collee d'un coup, bien plus longue que quinze touches";
  tmux.Text(line);
  tmux.Keys("Enter");
  WaitUntil([&] { return ReadWholeFile(dir.file("pasted.tmp")).find('\n') != std::string::npos; }, WaitLimitMs, 50);
  EXPECT_EQ(ReadWholeFile(dir.file("pasted.tmp")), line + "\n");
}

TEST(TerminalFrontEnd, WithoutATerminalItSaysSo) {
  TempDir dir;
  ProgramRun run = RunProgram(dir.path(), KORVANE_BINARY, {"--video", "terminal"}, 20);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("standard input and output are not a terminal"), std::string::npos) << run.err;
}

}  // namespace
