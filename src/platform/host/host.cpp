// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/host.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bus/exit_routines.h"
#include "platform/bus/interrupts.h"
#include "platform/bus/pic8259.h"
#include "platform/dos/console.h"
#include "platform/dos/printer.h"
#include "platform/dos/programs.h"
#include "platform/dos/shipped_files.h"
#include "platform/host/automation.h"
#include "platform/host/host_state.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_wait.h"
#include "platform/host/lines/phonebook.h"
#include "platform/host/lines/trace.h"
#include "platform/host/options.h"
#include "platform/host/program_terminal.h"
#include "platform/host/recording.h"
#include "platform/host/terminal.h"
#include "platform/host/window.h"
#include "platform/serial/uart8250.h"
#include "platform/video/video.h"

ScreenDumpWriter ScreenDump = nullptr, ScreenText = nullptr;

namespace {

// The numbers of today's services, shipped with the program: used when no
// phonebook is named.
constexpr char ShippedPhonebook[] = "KORVANE.PHN";

PlatformOptions options;
bool windowOpen = false;
bool terminalOpen = false;
bool scripted = false;

void OfferKeys() {
  if (scripted) OfferScriptKey();
  if (windowOpen) WindowOfferKey();
}

bool IdlePoll() { return !scripted || ScriptIdle(); }

void EndOfProgram(int) {
  UartsFinishSending();
  FinishRecording();
  // The lines are closed while everything they use still stands.
  for (int i = 0; i < UartCount; ++i) UartPlug(i, nullptr);
  if (!options.snapshot.empty() && !WriteSnapshot(options.snapshot))
    std::fprintf(stderr, "korvane: cannot write the snapshot %s\n", options.snapshot.c_str());
  if (!options.screenDump.empty() && !WriteScreenDump(options.screenDump))
    std::fprintf(stderr, "korvane: cannot write the screen dump %s\n", options.screenDump.c_str());
  if (!PrinterEndJob()) std::fprintf(stderr, "korvane: the printer %s failed\n", options.lpt1.c_str());
  std::fflush(stdout);
  WindowClose();
  TerminalClose();
}

// An endpoint that cannot be opened leaves its port with nothing plugged in.
void PlugLines() {
  for (int i = 0; i < UartCount; ++i) {
    std::string port = "COM" + std::to_string(i + 1), error, text;
    EndpointSettings settings;
    ParseEndpointOption(options.com[i], text, settings, error);  // checked at start
    std::unique_ptr<LineEndpoint> endpoint = OpenEndpoint(text, error, port, settings);
    if (!endpoint && !error.empty()) HostNotice(port + ": " + error);
    UartPlug(i, std::move(endpoint));
  }
}

// Headless, the idle sleep waits on the lines themselves.
void HeadlessSleep(uint64_t us) { SleepWatchingLines(us); }

uint64_t VirtualWait(uint64_t us) { return LinesLive() ? SleepWatchingLines(us) : us; }

void EndSignal(int) { RequestBreak(); }

// Asked to end (kill, a closed terminal, Ctrl-C), the program ends its own way:
// its files closed, its farewell written.
void CatchEndSignals() {
  struct sigaction action = {};
  action.sa_handler = EndSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
}

// What the command line names is where the shell was, whatever folder the
// program then works in.
void MakeAbsolute(std::string& path) {
  std::error_code error;
  if (!path.empty()) path = std::filesystem::absolute(path, error).string();
}

// $XDG_DATA_HOME/korvane (~/.local/share/korvane), created and given the
// shipped files at the first start; the program then works there.
bool EnterDataHome(const std::filesystem::path& shipped, std::string& error) {
  const PlatformOptions defaults;
  for (std::string* path : {&options.keys, &options.snapshot, &options.screenDump, &options.trace,
                            &options.record, &options.phonebook, &options.file})
    MakeAbsolute(*path);
  if (options.lpt1 != defaults.lpt1 && options.lpt1.rfind('|', 0) != 0) MakeAbsolute(options.lpt1);
  // Settings before it never hold "file:".
  for (std::string& com : options.com) {
    std::string endpoint, error;
    EndpointSettings settings;
    if (!ParseEndpointOption(com, endpoint, settings, error) || endpoint.rfind("file:", 0) != 0) continue;
    const size_t start = com.find("file:") + 5;
    std::string path = endpoint.substr(5);
    MakeAbsolute(path);
    com.replace(start, endpoint.size() - 5, path);
  }
  std::filesystem::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome && dataHome[0] == '/') {  // a relative value is to be ignored
    base = dataHome;
  } else if (home && home[0]) {
    base = std::filesystem::path(home) / ".local/share";
  } else {
    error = "neither XDG_DATA_HOME nor HOME is set";
    return false;
  }
  const std::filesystem::path folder = base / "korvane";
  std::error_code fault;
  if (!std::filesystem::is_directory(folder, fault)) {
    if (!std::filesystem::create_directories(folder, fault)) {
      error = "cannot create " + folder.string() + ": " + fault.message();
      return false;
    }
    CopyShippedFiles(shipped, folder);
  }
  if (::chdir(folder.c_str()) != 0) {
    error = "cannot work in " + folder.string();
    return false;
  }
  return true;
}

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

bool HaveTerminal() { return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO); }

std::string DefaultVideo() {
  if (HaveDisplay()) return "window";
  return HaveTerminal() ? "terminal" : "headless";
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

void CopyShippedFiles(const std::filesystem::path& shipped, const std::filesystem::path& folder) {
  // The copies are the user's to change: the installed files are read-only.
  const auto writable = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
  std::error_code fault;
  if (!shipped.empty())
    for (const auto& entry : std::filesystem::directory_iterator(shipped, fault)) {
      const std::filesystem::path copy = folder / entry.path().filename();
      if (!entry.is_regular_file(fault) || !std::filesystem::copy_file(entry.path(), copy, fault)) continue;
      std::filesystem::permissions(copy, writable, std::filesystem::perm_options::add, fault);
    }
}

bool CheckEndpointOptions(const PlatformOptions& checked, std::string& error) {
  for (int i = 0; i < UartCount; ++i) {
    std::string endpoint;
    EndpointSettings settings;
    error.clear();
    if (!ParseEndpointOption(checked.com[i], endpoint, settings, error) || !EndpointKnown(endpoint)) {
      if (error.empty()) OpenEndpoint(endpoint, error);
      error = "--com" + std::to_string(i + 1) + ": " + error;
      return false;
    }
  }
  return true;
}

void SetScreenDumpWriters(ScreenDumpWriter json, ScreenDumpWriter text) {
  ScreenDump = json;
  ScreenText = text;
}

const std::string& CommandLineFile() { return options.file; }

void HostNotice(const std::string& message) {
  std::fprintf(stderr, "korvane: %s\n", message.c_str());
  WindowSetTitle("Korvane - " + message);
  TerminalSetTitle("Korvane - " + message);
}

bool PlatformStart(int argc, char** argv, int& exitCode) {
  std::string error;
  exitCode = 2;
  if (!ParsePlatformOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "korvane: %s\nTry 'korvane --help' for the options.\n", error.c_str());
    return false;
  }
  const std::string scriptName = options.keys;  // as the user wrote it, for the reports
  const std::filesystem::path shipped = ShippedFolder();
  if (options.dataHome && !EnterDataHome(shipped, error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return false;
  }
  DosSetShippedFolder(shipped.string());
  std::error_code fault;
  if (!options.file.empty() &&
      (!std::filesystem::is_regular_file(options.file, fault) || ::access(options.file.c_str(), R_OK) != 0)) {
    std::fprintf(stderr, "korvane: cannot read the file %s\n", options.file.c_str());
    return false;
  }
  std::vector<KeyScriptItem> items;
  if (!options.keys.empty()) {
    std::string text;
    if (!ReadWholeFile(options.keys, text)) {
      std::fprintf(stderr, "korvane: cannot read the key script %s\n", options.keys.c_str());
      return false;
    }
    int line = 0;
    if (!ParseKeyScript(text, items, error, line)) {
      std::fprintf(stderr, "korvane: %s:%d: %s\n", scriptName.c_str(), line, error.c_str());
      return false;
    }
    // A page that an expectation compares with lies beside its script.
    const std::filesystem::path folder = std::filesystem::absolute(options.keys, fault).parent_path();
    for (KeyScriptItem& item : items)
      if (item.kind == KeyScriptItem::ExpectPage) item.file = (folder / item.file).lexically_normal().string();
  }
  if (options.video.empty()) options.video = DefaultVideo();

  ClockStart(options.clock == "virtual" ? ClockKind::Virtual : ClockKind::Real);
  ResetInterrupts();
  PicReset();
  UartsReset();
  VideoReset();
  SetMonitor(options.monitor);
  ChooseDrawnPicture(options.drawnPicture);
  ClearKeyboard();
  if (!CheckEndpointOptions(options, error)) {
    std::fprintf(stderr, "korvane: %s\n", error.c_str());
    return false;
  }
  std::string phonebook = options.phonebook;
  if (phonebook.empty() && std::filesystem::exists(DosReadPath(ShippedPhonebook)))
    phonebook = DosReadPath(ShippedPhonebook);
  if (!phonebook.empty() && !LoadPhonebook(phonebook, error)) {
    std::fprintf(stderr, "korvane: phonebook %s: %s\n", phonebook.c_str(), error.c_str());
    return false;
  }
  if (!options.trace.empty() && !StartTrace(options.trace, error)) {
    std::fprintf(stderr, "korvane: trace %s: %s\n", options.trace.c_str(), error.c_str());
    return false;
  }
  if (!options.record.empty() && !StartRecording(options.record, error)) {
    std::fprintf(stderr, "korvane: record %s: %s\n", options.record.c_str(), error.c_str());
    return false;
  }
  if (!PrinterSetSink(options.lpt1)) {
    std::fprintf(stderr, "korvane: cannot use the printer %s\n", options.lpt1.c_str());
    // The default printer file in a folder that cannot be written only makes
    // printing fail; a printer the user named must be right.
    if (options.lpt1 != PlatformOptions().lpt1) return false;
  }

  CatchEndSignals();
  if (options.video == "window") {
    WindowShowStrip(options.keyStrip);
    if (!WindowOpen(options.scale, error)) {
      std::fprintf(stderr, "korvane: %s (try --video headless)\n", error.c_str());
      return false;
    }
    windowOpen = true;
  } else if (options.video == "terminal") {
    if (!TerminalOpen(error)) {
      std::fprintf(stderr, "korvane: %s (try --video headless)\n", error.c_str());
      return false;
    }
    terminalOpen = true;
  }
  const bool frontEnd = windowOpen || terminalOpen;
  if (!frontEnd) SetHostSleep(HeadlessSleep);
  SetVirtualHostWait(VirtualWait);
  SetLineNoticeHandler(HostNotice);
  PlugLines();
  scripted = !options.keys.empty() || !frontEnd;
  StartKeyScript(std::move(items), scriptName, !frontEnd);
  SetKeySource({OfferKeys, IdlePoll});
  SetProgramEndHook(EndOfProgram);
  // The window and headless screens show a program on a terminal of their own;
  // the terminal front-end hands the user's terminal over instead.
  SetProgramRunner(terminalOpen ? nullptr : RunOnPseudoTerminal);
  exitCode = 0;
  return true;
}
