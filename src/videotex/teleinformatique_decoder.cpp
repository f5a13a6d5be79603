// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of the téléinformatique mode: C0 codes, ESC sequences and CSI
// sequences (decimal parameters separated by 0x3B, an optional private
// marker, a final byte), as the 1B reads them: every C0 code but NUL ends a
// sequence under way and is then carried out, and a sequence the screen
// does not follow is consumed whole without effect. Protocol sequences mean
// nothing here; only CSI ? { brings Videotex back.
#include <algorithm>
#include <string>

#include "platform/dos/console.h"
#include "videotex/control_codes.h"
#include "videotex/protocol.h"
#include "videotex/teleinformatique.h"
#include "videotex/teleinformatique_edit.h"

namespace {

enum class Parse : uint8_t {
  Ground,
  Escape,
  EscapeIntermediate,  // ESC with 0x20 to 0x2F, up to its final byte
  DesignateG0,         // ESC (
  DesignateG1,         // ESC )
  Csi,
  UnitSeparator,  // US, then its two bytes
  UnitSeparatorSecond,
};

constexpr int MostParameters = 16;
constexpr int LargestValue = 9999;  // past any edge of the page

struct SequenceState {
  Parse parse = Parse::Ground;
  bool privateMarker = false;  // CSI ?
  bool filtered = false;       // a byte no followed sequence has
  int count = 0;               // parameters so far, empty ones included
  int values[MostParameters] = {};
  uint8_t first = 0;  // US's first byte
};
SequenceState sequence;

constexpr uint8_t FullBlock = 0xFF;  // the error symbol
constexpr int TabStep = 8;
constexpr uint8_t StatusRowMarker = 0x40, FirstColumnCode = 0x41;
constexpr int CursorReport = 6, InsertModeParameter = 4, ScrollModeParameter = 4;

bool OnStatusRow() { return Screen.cursorRow == 0; }

void Tab() {
  const int next = (Screen.cursorColumn / TabStep + 1) * TabStep;
  Screen.cursorColumn = static_cast<uint8_t>(std::min(next, TeleinformatiqueColumns - 1));
}

void ExecuteControl(uint8_t b) {
  switch (b) {
    case CodeBel: StdoutWrite(std::string(1, static_cast<char>(CodeBel))); break;
    case CodeBs:
      if (Screen.cursorColumn > 0) --Screen.cursorColumn;
      break;
    case CodeHt: Tab(); break;
    case CodeLf: TextRowDown(); break;
    case CodeVt:
    case CodeFf:
      if (!OnStatusRow()) TextRowDown();
      break;
    case CodeCr: Screen.cursorColumn = 0; break;
    case CodeSo: Teleinformatique.shifted = true; break;
    case CodeSi: Teleinformatique.shifted = false; break;
    // Row 0 keeps the Videotex meanings of these codes.
    case CodeDc1:
    case CodeDc4:
      if (OnStatusRow()) Screen.CursorShown = b == CodeDc1;
      break;
    case CodeCan:
    case CodeSub:
      if (OnStatusRow() && b == CodeCan)
        ClearStatusRowFromCursor();
      else
        WriteText(FullBlock);
      break;
    case CodeEsc: sequence = SequenceState{Parse::Escape}; break;
    case CodeUs: sequence = SequenceState{Parse::UnitSeparator}; break;
    default: break;
  }
}

// The value of parameter i, 0 when absent or empty.
int Value(int i) { return i < sequence.count ? sequence.values[i] : 0; }
// A count or a position: absent, empty or zero means one.
int Count(int i) { return std::max(Value(i), 1); }

VideotexColour Colour(int ansi) { return static_cast<VideotexColour>(ansi % 10); }

void SelectGraphicRendition() {
  TextAttributes& a = Teleinformatique.attributes;
  for (int i = 0; i < std::max(sequence.count, 1); ++i) {
    const int p = Value(i);
    switch (p) {
      case 0: ResetTextAttributes(); break;
      case 1:
      case 2:
        a.bold = p == 1;
        a.dim = p == 2;
        break;
      case 4: a.underline = true; break;
      case 5: a.blink = true; break;
      case 7: a.inverse = true; break;
      case 22: a.bold = a.dim = false; break;
      case 24: a.underline = false; break;
      case 25: a.blink = false; break;
      case 27: a.inverse = false; break;
      default:
        if (p >= 30 && p <= 37) a.fg = Colour(p);
        if (p >= 40 && p <= 47) a.bg = Colour(p);
        break;
    }
  }
}

void ReportCursor() {
  Answer("\x1B[" + std::to_string(Screen.cursorRow) + ";" + std::to_string(Screen.cursorColumn + 1) + "R");
}

void CarryPrivate(uint8_t final) {
  switch (final) {
    case '{': BackToVideotex(); break;
    case 'h':
    case 'l':
      if (Value(0) == ScrollModeParameter) Screen.scrollMode = final == 'l';
      break;
    default: break;  // filtered
  }
}

void Carry(uint8_t final) {
  const int n = Count(0);
  const int selective = Value(0);
  switch (final) {
    case 'A': MoveTextCursor(-n, 0); break;
    case 'B': MoveTextCursor(n, 0); break;
    case 'C': MoveTextCursor(0, n); break;
    case 'D': MoveTextCursor(0, -n); break;
    case 'H':
    case 'f': PlaceTextCursor(n, Count(1) - 1); break;
    case 'n':
      if (selective == CursorReport) ReportCursor();
      break;
    case 's':
      Teleinformatique.savedColumn = Screen.cursorColumn;
      Teleinformatique.savedRow = Screen.cursorRow;
      break;
    case 'u':
      Screen.cursorColumn = Teleinformatique.savedColumn;
      Screen.cursorRow = Teleinformatique.savedRow;
      break;
    case 'J':
    case 'K':
      if (selective <= EraseWhole) EraseText(final == 'J', static_cast<EraseExtent>(selective));
      break;
    case 'P': DeleteTextCharacters(n); break;
    case '@': InsertTextCharacters(n); break;
    case 'M': DeleteTextRows(n); break;
    case 'L': InsertTextRows(n); break;
    case 'h':
    case 'l':
      if (selective == InsertModeParameter) Screen.insertMode = final == 'h';
      break;
    case 'm': SelectGraphicRendition(); break;
    default: break;  // filtered
  }
}

void ContinueCsi(uint8_t b) {
  SequenceState& s = sequence;
  if (b >= '0' && b <= '9') {
    if (s.count == 0) s.count = 1;
    int& v = s.values[s.count - 1];
    v = std::min(v * 10 + (b - '0'), LargestValue);
  } else if (b == ';') {
    if (s.count == 0) s.count = 1;
    if (s.count == MostParameters)
      s.filtered = true;
    else
      ++s.count;
  } else if (b == '?' && s.count == 0 && !s.privateMarker) {
    s.privateMarker = true;
  } else if (b < 0x40) {
    s.filtered = true;  // another private byte, or an intermediate one
  } else {
    s.parse = Parse::Ground;
    if (b == 0x7F) return;
    if (s.filtered) return;
    if (s.privateMarker)
      CarryPrivate(b);
    else
      Carry(b);
  }
}

void ContinueEscape(uint8_t b) {
  sequence.parse = Parse::Ground;
  switch (b) {
    case '[': sequence.parse = Parse::Csi; return;
    case '(': sequence.parse = Parse::DesignateG0; return;
    case ')': sequence.parse = Parse::DesignateG1; return;
    case 'D': TextRowDown(); return;
    case 'E':
      Screen.cursorColumn = 0;
      TextRowDown();
      return;
    case 'M': TextRowUp(); return;
    case 'c': StartTeleinformatique(); return;
    case '7': Teleinformatique.saved = CurrentTextContext(); return;
    case '8': RestoreTextContext(Teleinformatique.saved); return;
    default:
      if (b < 0x30) sequence.parse = Parse::EscapeIntermediate;
      return;
  }
}

void Designate(CharacterSet& set, uint8_t b) {
  sequence.parse = Parse::Ground;
  if (b == 'B') set = SetAmerican;
  if (b == 'R') set = SetFrench;
}

void ContinueUnitSeparator(uint8_t b) {
  if (sequence.parse == Parse::UnitSeparator) {
    sequence.first = b;
    sequence.parse = Parse::UnitSeparatorSecond;
    return;
  }
  sequence.parse = Parse::Ground;
  if (sequence.first == StatusRowMarker && b >= FirstColumnCode) EnterStatusRow(b - FirstColumnCode);
}

}  // namespace

void StartTeleinformatiqueDecoder() { sequence = SequenceState{}; }

void DecodeTeleinformatiqueByte(uint8_t b) {
  b &= 0x7F;  // seven data bits on the 1B's line
  if (b == CodeNul) return;
  if (b < 0x20) {
    sequence.parse = Parse::Ground;
    ExecuteControl(b);
    return;
  }
  switch (sequence.parse) {
    case Parse::Ground:
      if (b != 0x7F) WriteText(TeleinformatiqueGlyph(b, Teleinformatique.shifted ? Teleinformatique.g1 : Teleinformatique.g0));
      return;
    case Parse::Escape: ContinueEscape(b); return;
    case Parse::EscapeIntermediate:
      if (b >= 0x30) sequence.parse = Parse::Ground;
      return;
    case Parse::DesignateG0: Designate(Teleinformatique.g0, b); return;
    case Parse::DesignateG1: Designate(Teleinformatique.g1, b); return;
    case Parse::Csi: ContinueCsi(b); return;
    case Parse::UnitSeparator:
    case Parse::UnitSeparatorSecond: ContinueUnitSeparator(b); return;
  }
}
