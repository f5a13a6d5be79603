// SPDX-License-Identifier: GPL-3.0-or-later
// The window's X server going away, stopped or killed, under a running
// korvane: the program ends its own way, as when its terminal hangs up,
// with its farewell and its files written whole.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"
#include "support/xvfb.h"
// Last: Xlib's macros (None, Status) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The window's files and process are looked at every 50 ms.
bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, WaitLimitMs, 50); }

// korvane in a window on the display given, in dir, typing .keys, its output
// in out.txt. The libraries behind the window (D-Bus, the GL driver) keep
// memory to the end, which a leak check of a sanitized build would count
// against the exit code looked at here.
pid_t StartWindow(const TempDir& dir, const std::string& display, std::vector<std::string> options) {
  std::vector<std::string> words = {KORVANE_BINARY, "--video", "window", "--keys", ".keys"};
  words.insert(words.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    setenv("DISPLAY", display.c_str(), 1);
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", ((asan ? std::string(asan) + ":" : std::string()) + "detect_leaks=0").c_str(), 1);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(KORVANE_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for the program to end by itself (killing it after 20 s); its exit
// status, or -1 when it had to be killed or did not exit.
int WaitForExit(pid_t pid) {
  int status = 0;
  if (!WaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; })) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowDisplayTest, AProgramWhoseXServerGoesAwayEndsWithItsFarewell) {
  if (!ToolInstalled("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps installs it)";
  for (int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "stopped" : "killed");
    Xvfb x;
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    TempDir dir(false);
    WriteConfig(dir);
    WriteWholeFile(dir.file(".keys"), "{Enter}{Enter}{idle}{dump ready.json}");
    const pid_t pid = StartWindow(dir, x.Display(), {"--com2", "loop", "--screen-dump", "end.json"});
    ASSERT_TRUE(WaitFor([&] { return access(dir.file("ready.json").c_str(), F_OK) == 0; })) << "not in emulation";
    x.Stop(signal);
    EXPECT_EQ(WaitForExit(pid), 0) << "the program goes on without its display, or fails";
    const std::string out = ReadWholeFile(dir.file("out.txt"));
    EXPECT_NE(out.find("Merci d'avoir utilis\xC3\xA9 Korvane"), std::string::npos) << out;
    EXPECT_EQ(TextRows(ReadWholeFile(dir.file("end.json"))).size(), 25u);
  }
}

// What a window manager sends when the user closes a window: WM_DELETE_WINDOW
// to each top-level window named Korvane. False when there is none.
bool CloseKorvaneWindows(const std::string& display) {
  Display* x = XOpenDisplay(display.c_str());
  if (!x) return false;
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  bool sent = false;
  XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count);
  const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(x, "WM_DELETE_WINDOW", False);
  for (unsigned i = 0; i < count; ++i) {
    char* name = nullptr;
    if (!XFetchName(x, children[i], &name) || !name) continue;
    const bool ours = std::string(name).rfind("Korvane", 0) == 0;
    XFree(name);
    if (!ours) continue;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = children[i];
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    sent = XSendEvent(x, children[i], False, NoEventMask, &event) != 0 || sent;
  }
  if (children) XFree(children);
  XCloseDisplay(x);
  return sent;
}

TEST(WindowDisplayTest, ClosingTheWindowHangsUpAndSaysFarewell) {
  if (!ToolInstalled("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (tools/install-deps installs it)";
  Xvfb x;
  ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
  TempDir dir(false);
  WriteConfig(dir);
  CopyShipped(dir, "M1B.MOD");
  WriteWholeFile(dir.file(".keys"), "{Enter}{Enter}{idle}{dump ready.json}");
  const pid_t pid = StartWindow(dir, x.Display(), {"--trace", "trace.txt"});
  ASSERT_TRUE(WaitFor([&] { return access(dir.file("ready.json").c_str(), F_OK) == 0; })) << "not in emulation";
  EXPECT_TRUE(CloseKorvaneWindows(x.Display())) << "no window to close";
  EXPECT_EQ(WaitForExit(pid), 0) << "the program goes on with its window closed, or fails";
  EXPECT_NE(ReadWholeFile(dir.file("out.txt")).find("Merci d'avoir utilis\xC3\xA9 Korvane"), std::string::npos);
  // The modem file's "Deconnecte" hangs up the Minitel used as modem.
  // A busy machine may trace the three bytes as more than one run.
  const std::string sent = SentBytes(ReadTrace(dir.file("trace.txt")));
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.substr(sent.size() - 3), "\x1B\x39\x67") << ReadWholeFile(dir.file("trace.txt"));
}

}  // namespace
