// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/protocol.h"

#include "shell/config.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

void (*AnswerSink)(const ShortString& bytes) = nullptr;
ModuleState Modules;

namespace {

constexpr uint8_t Esc = 0x1B, Pro1 = 0x39, Pro2 = 0x3A, Pro3 = 0x3B;
// Every status byte has bit 6 set.
constexpr uint8_t StatusBase = 0x40;

// Codes of the protocol commands and of their answers.
enum ProtocolCode : uint8_t {
  CodeRoutingOff = 0x60,
  CodeRoutingOn = 0x61,
  CodeRoutingStatus = 0x62,
  CodeRoutingAnswer = 0x63,
  CodeAcknowledgmentsOff = 0x64,
  CodeAcknowledgmentsOn = 0x65,
  CodeStart = 0x69,
  CodeStop = 0x6A,
  CodeProgSpeed = 0x6B,
  CodeTerminalStatus = 0x70,
  CodeTerminalAnswer = 0x71,
  CodeFunctioningStatus = 0x72,  // in PRO1; in PRO2 with the keyboard, the keyboard's status
  CodeFunctioningAnswer = 0x73,  // in PRO3 with the keyboard, the keyboard's status
  CodeSpeedStatus = 0x74,
  CodeSpeedAnswer = 0x75,
  CodeProtocolStatus = 0x76,
  CodeProtocolAnswer = 0x77,
  CodeIdentification = 0x7B,
  CodeReset = 0x7F,
  CodeCursorPosition = 0x61,  // ESC 0x61
};

// What START and STOP turn on and off.
enum ModeCode : uint8_t { ModeScroll = 0x43, ModeErrorCorrection = 0x44, ModeLowercase = 0x45 };
// The extended keyboard's options.
enum KeyboardCode : uint8_t { KeyboardExtended = 0x41, KeyboardCursorC0 = 0x43 };

constexpr uint8_t ReceiverBase = 0x58, EmitterBase = 0x50;
constexpr uint8_t ModemEmitter = EmitterBase + ModuleModem, KeyboardReceiver = ReceiverBase + ModuleKeyboard;

// The mixte mode is not built: a switch to it (0x7D) gets what a Minitel that
// cannot switch answers, nothing; back to Videotex while in it is
// acknowledged. The switch to téléinformatique is answered in CSI, the
// protocol being off in that mode.
constexpr uint8_t ModeSwitchVideotex = 0x32, ModeSwitchTeleinformatique = 0x31;
constexpr uint8_t SwitchTo = 0x7D, SwitchBack = 0x7E;
const ShortString BackInVideotex = "\x13\x71";
const ShortString InTeleinformatique = "\x1B\x5B\x3F\x7A";
const ShortString ResetDone = "\x13\x5E";

// Speed codes of STATUS VITESSE, by the speed they stand for.
struct SpeedCode {
  uint16_t speed;
  uint8_t code;
};
constexpr SpeedCode SpeedCodes[] = {{75, 1}, {300, 2}, {1200, 4}, {2400, 5}, {4800, 6}, {9600, 7}};

ShortString Bytes(std::initializer_list<uint8_t> bytes) { return ShortString(bytes.begin(), bytes.end()); }

bool ValidReceiver(uint8_t code) { return code >= ReceiverBase && code < ReceiverBase + 4; }
bool ValidEmitter(uint8_t code) { return code >= EmitterBase && code < EmitterBase + 4; }

uint8_t TerminalStatus() {
  // Connected (an answer goes only where a line is up), receiving at 1200 or more.
  return static_cast<uint8_t>(StatusBase | 0x08 | (Config.speed >= 1200 ? 0x02 : 0));
}

// Error correction needs the procedure of a Minitel's own modem; it stays off.
uint8_t FunctioningStatus() {
  return static_cast<uint8_t>(StatusBase | (Modules.lowercase ? 0x08 : 0) | (Screen.scrollMode ? 0x02 : 0) |
                              (TeleinformatiqueMode() ? 0x01 : 0));
}

uint8_t SpeedStatus() {
  uint8_t code = SpeedCodes[0].code;
  for (const SpeedCode& s : SpeedCodes)
    if (Config.speed >= s.speed) code = s.code;
  return static_cast<uint8_t>(StatusBase | code << 3 | code);
}

uint8_t ProtocolStatus() { return static_cast<uint8_t>(StatusBase | (Modules.modemAcknowledgmentsOff ? 0x04 : 0)); }

uint8_t KeyboardStatus() {
  return static_cast<uint8_t>(StatusBase | (Modules.cursorKeysC0 ? 0x04 : 0) | (Modules.extendedKeyboard ? 0x01 : 0));
}

ShortString RoutingAnswer(uint8_t receiver) {
  return Bytes({Esc, Pro3, CodeRoutingAnswer, receiver,
                static_cast<uint8_t>(StatusBase | Modules.routes[receiver - ReceiverBase])});
}

ShortString FunctioningAnswer() { return Bytes({Esc, Pro2, CodeFunctioningAnswer, FunctioningStatus()}); }
ShortString ProtocolAnswer() { return Bytes({Esc, Pro2, CodeProtocolAnswer, ProtocolStatus()}); }
ShortString KeyboardAnswer() { return Bytes({Esc, Pro3, CodeFunctioningAnswer, KeyboardReceiver, KeyboardStatus()}); }

void ResetTerminal() {
  ResetModules();
  Screen.scrollMode = false;
  Screen.insertMode = false;
  ResetAttributes();
  Answer(ResetDone);
}

void ObeyPro1(uint8_t code) {
  switch (code) {
    case CodeIdentification:
      if (IdentificationRequest) IdentificationRequest();
      return;
    case CodeTerminalStatus: Answer(Bytes({Esc, Pro2, CodeTerminalAnswer, TerminalStatus()})); return;
    case CodeFunctioningStatus: Answer(FunctioningAnswer()); return;
    case CodeSpeedStatus: Answer(Bytes({Esc, Pro2, CodeSpeedAnswer, SpeedStatus()})); return;
    case CodeProtocolStatus: Answer(ProtocolAnswer()); return;
    case CodeReset: ResetTerminal(); return;
    default: return;
  }
}

void StartOrStop(uint8_t mode, bool on) {
  switch (mode) {
    case ModeScroll: Screen.scrollMode = on; break;
    case ModeLowercase: Modules.lowercase = on; break;
    case ModeErrorCorrection: break;
    default: return;
  }
  Answer(FunctioningAnswer());
}

void ObeyPro2(uint8_t code, uint8_t value) {
  switch (code) {
    case CodeStart:
    case CodeStop: StartOrStop(value, code == CodeStart); return;
    case CodeRoutingStatus:
      if (ValidReceiver(value)) Answer(RoutingAnswer(value));
      return;
    case CodeAcknowledgmentsOff:
    case CodeAcknowledgmentsOn:
      // Only the modem's own setting can be changed from the modem.
      if (!ValidEmitter(value)) return;
      if (value == ModemEmitter) Modules.modemAcknowledgmentsOff = code == CodeAcknowledgmentsOff;
      if (code == CodeAcknowledgmentsOn) Answer(ProtocolAnswer());
      return;
    case CodeFunctioningStatus:
      if (value == KeyboardReceiver) Answer(KeyboardAnswer());
      return;
    case ModeSwitchVideotex:
      if (value == SwitchBack) Answer(BackInVideotex);
      return;
    case ModeSwitchTeleinformatique:
      if (value != SwitchTo) return;
      Answer(InTeleinformatique);
      StartTeleinformatique();
      return;
    case CodeProgSpeed:  // filtered from the modem, as the 1B does
    default: return;
  }
}

// Routes are kept and acknowledged; the screen still shows what the service
// sends, whatever the service cut.
void ObeyPro3(uint8_t code, uint8_t first, uint8_t second) {
  switch (code) {
    case CodeRoutingOn:
    case CodeRoutingOff: {
      if (!ValidReceiver(first) || !ValidEmitter(second)) return;
      uint8_t& routes = Modules.routes[first - ReceiverBase];
      const uint8_t bit = static_cast<uint8_t>(1 << (second - EmitterBase));
      routes = static_cast<uint8_t>(code == CodeRoutingOn ? routes | bit : routes & ~bit);
      if (!Modules.modemAcknowledgmentsOff) Answer(RoutingAnswer(first));
      return;
    }
    case CodeStart:
    case CodeStop: {
      if (first != KeyboardReceiver) return;
      const bool on = code == CodeStart;
      if (second == KeyboardExtended)
        Modules.extendedKeyboard = on;
      else if (second == KeyboardCursorC0)
        Modules.cursorKeysC0 = on;
      else
        return;
      Answer(KeyboardAnswer());
      return;
    }
    default: return;
  }
}

uint8_t At(const ShortString& s, size_t i) { return static_cast<uint8_t>(s[i]); }

// The plain Minitel 1: the identification, and the scroll mode for a service
// marked for it, without answers.
void ObeyMinitel1(const ShortString& s) {
  if (s.size() == 3 && At(s, 1) == Pro1 && At(s, 2) == CodeIdentification && IdentificationRequest)
    IdentificationRequest();
  if (!ScrollSequencesOn) return;
  if (s.size() == 3 && At(s, 1) == Pro1 && At(s, 2) == CodeReset) Screen.scrollMode = false;
  if (s.size() == 4 && At(s, 1) == Pro2 && At(s, 3) == ModeScroll && (At(s, 2) == CodeStart || At(s, 2) == CodeStop))
    Screen.scrollMode = At(s, 2) == CodeStart;
}

}  // namespace

OfflinePlayback::OfflinePlayback() : sink(AnswerSink), identification(IdentificationRequest), modules(Modules) {
  AnswerSink = nullptr;
  IdentificationRequest = nullptr;
}

OfflinePlayback::~OfflinePlayback() {
  AnswerSink = sink;
  IdentificationRequest = identification;
  Modules = modules;
}

void Answer(const ShortString& bytes) {
  if (AnswerSink) AnswerSink(bytes);
}

void BackToVideotex() {
  EndTeleinformatique();
  ResetTerminal();
}

void ResetModules() {
  Modules = ModuleState{};
  Modules.routes[ModuleScreen] = 1 << ModuleModem;
  Modules.routes[ModuleModem] = 1 << ModuleKeyboard | 1 << ModuleSocket;
  Modules.routes[ModuleSocket] = 1 << ModuleModem;
}

void StartConnectionModes() {
  ResetModules();
  Screen.scrollMode = ScrollSequencesOn;
}

void ObeyProtocol(const ShortString& s) {
  if (Terminal == TerminalMinitel1) {
    ObeyMinitel1(s);
    return;
  }
  switch (s.size()) {
    case 2:
      if (At(s, 1) == CodeCursorPosition)
        Answer(Bytes({0x1F, static_cast<uint8_t>(0x40 + Screen.cursorRow),
                      static_cast<uint8_t>(0x41 + Screen.cursorColumn)}));
      return;
    case 3: ObeyPro1(At(s, 2)); return;
    case 4: ObeyPro2(At(s, 2), At(s, 3)); return;
    case 5: ObeyPro3(At(s, 2), At(s, 3), At(s, 4)); return;
    default: return;
  }
}

bool ParseTerminalKind(const std::string& word, TerminalKind& kind, std::string& error) {
  if (word == Minitel1Flag) {
    kind = TerminalMinitel1;
    return true;
  }
  if (word == "minitel1b") {
    kind = TerminalMinitel1B;
    return true;
  }
  error = "--terminal must be minitel1 or minitel1b, not '" + word + "'";
  return false;
}
