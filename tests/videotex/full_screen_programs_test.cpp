// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen programs at 80 x 24 on a pseudo-terminal of the test's own:
// run under TERM=minitel1b-80, their bytes go through the decoder in the
// téléinformatique mode; run again with the same keys under TERM=vt100,
// libvterm keeps their screen. Both screens must hold the same text: vim
// scrolling and deleting rows, less paging and searching, a dialog box.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "videotex/teleinformatique.h"
#include "videotex_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto TimeLimit = std::chrono::seconds(30);
constexpr int Rows = 24, Columns = 80;

bool Installed(const std::string& program) {
  return access(("/usr/bin/" + program).c_str(), X_OK) == 0;
}

// Runs argv on a new pseudo-terminal of 80 x 24 under TERM term; once the
// program has taken the terminal out of canonical mode, types keys; returns
// everything it wrote until it ended. Empty, with a failure, if it did not
// end in time.
std::string RunOnPty(const std::vector<std::string>& argv, const std::string& term, const std::string& keys) {
  winsize size{Rows, Columns, 0, 0};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    ADD_FAILURE() << "forkpty failed";
    return "";
  }
  if (child == 0) {
    setenv("TERM", term.c_str(), 1);
    setenv("LC_ALL", "C", 1);
    unsetenv("LESS");
    unsetenv("DIALOGRC");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  const auto deadline = Clock::now() + TimeLimit;
  std::string out;
  bool typed = false;
  while (Clock::now() < deadline) {
    termios mode{};
    if (!typed && tcgetattr(master, &mode) == 0 && !(mode.c_lflag & ICANON)) {
      typed = write(master, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
      if (!typed) break;
    }
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the program ended and the terminal closed
    out.append(buffer, size_t(n));
  }
  close(master);
  int status = 0;
  if (Clock::now() >= deadline) {
    kill(child, SIGKILL);
    ADD_FAILURE() << argv[0] << " did not end in time";
    out.clear();
  }
  waitpid(child, &status, 0);
  EXPECT_TRUE(typed) << argv[0] << " never left canonical mode";
  return out;
}

std::string Trimmed(std::string s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

std::vector<std::string> VtermText(const std::string& bytes) {
  VTerm* vt = vterm_new(Rows, Columns);
  vterm_set_utf8(vt, 0);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::vector<std::string> rows;
  for (int row = 0; row < Rows; ++row) {
    std::string text;
    for (int column = 0; column < Columns; ++column) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      text += cell.chars[0] >= 0x20 && cell.chars[0] < 0x7F ? static_cast<char>(cell.chars[0]) : ' ';
    }
    rows.push_back(Trimmed(text));
  }
  vterm_free(vt);
  return rows;
}

class FullScreenProgramsTest : public VideotexTest {
 protected:
  void TearDown() override { ResetScreenModel(); }

  static std::vector<std::string> KorvaneText(const std::string& bytes) {
    Feed("\x1B\x3A\x31\x7D" + bytes);
    EXPECT_TRUE(TeleinformatiqueMode());
    std::vector<std::string> rows;
    for (int row = 1; row <= Rows; ++row) {
      std::string text;
      for (const TextCell& cell : Teleinformatique.cells[row]) text += static_cast<char>(cell.ch);
      rows.push_back(Trimmed(text));
    }
    return rows;
  }
};

TEST_F(FullScreenProgramsTest, ShowWhatLibvtermShows) {
  TempDir dir;
  const std::string file = dir.file("numbers.txt");
  {
    std::ofstream out(file);
    for (int i = 1; i <= 200; ++i) out << "line " << i << " of the file, " << std::string(size_t(i % 60), '=') << "\n";
  }
  const struct {
    const char* name;
    std::vector<std::string> argv;
    std::string keys;
  } programs[] = {
      {"vim", {"vim.tiny", "-u", "NONE", "-i", "NONE", "-N", "-n", file},
       "30Gdd3ddjjdd\x05\x05\x05\x04Oinserted here\x1B" "5kdd:q!\r"},
      {"less", {"less", file}, " jjjkk/line 150\rq"},
      {"dialog", {"dialog", "--ascii-lines", "--msgbox", "Korvane shows the box as libvterm does.", "10", "50"}, "\r"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    if (!Installed(p.argv[0])) {
      ADD_FAILURE() << p.argv[0] << " is not installed (tools/install-deps installs it)";
      continue;
    }
    ResetScreenModel();
    const std::vector<std::string> korvane = KorvaneText(RunOnPty(p.argv, "minitel1b-80", p.keys));
    const std::vector<std::string> vterm = VtermText(RunOnPty(p.argv, "vt100", p.keys));
    for (int row = 0; row < Rows; ++row) EXPECT_EQ(korvane[size_t(row)], vterm[size_t(row)]) << "row " << row + 1;
  }
}

}  // namespace
