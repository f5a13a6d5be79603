// SPDX-License-Identifier: GPL-3.0-or-later
// Consultation: saved Videotex pages shown again one at a time, a numbered
// series or the pages of one file, with a menu over each page.
#pragma once
#include <cstdint>

#include "common/short_string.h"
#include "platform/dos/files.h"

// A Videotex page file read a byte at a time through a buffer of its own.
struct PageFile {
  DosHandle handle = DosNoHandle;
  uint8_t buffer[4096];
  int32_t filled = 0;  // bytes in buffer
  int32_t next = 0;    // the next of them to give
};

enum ViewerChoice : uint8_t {
  ViewerEsc = 0,
  ViewerNext = 1,
  ViewerPrevious = 2,
  ViewerStop = 8,
};

bool OpenPageFile(PageFile& file, const ShortString& name);
bool StartPageFile(PageFile& file, DosHandle handle);  // a file opened some other way
void ClosePageFile(PageFile& file);
bool PageFileAtEnd(PageFile& file);  // a read error counts as the end
// Fills PageBuffer with the next page, its separator first; true when the
// end of the file was reached. A page longer than PageBuffer keeps its first
// bytes and, in the last position, its last byte, as the receive path does.
bool ReadPage(PageFile& file);

void ConsultMenu();
void ViewNumberedSeries();
void ViewVideotexFile();
// The viewer of ViewVideotexFile on a file already open, which it closes;
// true when it ended at the file's end, false when left by Esc or Stop.
bool ViewPages(PageFile& file);
uint8_t PageViewerMenu();  // a ViewerChoice
