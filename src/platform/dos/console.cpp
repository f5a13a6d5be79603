#include "platform/dos/console.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/dos/code_page.h"

namespace {

void (*BellHandler)() = nullptr;

void TerminalBell() {
  for (int fd : {STDOUT_FILENO, STDERR_FILENO})
    if (::isatty(fd)) {
      ssize_t written = ::write(fd, "\a", 1);
      (void)written;
      return;
    }
}

void Ring() {
  std::fflush(stdout);
  (BellHandler ? BellHandler : TerminalBell)();
}

struct Printer {
  std::string file;     // absolute host path, or empty for a command
  std::string command;
  FILE* out = nullptr;  // opened at the first byte, so an unused printer leaves nothing
};
Printer ThePrinter;

// A command that ends before reading all it is given must not end the
// program: SIGPIPE is held while writing and taken back if it came.
bool WriteWithoutSigpipe(FILE* out, const std::string& bytes) {
  sigset_t pipeSignal, previous;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
  struct timespec none = {0, 0};
  while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return written;
}

bool CanWriteFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::exists(path, error))
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), W_OK) == 0;
  std::filesystem::path directory = path.parent_path();
  return ::access(directory.empty() ? "." : directory.c_str(), W_OK) == 0;
}

}  // namespace

void StdoutWrite(const std::string& cp437) {
  std::string out;
  for (size_t i = 0; i < cp437.size(); ++i) {
    char c = cp437[i];
    if (c == '\a') {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
      Ring();
    } else if (c == '\r' && i + 1 < cp437.size() && cp437[i + 1] == '\n') {
      // the host ends a line with LF alone
    } else if (c == '\r' || c == '\n' || c == '\b' || c == '\t') {
      out += c;
    } else if (c == '\0') {
      out += ' ';
    } else {
      out += Cp437ToUtf8(std::string(1, c));
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void StdoutWriteLine(const std::string& cp437) { StdoutWrite(cp437 + "\r\n"); }

void SetBellHandler(void (*bell)()) { BellHandler = bell; }

bool PrinterSetSink(const std::string& sink) {
  PrinterFlush();
  ThePrinter = Printer();
  if (sink.empty()) return false;
  if (sink[0] == '|') {
    ThePrinter.command = sink.substr(1);
    return ThePrinter.command.find_first_not_of(' ') != std::string::npos;
  }
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(sink, error);
  if (error || !CanWriteFile(path)) return false;
  ThePrinter.file = path.string();
  return true;
}

bool PrinterWrite(const std::string& cp437) {
  if (!ThePrinter.out) {
    if (!ThePrinter.file.empty()) {
      ThePrinter.out = std::fopen(ThePrinter.file.c_str(), "ab");
    } else if (ThePrinter.command.find_first_not_of(' ') != std::string::npos) {
      std::fflush(nullptr);
      ThePrinter.out = ::popen(ThePrinter.command.c_str(), "we");
    }
    if (!ThePrinter.out) return false;
  }
  // Printer controls (CR, LF, FF, ESC sequences) pass as they are; text
  // reaches the host in UTF-8.
  std::string bytes;
  for (char c : cp437)
    bytes += static_cast<uint8_t>(c) < 0x80 ? std::string(1, c) : Cp437ToUtf8(std::string(1, c));
  return WriteWithoutSigpipe(ThePrinter.out, bytes);
}

void PrinterFlush() {
  if (!ThePrinter.out) return;
  if (ThePrinter.file.empty())
    ::pclose(ThePrinter.out);
  else
    std::fclose(ThePrinter.out);
  ThePrinter.out = nullptr;
}
