// SPDX-License-Identifier: GPL-3.0-or-later
// PNG and JPEG pictures read through libpng and libjpeg-turbo, within a
// limit of pixels that keeps a lying header from asking for gigabytes.
#pragma once
#include <string>
#include <string_view>

#include "picture/picture.h"

constexpr long long PicturePixelsMax = 50'000'000;
constexpr unsigned long long PictureFileBytesMax = 256ull << 20;

// A JPEG larger than the box needs is decoded reduced, never below it.
// False with a message (no file name) when it is no picture read whole.
bool DecodePicture(std::string_view bytes, const PictureOptions& options, RgbPicture& picture, std::string& error);
bool ReadPictureFile(const std::string& path, const PictureOptions& options, RgbPicture& picture,
                     std::string& error);
