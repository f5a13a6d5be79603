#include "platform/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bus/exit_routines.h"
#include "platform/bus/interrupts.h"
#include "platform/bus/pic8259.h"
#include "platform/dos/console.h"
#include "platform/host/automation.h"
#include "platform/host/host_state.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_wait.h"
#include "platform/host/lines/phonebook.h"
#include "platform/host/lines/trace.h"
#include "platform/host/options.h"
#include "platform/host/window.h"
#include "platform/serial/uart8250.h"
#include "platform/video/video.h"

ScreenDumpWriter ScreenDump = nullptr;

namespace {

PlatformOptions options;
bool windowOpen = false;
bool scripted = false;

void OfferKeys() {
  if (scripted) OfferScriptKey();
}

bool IdlePoll() { return !scripted || ScriptIdle(); }

void EndOfProgram(int) {
  UartsFinishSending();
  // The lines are closed while everything they use still stands.
  for (int i = 0; i < UartCount; ++i) UartPlug(i, nullptr);
  if (!options.snapshot.empty() && !WriteSnapshot(options.snapshot))
    std::fprintf(stderr, "korvane: cannot write the snapshot %s\n", options.snapshot.c_str());
  if (!options.screenDump.empty() && !WriteScreenDump(options.screenDump))
    std::fprintf(stderr, "korvane: cannot write the screen dump %s\n", options.screenDump.c_str());
  PrinterFlush();
  std::fflush(stdout);
  WindowClose();
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return !in.bad();
}

// An endpoint that cannot be opened leaves its port with nothing plugged in.
void PlugLines() {
  for (int i = 0; i < UartCount; ++i) {
    std::string port = "COM" + std::to_string(i + 1), error;
    std::unique_ptr<LineEndpoint> endpoint = OpenEndpoint(options.com[i], error, port);
    if (!endpoint && !error.empty()) HostNotice(port + ": " + error);
    UartPlug(i, std::move(endpoint));
  }
}

// Headless, the idle sleep waits on the lines themselves.
void HeadlessSleep(uint64_t us) { SleepWatchingLines(us); }

uint64_t VirtualWait(uint64_t us) { return LinesLive() ? SleepWatchingLines(us) : us; }

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace

void SetScreenDumpWriter(ScreenDumpWriter writer) { ScreenDump = writer; }

void HostNotice(const std::string& message) {
  std::fprintf(stderr, "korvane: %s\n", message.c_str());
  WindowSetTitle("Korvane - " + message);
}

bool PlatformStart(int argc, char** argv, int& exitCode) {
  std::string error;
  exitCode = 2;
  if (!ParsePlatformOptions(argc, argv, options, error)) {
    if (error.empty()) {
      std::fputs(PlatformUsage, stdout);
      exitCode = 0;
    } else {
      std::fprintf(stderr, "korvane: %s\n%s", error.c_str(), PlatformUsage);
    }
    return false;
  }
  std::vector<KeyScriptItem> items;
  if (!options.keys.empty()) {
    std::string text;
    if (!ReadFile(options.keys, text)) {
      std::fprintf(stderr, "korvane: cannot read the key script %s\n", options.keys.c_str());
      return false;
    }
    if (!ParseKeyScript(text, items, error)) {
      std::fprintf(stderr, "korvane: key script %s: %s\n", options.keys.c_str(), error.c_str());
      return false;
    }
  }
  if (options.video.empty()) options.video = HaveDisplay() ? "window" : "headless";

  ClockStart(options.clock == "virtual" ? ClockKind::Virtual : ClockKind::Real);
  ResetInterrupts();
  PicReset();
  UartsReset();
  VideoReset();
  ClearKeyboard();
  for (int i = 0; i < UartCount; ++i) {
    if (!EndpointKnown(options.com[i])) {
      OpenEndpoint(options.com[i], error);
      std::fprintf(stderr, "korvane: --com%d: %s\n", i + 1, error.c_str());
      return false;
    }
  }
  if (!options.phonebook.empty() && !LoadPhonebook(options.phonebook, error)) {
    std::fprintf(stderr, "korvane: phonebook %s: %s\n", options.phonebook.c_str(), error.c_str());
    return false;
  }
  if (!options.trace.empty() && !StartTrace(options.trace, error)) {
    std::fprintf(stderr, "korvane: trace %s: %s\n", options.trace.c_str(), error.c_str());
    return false;
  }
  if (!PrinterSetSink(options.lpt1)) {
    std::fprintf(stderr, "korvane: cannot use the printer %s\n", options.lpt1.c_str());
    return false;
  }

  if (options.video == "window") {
    if (!WindowOpen(error)) {
      std::fprintf(stderr, "korvane: %s (try --video headless)\n", error.c_str());
      return false;
    }
    windowOpen = true;
  }
  if (!windowOpen) SetHostSleep(HeadlessSleep);
  SetVirtualHostWait(VirtualWait);
  SetLineNoticeHandler(HostNotice);
  PlugLines();
  scripted = !options.keys.empty() || !windowOpen;
  StartKeyScript(std::move(items), !windowOpen);
  SetKeySource({OfferKeys, IdlePoll});
  SetProgramEndHook(EndOfProgram);
  exitCode = 0;
  return true;
}
