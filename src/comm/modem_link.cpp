// SPDX-License-Identifier: GPL-3.0-or-later
#include "comm/modem_link.h"

#include <algorithm>

#include "capture/capture_state.h"
#include "comm/serial_driver.h"
#include "keys/key_string.h"
#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/files.h"
#include "platform/serial/line.h"
#include "platform/serial/uart8250.h"
#include "shell/config.h"
#include "textservice/text_flags.h"
#include "videotex/decoder.h"
#include "videotex/protocol.h"
#include "videotex/screen_model.h"
#include "videotex/scroll_flag.h"

uint8_t* PageBuffer = nullptr;
uint16_t PageBufferCount = 0;
uint16_t DelaiValue = 200;

namespace {

const ShortString FirstAwaitedPair = "\x13\x54";
const ShortString SecondAwaitedPair = "\x13\x53";
constexpr uint32_t MinitelConnectPauseMs = 500;
constexpr size_t ModemLineLength = 255;

// A UART that never takes the byte (none at the configured address, a
// divisor of 0) must not hang the program: after this long the byte is left
// in the ring and the send returns.
constexpr uint64_t TransmitGiveUpUs = 2'000'000;

bool ValidConfiguredPort() { return Config.port >= 1 && Config.port <= SerialPortCount; }

// What is plugged into the UART at the configured address; null when
// nothing is, or no UART answers there.
const LineEndpoint* ConfiguredEndpoint() {
  if (!ValidConfiguredPort()) return nullptr;
  for (int i = 0; i < UartCount; ++i) {
    if (UartBase[i] == Config.portBase[Config.port]) return UartEndpoint(i);
  }
  return nullptr;
}

// Whether the connection under way on the line carries this flag of its
// settings; false when there is none.
bool ConnectionFlag(const char* flag) {
  const LineEndpoint* endpoint = ConfiguredEndpoint();
  if (!endpoint) return false;
  const std::vector<std::string>& flags = endpoint->ConnectionFlags();
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

void WaitTransmitted() {
  uint64_t giveUp = ProgramTimeUs() + TransmitGiveUpUs;
  while (SerialTransmitCount(Config.port) != 0 && ProgramTimeUs() < giveUp) {
    // Nothing to do until the UART has sent the character: halt until the
    // next event, as the processor would until the next interrupt.
    IdleUntil(giveUp);
    BiosTickCount();  // an interrupt point: the transmit interrupt is taken here
  }
}

// Waits until the unread bytes hold pair; false when a key (read and
// discarded) ended the wait first.
bool AwaitPair(const ShortString& pair) {
  while (!SerialContains(Config.port, pair)) {
    if (BiosKeyAvailable()) {
      BiosReadKey();
      return false;
    }
  }
  return true;
}

bool IsHeader(const ShortString& line) { return !line.empty() && line[0] == '*'; }

// Decimal digits after leading blanks, in 16 bits; anything else gives 0.
uint16_t DecimalValue(const ShortString& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == ShortString::npos) return 0;
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + static_cast<uint32_t>(text[i] - '0');
    if (value > UINT16_MAX) return 0;
  }
  return static_cast<uint16_t>(value);
}

// The service asked who we are: the modem file holds the answer.
void AnswerIdentification() { ModemCommand("Identification", ""); }

}  // namespace

void AllocatePageBuffer() {
  if (!PageBuffer) PageBuffer = new uint8_t[PageBufferSize + 1];
  PageBufferCount = 0;
}

void ReleasePageBuffer() {
  delete[] PageBuffer;
  PageBuffer = nullptr;
  PageBufferCount = 0;
}

void LinkOpen() {
  IdentificationRequest = AnswerIdentification;
  AnswerSink = LinkSendRaw;
  if (!ValidConfiguredPort()) return;
  uint8_t irq = Config.portIrq[Config.port];
  bool shared = (irq == 3 && Config.irqShared[0]) || (irq == 4 && Config.irqShared[1]);
  SerialSetChaining(irq, shared);
  SerialOpen(Config.port, Config.portBase[Config.port], irq, Config.speed, Config.parity, Config.dataBits,
             Config.stopBits, Config.outputBufferSize, Config.inputBufferSize);
}

void LinkClose() { SerialClose(Config.port); }

bool LinkDirect() {
  const LineEndpoint* endpoint = ConfiguredEndpoint();
  return endpoint && endpoint->DirectConnection();
}

void ModemInitialise() {
  LinkOpen();
  ModemCommand("Delai", "");
  ModemCommand("Initialise", "");
}

uint16_t LinkBytesWaiting() { return SerialReceiveCount(Config.port); }

void LinkSendByte(uint8_t b) {
  SerialSend(Config.port, b);
  WaitTransmitted();
}

void LinkSendRaw(const ShortString& s) {
  for (char c : s) LinkSendByte(static_cast<uint8_t>(c));
}

void LinkSendString(const ShortString& s) {
  for (char c : s) {
    LinkSendByte(static_cast<uint8_t>(c));
    if (Config.sendPacing != SendPacingPaused) continue;
    WaitMilliseconds(Config.charDelay);
    while (LinkBytesWaiting() != 0) {
      DecodeByte(LinkReceiveByte());
      BlinkTick();
    }
  }
}

bool LinkTextService() { return ConnectionFlag(TextFlag); }

void LinkFollowConnection() { FollowConnection(ConnectionFlag(ScrollFlag), ConnectionFlag(Minitel1Flag)); }

uint8_t LinkReceiveByte() {
  LinkFollowConnection();
  uint8_t b = SerialReceive(Config.port);
  RecordReceivedByte(b);
  return b;
}

void RecordReceivedByte(uint8_t b) {
  if (CaptureMode == CaptureModeAll && CaptureAllWrite) CaptureAllWrite(b);
  if (b == PageSeparator) PageBufferCount = 0;
  if (PageBufferCount < PageBufferSize) ++PageBufferCount;
  // Past the end the last position always holds the most recent byte.
  if (PageBuffer) PageBuffer[PageBufferCount] = b;
}

void LinkDiscardWaiting() {
  while (SerialReceiveCount(Config.port) != 0) SerialReceive(Config.port);
}

void MinitelConnect() { LinkSendRaw(MinitelConnectSequence); }

void MinitelDisconnect() { LinkSendRaw(MinitelDisconnectSequence); }

void PulseDial(const ShortString& number) {
  MinitelConnect();
  WaitMilliseconds(MinitelConnectPauseMs);
  for (char c : number) {
    if (c >= '0' && c <= '9') {
      int pulses = c == '0' ? 10 : c - '0';
      for (int i = 0; i < pulses; ++i) {
        MinitelDisconnect();
        WaitMilliseconds(Config.tdcx);
        MinitelConnect();
        WaitMilliseconds(Config.tcnx);
      }
    }
    WaitMilliseconds(Config.tatt);
  }
}

void WaitConnection() {
  if (!AwaitPair(FirstAwaitedPair)) return;
  LinkDiscardWaiting();
  MinitelConnect();
  if (!AwaitPair(SecondAwaitedPair)) return;
  LinkDiscardWaiting();
}

void ModemCommand(const ShortString& section, const ShortString& argument) {
  DosTextFile file;
  if (!TextOpenRead(file, Config.modemFileName)) return;
  ShortString wanted = UpperText(section);
  ShortString line;
  bool found = false;
  while (!found && TextReadLine(file, line, ModemLineLength)) {
    found = IsHeader(line) && UpperText(line.substr(1)) == wanted;
  }
  // A call made or ended: the terminal's modes start afresh, as a Minitel's do.
  if (found && (wanted == "COMPOSE" || wanted == "CONNECTE" || wanted == "DECONNECTE")) StartConnectionModes();
  if (found && wanted == "DELAI") {
    // Only the section's first line counts.
    if (TextReadLine(file, line, ModemLineLength) && !IsHeader(line)) DelaiValue = DecimalValue(line);
  } else if (found) {
    ShortString out;
    while (TextReadLine(file, line, ModemLineLength) && !IsHeader(line)) {
      RunKeyString(line, true, argument, out, true);
    }
  }
  TextClose(file);
}

ShortString UpperText(const ShortString& s) {
  ShortString upper = s;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}
