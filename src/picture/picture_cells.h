// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of a picture: the picture sampled at the points of its box, each
// cell given the two colours and the pattern that leave the least error the
// eye sees, and, where asked, the cells that need detail given shapes of
// their own. Every cell is then written as the page's attributes allow.
#pragma once
#include "picture/picture.h"
#include "picture/picture_plan.h"

// False when the box is off the page or the picture empty.
bool ChooseCells(const RgbPicture& picture, const PictureOptions& options, PictureCells& cells,
                 PicturePlan& plan);
