// SPDX-License-Identifier: GPL-3.0-or-later
// The page on screen as text: one code page 437 byte per cell, enlarged
// characters once at their top-left cell, mosaics and empty cells as blanks.
#pragma once
#include <cstdint>

#include "common/short_string.h"

// The byte a screen-model character code is exported as: the Minitel's own
// shapes become their nearest code page 437 character.
uint8_t TextExportChar(uint8_t code);
// The cells of a row from firstCol to lastCol (1..40, 1..80 in the
// téléinformatique mode), trailing blanks removed.
ShortString TextRow(int row, int firstCol, int lastCol);
