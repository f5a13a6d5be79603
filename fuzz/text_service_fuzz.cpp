// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes a program prints and any bytes a Minitel sends go through the
// text service's two ways without fault, in Videotex and in 80 columns: no
// byte of 0x80 or more ever reaches the Minitel, and neither XON nor XOFF
// ever reaches the program. The first byte of the input says which way
// each half goes: the first half is the program's, the rest the Minitel's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "textservice/minitel_keys.h"
#include "textservice/utf8_to_minitel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool eighty = data[0] & 1;
  const size_t half = 1 + (size - 1) / 2;
  Utf8ToMinitel screen;
  screen.SetEightyColumns(eighty);
  std::string toMinitel;
  for (size_t i = 1; i < half; ++i) {
    screen.Put(data[i], toMinitel);
    if (data[i] == 0xFF) screen.SetEightyColumns(!eighty);  // the Minitel changing mode mid-stream
  }
  screen.Finish(toMinitel);
  for (char c : toMinitel)
    if (static_cast<uint8_t>(c) >= 0x80) std::abort();

  MinitelKeys keys;
  keys.SetEightyColumns(eighty);
  if (data[0] & 2) {
    for (MinitelAnswer a : {MinitelAnswer::Routing, MinitelAnswer::Keyboard, MinitelAnswer::Functioning,
                            MinitelAnswer::EightyColumns, MinitelAnswer::Videotex})
      keys.Await(a);
  }
  std::string toProgram;
  for (size_t i = half; i < size; ++i) {
    if (keys.Put(data[i], toProgram) == MinitelEvent::EightyColumns) keys.SetEightyColumns(true);
  }
  keys.Flush(toProgram);
  if (toProgram.find_first_of("\x11\x13") != std::string::npos) std::abort();
  return 0;
}
