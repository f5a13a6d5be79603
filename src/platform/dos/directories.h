// DOS directory services: find first/next, current drive and directory, path
// expansion and splitting. Host names reach the program in code page 437.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum DosAttribute : uint8_t {
  DosReadOnly = 0x01,
  DosHidden = 0x02,
  DosSystemFile = 0x04,
  DosVolumeId = 0x08,
  DosDirectory = 0x10,
  DosArchive = 0x20,
  DosAnyFile = 0x3F,
};

struct DosSearch {
  uint8_t attribute = 0;  // of the entry found
  uint32_t size = 0;
  uint32_t time = 0;      // DOS packed date and time
  std::string name;       // as the program sees it
  // search state
  std::vector<std::string> matches;
  size_t next = 0;
  std::string directory;
  uint8_t mask = 0;
};

// Pattern with '*' and '?', matched without regard to case; the mask admits
// directories, hidden and system entries as DOS does. False when nothing (more) matches.
bool DosFindFirst(const std::string& pattern, uint8_t attributeMask, DosSearch& search);
bool DosFindNext(DosSearch& search);

char DosCurrentDrive();  // 'C'
std::string DosCurrentDirectory();  // "C:\DIR\SUB"
bool DosChangeDirectory(const std::string& path);
std::string DosExpandPath(const std::string& path);  // the full path, upper-case drive
void DosSplitPath(const std::string& path, std::string& directory, std::string& name,
                  std::string& extension);  // "C:\A\", "FILE", ".EXT"

// The host path a DOS name stands for (existing parts found without regard to case).
std::string DosHostPath(const std::string& name);
