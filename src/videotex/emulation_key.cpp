#include "videotex/emulation_key.h"

#include "comm/modem_link.h"
#include "keys/prog_keys.h"
#include "shell/config.h"
#include "shell/program_state.h"
#include "ui/input_field.h"
#include "videotex/emulation_loop.h"
#include "videotex/key_translation.h"

namespace {

constexpr uint8_t KeyEnter = 0x0D, KeyBackspace = 0x08, KeyTab = 0x09, KeyEsc = 0x1B;
constexpr uint8_t ScanF1 = 0x3B, ScanF2 = 0x3C, ScanF10 = 0x44;

void HandleExtendedKey(uint8_t scan) {
  switch (scan) {
    case ScanF1:   // saves the next page of a numbered capture, once page capture is there
    case ScanF10:  // ends a pause of file sending, once file sending is there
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

}  // namespace

void HandleEmulationKey() {
  WaitForKey();
  uint8_t k = ReadKey();
  if (k == 0) {
    WaitForKey();
    HandleExtendedKey(ReadKey());
    return;
  }
  if (k >= 0x20 && k <= 0x7E) {
    LinkSendByte(k);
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
    ProgramState = StateMainMenu;
  }
}
