// SPDX-License-Identifier: GPL-3.0-or-later
// The Minitel 1B's protocol with the service: the state its commands set in
// the terminal's modules (routes, keyboard modes, acknowledgments) and the
// answers it sends back. An answer is handed to the line like a typed key;
// where there is no line (a page played from memory or a file, korvane-render)
// nothing is sent, and the commands still take effect.
#pragma once
#include <cstdint>
#include <string>

#include "common/short_string.h"
#include "videotex/decoder.h"

// Sends an answer to the service; set while a line is open, null otherwise.
extern void (*AnswerSink)(const ShortString& bytes);
// An answer to the service through AnswerSink, or nothing without a line.
void Answer(const ShortString& bytes);

// The modules as protocol commands name them, receiver codes minus 0x58 and
// emitter codes minus 0x50; a route's bit in a status byte is 1 << emitter.
enum Module : uint8_t { ModuleScreen = 0, ModuleKeyboard = 1, ModuleModem = 2, ModuleSocket = 3 };

struct ModuleState {
  uint8_t routes[4];  // for each receiving module, the bits of the emitters joined to it
  bool lowercase;
  bool extendedKeyboard;
  bool cursorKeysC0;             // with the extended keyboard, the arrows send VT, LF, HT, BS
  bool modemAcknowledgmentsOff;  // routing commands from the service are not acknowledged
  bool keyboardInsert;           // the extended keyboard's insert key last turned insert mode on
};
extern ModuleState Modules;

// While one lasts, nothing is answered: the bytes decoded are a page kept or
// read, not the service speaking now. What its commands set in the modules
// (keyboard, routes, acknowledgments) is the service's again when it ends.
class OfflinePlayback {
 public:
  OfflinePlayback();
  ~OfflinePlayback();
  OfflinePlayback(const OfflinePlayback&) = delete;
  OfflinePlayback& operator=(const OfflinePlayback&) = delete;

 private:
  void (*sink)(const ShortString&);
  void (*identification)();
  ModuleState modules;
};

// The state of a connected Minitel 1B at power-up: keyboard to modem, modem
// to screen and socket, socket to modem; the standard keyboard, capitals,
// acknowledgments on.
void ResetModules();
// A call made or ended: the modes come back to those a connection starts
// with (page mode, unless the service is marked "scroll").
void StartConnectionModes();

// A protocol sequence complete (ESC 0x39 x, ESC 0x3A x y, ESC 0x3B x y z,
// ESC 0x61): obeyed and answered as the terminal under way does. The plain
// Minitel 1 only answers the identification request and obeys the scroll
// mode for a service marked for it.
void ObeyProtocol(const ShortString& sequence);

// CSI ? { in the téléinformatique mode: Videotex again, with what a reset
// sets and answers.
void BackToVideotex();

// The word of --terminal and of a service's settings.
inline constexpr char Minitel1Flag[] = "minitel1";
// "minitel1" or "minitel1b"; false for any other word, with what --terminal
// takes in error.
bool ParseTerminalKind(const std::string& word, TerminalKind& kind, std::string& error);
