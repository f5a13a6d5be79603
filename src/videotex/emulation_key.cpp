#include "videotex/emulation_key.h"

#include "comm/modem_link.h"
#include "shell/config.h"
#include "shell/program_state.h"
#include "ui/input_field.h"
#include "videotex/emulation_loop.h"
#include "videotex/key_translation.h"

namespace {

constexpr uint8_t KeyEnter = 0x0D, KeyBackspace = 0x08, KeyTab = 0x09, KeyEsc = 0x1B;
constexpr uint8_t ScanF1 = 0x3B, ScanF2 = 0x3C, ScanF10 = 0x44;
const ShortString LocalConnect = "\x1B\x39\x68";
const ShortString LocalDisconnect = "\x1B\x39\x67";

void HandleExtendedKey(uint8_t scan) {
  switch (scan) {
    case ScanF1:
    case ScanF10: return;
    case ScanF2:
      Config.sendPacing = Config.sendPacing == SendPacingPaused ? SendPacingNone : SendPacingPaused;
      ShowStatus(Config.sendPacing == SendPacingPaused ? "Envoi avec attente ..." : "Envoi sans attente ...");
      return;
    default: break;
  }
  ShortString t = TranslateKey(ShortString{'\0', static_cast<char>(scan)});
  if (t == LocalConnect) {
    ModemCommand("Connecte", "");
  } else if (t == LocalDisconnect) {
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
    ReadKey();  // the programmable key's letter: played once the keys are in
  } else if (k == KeyEsc) {
    ProgramState = StateMainMenu;
  }
}
