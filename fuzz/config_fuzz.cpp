// Any settings file loads without fault: each input is written as KORVANE.CFG
// and as the programmable keys file KORVANE.TCH in a folder of its own, and
// both loaders read it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "display/display_driver.h"
#include "keys/prog_keys.h"
#include "platform/bios/clock.h"
#include "platform/dos/directories.h"
#include "platform/video/video.h"
#include "shell/config.h"

namespace {

std::string folder;

void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/korvane-config-fuzz-XXXXXX";
  if (!mkdtemp(pattern) || chdir(pattern) != 0) abort();
  folder = pattern;
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  DosStartDirectories();
  ClockStart(ClockKind::Virtual);
  VideoReset();
  SetDisplayMode(DisplayTexte, 40);  // where a loader's status message goes
  SetDefaults();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteFile("KORVANE.CFG", data, size);
  WriteFile("KORVANE.TCH", data, size);
  LoadConfiguration();
  LoadProgKeys();
  return 0;
}
