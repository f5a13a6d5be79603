// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/emulation_key.h"

#include "capture/capture_state.h"
#include "capture/page_capture.h"
#include "comm/modem_link.h"
#include "platform/bios/clipboard.h"
#include "keys/prog_keys.h"
#include "platform/bios/key_codes.h"
#include "sending/text_sending.h"
#include "shell/config.h"
#include "shell/program_state.h"
#include "ui/input_field.h"
#include "videotex/control_codes.h"
#include "videotex/emulation_loop.h"
#include "videotex/emulation_mouse.h"
#include "videotex/key_translation.h"
#include "videotex/protocol.h"
#include "videotex/teleinformatique.h"

namespace {

void HandleExtendedKey(uint8_t scan) {
  switch (scan) {
    case ScanF1:
      if (CaptureMode == CaptureModeSeries) SaveNextNumberedPage();
      return;
    case ScanF10:
      if (SendWaitActive) ProgramState = StateSendContinue;
      return;
    case ScanF2:
      Config.sendPacing = Config.sendPacing == SendPacingPaused ? SendPacingNone : SendPacingPaused;
      ShowStatus(Config.sendPacing == SendPacingPaused ? "Envoi avec attente ..." : "Envoi sans attente ...");
      return;
    default: break;
  }
  ShortString t = TranslateKey(ShortString{'\0', static_cast<char>(scan)});
  if (t == MinitelConnectSequence) {
    ModemCommand("Connecte", "");
  } else if (t == MinitelDisconnectSequence) {
    ModemCommand("Deconnecte", "");
  } else {
    LinkSendString(t);
  }
}

// Alt M: the menu where Esc is the service's own key, in the
// téléinformatique mode and on a text service (vim's, less's).
constexpr uint8_t ScanAltM = 0x32;

void OpenMainMenu() { ProgramState = SendWaitActive ? StateSendEscape : StateMainMenu; }

void TypeTeleinformatiqueKey(uint8_t k, uint8_t scan) {
  // Ins and Del still connect and hang up through the modem file.
  if (k == 0 && (scan == ScanIns || scan == ScanDel)) return HandleExtendedKey(scan);
  const ShortString bytes = TeleinformatiqueKey(k, scan);
  if (bytes.size() == 1 && !PasteUnderWay())
    LinkSendByte(static_cast<uint8_t>(bytes[0]));
  else if (!bytes.empty())
    LinkSendString(bytes);
}

}  // namespace

void TypeEmulationKey(uint8_t k, uint8_t scan) {
  const bool textService = LinkTextService();
  if ((TeleinformatiqueMode() || textService) && k == 0 && scan == ScanAltM) return OpenMainMenu();
  if (TeleinformatiqueMode()) return TypeTeleinformatiqueKey(k, scan);
  if (textService && k == KeyEsc) return LinkSendByte(CodeEsc);
  if (Modules.extendedKeyboard) {
    const ShortString sequence = ExtendedKeyboardKey(k, scan);
    if (!sequence.empty()) {
      LinkSendString(sequence);
      return;
    }
  }
  if (k == 0) {
    HandleExtendedKey(scan);
  } else if (k >= 0x20 && k <= 0x7E) {
    // A pasted text keeps to "Envoi avec attente" as the key strings do.
    if (PasteUnderWay()) LinkSendString(ShortString(1, static_cast<char>(k)));
    else LinkSendByte(k);
  } else if (k >= 0x7F) {
    LinkSendString(TranslateKey(ShortString(1, static_cast<char>(k))));
  } else if (k == KeyEnter) {
    LinkSendString(Config.keyStrings[KeySlotEnter]);
  } else if (k == KeyBackspace) {
    LinkSendString(Config.keyStrings[KeySlotBackspace]);
  } else if (k == KeyTab) {
    WaitForKey();
    uint8_t letter = ReadKey();
    // An extended key is no letter; its scan code must not reach the line as a character.
    if (letter == 0) {
      ReadKey();
      return;
    }
    SendProgKey(static_cast<char>(letter));
  } else if (k == KeyEsc) {
    OpenMainMenu();
  }
}

void HandleEmulationKey() {
  if (!WaitForKeyOrMouse()) {
    HandleEmulationMouse();
    return;
  }
  uint8_t k = ReadKey();
  uint8_t scan = 0;
  if (k == 0) {
    WaitForKey();
    scan = ReadKey();
  }
  TypeEmulationKey(k, scan);
}
