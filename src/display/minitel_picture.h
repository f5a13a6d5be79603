// SPDX-License-Identifier: GPL-3.0-or-later
// The Minitel's own picture of the page: each cell 8 pixels wide and 10 lines
// high, 320 x 250 for the 25 rows, drawn from the screen model (colours,
// mosaics, sizes, DRCS shapes at their 10 rows, flashing, concealment and the
// cursor as the display last showed them) in the Minitel's 8 colours; in the
// téléinformatique mode, its 80 columns in the same cells, 640 x 250, in the
// 1B's greys. The front-ends get it through the scan-out when it is chosen
// (video.h).
#pragma once
#include "platform/video/video.h"

constexpr int MinitelPictureWidth = 320, MinitelPictureHeight = 250;
constexpr int TeleinformatiquePictureWidth = 640;

// The Minitel's colours by Videotex colour number, as 0x00RRGGBB.
uint32_t MinitelColour(uint8_t colour);

// The page, whatever else the display shows.
void DrawMinitelPicture(IndexedImage& image);

// Set while the page is what the screen shows (in emulation): menus,
// dialogs and the program's own screens show as the PC draws them.
extern bool MinitelPageShown;

// Makes the Minitel picture the platform's drawn picture.
void InstallMinitelPicture();
