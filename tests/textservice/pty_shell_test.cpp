// SPDX-License-Identifier: GPL-3.0-or-later
// A shell on a pseudo-terminal of the test's own behind the text service,
// typed at with a Minitel's keys: ENVOI runs a command, CORRECTION and
// ANNULATION are the terminal's erase and kill, Ctrl-C interrupts, an
// accent typed reaches the shell in UTF-8 and what it prints in UTF-8
// reaches the Minitel as its own characters; no XON or XOFF is ever
// written to the pseudo-terminal, whose flow control is on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <array>
#include <thread>

#include "platform/bios/clock.h"
#include "support/wait_until.h"
#include "textservice/text_service.h"

namespace {

class PtyShell : public LineEndpoint {
 public:
  PtyShell() {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execle("/bin/sh", "sh", static_cast<char*>(nullptr),
             std::array<const char*, 4>{"PS1=$ ", "TERM=minitel1b", "PATH=/usr/bin:/bin", nullptr}.data());
      _exit(127);
    }
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PtyShell() override {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  void Send(uint8_t byte, uint64_t) override {
    written += static_cast<char>(byte);
    (void)write(master_, &byte, 1);
  }
  std::optional<uint8_t> Receive(uint64_t) override {
    if (input_.empty()) return std::nullopt;
    const uint8_t byte = static_cast<uint8_t>(input_.front());
    input_.erase(0, 1);
    return byte;
  }
  uint64_t NextArrival(uint64_t nowUs) override { return input_.empty() ? NoEvent : nowUs; }
  ModemLines Status() override { return {true, true, false, !ended_}; }
  void Pump() override {
    char chunk[4096];
    ssize_t n;
    while ((n = read(master_, chunk, sizeof chunk)) > 0) input_.append(chunk, static_cast<size_t>(n));
    if (!ended_ && waitpid(pid_, nullptr, WNOHANG) == pid_) ended_ = input_.empty() || n <= 0;
  }
  std::string Describe() const override { return "pty shell"; }
  bool DirectConnection() const override { return true; }
  bool TerminalProgram() const override { return true; }

  std::string written;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string input_;
};

const std::string Envoi = "\x13\x41", Correction = "\x13\x47", Annulation = "\x13\x45";
const std::string SetUpAnswers = "\x1B\x3B\x63\x58\x40" "\x1B\x3B\x73\x59\x41" "\x1B\x3A\x73\x48" "\x1B\x3A\x73\x4A";

class PtyShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto owned = std::make_unique<PtyShell>();
    shell = owned.get();
    text = std::make_unique<TextServiceEndpoint>(std::move(owned), false);
    text->SetControl(true, true);
  }
  // Runs the line until the Minitel has received text since mark, up to 10 s.
  bool Shows(const std::string& wanted, size_t mark = 0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitLimitMs);
    while (screen.find(wanted, mark) == std::string::npos) {
      if (std::chrono::steady_clock::now() > end) return false;
      text->Pump();
      while (text->NextArrival(0) == 0) {
        const std::optional<uint8_t> byte = text->Receive(0);
        if (!byte) break;
        screen += static_cast<char>(*byte);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  void Type(const std::string& keys) {
    for (char c : keys) text->Send(static_cast<uint8_t>(c), 0);
  }

  PtyShell* shell = nullptr;
  std::unique_ptr<TextServiceEndpoint> text;
  std::string screen;  // every byte the Minitel received
};

TEST_F(PtyShellTest, AShellTypedAtWithTheMinitelsKeys) {
  ASSERT_TRUE(Shows("$ ")) << screen;
  Type(SetUpAnswers + "echo hi" + Envoi);
  ASSERT_TRUE(Shows("hi\r\n$ ")) << screen;

  size_t mark = screen.size();
  Type("echo abx" + Correction + "c" + Envoi);
  EXPECT_TRUE(Shows("\r\nabc\r\n", mark)) << screen.substr(mark);

  mark = screen.size();
  Type("echo zz" + Annulation + "echo ok" + Envoi);
  ASSERT_TRUE(Shows("\r\nok\r\n", mark)) << screen.substr(mark);
  EXPECT_EQ(screen.find("zz\r\n", mark), std::string::npos);

  // Interrupted, the sleep gives the prompt back long before its end.
  mark = screen.size();
  Type("printf 'go%s\\n' ne; sleep 60" + Envoi);
  ASSERT_TRUE(Shows("gone\r\n", mark)) << screen.substr(mark);
  Type("\x03" "echo after" + Envoi);
  EXPECT_TRUE(Shows("after\r\n$ ", mark)) << screen.substr(mark);

  // é typed (SS2, acute, e) reaches the shell as UTF-8, and its echo comes back as G2.
  mark = screen.size();
  Type("printf '%s' \x19\x42" "e | od -An -tx1" + Envoi);
  EXPECT_TRUE(Shows("c3 a9", mark)) << screen.substr(mark);
  EXPECT_NE(screen.find("printf '%s' \x19\x42" "e", mark), std::string::npos);

  mark = screen.size();
  Type("printf 'caf\\303\\251 \\342\\200\\223 \\302\\275 \\342\\200\\246 \\346\\227\\245\\n'" + Envoi);
  EXPECT_TRUE(Shows("\r\ncaf\x19\x42" "e - \x19\x3D ... \x7F\r\n", mark)) << screen.substr(mark);

  Type("exit" + Envoi);
  EXPECT_TRUE(Shows("\x1B\x3A\x6A\x43")) << "the Minitel set back at the shell's end";
  EXPECT_FALSE(text->Status().dcd);
  EXPECT_EQ(shell->written.find_first_of("\x11\x13"), std::string::npos);
}

}  // namespace
