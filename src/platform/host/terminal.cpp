// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <termios.h>
#include <termkey.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bus/interrupts.h"
#include "platform/dos/console.h"
#include "platform/dos/programs.h"
#include "platform/host/lines/line_wait.h"
#include "platform/host/terminal_keyboard.h"
#include "platform/host/terminal_painter.h"
#include "platform/video/video.h"

namespace {

using Clock = std::chrono::steady_clock;

// The title kept, the alternate screen, as full-screen programs do.
constexpr char EnterSequence[] = "\x1b[22;0t\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
// Colours reset, cursor shown, keypad back to normal, alternate screen left, title back.
constexpr char LeaveSequence[] = "\x1b[0m\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l\x1b[23;0t";
constexpr int EndSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr int CrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Standard output and error are kept while the screen is drawn, so that
// nothing written to them lands in the picture; they are written out when
// the terminal is given back (the farewell line, the notices of the lines).
struct KeptOutput {
  int fd;        // 1 or 2
  int saved;     // the terminal, while kept
  int kept;      // an anonymous file
};

struct Terminal {
  bool open = false;
  int tty = -1;  // standard output's terminal, for drawing
  termios original{};
  TermKey* keys = nullptr;
  TerminalPainter painter;
  uint64_t shownGeneration = 0;
  bool repaint = true;
  bool hungUp = false;
  Clock::time_point partialSince{};  // a sequence begun and not ended (a lone Esc?)
  bool partial = false;
  // Keys read from the terminal that the BIOS buffer (15 keys) had no room
  // for yet: a pasted line reaches the program whole, as the window's does.
  std::deque<BiosKey> waiting;
  Clock::time_point lastService{};
  unsigned pointsSinceService = 0;
  KeptOutput output[2] = {{STDOUT_FILENO, -1, -1}, {STDERR_FILENO, -1, -1}};
  struct sigaction previous[32];
};
Terminal T;

// What signal handlers read and set.
volatile sig_atomic_t taken = 0;  // raw mode and the alternate screen are on
volatile sig_atomic_t resized = 0, continued = 0, endSignal = 0;

void WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= size_t(n);
  }
}

// Async-signal-safe: only write, read, lseek, ftruncate and dup2.
void GiveBackOutput() {
  for (KeptOutput& o : T.output) {
    if (o.saved < 0) continue;
    ::dup2(o.saved, o.fd);
    char buffer[4096];
    ::lseek(o.kept, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(o.kept, buffer, sizeof buffer)) > 0;) WriteAll(o.fd, buffer, size_t(n));
    if (::ftruncate(o.kept, 0) == 0) ::lseek(o.kept, 0, SEEK_SET);
  }
}

void KeepOutput() {
  std::fflush(stdout);
  std::fflush(stderr);
  for (KeptOutput& o : T.output)
    if (o.saved >= 0 && o.kept >= 0) ::dup2(o.kept, o.fd);
}

// Async-signal-safe, for the crash and signal paths.
void GiveBackTerminal() {
  if (!taken) return;
  taken = 0;
  WriteAll(T.tty, LeaveSequence, sizeof LeaveSequence - 1);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &T.original);
  GiveBackOutput();
}

void TakeTerminal() {
  termios raw = T.original;
  raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag = (raw.c_cflag & ~tcflag_t(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  WriteAll(T.tty, EnterSequence, sizeof EnterSequence - 1);
  KeepOutput();
  taken = 1;
  ForgetShown(T.painter);
  T.repaint = true;
}

void ReadSize() {
  winsize size{};
  if (::ioctl(T.tty, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) size = {25, 80, 0, 0};
  T.painter.width = size.ws_col;
  T.painter.height = size.ws_row;
}

void OnResize(int) { resized = 1; }
void OnContinue(int) { continued = 1; }

// Asked to end, the program ends its own way (files closed, farewell
// written, the terminal given back on the way out); a second signal while
// that is under way ends at once.
void OnEnd(int signal) {
  if (endSignal) {
    GiveBackTerminal();
    ::_exit(128 + signal);
  }
  endSignal = signal;
  RequestBreak();
}

// The handler is reset by SA_RESETHAND: raising again ends as the signal would.
void OnCrash(int signal) {
  GiveBackTerminal();
  ::raise(signal);
}

// Stopped from outside (kill -TSTP): the terminal is given back while stopped.
void OnStop(int) {
  const int savedErrno = errno;
  const bool wasTaken = taken;
  GiveBackTerminal();
  struct sigaction stop = {}, ours = {};
  stop.sa_handler = SIG_DFL;
  ::sigaction(SIGTSTP, &stop, &ours);
  // The signal is blocked while its handler runs: raised again, it must get through.
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  if (wasTaken) continued = 1;
  errno = savedErrno;
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, &T.previous[signal]);
}

void InstallHandlers() {
  // A crash from a stack overflow still finds a stack to give the terminal back on.
  static char alternateStack[64 * 1024];
  stack_t stack = {};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  // No SA_RESTART: a signal ends the idle sleep, and the flag is seen at once.
  Install(SIGWINCH, OnResize, 0);
  Install(SIGCONT, OnContinue, 0);
  Install(SIGTSTP, OnStop, 0);
  for (int signal : EndSignals) Install(signal, OnEnd, 0);
  for (int signal : CrashSignals) Install(signal, OnCrash, SA_RESETHAND | SA_ONSTACK | SA_NODEFER);
}

void RestoreHandlers() {
  for (int signal : {SIGWINCH, SIGCONT, SIGTSTP}) ::sigaction(signal, &T.previous[signal], nullptr);
  for (int signal : EndSignals) ::sigaction(signal, &T.previous[signal], nullptr);
  for (int signal : CrashSignals) ::sigaction(signal, &T.previous[signal], nullptr);
}

// The terminal went away: the program ends its own way, as when a closed
// terminal sends SIGHUP, with nothing more drawn or read.
void HangUp() {
  T.hungUp = true;
  RequestBreak();
}

void Present() {
  if (T.hungUp || !taken) return;
  if (!VideoChangedSince(T.shownGeneration) && !T.repaint) return;
  T.repaint = false;
  TerminalPicture picture;
  TakeTerminalPicture(picture);
  const std::string bytes = PaintPicture(T.painter, picture);
  WriteAll(T.tty, bytes.data(), bytes.size());
}

void HandleSignals() {
  if (continued) {
    continued = 0;
    TakeTerminal();
  }
  if (resized) {
    resized = 0;
    ReadSize();
    ForgetShown(T.painter);
    T.repaint = true;
  }
}

// More than a terminal's paste would hold: past it, keys are dropped as the
// BIOS drops them.
constexpr size_t MaxWaitingKeys = 65536;

void OfferWaitingKeys() {
  while (!T.waiting.empty() && PushKey(T.waiting.front())) T.waiting.pop_front();
}

void PushKeys(const TermKeyKey& key) {
  for (BiosKey bios : BiosKeysOfTermKey(key))
    if (T.waiting.size() < MaxWaitingKeys) T.waiting.push_back(bios);
  OfferWaitingKeys();
}

// Everything the terminal has sent, decoded; a sequence cut short (a lone
// Esc, most often) counts as its keys once it has waited long enough.
void ReadKeys() {
  HandleSignals();
  OfferWaitingKeys();
  if (!taken || T.hungUp) return;
  pollfd input = {STDIN_FILENO, POLLIN, 0};
  while (::poll(&input, 1, 0) > 0) {
    if (!(input.revents & POLLIN)) return HangUp();
    if (termkey_advisereadable(T.keys) == TERMKEY_RES_ERROR) return HangUp();
    TermKeyKey key;
    TermKeyResult got;
    while ((got = termkey_getkey(T.keys, &key)) == TERMKEY_RES_KEY) PushKeys(key);
    if (got == TERMKEY_RES_EOF) return HangUp();
    if (got == TERMKEY_RES_AGAIN && !T.partial) T.partialSince = Clock::now();
    T.partial = got == TERMKEY_RES_AGAIN;
  }
  if (T.partial && Clock::now() - T.partialSince >= std::chrono::milliseconds(TerminalEscapeWaitMs)) {
    T.partial = false;
    TermKeyKey key;
    while (termkey_getkey_force(T.keys, &key) == TERMKEY_RES_KEY) PushKeys(key);
  }
}

// At interrupt points: keys and frames at most every 10 ms of real time.
void Service() {
  if (++T.pointsSinceService < 64) return;
  T.pointsSinceService = 0;
  const Clock::time_point now = Clock::now();
  if (now - T.lastService < std::chrono::milliseconds(10)) return;
  T.lastService = now;
  ReadKeys();
  Present();
}

// Idle: the picture brought up to date, then a sleep until a key, a
// signal, a byte on a line or the time given.
void Sleep(uint64_t microseconds) {
  ReadKeys();
  Present();
  if (T.partial) microseconds = std::min<uint64_t>(microseconds, TerminalEscapeWaitMs * 1000);
  SleepWatchingLines(microseconds, taken && !T.hungUp ? STDIN_FILENO : -1);
  ReadKeys();
}

void Bell() { WriteAll(T.tty, "\a", 1); }

void Handover(bool toProgram) {
  if (toProgram) {
    termkey_stop(T.keys);
    GiveBackTerminal();
    return;
  }
  termkey_start(T.keys);
  TakeTerminal();
}

void OpenKeptOutput() {
  for (KeptOutput& o : T.output) {
    o.kept = ::memfd_create(o.fd == STDOUT_FILENO ? "korvane-stdout" : "korvane-stderr", MFD_CLOEXEC);
    o.saved = o.kept < 0 ? -1 : ::fcntl(o.fd, F_DUPFD_CLOEXEC, 3);
  }
}

void CloseKeptOutput() {
  for (KeptOutput& o : T.output) {
    if (o.saved >= 0) ::close(o.saved);
    if (o.kept >= 0) ::close(o.kept);
    o.saved = o.kept = -1;
  }
}

}  // namespace

bool TerminalOpen(std::string& error) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    error = "standard input and output are not a terminal";
    return false;
  }
  if (::tcgetattr(STDIN_FILENO, &T.original) != 0) {
    error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  // The terminal is assumed to speak UTF-8, as what is drawn is in UTF-8.
  T.keys = termkey_new(STDIN_FILENO, TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS | TERMKEY_FLAG_CONVERTKP |
                                          TERMKEY_FLAG_CTRLC);
  if (!T.keys) {
    error = "cannot read the terminal's keys";
    return false;
  }
  termkey_set_waittime(T.keys, TerminalEscapeWaitMs);
  T.tty = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  const char* colourTerm = std::getenv("COLORTERM");
  T.painter.trueColour = colourTerm && (!std::strcmp(colourTerm, "truecolor") || !std::strcmp(colourTerm, "24bit"));
  OpenKeptOutput();
  ReadSize();
  InstallHandlers();
  TakeTerminal();
  T.open = true;
  std::atexit(TerminalClose);
  SetBellHandler(Bell);
  SetTerminalHandover(Handover);
  AddServiceRoutine(Service);
  SetHostSleep(Sleep);
  T.lastService = Clock::now();
  return true;
}

void TerminalClose() {
  if (!T.open) return;
  T.open = false;
  std::fflush(stdout);
  std::fflush(stderr);
  termkey_stop(T.keys);
  GiveBackTerminal();
  RestoreHandlers();
  termkey_destroy(T.keys);
  T.keys = nullptr;
  CloseKeptOutput();
  ::close(T.tty);
  SetBellHandler(nullptr);
  SetTerminalHandover(nullptr);
}

void TerminalSetTitle(const std::string& title) {
  if (!taken || T.hungUp) return;
  const std::string bytes = "\x1b]2;" + title + "\a";
  WriteAll(T.tty, bytes.data(), bytes.size());
}
