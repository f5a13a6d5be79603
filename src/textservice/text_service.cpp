// SPDX-License-Identifier: GPL-3.0-or-later
#include "textservice/text_service.h"

#include <algorithm>

#include "platform/bios/clock.h"
#include "platform/host/lines/endpoints.h"
#include "textservice/text_flags.h"

namespace {

// What the text service asks of the Minitel as a call begins: the route
// from its keyboard to its screen cut (no local echo), the extended
// keyboard (arrows, Ctrl+letter), lowercase and the scroll mode a shell
// expects; then, for 80 columns, the switch to the téléinformatique mode
// and there the French set as G1, for the accented letters.
constexpr char EchoOff[] = "\x1B\x3B\x60\x58\x51";
constexpr char ExtendedKeyboard[] = "\x1B\x3B\x69\x59\x41";
constexpr char Lowercase[] = "\x1B\x3A\x69\x45";
constexpr char ScrollMode[] = "\x1B\x3A\x69\x43";
constexpr char ToEightyColumns[] = "\x1B\x3A\x31\x7D";
constexpr char FrenchSetAsG1[] = "\x1B\x29\x52";
// And as it ends, each of them undone.
constexpr char ToVideotex[] = "\x1B\x5B\x3F\x7B";
constexpr char StandardKeyboard[] = "\x1B\x3B\x6A\x59\x41";
constexpr char EchoOn[] = "\x1B\x3B\x61\x58\x51";
constexpr char Uppercase[] = "\x1B\x3A\x6A\x45";
constexpr char PageMode[] = "\x1B\x3A\x6A\x43";

// A Minitel that has not switched by then never will (a Minitel 1).
constexpr uint64_t SwitchWaitUs = 2'000'000;
// Answers that have not come by then are not waited for: the program's
// own questions may bring the same ones later.
constexpr uint64_t AnswerWaitUs = 5'000'000;
// An escape from the Minitel with nothing after it for this long is the Esc key.
constexpr std::chrono::milliseconds EscapeHold{100};
constexpr unsigned VideotexColumns = 40, EightyColumns = 80, Rows = 24;

bool HasFlag(const std::vector<std::string>& flags, const char* flag) {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

ProgramTerminal ChooseTerminal(const std::vector<std::string>& flags) {
  if (HasFlag(flags, EightyColumnsFlag)) return {"minitel1b-80", EightyColumns, Rows};
  return {"minitel1b", VideotexColumns, Rows};
}

}  // namespace

TextServiceEndpoint::TextServiceEndpoint(std::unique_ptr<LineEndpoint> inner, bool eightyColumns)
    : inner_(std::move(inner)), flags_(inner_->ConnectionFlags()), wantsEighty_(eightyColumns) {
  if (!HasFlag(flags_, TextFlag)) flags_.push_back(TextFlag);
}

void TextServiceEndpoint::SetControl(bool dtr, bool rts) {
  // The port opened again after a call: the next one is set up anew.
  if (dtr && !dtr_ && state_ == State::Ended) {
    state_ = State::Idle;
    eighty_ = false;
    screen_ = {};
    keys_ = {};
  }
  dtr_ = dtr;
  inner_->SetControl(dtr, rts);
}

void TextServiceEndpoint::Send(uint8_t byte, uint64_t nowUs) {
  lastSendUs_ = nowUs;
  if (keys_.Awaiting() && nowUs > awaitedUntilUs_) keys_.ForgetAwaited();
  const bool held = keys_.Holding();
  std::string out;
  const MinitelEvent event = keys_.Put(byte, out);
  if (!held && keys_.Holding()) heldSince_ = std::chrono::steady_clock::now();
  if (state_ != State::Ending && state_ != State::Ended)
    for (char c : out) inner_->Send(static_cast<uint8_t>(c), nowUs);
  Obey(event, nowUs);
}

std::optional<uint8_t> TextServiceEndpoint::Receive(uint64_t nowUs) {
  Follow(nowUs);
  while (toMinitel_.empty() && state_ == State::Running) {
    const std::optional<uint8_t> byte = inner_->Receive(nowUs);
    if (!byte) break;
    screen_.Put(*byte, toMinitel_);
  }
  // The service's last bytes taken, the Minitel may be set back at once.
  if (toMinitel_.empty()) Follow(nowUs);
  if (toMinitel_.empty()) return std::nullopt;
  const uint8_t byte = static_cast<uint8_t>(toMinitel_.front());
  toMinitel_.erase(0, 1);
  if (toMinitel_.empty() && state_ == State::Switching) switchUntilUs_ = nowUs + SwitchWaitUs;
  return byte;
}

uint64_t TextServiceEndpoint::NextArrival(uint64_t nowUs) {
  Follow(nowUs);
  if (!toMinitel_.empty()) return nowUs;
  if (state_ == State::Running) return inner_->NextArrival(nowUs);
  // The wait for the 80 columns ends by itself.
  if (state_ == State::Switching) return switchUntilUs_;
  return NoEvent;
}

ModemLines TextServiceEndpoint::Status() {
  ModemLines lines = inner_->Status();
  if (state_ != State::Idle) lines.dcd = state_ != State::Ended;
  return lines;
}

void TextServiceEndpoint::Pump() {
  inner_->Pump();
  if (!keys_.Holding() || std::chrono::steady_clock::now() - heldSince_ < EscapeHold) return;
  std::string out;
  keys_.Flush(out);
  if (state_ != State::Ending && state_ != State::Ended)
    for (char c : out) inner_->Send(static_cast<uint8_t>(c), lastSendUs_);
}

void TextServiceEndpoint::Follow(uint64_t nowUs) {
  switch (state_) {
    case State::Idle:
      if (dtr_ && (inner_->Status().dcd || inner_->NextArrival(nowUs) != NoEvent)) Begin(nowUs);
      return;
    case State::Switching:
      if (!toMinitel_.empty() || nowUs < switchUntilUs_) return;
      LineNotice(Describe() + ": the Minitel did not switch to 80 columns; the text goes on in 40");
      state_ = State::Running;
      inner_->SetTerminalSize(VideotexColumns, Rows);
      return;
    case State::Running:
      if (!inner_->Status().dcd && inner_->NextArrival(nowUs) == NoEvent) End(nowUs);
      return;
    case State::Ending:
      if (toMinitel_.empty()) state_ = State::Ended;
      return;
    case State::Ended: return;
  }
}

void TextServiceEndpoint::Begin(uint64_t nowUs) {
  Command(EchoOff, MinitelAnswer::Routing);
  Command(ExtendedKeyboard, MinitelAnswer::Keyboard);
  Command(Lowercase, MinitelAnswer::Functioning);
  Command(ScrollMode, MinitelAnswer::Functioning);
  state_ = State::Running;
  if (wantsEighty_) {
    Command(ToEightyColumns, MinitelAnswer::EightyColumns);
    state_ = State::Switching;
  }
  awaitedUntilUs_ = nowUs + AnswerWaitUs;
}

void TextServiceEndpoint::End(uint64_t nowUs) {
  screen_.Finish(toMinitel_);
  if (eighty_) Command(ToVideotex, MinitelAnswer::Videotex);
  Command(StandardKeyboard, MinitelAnswer::Keyboard);
  Command(EchoOn, MinitelAnswer::Routing);
  Command(Uppercase, MinitelAnswer::Functioning);
  Command(PageMode, MinitelAnswer::Functioning);
  awaitedUntilUs_ = nowUs + AnswerWaitUs;
  state_ = State::Ending;
}

void TextServiceEndpoint::Command(const char* bytes, MinitelAnswer answer) {
  toMinitel_ += bytes;
  keys_.Await(answer);
}

void TextServiceEndpoint::Obey(MinitelEvent event, uint64_t nowUs) {
  switch (event) {
    case MinitelEvent::EightyColumns:
      SetEightyColumns(true);
      if (state_ == State::Switching) state_ = State::Running;
      return;
    case MinitelEvent::Videotex: SetEightyColumns(false); return;
    case MinitelEvent::HangUp:
      if (state_ == State::Switching || state_ == State::Running) End(nowUs);
      return;
    case MinitelEvent::None: return;
  }
}

void TextServiceEndpoint::SetEightyColumns(bool on) {
  if (on == eighty_) return;
  eighty_ = on;
  screen_.SetEightyColumns(on);
  keys_.SetEightyColumns(on);
  inner_->SetTerminalSize(on ? EightyColumns : VideotexColumns, Rows);
  if (on) toMinitel_ += FrenchSetAsG1;
}

std::unique_ptr<LineEndpoint> WrapTextService(std::unique_ptr<LineEndpoint> endpoint) {
  const std::vector<std::string>& flags = endpoint->ConnectionFlags();
  const bool eighty = HasFlag(flags, EightyColumnsFlag);
  if (!eighty && !HasFlag(flags, TextFlag) && !endpoint->TerminalProgram()) return endpoint;
  // A modem, a device or a pseudo-terminal for other programs has no
  // program of its own behind it to turn the text of.
  if (!endpoint->DirectConnection() && !endpoint->TerminalProgram()) {
    LineNotice(endpoint->Describe() + ": the settings " + TextFlag + " and " + EightyColumnsFlag +
               " are for services reached directly; ignored");
    return endpoint;
  }
  return std::make_unique<TextServiceEndpoint>(std::move(endpoint), eighty);
}

void RegisterTextService() {
  RegisterConnectionFlag(TextFlag);
  RegisterConnectionFlag(EightyColumnsFlag);
  SetEndpointWrapper(WrapTextService);
  SetProgramTerminalChooser(ChooseTerminal);
}
