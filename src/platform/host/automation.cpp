// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/automation.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bus/exit_routines.h"
#include "platform/host/host_state.h"
#include "platform/video/cell_text.h"
#include "platform/video/video.h"

namespace {

constexpr int PageRows = 25;

std::vector<KeyScriptItem> script;
std::string scriptName;
size_t next = 0;
bool endAtEnd = false;
uint64_t deadline = NoEvent;  // of the {wait} or the expectation at the head
bool idleReached = false;     // the {idle} item at the head is satisfied

// What the {expect page} at the head compares with, read when it came.
struct Reference {
  bool read = false;
  bool picture = false;
  std::vector<std::string> rows;
  RgbImage image;
  uint64_t generation = 0;  // of the picture last compared
  std::string difference;   // how the page last differed
};
Reference reference;

uint64_t DeadlineEvent() { return deadline; }

std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  std::istringstream in(text);
  for (std::string row; std::getline(in, row);) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
  }
  return rows;
}

std::vector<std::string> PageText() {
  std::vector<std::string> rows = Rows(ScreenText ? ScreenText() : "");
  rows.resize(PageRows);
  return rows;
}

// What the screen shows, the status row, menus and a program run from the
// utilities included, which the page does not hold.
std::vector<std::string> ScreenShown() {
  std::vector<std::string> rows;
  for (int row = 0; row < CellTextRows; ++row) {
    const std::string shown = CellTextRowUtf8(row);
    rows.push_back(shown.substr(0, shown.find_last_not_of(' ') + 1));
  }
  return rows;
}

std::string Duration(uint32_t ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

bool IsPicture(const std::string& name) {
  std::string end = name.size() >= 4 ? name.substr(name.size() - 4) : "";
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".png";
}

// The reference of item: false, with fault said, when it cannot be used.
bool ReadReference(const KeyScriptItem& item, std::string& fault) {
  reference = Reference();
  reference.picture = IsPicture(item.file);
  std::error_code error;
  if (!std::filesystem::is_regular_file(item.file, error)) {
    fault = "cannot read " + item.file;
    return false;
  }
  if (reference.picture) {
    if (!ReadPng(item.file, reference.image)) {
      fault = item.file + " is not a PNG picture that can be read";
      return false;
    }
  } else {
    std::string text;
    if (!ReadWholeFile(item.file, text)) {
      fault = "cannot read " + item.file;
      return false;
    }
    reference.rows = Rows(text);
    if (reference.rows.size() > PageRows) {
      fault = item.file + " has " + std::to_string(reference.rows.size()) + " rows, a page " +
              std::to_string(PageRows);
      return false;
    }
    reference.rows.resize(PageRows);  // rows left empty at the end may be left out
  }
  reference.read = true;
  return true;
}

bool PageIsReference(const std::string& file) {
  if (!reference.picture) {
    const std::vector<std::string> rows = PageText();
    for (int row = 0; row < PageRows; ++row) {
      if (rows[row] == reference.rows[row]) continue;
      reference.difference = "row " + std::to_string(row) + " is '" + rows[row] + "', " + file + " has '" +
                             reference.rows[row] + "'";
      return false;
    }
    return true;
  }
  // The picture is scanned again only when something was drawn.
  if (!VideoChangedSince(reference.generation) && !reference.difference.empty()) return false;
  RgbImage image;
  ScanOut(image);
  const RgbImage& wanted = reference.image;
  if (image.width != wanted.width || image.height != wanted.height) {
    reference.difference = "the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                           ", " + file + " " + std::to_string(wanted.width) + " x " + std::to_string(wanted.height);
    return false;
  }
  size_t differ = 0, first = 0;
  for (size_t i = 0; i < image.pixels.size(); ++i)
    if (image.pixels[i] != wanted.pixels[i] && differ++ == 0) first = i;
  if (differ == 0) return true;
  reference.difference = std::to_string(differ) + " pixels differ from " + file + ", the first at x " +
                         std::to_string(first % image.width) + ", y " + std::to_string(first / image.width);
  return false;
}

// The row that holds text (row: that one only) on the page or on the
// screen, or -1.
int RowWith(const std::string& text, int row) {
  for (const std::vector<std::string>& rows : {PageText(), ScreenShown()})
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      if ((row < 0 || r == row) && rows[r].find(text) != std::string::npos) return r;
  return -1;
}

void AddRows(std::string& report, const std::vector<std::string>& rows) {
  for (int row = 0; row < PageRows; ++row) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d |", row);
    report += number + rows[row] + "\n";
  }
}

bool WriteText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// The run ends here with code 1, the report on standard error: where, what
// and why, the page's rows, and its picture, model and text in files named
// after the script in the working folder.
[[noreturn]] void Fail(const KeyScriptItem& item, const std::string& why) {
  std::string report = "korvane: " + scriptName + ":" + std::to_string(item.line) + ": " + item.written + ": " +
                       why + "\nThe page, rows 0 to 24:\n";
  const std::vector<std::string> page = PageText(), screen = ScreenShown();
  AddRows(report, page);
  // The screen too where something is drawn over the page.
  bool over = false;
  for (int row = 0; row < PageRows; ++row) over = over || (!screen[row].empty() && screen[row] != page[row]);
  if (over) {
    report += "The screen, rows 0 to 24:\n";
    AddRows(report, screen);
  }
  const std::string base = std::filesystem::path(scriptName).stem().string() + ".failed";
  std::string written;
  const std::string files[] = {base + ".png", base + ".json", base + ".txt"};
  const bool done[] = {WriteSnapshot(files[0]), WriteScreenDump(files[1]),
                       ScreenText && WriteText(files[2], ScreenText())};
  for (int i = 0; i < 3; ++i)
    if (done[i]) written += (written.empty() ? "" : ", ") + files[i];
  if (!written.empty()) report += "Written: " + written + "\n";
  std::fputs(report.c_str(), stderr);
  TerminateProgram(1);
}

// Whether the expectation at the head holds now; past its time it fails.
bool ExpectationHolds(const KeyScriptItem& item) {
  if (item.kind == KeyScriptItem::ExpectNot) {
    const int row = RowWith(item.text, item.row);
    if (row >= 0) Fail(item, "it is on row " + std::to_string(row));
    return true;
  }
  if (deadline == NoEvent) {
    deadline = ProgramTimeUs() + uint64_t{item.milliseconds} * 1000;
    std::string fault;
    if (item.kind == KeyScriptItem::ExpectPage && !ReadReference(item, fault)) Fail(item, fault);
  }
  const bool holds =
      item.kind == KeyScriptItem::ExpectPage ? PageIsReference(item.file) : RowWith(item.text, item.row) >= 0;
  if (holds) {
    deadline = NoEvent;
    return true;
  }
  if (ProgramTimeUs() < deadline) return false;
  const std::string after = " after " + Duration(item.milliseconds);
  if (item.kind == KeyScriptItem::ExpectPage) Fail(item, "not the page of the file" + after + ": " + reference.difference);
  Fail(item, (item.row < 0 ? "not on the page" : "not on row " + std::to_string(item.row)) + after);
}

}  // namespace

void StartKeyScript(std::vector<KeyScriptItem> items, const std::string& name, bool endAtScriptEnd) {
  script = std::move(items);
  scriptName = name;
  next = 0;
  endAtEnd = endAtScriptEnd;
  deadline = NoEvent;
  idleReached = false;
  AddEventSource(DeadlineEvent);
}

bool ScriptFinished() { return next >= script.size(); }

bool OfferScriptKey() {
  while (next < script.size()) {
    const KeyScriptItem& item = script[next];
    switch (item.kind) {
      case KeyScriptItem::Key:
        if (!PushKey({item.character, item.scanCode})) return false;
        ++next;
        return true;
      case KeyScriptItem::Wait:
        if (deadline == NoEvent) deadline = ProgramTimeUs() + uint64_t{item.milliseconds} * 1000;
        if (ProgramTimeUs() < deadline) return false;
        deadline = NoEvent;
        break;
      case KeyScriptItem::Idle:
        if (!idleReached) return false;
        idleReached = false;
        break;
      case KeyScriptItem::Snap:
        if (!WriteSnapshot(item.file)) std::fprintf(stderr, "korvane: cannot write %s\n", item.file.c_str());
        break;
      case KeyScriptItem::Dump:
        if (!WriteScreenDump(item.file))
          std::fprintf(stderr, "korvane: cannot write %s\n", item.file.c_str());
        break;
      case KeyScriptItem::Expect:
      case KeyScriptItem::ExpectNot:
      case KeyScriptItem::ExpectPage:
        if (!ExpectationHolds(item)) return false;
        break;
    }
    ++next;
  }
  return false;
}

bool ScriptIdle() {
  if (next >= script.size()) return !endAtEnd;
  if (script[next].kind == KeyScriptItem::Idle && NextSourceEventTime() == NoEvent) idleReached = true;
  return true;
}

bool WriteSnapshot(const std::string& path) {
  IndexedImage image;
  ScanOutIndexed(image);
  return WritePng(path, image);
}

bool WriteScreenDump(const std::string& path) {
  if (!ScreenDump) return false;
  return WriteText(path, ScreenDump());
}
