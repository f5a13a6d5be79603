// Any KORVANE.REP is shown, leafed through, sorted and edited without fault,
// and looking through it writes nothing: each input is the file, in a folder
// of its own, worked on with a fixed round of keys.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>

#include "directory/phone_directory.h"
#include "platform/bios/clock.h"
#include "platform/bios/key_codes.h"
#include "platform/bios/keyboard.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "scratch_folder.h"

namespace {

std::deque<BiosKey> keys;

constexpr BiosKey Esc = {KeyEsc, 0x01}, Enter = {KeyEnter, 0x1C};
constexpr BiosKey Right = {0, ScanRight}, Down = {0, ScanDown}, F2 = {0, ScanF2}, F3 = {0, ScanF3};

// Every page, every row of it, then out: no key that changes a record.
void LookThrough() {
  for (int page = 0; page < 26; ++page) {
    keys.push_back(Right);
    keys.push_back(Enter);
    for (int row = 0; row < 19; ++row) keys.push_back(Down);
    keys.push_back(Esc);
  }
  keys.push_back(Esc);
}

// Every page sorted, its first row edited through its four cells.
void SortAndEdit() {
  for (int page = 0; page < 26; ++page) {
    for (const BiosKey key : {Right, Enter, F3, F2, BiosKey{'x', 0}, Enter, Enter, Enter, BiosKey{KeyBackspace, 0x0E}, Esc, Esc})
      keys.push_back(key);
  }
  keys.push_back(Esc);
}

std::string ReadFile() {
  std::ostringstream s;
  s << std::ifstream("KORVANE.REP", std::ios::binary).rdbuf();
  return s.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchFolder("directory");
  ClockStart(ClockKind::Virtual);
  VideoReset();
  SetDefaults();
  // Keys as the directory asks for them; once they are used, Esc leads out.
  SetKeySource({[] {
                  while (!keys.empty() && PushKey(keys.front())) keys.pop_front();
                },
                [] {
                  PushKey(Esc);
                  return true;
                }});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  std::ofstream("KORVANE.REP", std::ios::binary | std::ios::trunc) << file;
  LookThrough();
  PhoneDirectory();
  if (ReadFile() != file) __builtin_trap();  // looking wrote a byte
  keys.clear();
  SortAndEdit();
  PhoneDirectory();
  keys.clear();
  return 0;
}
