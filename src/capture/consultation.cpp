// SPDX-License-Identifier: GPL-3.0-or-later
#include "capture/consultation.h"

#include "capture/page_capture.h"
#include "capture/printing.h"
#include "comm/modem_link.h"
#include "shell/program_state.h"
#include "ui/input_field.h"
#include "ui/menu.h"
#include "videotex/emulation_loop.h"
#include "videotex/screen_model.h"

namespace {

constexpr VideotexColour MenuColour = 3, ViewerColour = 4;
const char* const ViewerEntries[] = {"A Page Suivante",     "B Page Précédente",   "C Voir page entière",
                                     "D Imprime page graph", "E Imprime page texte", "F Imprime zone texte",
                                     "G Envoi fin de page", "H Arrêt consultation"};

bool NextByte(PageFile& file, uint8_t& b) {
  if (PageFileAtEnd(file)) return false;
  b = file.buffer[file.next++];
  return true;
}

void Rewind(PageFile& file) {
  DosSeek(file.handle, 0);
  file.filled = file.next = 0;
}

}  // namespace

bool OpenPageFile(PageFile& file, const ShortString& name) { return StartPageFile(file, DosOpenRead(name)); }

bool StartPageFile(PageFile& file, DosHandle handle) {
  file.handle = handle;
  file.filled = file.next = 0;
  return file.handle != DosNoHandle;
}

void ClosePageFile(PageFile& file) {
  DosClose(file.handle);
  file.handle = DosNoHandle;
}

bool PageFileAtEnd(PageFile& file) {
  if (file.next < file.filled) return false;
  file.next = 0;
  file.filled = DosRead(file.handle, file.buffer, sizeof file.buffer);
  if (file.filled > 0) return false;
  file.filled = 0;
  return true;
}

bool ReadPage(PageFile& file) {
  // A separator is always supplied; the first byte read is kept even when it
  // is one, any later one ends the page and is consumed.
  PageBuffer[1] = PageSeparator;
  uint32_t i = 1;
  uint8_t b;
  for (;;) {
    if (!NextByte(file, b)) {
      PageBufferCount = static_cast<uint16_t>(i < PageBufferSize ? i : PageBufferSize);
      return true;
    }
    if (b == PageSeparator && i >= 2) break;
    ++i;
    PageBuffer[i < PageBufferSize ? i : PageBufferSize] = b;
  }
  PageBufferCount = static_cast<uint16_t>(i < PageBufferSize ? i : PageBufferSize);
  return false;
}

uint8_t PageViewerMenu() {
  for (;;) {
    for (int i = 0; i < 8; ++i) MenuItems[i + 1] = Cp437(ViewerEntries[i]);
    DrawFrame(2, 2, 23, 11, ViewerColour);
    RunMenu(3, 3, 8, 20, LastChoice[SlotPageViewer], ViewerColour);
    if (MenuResult != 0) LastChoice[SlotPageViewer] = MenuResult;
    switch (MenuResult) {
      case 0: return ViewerEsc;
      case 1: return ViewerNext;
      case 2: return ViewerPrevious;
      case 3:
        RedrawScreen(true);
        WaitForKey();
        if (ReadKey() == 0) ReadKey();
        break;
      case 8: return ViewerStop;
      default: RunPrintEntry(MenuResult - 3); break;
    }
  }
}

void ViewVideotexFile() {
  ShortString name = AskFileName("Nom du fichier", true);
  if (name.empty()) return;
  PageFile file;
  if (!OpenPageFile(file, name)) {
    ShowStatus(Cp437("Pas de fichier à ce nom !"));
    return;
  }
  ViewPages(file);
}

bool ViewPages(PageFile& file) {
  int p = 0;  // the page shown
  RedrawScreen(true);
  for (;;) {
    if (PageFileAtEnd(file)) {
      ClosePageFile(file);
      ShowStatus(Cp437("Fichier terminé !"));
      return true;
    }
    bool ended = ReadPage(file);
    ++p;
    PlayBuffer();
    // The last page stays on screen, without the viewer's menu.
    if (ended) {
      ClosePageFile(file);
      return true;
    }
    uint8_t choice = PageViewerMenu();
    if (choice == ViewerEsc || choice == ViewerStop) {
      ClosePageFile(file);
      RedrawScreen(true);
      return false;
    }
    if (choice == ViewerPrevious) {
      // The file is read again from its start up to the page before.
      Rewind(file);
      if (p >= 2) {
        for (int skipped = 0; skipped < p - 2; ++skipped) ReadPage(file);
        p -= 2;
      } else {
        p = 0;
      }
    }
  }
}

void ViewNumberedSeries() {
  ShortString base = AskFileName("Voir fichier .001", false);
  if (base.empty()) return;
  int n = AskSeriesNumber(1);
  if (n == 0) return;
  RedrawScreen(true);
  for (;;) {
    ShortString name = NumberedName(base, n);
    PageFile file;
    if (!OpenPageFile(file, name)) {
      ShowStatus(Cp437("Fin de consultation !"));
      return;
    }
    ReadPage(file);
    ClosePageFile(file);
    PlayBuffer();
    ShowStatus("Page :" + name);
    uint8_t choice = PageViewerMenu();
    if (choice == ViewerEsc || choice == ViewerStop) return;
    if (choice == ViewerPrevious) n = n > 1 ? n - 1 : 1;
    if (choice == ViewerNext) n = n < SeriesLastNumber ? n + 1 : 1;
  }
}

void ConsultMenu() {
  MenuItems[1] = "A Consulter .001";
  MenuItems[2] = Cp437("B Fichier vidéotex");
  DrawFrame(2, 12, 23, 15, MenuColour);
  RunMenu(3, 13, 2, 20, LastChoice[SlotConsultation], MenuColour);
  if (MenuResult != 0) LastChoice[SlotConsultation] = MenuResult;
  if (MenuResult == 1) ViewNumberedSeries();
  if (MenuResult == 2) ViewVideotexFile();
  ProgramState = StateMainMenu;
}
