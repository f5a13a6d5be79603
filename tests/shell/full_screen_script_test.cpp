// SPDX-License-Identifier: GPL-3.0-or-later
// Full-screen programs through shell: under TERM=minitel1b at 40 x 24 (and
// less under minitel1b-80 at 80 x 24), as Korvane shows them, against the
// same program and keys on a terminal that libvterm keeps at the same size:
// the same text, row for row, with the lines drawn as a Minitel draws them
// (+, its bar, |).
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <chrono>
#include <csignal>

#include "platform/dos/code_page.h"
#include "shell/line_peers.h"
#include "shell/line_script.h"

namespace {

constexpr int Rows = 24;

// The program on a pseudo-terminal of the test's own, its screen kept by libvterm.
class ReferenceTerminal {
 public:
  explicit ReferenceTerminal(const std::string& command, int columns = 40) : columns_(columns) {
    winsize size{Rows, static_cast<unsigned short>(columns), 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      execle("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr),
             std::array<const char*, 4>{"TERM=xterm", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", nullptr}.data());
      _exit(127);
    }
    vt_ = vterm_new(Rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~ReferenceTerminal() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
    vterm_free(vt_);
  }
  void Type(const std::string& keys) { WriteAll(master_, keys); }
  // Reads the program until its screen holds text and it has said nothing
  // more for a moment; whether it did within 20 s.
  bool Shows(const std::string& text) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      pollfd poller{master_, POLLIN, 0};
      if (poll(&poller, 1, 200) == 1) {
        char chunk[4096];
        const ssize_t n = read(master_, chunk, sizeof chunk);
        if (n <= 0) return Screen().find(text) != std::string::npos;
        vterm_input_write(vt_, chunk, static_cast<size_t>(n));
      } else if (Screen().find(text) != std::string::npos) {
        return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
    }
  }
  // Rows 1 to 24 as Korvane's text gives them: trailing blanks gone, lines
  // as the Minitel draws them.
  std::string Screen() const {
    std::string all;
    for (int row = 0; row < Rows; ++row) {
      std::string line;
      for (int column = 0; column < columns_; ++column) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        char32_t c = cell.chars[0] ? cell.chars[0] : U' ';
        if (c >= 0x2500 && c <= 0x257F) c = c == U'─' ? U'─' : c == U'│' ? U'|' : U'+';
        AppendUtf8(line, c);
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      all += line + "\n";
    }
    return all;
  }

 private:
  int columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

class FullScreenTest : public LineScript {
 protected:
  // The reference's screen as a page Korvane is to show, its status row empty.
  std::string Keep(const ReferenceTerminal& reference, const std::string& name) {
    WriteWholeFile(dir.file(name), "\n" + reference.Screen());
    return "{expect 30s page " + name + "}";
  }
  // Korvane runs the command and the keys to the end: each page it was to show, it showed.
  void ExpectKorvane(const std::string& command, const std::string& keys, const std::string& settings = "") {
    WriteConfig(dir);
    ProgramRun run = Run("{Enter}{Enter}" + keys, {"--com2", settings + "shell:" + command});
    EXPECT_EQ(run.exitCode, 3) << run.err;
  }
};

class FullScreenWidthTest : public FullScreenTest, public ::testing::WithParamInterface<int> {};

// In 40 columns (minitel1b) and in the 80 of columns=80 (minitel1b-80).
TEST_P(FullScreenWidthTest, LessPagesAndScrollsAsOnAVt100) {
  std::string text;
  for (int n = 1; n <= 100; ++n) text += "ligne " + std::to_string(n) + " " + std::string(n % 25, '=') + "\n";
  WriteWholeFile(dir.file("lignes.txt"), text);
  const std::string command = "less " + dir.file("lignes.txt");
  ReferenceTerminal reference(command, GetParam());
  ASSERT_TRUE(reference.Shows("ligne 23")) << reference.Screen();
  const std::string first = Keep(reference, "first.txt");
  reference.Type(" ");
  ASSERT_TRUE(reference.Shows("ligne 46")) << reference.Screen();
  const std::string paged = Keep(reference, "paged.txt");
  reference.Type("jj");
  ASSERT_TRUE(reference.Shows("ligne 48")) << reference.Screen();
  ExpectKorvane(command, first + " " + paged + "jj" + Keep(reference, "scrolled.txt"),
                GetParam() == 80 ? "columns=80," : "");
}

INSTANTIATE_TEST_SUITE_P(Widths, FullScreenWidthTest, ::testing::Values(40, 80));

// Rows and characters deleted, and a page forward.
TEST_F(FullScreenTest, VimDeletesAndScrollsAsOnAVt100) {
  std::string text;
  for (int n = 1; n <= 60; ++n) text += "ligne " + std::to_string(n) + " du texte\n";
  WriteWholeFile(dir.file("texte.txt"), text);
  // vim asks where the cursor is (minitel1b's u7) and reads the answer.
  const std::string command = "vim -u NONE -i NONE -N -n " + dir.file("texte.txt");
  ReferenceTerminal reference(command);
  ASSERT_TRUE(reference.Shows("ligne 23")) << reference.Screen();
  const std::string opened = Keep(reference, "opened.txt");
  reference.Type("3Gdd");
  ASSERT_TRUE(reference.Shows("ligne 24 du")) << reference.Screen();
  const std::string deleted = Keep(reference, "deleted.txt");
  reference.Type("wx");
  ASSERT_TRUE(reference.Shows("ligne  du texte")) << reference.Screen();
  const std::string edited = Keep(reference, "edited.txt");
  reference.Type("\x06");
  ASSERT_TRUE(reference.Shows("ligne 45 du texte")) << reference.Screen();
  ExpectKorvane(command, opened + "3Gdd" + deleted + "wx" + edited + "{Ctrl-F}" + Keep(reference, "paged.txt"));
}

TEST_F(FullScreenTest, DialogDrawsItsBoxAsOnAVt100) {
  const std::string command = "dialog --msgbox 'Bonjour, ça va ?' 7 30";
  ReferenceTerminal reference(command);
  ASSERT_TRUE(reference.Shows("ça va ?")) << reference.Screen();
  ExpectKorvane(command, Keep(reference, "box.txt"));
}

}  // namespace
