#include "keys/prog_keys.h"

#include "platform/dos/files.h"

ShortString* ProgKeyTable = nullptr;
const char* const ProgKeysFileName = "KORVANE.TCH";

void AllocateProgKeys() {
  if (!ProgKeyTable) ProgKeyTable = new ShortString[ProgKeyCount + 1];
}

void ReleaseProgKeys() {
  delete[] ProgKeyTable;
  ProgKeyTable = nullptr;
}

void LoadProgKeys() {
  for (int i = 1; i <= ProgKeyCount; ++i) ProgKeyTable[i].clear();
  DosTextFile file;
  if (!TextOpenRead(file, ProgKeysFileName)) return;
  for (int i = 1; i <= ProgKeyCount; ++i) {
    if (!TextReadLine(file, ProgKeyTable[i], ProgKeyLength)) break;
  }
  TextClose(file);
}
