// SPDX-License-Identifier: GPL-3.0-or-later
#include "videotex/decoder.h"

#include <algorithm>
#include <iterator>

#include "platform/dos/console.h"
#include "videotex/control_codes.h"
#include "videotex/csi_sequence.h"
#include "videotex/drcs_shapes.h"
#include "videotex/g2_set.h"
#include "videotex/protocol.h"
#include "videotex/screen_model.h"
#include "videotex/teleinformatique.h"

ShortString PendingSequence;
bool DrcsDownload = false;
bool ScrollSequencesOn = false;
TerminalKind Terminal = TerminalMinitel1B;
TerminalKind ChosenTerminal = TerminalMinitel1B;
void (*IdentificationRequest)() = nullptr;

namespace {

constexpr uint8_t LastColumn = ScreenColumns - 1;
constexpr uint8_t LastRow = ScreenRows - 1;
constexpr uint8_t NotInRepertoire = 0x5F;

// A shape arrives as 14 bytes of 6 bits each (0x40 to 0x7F), the 80 pixels of
// its 10 rows and 4 bits of padding; 0x30 ends it and the next code's begins.
constexpr uint8_t ShapeEnd = 0x30;
constexpr int ShapeBytes = 14;
constexpr int ShapePixels = 8 * DrcsShapeRows;

// The shape being received: its code and its pixels so far.
struct ShapeDownload {
  uint8_t code = 0;
  int bytes = 0;
  uint8_t rows[DrcsShapeRows] = {};
};
ShapeDownload download;

void StartShapes(uint8_t code) {
  download.code = code;
  download.bytes = 0;
  std::fill(std::begin(download.rows), std::end(download.rows), 0);
}

void EndShape() {
  DefineDrcsShape(DrcsLoadingSet, download.code, download.rows);
  StartShapes(static_cast<uint8_t>(download.code + 1));
}

void TakeShapeByte(uint8_t b) {
  if (b == ShapeEnd) {
    EndShape();
    return;
  }
  if (b < 0x40 || download.bytes >= ShapeBytes) return;  // nothing a shape is made of
  for (int i = 0; i < 6; ++i) {
    const int pixel = download.bytes * 6 + i;
    if (pixel < ShapePixels && (b >> (5 - i)) & 1) download.rows[pixel / 8] |= static_cast<uint8_t>(0x80 >> (pixel % 8));
  }
  ++download.bytes;
}

// Characters already on the page take their new shapes, as on a Minitel.
void RedrawRedefinableCells() {
  for (int row = 0; row < ScreenRows; ++row)
    for (int column = 0; column < ScreenColumns; ++column)
      if (Screen.cells[row][column].drcs) DrawCell(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

// The code of a G2 byte: a character, 0 for a diacritic, NotInRepertoire otherwise.
uint8_t Ss2Code(uint8_t b) {
  for (const G2Character& e : G2Characters)
    if (e.byte == b) return e.code;
  return NotInRepertoire;
}

uint8_t AccentedLetter(uint8_t diacritic, uint8_t letter) {
  for (const G2Accented& e : G2AccentedLetters)
    if (e.diacritic == diacritic && e.letter == letter) return e.code;
  return letter;
}

void Write(uint8_t ch) {
  Screen.attributes.lastChar = ch;
  WriteChar();
}

void ResetSize() {
  Screen.attributes.size = CharacterNormal;
  Screen.attributes.inverse = false;
  Screen.attributes.underline = false;
}

// A move down from row 24 or up from row 1: round the page, or in scroll
// mode the page moves under the cursor.
void RowDown() {
  uint8_t& row = Screen.cursorRow;
  if (row != LastRow)
    ++row;
  else if (Screen.scrollMode)
    ScrollPage(1);
  else
    row = 1;
}

void RowUp() {
  uint8_t& row = Screen.cursorRow;
  if (row != 1)
    --row;
  else if (Screen.scrollMode)
    ScrollPage(-1);
  else
    row = LastRow;
}

void Backspace() {
  uint8_t& column = Screen.cursorColumn;
  if (column > 0) {
    --column;
  } else if (Screen.cursorRow > 0) {
    column = LastColumn;
    RowUp();
  }
}

void Tab() {
  uint8_t& column = Screen.cursorColumn;
  if (column < LastColumn) {
    ++column;
  } else if (Screen.cursorRow > 0) {
    column = 0;
    RowDown();
  }
}

void LineFeed() {
  if (Screen.cursorRow == 0)
    RestoreFromStatusRow();
  else
    RowDown();
}

void LineUp() {
  if (Screen.cursorRow != 0) RowUp();
}

void ExecuteControl(uint8_t b) {
  switch (b) {
    case CodeBel: StdoutWrite(std::string(1, static_cast<char>(CodeBel))); break;
    case CodeBs: Backspace(); break;
    case CodeHt: Tab(); break;
    case CodeLf: LineFeed(); break;
    case CodeVt: LineUp(); break;
    case CodeFf: ClearPage(); break;
    case CodeCr: Screen.cursorColumn = 0; break;
    case CodeSo:
      Screen.attributes.mosaicMode = true;
      ResetSize();
      break;
    case CodeSi:
      Screen.attributes.mosaicMode = false;
      ResetSize();
      break;
    case CodeDc1: Screen.CursorShown = true; break;
    case CodeDc4: Screen.CursorShown = false; break;
    case CodeRep:
    case CodeSep:
    case CodeEsc:
    case CodeUs: PendingSequence = ShortString(1, static_cast<char>(b)); break;
    case CodeSs2:
    case CodeSs2Alternate:
      if (!Screen.attributes.mosaicMode) PendingSequence = ShortString(1, static_cast<char>(CodeSs2));
      break;
    case CodeCan: CancelLine(); break;
    case CodeSub: Write(0x7F); break;
    case CodeRs: MoveCursor(1, 0); break;  // home, with the attributes of a fresh position
    default: break;
  }
}

uint8_t SequenceByte(size_t i) { return static_cast<uint8_t>(PendingSequence[i]); }
void Append(uint8_t b) { PendingSequence.push_back(static_cast<char>(b)); }

// ESC x with the byte that follows x, and the longer sequences built on it.
void ContinueEscape(uint8_t b) {
  CurrentAttributes& a = Screen.attributes;
  uint8_t x = SequenceByte(1);
  bool keep = false;
  if (PendingSequence.size() == 2) {
    switch (x) {
      case 0x23: keep = b == 0x20; break;
      case 0x39: ObeyProtocol(PendingSequence + static_cast<char>(b)); break;
      case 0x20:
      case 0x21:
      case 0x22:
      case 0x3A:
      case 0x3B: keep = true; break;
      case 0x28:
        keep = b == 0x20;
        if (b == 0x40) a.drcsG0 = false;
        break;
      case 0x29:
        keep = b == 0x20;
        if (b == 0x63) a.drcsG1 = false;
        break;
      case 0x2C: return;  // everything is dropped until a C0 code
      default: break;  // ESC 0x2F, 0x35, 0x36 x
    }
  } else if (PendingSequence.size() == 3) {
    switch (x) {
      case 0x23:
        if (b == 0x58) SetConceal(true);
        if (b == 0x5F) SetConceal(false);
        break;
      case 0x28:
      case 0x29:
        if (b == 0x42) a.drcsG0 = true;
        if (b == 0x43) a.drcsG1 = true;
        break;
      case 0x21:
      case 0x3B: keep = true; break;
      case 0x3A: ObeyProtocol(PendingSequence + static_cast<char>(b)); break;
      default: break;  // ESC 0x20 x y, ESC 0x22 x y, the other ESC 0x3A x y
    }
  }
  if (keep)
    Append(b);
  else
    PendingSequence.clear();
}

void StartEscape(uint8_t b) {
  CurrentAttributes& a = Screen.attributes;
  if (b >= 0x40 && b <= 0x47) {
    a.fg = b - 0x40;
  } else if (b == 0x48 || b == 0x49) {
    a.flash = b == 0x48;
  } else if (b >= 0x4C && b <= 0x4F) {
    a.size = b - 0x4C;
  } else if (b >= 0x50 && b <= 0x57) {
    a.bg = b - 0x50;
    a.pendingDelimiter = true;
  } else if (b == 0x58 || b == 0x5F) {
    a.masking = b == 0x58;
    a.pendingDelimiter = true;
  } else if (b == 0x59 || b == 0x5A) {
    a.underline = b == 0x5A;
    if (!a.mosaicMode) a.pendingDelimiter = true;
  } else if (b == 0x5C || b == 0x5D) {
    a.inverse = b == 0x5D;
  } else if (b == 0x61) {
    ObeyProtocol(PendingSequence + static_cast<char>(b));  // where is the cursor?
  } else {
    switch (b) {
      case 0x5B:
      case 0x20:
      case 0x21:
      case 0x22:
      case 0x23:
      case 0x28:
      case 0x29:
      case 0x2C:
      case 0x2F:
      case 0x35:
      case 0x36:
      case 0x39:
      case 0x3A:
      case 0x3B: Append(b); return;
      default: break;
    }
  }
  PendingSequence.clear();
}

// The fifth byte ends every escape sequence; it completes a PRO3.
void EndLongEscape(uint8_t b) {
  if (SequenceByte(1) == 0x3B) ObeyProtocol(PendingSequence + static_cast<char>(b));
  PendingSequence.clear();
}

void ContinueEscapeSequence(uint8_t b) {
  if (PendingSequence.size() == 1)
    StartEscape(b);
  else if (SequenceByte(1) == 0x5B) {
    // The Minitel 1 drops everything after CSI until a C0 code.
    if (Terminal == TerminalMinitel1B) ContinueCsi(b);
  } else if (PendingSequence.size() <= 3)
    ContinueEscape(b);
  else
    EndLongEscape(b);
}

// US row column, US with two decimal digits, the DRCS header
// US 0x23 0x20 0x20 0x20 s 0x49 that names the set s the shapes are for, and
// US 0x23 c 0x30 that starts the shapes from code c on.
void ContinueUnitSeparator(uint8_t b) {
  size_t length = PendingSequence.size();
  if (length == 1) {
    Append(b);
    return;
  }
  uint8_t x = SequenceByte(1);
  if (length == 2) {
    if (x == 0x23) {
      Append(b);
      return;
    }
    if (x >= 0x30 && x <= 0x32 && b >= 0x30 && b <= 0x39)
      MoveCursor(static_cast<uint8_t>((x - 0x30) * 10 + (b - 0x30)), 0);
    else if (x >= 0x40 && x <= 0x58 && b >= 0x41 && b <= 0x68)
      MoveCursor(x - 0x40, b - 0x41);
    PendingSequence.clear();
    return;
  }
  switch (length) {
    case 3:
      if (b == 0x20) Append(b);
      if (b == 0x30) {
        DrcsDownload = true;
        StartShapes(SequenceByte(2));
        PendingSequence.clear();
      }
      return;
    case 4:
      if (b == 0x20) Append(b);
      return;
    case 5:
      if (b == 0x42 || b == 0x43)
        Append(b);
      else
        PendingSequence.clear();
      return;
    case 6:
      DrcsLoadingSet = SequenceByte(5) == 0x43 ? DrcsSetG1 : DrcsSetG0;
      PendingSequence.clear();
      return;
    default: PendingSequence.clear(); return;
  }
}

void ContinueSequence(uint8_t b) {
  switch (SequenceByte(0)) {
    case CodeRep:
      PendingSequence.clear();
      for (int n = b - 0x40; n > 0; --n) WriteChar();
      return;
    case CodeSs2:
      if (PendingSequence.size() == 1) {
        uint8_t code = Ss2Code(b);
        if (code == 0) {
          Append(b);
          return;
        }
        PendingSequence.clear();
        Write(code);
      } else {
        uint8_t diacritic = SequenceByte(1);
        PendingSequence.clear();
        Write(AccentedLetter(diacritic, b));
      }
      return;
    case CodeEsc: ContinueEscapeSequence(b); return;
    case CodeUs: ContinueUnitSeparator(b); return;
    default: PendingSequence.clear(); return;  // SEP and its byte are ignored
  }
}

}  // namespace

void FollowConnection(bool scroll, bool minitel1) {
  Terminal = minitel1 ? TerminalMinitel1 : ChosenTerminal;
  if (scroll == ScrollSequencesOn) return;
  ScrollSequencesOn = scroll;
  Screen.scrollMode = scroll;
}

void DecodeByte(uint8_t b) {
  EraseCursor();
  if (TeleinformatiqueMode()) {
    DecodeTeleinformatiqueByte(b);
    return;
  }
  if (DrcsDownload) {
    if (b != CodeUs) {
      if (DrcsShapesOn) TakeShapeByte(b);
      return;
    }
    DrcsDownload = false;
    PendingSequence = ShortString(1, static_cast<char>(CodeUs));
    if (DrcsShapesOn) {
      if (download.bytes > 0) EndShape();  // a shape cut short by US has its missing pixels clear
      RedrawRedefinableCells();
    }
    return;
  }
  if (b < 0x20) {
    if (b == 0 && CsiUnderWay()) return;  // NUL may come anywhere in a CSI sequence
    PendingSequence.clear();  // every C0 code ends a sequence in progress
    ExecuteControl(b);
    return;
  }
  if (PendingSequence.empty())
    Write(b);
  else
    ContinueSequence(b);
}
