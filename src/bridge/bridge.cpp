// SPDX-License-Identifier: GPL-3.0-or-later
#include "bridge/bridge.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/bridge_pages.h"
#include "bridge/minitel_input.h"
#include "platform/bios/clock.h"
#include "platform/host/lines/line_wait.h"
#include "platform/host/lines/paced_bytes.h"
#include "platform/host/lines/phonebook.h"
#include "platform/host/lines/stream_endpoint.h"
#include "platform/host/lines/trace.h"
#include "platform/host/shipped_folder.h"
#include "services/demo/demo_service.h"
#include "textservice/text_service.h"
#include "videotex/scroll_flag.h"

namespace {

// The names the lines go by, in notices and in the trace.
constexpr char MinitelLine[] = "minitel", ServiceLine[] = "service";
constexpr char TraceMinitel[] = "MINITEL", TraceService[] = "SERVICE";
// A device that cannot be opened is tried again this often.
constexpr uint64_t DeviceRetryUs = 1'000'000;
// Room for the Minitel to answer what the bridge sent it before a call
// joins, beyond the time the bytes take on the line: its answers are the
// bridge's, not the service's.
constexpr uint64_t AnswerMarginUs = 200'000;
// The longest sleep: the loop looks at the clock at least this often.
constexpr uint64_t LongestSleepUs = 500'000;
constexpr char ShippedPhonebook[] = "KORVANE.PHN";
constexpr std::string_view SpeedCommand = "\x1B\x3A\x6B";

volatile sig_atomic_t Stopping = 0;
void Stop(int) { Stopping = 1; }

// The lines' notices go to the log, and the bridge keeps the last one of
// each line to say why a call failed or ended.
std::string LastNotice[2];
void KeepNotice(const std::string& message) {
  std::fprintf(stderr, "korvane-bridge: %s\n", message.c_str());
  for (int line = 0; line < 2; ++line) {
    const std::string prefix = std::string(line == 0 ? MinitelLine : ServiceLine) + ": ";
    if (message.rfind(prefix, 0) == 0) LastNotice[line] = message.substr(prefix.size());
  }
}

// A stream endpoint (a device, a socket) whose peer went away has no
// descriptor any more; the services of the program never go away so. A
// text service's peer is the endpoint it stands before.
bool PeerGone(LineEndpoint& endpoint) {
  if (auto* text = dynamic_cast<TextServiceEndpoint*>(&endpoint)) return PeerGone(text->Inner());
  const auto* stream = dynamic_cast<StreamEndpoint*>(&endpoint);
  return stream && stream->ReadFd() < 0;
}

uint8_t SpeedCode(uint32_t bitsPerSecond) {
  const uint8_t code = bitsPerSecond == 9600 ? 7 : bitsPerSecond == 4800 ? 6 : 4;
  return static_cast<uint8_t>(0x40 | code << 3 | code);
}

std::string ShippedFolderPhonebook() {
  const std::filesystem::path folder = ShippedFolder();
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_regular_file(folder / ShippedPhonebook, error)) return "";
  return (folder / ShippedPhonebook).string();
}

class Bridge {
 public:
  explicit Bridge(const BridgeOptions& options) : options_(options) {}

  void Run() {
    while (!Stopping) {
      if (!minitel_ && !OpenMinitel()) {
        SleepWatchingLines(DeviceRetryUs);
        continue;
      }
      Step();
      Sleep();
    }
    if (service_) EndCall("the bridge stopped", "");
  }

 private:
  enum class State { Menu, Calling, InCall };

  LineFraming Framing(uint32_t speed) const { return {speed, 7, 'E', 1}; }
  uint64_t CharacterUs() const { return CharacterTimeNs(Framing(options_.speed)) / 1000; }

  bool OpenMinitel() {
    std::string error;
    minitel_ = OpenEndpoint(options_.device, error, MinitelLine, options_.deviceSettings);
    if (!minitel_) {
      if (error != openError_) std::fprintf(stderr, "korvane-bridge: %s; waiting for it\n", error.c_str());
      openError_ = error;
      return false;
    }
    openError_.clear();
    std::fprintf(stderr, "korvane-bridge: %s: open, at %u bit/s\n", options_.device.c_str(), options_.speed);
    minitel_->SetControl(true, true);
    // The Minitel's socket starts at 1200 bit/s: its own speed is changed
    // first, then the device's once the command is out; the command again
    // at the new speed covers a Minitel still at it from an earlier run.
    minitel_->Configure(Framing(1200));
    if (options_.speed != 1200) {
      const std::string command = std::string(SpeedCommand) + static_cast<char>(SpeedCode(options_.speed));
      SendMinitel(command);
      const uint64_t until = ProgramTimeUs() + command.size() * CharacterTimeNs(Framing(1200)) / 1000 + AnswerMarginUs;
      for (uint64_t now = ProgramTimeUs(); !Stopping && now < until; now = ProgramTimeUs()) {
        minitel_->Pump();
        SleepWatchingLines(until - now);
      }
      minitel_->Configure(Framing(options_.speed));
      SendOwn(command);
    }
    ShowMenu("");
    return true;
  }

  // The Minitel's line went away: any call ends, and the device is waited for.
  void LoseMinitel() {
    std::fprintf(stderr, "korvane-bridge: %s: gone (%s); waiting for it\n", options_.device.c_str(),
                 LastNotice[0].c_str());
    minitel_.reset();
    if (service_) EndCall("the Minitel went away", "");
    state_ = State::Menu;
  }

  void SendMinitel(const std::string& bytes) {
    const uint64_t now = ProgramTimeUs();
    for (char c : bytes) {
      minitel_->Send(static_cast<uint8_t>(c), now);
      TraceByte(TraceMinitel, true, static_cast<uint8_t>(c), now);
    }
  }

  // Bytes for the Minitel that the bridge sends itself: the call joins once
  // they are through and the Minitel has answered them.
  void SendOwn(const std::string& bytes) {
    SendMinitel(bytes);
    const uint64_t now = ProgramTimeUs();
    settledUs_ = std::max(settledUs_, now) + bytes.size() * CharacterUs() + AnswerMarginUs;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const PhonebookService& s : services_) names.push_back(s.name.empty() ? s.endpoint : s.name);
    return names;
  }

  void ShowMenu(const std::string& notice) {
    state_ = State::Menu;
    services_ = PhonebookServices();
    page_ = std::min(page_, MenuPageCount(static_cast<int>(services_.size())) - 1);
    typed_.clear();
    reader_.Reset();
    SendOwn(MinitelSetUp() + MenuPage(Names(), page_, notice));
  }

  void Step() {
    const uint64_t now = ProgramTimeUs();
    minitel_->Pump();
    if (service_) service_->Pump();
    while (minitel_) {
      const std::optional<uint8_t> byte = minitel_->Receive(now);
      if (!byte) break;
      TraceByte(TraceMinitel, false, *byte, now);
      FromMinitel(*byte);
    }
    if (minitel_ && PeerGone(*minitel_)) return LoseMinitel();
    if (state_ == State::Calling) return WatchCalling(now);
    if (state_ != State::InCall) return;
    while (service_) {
      const std::optional<uint8_t> byte = service_->Receive(now);
      if (!byte) break;
      TraceByte(TraceService, false, *byte, now);
      FromService(*byte);
    }
    if (service_ && !service_->Status().dcd && service_->NextArrival(now) == NoEvent) {
      EndCall("ended by the service" + Why(), "Le service a mis fin à l'appel");
    }
  }

  std::string Why() const { return LastNotice[1].empty() ? "" : " (" + LastNotice[1] + ")"; }

  void FromMinitel(uint8_t byte) {
    byte &= 0x7F;
    if (state_ != State::InCall) {
      const MinitelInput input = reader_.Read(byte);
      if (state_ == State::Menu) return MenuInput(input);
      if (input.kind == MinitelInput::Key && input.code == KeyConnexionFin)
        EndCall("given up from the Minitel", "Appel abandonné");
      return;
    }
    // In a call everything goes to the service, but the key that ends it:
    // a SEP waits for the byte after it.
    if (heldSep_) {
      heldSep_ = false;
      if (byte == KeyConnexionFin) return EndCall("ended from the Minitel", "Appel terminé");
      SendService(MinitelSep);
    }
    if (byte == MinitelSep) {
      heldSep_ = true;
      return;
    }
    SendService(byte);
  }

  // A speed command (PRO2 PROG) would change the socket's speed under the
  // bridge: a Minitel ignores it from its modem, and so it goes no further
  // than the bridge. Everything else passes as it came.
  void FromService(uint8_t byte) {
    if (heldCommand_.size() == SpeedCommand.size()) {
      heldCommand_.clear();  // its speed byte goes with it
      return;
    }
    if (byte == static_cast<uint8_t>(SpeedCommand[heldCommand_.size()])) {
      heldCommand_ += static_cast<char>(byte);
      return;
    }
    std::string out = std::move(heldCommand_);
    heldCommand_.clear();
    if (byte == static_cast<uint8_t>(SpeedCommand[0]))
      heldCommand_ = std::string(SpeedCommand.substr(0, 1));
    else
      out += static_cast<char>(byte);
    call_.toMinitel += out.size();
    SendMinitel(out);
  }

  void SendService(uint8_t byte) {
    const uint64_t now = ProgramTimeUs();
    service_->Send(byte, now);
    TraceByte(TraceService, true, byte, now);
    ++call_.fromMinitel;
  }

  void MenuInput(const MinitelInput& input) {
    const int pages = MenuPageCount(static_cast<int>(services_.size()));
    const int typed = static_cast<int>(typed_.size());
    if (input.kind == MinitelInput::Character) {
      if (input.code < '0' || input.code > '9' || typed >= MenuFieldLength) return;
      typed_.push_back(static_cast<char>(input.code));
      return SendMinitel(MenuTyped(static_cast<char>(input.code)));
    }
    if (input.kind != MinitelInput::Key) return;
    switch (input.code) {
      case KeyEnvoi: return Choose();
      case KeyCorrection:
        if (typed_.empty()) return;
        typed_.pop_back();
        return SendMinitel(MenuCorrection(typed));
      case KeyAnnulation:
        typed_.clear();
        return SendMinitel(MenuFieldClear());
      case KeySuite:
        if (page_ + 1 >= pages) return SendMinitel(MenuNotice("Dernière page : RETOUR", typed));
        ++page_;
        return ShowMenu("");
      case KeyRetour:
        if (page_ == 0) return SendMinitel(MenuNotice("Première page : SUITE", typed));
        --page_;
        return ShowMenu("");
      case KeySommaire:
      case KeyRepetition: return ShowMenu("");
      default: return;
    }
  }

  // A number of the menu, or else a number of the phonebook.
  void Choose() {
    if (typed_.empty()) return SendMinitel(MenuNotice("Tapez d'abord un numéro", 0));
    const size_t choice = typed_.size() <= 2 ? std::stoul(typed_) : 0;
    PhonebookService chosen{typed_, PhonebookLookup(typed_), ""};
    if (choice >= 1 && choice <= services_.size()) chosen = services_[choice - 1];
    Call(chosen);
  }

  void Call(const PhonebookService& chosen) {
    std::string endpoint, error;
    LastNotice[1].clear();
    call_ = {chosen.number, chosen.name.empty() ? chosen.endpoint : chosen.name, "", ProgramTimeUs()};
    service_ = DialPhonebook(chosen.number, ServiceLine, Framing(options_.speed), endpoint, error);
    call_.endpoint = endpoint;
    if (!service_) {
      LastNotice[1] = error;
      return EndCall("could not be made: " + error, call_.name + " : service injoignable");
    }
    const std::vector<std::string>& flags = service_->ConnectionFlags();
    const bool scroll = std::find(flags.begin(), flags.end(), ScrollFlag) != flags.end();
    heldSep_ = false;
    state_ = State::Calling;
    SendOwn(CallingPage(call_.name, scroll));
  }

  // The call joins once the service is up (or has already said something:
  // a service may send its page and hang up before the bridge looks) and
  // the Minitel has answered what the bridge sent it.
  void WatchCalling(uint64_t now) {
    call_.up = call_.up || service_->Status().dcd || service_->NextArrival(now) != NoEvent;
    if (!call_.up && PeerGone(*service_))
      return EndCall("could not be made: " + LastNotice[1], call_.name + " : service injoignable");
    if (!call_.up && now >= call_.startUs + options_.connectSeconds * 1'000'000ull)
      return EndCall("could not be made: no answer", call_.name + " : pas de réponse");
    if (!call_.up || now < settledUs_) return;
    state_ = State::InCall;
    SendMinitel(CallStart());
  }

  // Logs the call, one line, and brings the menu back with why it ended.
  void EndCall(const std::string& how, const std::string& notice) {
    const uint64_t us = ProgramTimeUs() - call_.startUs;
    std::fprintf(stderr, "korvane-bridge: call %s (%s, %s): %llu.%01llu s, %llu bytes to the Minitel, %llu from it, %s\n",
                 call_.number.c_str(), call_.name.c_str(), call_.endpoint.c_str(),
                 static_cast<unsigned long long>(us / 1'000'000), static_cast<unsigned long long>(us / 100'000 % 10),
                 static_cast<unsigned long long>(call_.toMinitel), static_cast<unsigned long long>(call_.fromMinitel),
                 how.c_str());
    std::fflush(stderr);
    service_.reset();
    heldSep_ = false;
    heldCommand_.clear();
    if (minitel_ && !Stopping) ShowMenu(notice);
  }

  void Sleep() {
    if (!minitel_) return;
    const uint64_t now = ProgramTimeUs();
    uint64_t next = std::min(minitel_->NextArrival(now), now + LongestSleepUs);
    if (service_ && state_ == State::InCall) next = std::min(next, service_->NextArrival(now));
    if (state_ == State::Calling) next = std::min(next, std::max(settledUs_, now + 1000));
    if (next > now) SleepWatchingLines(next - now);
  }

  struct CallRecord {
    std::string number, name, endpoint;
    uint64_t startUs = 0;
    uint64_t toMinitel = 0, fromMinitel = 0;
    bool up = false;
  };

  const BridgeOptions& options_;
  std::unique_ptr<LineEndpoint> minitel_, service_;
  std::string openError_;
  State state_ = State::Menu;
  MinitelReader reader_;
  std::vector<PhonebookService> services_;
  int page_ = 0;
  std::string typed_;
  bool heldSep_ = false;
  std::string heldCommand_;  // the start of a speed command from the service
  uint64_t settledUs_ = 0;
  CallRecord call_;
};

}  // namespace

int RunBridge(const BridgeOptions& options) {
  ClockStart(ClockKind::Real);
  struct sigaction action {};
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
  RegisterConnectionFlag(ScrollFlag);
  RegisterTextService();
  RegisterDemoService();
  std::string phonebook = options.phonebook, error;
  if (phonebook.empty()) phonebook = std::filesystem::exists(ShippedPhonebook) ? ShippedPhonebook : ShippedFolderPhonebook();
  if (!phonebook.empty() && !LoadPhonebook(phonebook, error)) {
    std::fprintf(stderr, "korvane-bridge: phonebook %s\n", error.c_str());
    return 2;
  }
  if (!options.trace.empty() && !StartTrace(options.trace, error)) {
    std::fprintf(stderr, "korvane-bridge: --trace %s\n", error.c_str());
    return 2;
  }
  SetLineNoticeHandler(KeepNotice);
  Bridge(options).Run();
  StopTrace();
  return 0;
}
