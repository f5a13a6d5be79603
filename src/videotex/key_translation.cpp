// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/key_translation.h"

#include <algorithm>
#include <iterator>

#include "comm/modem_link.h"
#include "platform/bios/key_codes.h"
#include "shell/config.h"
#include "videotex/protocol.h"
#include "videotex/teleinformatique.h"

AltKey AltKeyTable[AltKeyCount + 1];

const AccentKey AccentKeys[AccentKeyCount] = {
    {0x85, "\x19\x41\x61"}, {0x8A, "\x19\x41\x65"}, {0x97, "\x19\x41\x75"}, {0x82, "\x19\x42\x65"},
    {0x83, "\x19\x43\x61"}, {0x88, "\x19\x43\x65"}, {0x8C, "\x19\x43\x69"}, {0x93, "\x19\x43\x6F"},
    {0x96, "\x19\x43\x75"}, {0x84, "\x19\x48\x61"}, {0x89, "\x19\x48\x65"}, {0x8B, "\x19\x48\x69"},
    {0x94, "\x19\x48\x6F"}, {0x81, "\x19\x48\x75"}, {0x87, "\x19\x4B\x63"}, {0xF8, "\x19\x30"},
};

namespace {

struct AltKeyEntry {
  uint8_t scanCode;
  const char* sequence;
};

// The Minitel's special characters, by the US position of the letter.
const AltKeyEntry AltKeyContent[AltKeyCount] = {
    {0x1E, "\x7E"},     {0x10, "\x60"},     {0x11, "\x5F"},     {0x13, "\x7B"},     {0x14, "\x7C"},
    {0x15, "\x7D"},     {0x1F, "\x19\x2C"}, {0x12, "\x19\x2D"}, {0x20, "\x19\x2E"}, {0x2D, "\x19\x2F"},
    {0x2C, "\x19\x23"}, {0x21, "\x19\x24"}, {0x22, "\x19\x26"}, {0x23, "\x19\x30"}, {0x16, "\x19\x31"},
    {0x24, "\x19\x38"}, {0x2E, "\x19\x3C"}, {0x2F, "\x19\x3D"}, {0x30, "\x19\x3E"}, {0x31, "\x19\x6A"},
    {0x17, "\x19\x7A"}, {0x25, "\x7F"},     {0x18, "\x1A"},     {0x26, "\x0C"},     {0x32, "\x11"},
    {0x19, "\x14"},
};

struct KeypadKey {
  uint8_t scanCode;
  uint8_t slot;
};

const KeypadKey KeypadKeys[] = {
    {0x47, KeySlotHome}, {0x48, KeySlotUp},   {0x49, KeySlotPgUp}, {0x4B, KeySlotLeft}, {0x4D, KeySlotRight},
    {0x4F, KeySlotEnd},  {0x50, KeySlotDown}, {0x51, KeySlotPgDn}, {0x52, KeySlotIns},  {0x53, KeySlotDel},
};

ShortString TranslateExtended(uint8_t scanCode) {
  for (const KeypadKey& k : KeypadKeys) {
    if (k.scanCode == scanCode) return Config.keyStrings[k.slot];
  }
  for (int i = 1; i <= AltKeyCount; ++i) {
    const ShortString& key = AltKeyTable[i].key;
    if (key.size() == 2 && static_cast<uint8_t>(key[1]) == scanCode) return AltKeyTable[i].sequence;
  }
  return "";
}

// The Minitel's function keys by the byte after SEP, and what they send in
// the téléinformatique mode after ESC 0x4F.
constexpr struct {
  uint8_t sep, final;
} FunctionKeys[] = {{0x41, 0x4D}, {0x42, 0x52}, {0x43, 0x53}, {0x44, 0x6D},
                    {0x45, 0x51}, {0x46, 0x50}, {0x47, 0x6C}, {0x48, 0x6E}};
constexpr uint8_t SepByte = 0x13, ConnexionFin = 0x49;
const ShortString TeleinformatiqueConnexionFin = "\x1B\x29\x34\x0D";

ShortString FunctionKey(uint8_t sep) { return ShortString{'\x1B', '\x4F', static_cast<char>(sep)}; }

// A character typed: ASCII as itself, a letter of the French set by its code
// while that set is in use.
ShortString TeleinformatiqueCharacter(uint8_t character) {
  if (character < 0x80) return ShortString(1, static_cast<char>(character));
  const CharacterSet set = Teleinformatique.shifted ? Teleinformatique.g1 : Teleinformatique.g0;
  for (uint8_t b = 0x20; b < 0x7F; ++b)
    if (TeleinformatiqueGlyph(b, set) == character) return ShortString(1, static_cast<char>(b));
  return "";
}

}  // namespace

void BuildKeyTable() {
  for (int i = 1; i <= AltKeyCount; ++i) {
    const AltKeyEntry& entry = AltKeyContent[i - 1];
    AltKeyTable[i] = {ShortString{'\0', static_cast<char>(entry.scanCode)}, entry.sequence};
  }
}

// A key of one byte is a character, even the byte 0: only a 0 followed by a
// scan code is an extended key.
ShortString TranslateKey(const ShortString& key) {
  if (key.empty()) return "";
  if (key.size() >= 2 && key[0] == '\0') return TranslateExtended(static_cast<uint8_t>(key[1]));
  uint8_t byte = static_cast<uint8_t>(key[0]);
  for (const AccentKey& accent : AccentKeys) {
    if (accent.pcByte == byte) return accent.sequence;
  }
  return ShortString(1, key[0]);
}

ShortString ExtendedKeyboardKey(uint8_t character, uint8_t scanCode) {
  if (character != 0) {
    if (character == KeyCtrlEnter) return "\x1B\x5B\x32\x4A";  // erase the page
    // Ctrl with a letter; Backspace, Tab and Enter are keys of their own.
    if (character <= 0x1A && character != KeyBackspace && character != KeyTab && character != KeyEnter)
      return ShortString(1, static_cast<char>(character));
    return "";
  }
  // The téléinformatique mode codes the cursor keys in CSI only.
  const bool c0 = Modules.cursorKeysC0 && !TeleinformatiqueMode();
  switch (scanCode) {
    case ScanUp: return c0 ? "\x0B" : "\x1B\x5B\x41";
    case ScanDown: return c0 ? "\x0A" : "\x1B\x5B\x42";
    case ScanRight: return c0 ? "\x09" : "\x1B\x5B\x43";
    case ScanLeft: return c0 ? "\x08" : "\x1B\x5B\x44";
    case ScanCtrlUp: return "\x1B\x5B\x4D";    // delete the row
    case ScanCtrlDown: return "\x1B\x5B\x4C";  // insert a row
    case ScanCtrlLeft: return "\x1B\x5B\x50";  // delete the character
    case ScanCtrlRight:
      Modules.keyboardInsert = !Modules.keyboardInsert;
      return Modules.keyboardInsert ? "\x1B\x5B\x34\x68" : "\x1B\x5B\x34\x6C";
    case ScanCtrlHome: return "\x1B\x5B\x48";  // the cursor home
    default: return "";
  }
}

ShortString TeleinformatiqueKey(uint8_t character, uint8_t scanCode) {
  if (character != 0) {
    switch (character) {
      case KeyEnter: return "\r";
      case KeyBackspace: return TeleinformatiqueFunctionKey("\x13\x47");
      case KeyCtrlEnter: return ExtendedKeyboardKey(character, 0);
      default: return TeleinformatiqueCharacter(character);
    }
  }
  if (scanCode >= ScanF1 && scanCode <= ScanF10)  // Fnct 1 to 9, then Fnct 0
    return FunctionKey(static_cast<uint8_t>(scanCode == ScanF10 ? 0x70 : 0x71 + scanCode - ScanF1));
  switch (scanCode) {
    case ScanHome: return "\x1B\x5B\x48";
    case ScanPgUp: return TeleinformatiqueFunctionKey("\x13\x42");
    case ScanPgDn: return TeleinformatiqueFunctionKey("\x13\x48");
    case ScanEnd: return TeleinformatiqueFunctionKey("\x13\x44");
    default: return ExtendedKeyboardKey(0, scanCode);
  }
}

ShortString TeleinformatiqueFunctionKey(const ShortString& sequence) {
  if (sequence.size() != 2 || sequence[0] != SepByte) return sequence;
  const uint8_t sep = static_cast<uint8_t>(sequence[1]);
  if (sep == ConnexionFin) return TeleinformatiqueConnexionFin;
  for (const auto& key : FunctionKeys)
    if (key.sep == sep) return FunctionKey(key.final);
  return sequence;
}

bool AsksForPage(const std::string& sent) {
  if (sent.find(MinitelConnectSequence) != std::string::npos) return true;
  constexpr char Sep = 0x13;
  constexpr char PageKeys[] = {0x41, 0x42, 0x43, 0x44, 0x46, 0x48, 0x49};
  for (size_t i = 0; i + 1 < sent.size(); ++i)
    if (sent[i] == Sep && std::find(std::begin(PageKeys), std::end(PageKeys), sent[i + 1]) != std::end(PageKeys))
      return true;
  return false;
}
