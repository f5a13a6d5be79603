// The 22 programmable keys, kept in KORVANE.TCH one key string a line.
#pragma once
#include "common/short_string.h"

constexpr int ProgKeyCount = 22;
constexpr size_t ProgKeyLength = 80;
extern ShortString* ProgKeyTable;  // index 1 to 22, storage allocated at start-up

extern const char* const ProgKeysFileName;

void AllocateProgKeys();
void ReleaseProgKeys();
// Empties the keys, then reads the file over them; a missing file leaves them empty.
void LoadProgKeys();
