// SPDX-License-Identifier: GPL-3.0-or-later
// Any byte stream goes through the decoder, the screen model and the display
// of every kind without fault, and leaves the model well formed; every
// answer it sends is a well-formed reply of the terminal's, and none is sent
// where there is no line. The input's length picks the display kind, its
// columns, the emulation mode, whether the shapes of redefinable characters
// are decoded, whether drawing is held as a page file's is, the terminal
// (the Minitel 1B or the plain Minitel 1) and whether a line is there to
// answer on, so that a mutation reaches all two hundred and fifty-six. A
// stream that switches to the téléinformatique mode goes on in it, its page
// and its answers checked the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "display/display_driver.h"
#include "platform/bios/clock.h"
#include "platform/bus/interrupts.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "videotex/decoder.h"
#include "videotex/drcs_shapes.h"
#include "videotex/protocol.h"
#include "videotex/screen_dump.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

namespace {

bool WellFormedSize(uint8_t size) {
  switch (size) {
    case SizeNormal:
    case SizeHeightAnchor:
    case SizeHeightUpper:
    case SizeWidthAnchor:
    case SizeWidthRight:
    case SizeDoubleAnchor:
    case SizeDoubleUpperLeft:
    case SizeDoubleLowerRight:
    case SizeDoubleUpperRight: return true;
    default: return false;
  }
}

void CheckWellFormed() {
  const int columns = TeleinformatiqueMode() ? TeleinformatiqueColumns : ScreenColumns;
  if (Screen.cursorColumn >= columns || Screen.cursorRow >= ScreenRows) __builtin_trap();
  if (PendingSequence.size() > 10) __builtin_trap();
  // The Videotex page stays well formed while the téléinformatique mode lasts.
  for (const auto& row : Screen.cells)
    for (const ScreenCell& c : row)
      if (!WellFormedSize(c.size) || c.fg > 7 || c.bg > 7) __builtin_trap();
  if (!TeleinformatiqueMode()) return;
  if (DisplayDriver.kind != DisplayNone && DisplayDriver.width != TeleinformatiqueColumns) __builtin_trap();
  for (const auto& row : Teleinformatique.cells)
    for (const TextCell& c : row)
      if (c.ch < 0x20 || c.attributes.fg > 7 || c.attributes.bg > 7) __builtin_trap();
}

bool Status(uint8_t b) { return b >= 0x40 && b <= 0x7F; }
bool Receiver(uint8_t b) { return b >= 0x58 && b <= 0x5B; }

// The replies of a Minitel 1B: a status after ESC 0x3A 0x71, 0x73, 0x75 or
// 0x77; a routing or keyboard status after ESC 0x3B 0x63 or 0x73; the
// cursor's place as US row column; the acknowledgments of a reset and of
// the Videotex mode.
bool WellFormedAnswer(const ShortString& a) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(a[i]); };
  if (a == "\x1B\x5B\x3F\x7A") return true;  // in the téléinformatique mode
  // Its cursor report, CSI row ; column R, from 1 (row 0 is 0).
  if (a.size() >= 6 && a.compare(0, 2, "\x1B\x5B") == 0 && a.back() == 'R') {
    int row = -1, column = -1;
    char end = 0;
    return std::sscanf(a.c_str() + 2, "%d;%d%c", &row, &column, &end) == 3 && end == 'R' && row >= 0 &&
           row < ScreenRows && column >= 1 && column <= TeleinformatiqueColumns;
  }
  switch (a.size()) {
    case 2: return a == "\x13\x5E" || a == "\x13\x71";
    case 3: return at(0) == 0x1F && at(1) >= 0x40 && at(1) <= 0x58 && at(2) >= 0x41 && at(2) <= 0x68;
    case 4:
      return at(0) == 0x1B && at(1) == 0x3A && (at(2) == 0x71 || at(2) == 0x73 || at(2) == 0x75 || at(2) == 0x77) &&
             Status(at(3));
    case 5:
      return at(0) == 0x1B && at(1) == 0x3B &&
             ((at(2) == 0x63 && Receiver(at(3))) || (at(2) == 0x73 && at(3) == 0x59)) && at(4) >= 0x40 &&
             at(4) <= 0x4F;
    default: return false;
  }
}

// Whether answers may come now: a line is there and the terminal is the 1B
// (the plain Minitel 1 answers only the identification, which the line's
// modem file gives).
bool answersExpected = false;

void CheckAnswer(const ShortString& bytes) {
  if (!answersExpected || !WellFormedAnswer(bytes)) __builtin_trap();
}

void CheckIdentification() {
  if (AnswerSink == nullptr) __builtin_trap();  // only with a line to answer on
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ClockStart(ClockKind::Virtual);
  ResetInterrupts();
  VideoReset();
  SetDefaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t kinds[] = {DisplayEga, DisplayCga, DisplayTexte, DisplayAmstrad};
  Config.completeEmulation = size & 1;
  Config.columns = size & 2 ? 80 : 40;
  DrcsShapesOn = size & 16;
  SetDisplayMode(kinds[(size >> 2) & 3], Config.columns);
  ResetScreenModel();
  ClearPage();
  Terminal = size & 64 ? TerminalMinitel1 : TerminalMinitel1B;
  AnswerSink = CheckAnswer;
  IdentificationRequest = CheckIdentification;
  std::optional<OfflinePlayback> offline;
  if (size & 128) offline.emplace();
  answersExpected = !(size & 128) && Terminal == TerminalMinitel1B;
  std::optional<HeldCellDrawing> held;
  if (size & 32) held.emplace();
  for (size_t i = 0; i < size; ++i) {
    // Time passes now and then, so the cursor blinks and flashing cells are
    // redrawn (the blink's clock moves on with the time alone).
    if (i % 64 == 63) {
      AdvanceVirtualTime(400'000);
      BlinkTick();
    }
    DecodeByte(data[i]);
  }
  held.reset();
  offline.reset();
  AnswerSink = nullptr;
  IdentificationRequest = nullptr;
  CheckWellFormed();
  SetConceal(!Screen.ConcealOn);
  RedrawScreen(size & 8);
  EraseCursor();
  ScreenTextExport();
  return 0;
}
