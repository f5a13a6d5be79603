// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/emulation_mouse.h"

#include <algorithm>
#include <vector>

#include "capture/text_export.h"
#include "comm/modem_link.h"
#include "platform/bios/clipboard.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "shell/config.h"
#include "ui/input_field.h"
#include "videotex/emulation_key.h"
#include "videotex/key_translation.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

namespace {

struct StripKey {
  const char* label;     // UTF-8, at most 11 characters to fit its key
  const char* sequence;  // what the Minitel's key sends
};

const StripKey StripKeys[] = {
    {"ENVOI", "\x13\x41"},      {"RETOUR", "\x13\x42"},     {"SUITE", "\x13\x48"},
    {"ANNULATION", "\x13\x45"}, {"CORRECTION", "\x13\x47"}, {"SOMMAIRE", "\x13\x46"},
    {"GUIDE", "\x13\x44"},      {"RÉPÉTITION", "\x13\x43"}, {"CONNEX/FIN", "\x13\x49"},
};
constexpr const char* EnvoiSequence = "\x13\x41";

// The PC key of each key string slot (1 to 13; slot 5 has no key).
constexpr BiosKey SlotKeys[KeyStringCount + 1] = {
    {},          {0, ScanHome}, {0, ScanUp},   {0, ScanPgUp}, {0, ScanLeft},         {},
    {0, ScanRight}, {0, ScanEnd}, {0, ScanDown}, {0, ScanPgDn}, {0, ScanIns}, {0, ScanDel},
    {KeyBackspace, 0x0E}, {KeyEnter, 0x1C},
};

// As the PC key whose key string is the sequence; a sequence that no key
// sends goes out by itself.
void SendMinitelKey(const char* sequence) {
  if (TeleinformatiqueMode()) return LinkSendString(TeleinformatiqueFunctionKey(sequence));
  for (int slot = 1; slot <= KeyStringCount; ++slot) {
    const BiosKey key = SlotKeys[slot];
    if ((key.character || key.scanCode) && Config.keyStrings[slot] == sequence) {
      TypeEmulationKey(key.character, key.character ? 0 : key.scanCode);
      return;
    }
  }
  LinkSendString(sequence);
}

bool IsWordCode(uint8_t code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')) return true;
  return code >= 0x80 && std::any_of(std::begin(AccentKeys), std::end(AccentKeys),
                                     [code](const AccentKey& accent) { return accent.pcByte == code; });
}

bool InWord(const ScreenCell& cell) { return !cell.mosaic && !cell.drcs && IsWordCode(cell.ch); }

// The right half of an enlarged character shows no character of its own.
bool RightHalf(const ScreenCell& cell) {
  return cell.size == SizeWidthRight || cell.size == SizeDoubleUpperRight || cell.size == SizeDoubleLowerRight;
}

void SendWordAt(int row, int column) {
  const ShortString word = WordAt(row, column);
  if (word.empty()) return;
  for (char c : word) TypeEmulationKey(static_cast<uint8_t>(c), 0);
  SendMinitelKey(EnvoiSequence);
}

// Cells of the display: the page holds its first 40 columns in 40 and in 80
// columns (the dialogs of 80 columns draw beside it), and all 80 in the
// téléinformatique mode.
void CopyRectangle(int firstColumn, int firstRow, int lastColumn, int lastRow) {
  const auto col = [](int c) { return std::clamp(c + 1, 1, PageColumns()); };
  const auto row = [](int r) { return std::clamp(r, 1, ScreenRows - 1); };
  const int c1 = col(firstColumn), c2 = col(lastColumn), r1 = row(firstRow), r2 = row(lastRow);
  std::string text;
  for (int r = std::min(r1, r2); r <= std::max(r1, r2); ++r)
    text += Cp437ToUtf8(TextRow(r, std::min(c1, c2), std::max(c1, c2))) + "\n";
  if (!ClipboardPut(text))
    ShowStatus("Pas de presse-papiers !");
}

}  // namespace

void SetUpKeyStrip() {
  std::vector<std::string> labels;
  for (const StripKey& key : StripKeys) labels.push_back(Cp437(key.label));
  SetKeyStrip(labels);
}

void HandleEmulationMouse() {
  MouseEvent event;
  if (!TakeMouseEvent(event)) return;
  switch (event.kind) {
    case MouseEvent::StripKey:
      if (event.key < std::size(StripKeys)) SendMinitelKey(StripKeys[event.key].sequence);
      break;
    case MouseEvent::Click:
      SendWordAt(event.row, event.column);
      break;
    case MouseEvent::Drag:
      CopyRectangle(event.column, event.row, event.endColumn, event.endRow);
      break;
    case MouseEvent::CopyScreen:
      CopyRectangle(0, 1, PageColumns() - 1, ScreenRows - 1);
      break;
  }
}

ShortString WordAt(int row, int column) {
  // The words a click sends are a Videotex page's.
  if (TeleinformatiqueMode()) return "";
  if (row < 0 || row >= ScreenRows || column < 0 || column >= ScreenColumns) return "";
  const ScreenCell* cells = Screen.cells[row];
  if (!InWord(cells[column])) return "";
  int first = column, last = column;
  while (first > 0 && InWord(cells[first - 1])) --first;
  while (last + 1 < ScreenColumns && InWord(cells[last + 1])) ++last;
  ShortString word;
  for (int c = first; c <= last; ++c)
    if (!RightHalf(cells[c])) word += static_cast<char>(cells[c].ch);
  return word;
}
