// SPDX-License-Identifier: GPL-3.0-or-later
// The planned cells as Videotex bytes: the shapes downloaded first, each
// row positioned, attributes and modes only where the plan
// changes them, runs of a character folded into REP.
#pragma once
#include <string>

#include "picture/picture_plan.h"

// The bytes draw the box and leave the text set as it was.
std::string EncodePicture(const PicturePlan& plan);
// The seconds the bytes take on a line at bitsPerSecond, ten bits a character.
double LineSeconds(size_t bytes, int bitsPerSecond);
