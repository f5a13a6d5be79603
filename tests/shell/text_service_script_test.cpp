// SPDX-License-Identifier: GPL-3.0-or-later
// A UTF-8 service over tcp: with the text setting, through the whole
// program, headless: its text on the page as a Minitel shows French text,
// the page scrolling as a shell expects, and Korvane's ENVOI reaching the
// service as Return, with none of the terminal's answers.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_script.h"
#include "support/loopback_server.h"
#include "videotex/g2_set.h"

namespace {

// The screen model's character codes of a row of a dump, 40 cells.
std::vector<int> RowCodes(const std::string& json, int row) {
  std::vector<int> codes;
  const std::string key = "{\"ch\": ";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at + 1))
    codes.push_back(std::stoi(json.substr(at + key.size())));
  if (codes.size() < static_cast<size_t>(row + 1) * 40) return {};
  return std::vector<int>(codes.begin() + row * 40, codes.begin() + row * 40 + 40);
}

int G2Code(char32_t c) {
  for (const G2Character& g : G2Characters)
    if (g.unicode == c) return g.code;
  return -1;
}

class TextServiceScriptTest : public LineScript {};

TEST_F(TextServiceScriptTest, AUtf8ServiceShowsItsAccentsAndGetsReturn) {
  WriteConfig(dir);
  LoopbackServer server;
  std::string typed;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    std::string text = "\x1B[2J\x1E" "Café crème – ½ … «ok»\r\nœuvre 3° ±1 ÷ £ ┌─┐ 日\r\n";
    for (int n = 1; n <= 30; ++n) text += "ligne " + std::to_string(n) + "\r\n";
    WriteAll(fd, text + "fin");
    typed = ReadUntil(fd, "\r", 20000);
    WriteAll(fd, "\r\nmerci");
    ReadUntil(fd, "until the program ends", 20000);
    close(fd);
  });
  ProgramRun run = Run("{Enter}{Enter}{expect 20s fin}{dump page.json}ls{Enter}{expect 20s merci}{dump after.json}",
                       {"--com2", server.Endpoint() + ",text"});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  EXPECT_EQ(typed, "ls\r") << "ENVOI is Return, and the terminal's answers stay in the text service";
  const std::vector<std::string> rows = Rows("page.json");
  ASSERT_EQ(rows.size(), 25u);
  // 33 rows: in scroll mode the first 9 went off the top.
  EXPECT_EQ(rows[1].substr(0, 7), "ligne 8");
  EXPECT_EQ(rows[23].substr(0, 8), "ligne 30");
  EXPECT_EQ(rows[24], "fin");
  const std::string received = Received();
  EXPECT_NE(received.find("Caf\x19\x42" "e cr\x19\x41" "eme - \x19\x3D ... \"ok\"\r\n"
                          "\x19\x7Auvre 3\x19\x30 \x19\x31" "1 \x19\x38 \x19\x23 +\x60+ \x7F\r\n"),
            std::string::npos);
  EXPECT_EQ(Rows("after.json").at(24), "merci");
}

// A shell on a pseudo-terminal of the test's own, reached over tcp: with
// Korvane's keyboard, ENVOI runs a command and CORRECTION erases.
TEST_F(TextServiceScriptTest, KorvanesEnvoiRunsAShellCommand) {
  WriteConfig(dir);
  LoopbackServer server;
  std::string written;  // what reached the pseudo-terminal
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    int master = -1;
    const pid_t shell = forkpty(&master, nullptr, nullptr, nullptr);
    if (shell == 0) {
      execle("/bin/sh", "sh", static_cast<char*>(nullptr),
             std::array<const char*, 4>{"PS1=$ ", "TERM=minitel1b", "PATH=/usr/bin:/bin", nullptr}.data());
      _exit(127);
    }
    // Both ways until the program's side closes.
    for (;;) {
      pollfd ends[2] = {{fd, POLLIN, 0}, {master, POLLIN, 0}};
      if (poll(ends, 2, 20000) <= 0) break;
      char chunk[4096];
      if (ends[0].revents) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        written.append(chunk, static_cast<size_t>(n));
        WriteAll(master, std::string(chunk, static_cast<size_t>(n)));
      }
      if (ends[1].revents) {
        const ssize_t n = read(master, chunk, sizeof chunk);
        if (n <= 0) break;
        WriteAll(fd, std::string(chunk, static_cast<size_t>(n)));
      }
    }
    kill(shell, SIGKILL);
    waitpid(shell, nullptr, 0);
    close(master);
    close(fd);
  });
  // The sum shows only when the shell has run the command.
  ProgramRun run = Run("{Enter}{Enter}{expect 20s $}echo x$((6*8{Bksp}7)){Enter}{expect 20s x42}{dump shell.json}",
                       {"--com2", server.Endpoint() + ",text"});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::string screen = Screen("shell.json");
  EXPECT_NE(screen.find("$ echo x$((6*7))\nx42"), std::string::npos) << screen;
  EXPECT_EQ(written.find_first_of("\x11\x13"), std::string::npos) << "no XON or XOFF for the pseudo-terminal";
}

// On a text service Esc is the program's (vim leaves its insert mode with
// it), and Alt M opens the menu in its place.
TEST_F(TextServiceScriptTest, EscReachesTheProgramAndAltMOpensTheMenu) {
  WriteConfig(dir);
  ProgramRun run = Run("{Enter}{Enter}{expect 20s $}od -An -c{Enter}i{Esc}:q{Enter}{Ctrl-D}"
                       "{expect 20s i 033   :   q  \\n}{Alt-M}{expect 20s P Retour au Dos}{dump menu.json}",
                       {"--com2", "shell:PS1='$ ' exec sh"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::string screen = Screen("menu.json");
  EXPECT_NE(screen.find("i 033   :   q  \\n"), std::string::npos) << screen;
}

// columns=80: Korvane is switched to its 80 columns before the shell's
// first byte, and the shell is told so; é comes through the French set.
TEST_F(TextServiceScriptTest, AnEightyColumnShellIsToldItsTerminal) {
  WriteConfig(dir);
  ProgramRun run = Run("{Enter}{Enter}{expect 20s $}echo $TERM; stty size; printf 'caf\\303\\251 %s\\n' fin{Enter}"
                       "{expect 20s café fin}{dump wide.json}",
                       {"--com2", "columns=80,shell:PS1='$ ' exec sh"});
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::string screen = Screen("wide.json");
  EXPECT_NE(screen.find("\nminitel1b-80\n24 80\ncafé fin\n"), std::string::npos) << screen;
  const std::string received = Received();
  const size_t switched = received.find("\x1B\x3A\x31\x7D");
  ASSERT_NE(switched, std::string::npos);
  EXPECT_EQ(received.find("$ ") , received.find("\x1B\x29\x52$ ", switched) + 3) << "the French set, then the prompt";
  EXPECT_NE(received.find("caf\x0E{\x0F fin"), std::string::npos);
}

// The accented letters and signs on Korvane's page are the characters the
// service sent, in the screen model's codes of the one G2 table.
TEST_F(TextServiceScriptTest, TheAccentsShowOnThePage) {
  WriteConfig(dir);
  LoopbackServer server;
  std::thread service([&] {
    const int fd = server.Accept();
    if (fd < 0) return;
    WriteAll(fd, "\x1B[2J\x1E" "àèùé âêîôû äëïöü ç\r\nœŒ £°±÷ ¼½¾ ←↑→↓\r\nfin");
    ReadUntil(fd, "until the program ends", 20000);
    close(fd);
  });
  ProgramRun run = Run("{Enter}{Enter}{expect 20s fin}{dump page.json}", {"--com2", server.Endpoint() + ",text"});
  service.join();
  ASSERT_EQ(run.exitCode, 3) << run.err;
  const std::vector<std::string> rows = Rows("page.json");
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1], "àèùé âêîôû äëïöü ç");
  const std::u32string signs = U"œŒ £°±÷ ¼½¾ ←↑→↓";
  const std::vector<int> codes = RowCodes(ReadWholeFile(dir.file("page.json")), 2);
  ASSERT_EQ(codes.size(), 40u);
  for (size_t i = 0; i < signs.size(); ++i)
    EXPECT_EQ(codes[i], signs[i] == U' ' ? ' ' : G2Code(signs[i])) << "cell " << i;
}

}  // namespace
