// For fuzz targets whose input goes through files: a folder of their own,
// entered at start and removed at exit, and each input written as a file.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/directories.h"

inline void EnterScratchFolder(const std::string& target) {
  static std::string folder;
  std::string pattern = "/tmp/korvane-" + target + "-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()) || chdir(pattern.c_str()) != 0) abort();
  folder = pattern;
  atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  DosStartDirectories();
}

inline void WriteFile(const char* name, const uint8_t* data, size_t size) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
