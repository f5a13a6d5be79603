// SPDX-License-Identifier: GPL-3.0-or-later
// F9: a picture file made into mosaics in a block, with the converter's
// choices of fit, dithering and monitor; the cells become the page's own,
// saved and loaded as any others.
#include <memory>
#include <string>

#include "editor/blocks_windows.h"
#include "editor/editor_page.h"
#include "editor/page_editor.h"
#include "picture/picture_cells.h"
#include "picture/picture_file.h"
#include "platform/dos/files.h"
#include "ui/file_dialog.h"
#include "ui/input_field.h"

namespace {

const char* const FitItems[3] = {"Entière", "Remplit le bloc", "Un pixel un point"};
const char* const DitherItems[3] = {"Sans trame", "Trame régulière", "Erreur diffusée"};
const char* const MonitorItems[2] = {"Minitel couleur", "Minitel gris"};

// The file's bytes as DOS reads them; false when it cannot be read whole or
// is larger than any picture read.
bool ReadDosFile(const ShortString& name, std::string& bytes) {
  const DosHandle file = DosOpenRead(name);
  if (file == DosNoHandle) return false;
  const int64_t size = DosFileSize(file);
  bool ok = size >= 0 && uint64_t(size) <= PictureFileBytesMax;
  if (ok) {
    bytes.assign(static_cast<size_t>(size), '\0');
    ok = DosRead(file, bytes.data(), static_cast<uint32_t>(size)) == size;
  }
  DosClose(file);
  return ok;
}

// The options asked one menu after the other; false when one is left.
bool AskOptions(PictureOptions& options) {
  const uint8_t fit = EditorMenu(2, 10, 26, 15, " -Image: cadrage- ", 3, 3, 12, FitItems, 3, 20);
  CloseMenu(2, 10, 26, 15);
  if (fit == 0) return false;
  const uint8_t dither = EditorMenu(2, 10, 26, 15, " -Image: trame- ", 3, 3, 12, DitherItems, 3, 20);
  CloseMenu(2, 10, 26, 15);
  if (dither == 0) return false;
  const uint8_t monitor = EditorMenu(2, 10, 26, 14, " -Image: pour- ", 3, 3, 12, MonitorItems, 2, 20);
  CloseMenu(2, 10, 26, 14);
  if (monitor == 0) return false;
  options.fit = fit == 1 ? PictureFit::Fit : fit == 2 ? PictureFit::Fill : PictureFit::Crop;
  options.dither = dither == 1 ? PictureDither::None : dither == 2 ? PictureDither::Ordered : PictureDither::Diffusion;
  options.grey = monitor == 2;
  return true;
}

}  // namespace

void PictureIntoBlock() {
  RepaintRect(2, 10, 30, 19);
  const ShortString name = SelectFile("*", Cp437("Nom de l'image"), true);
  RepaintPage();
  DrawEditWindowFrame();
  if (name == CancelValue) return;
  std::string bytes;
  if (!ReadDosFile(name, bytes)) {
    ShowEditorMessage("Fichier inexistant !");
    return;
  }
  PictureOptions options;
  if (!AskOptions(options)) return;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (!ChooseBlock(left, top, right, bottom)) return;
  options.box = {top, left, bottom - top + 1, right - left + 1};
  RgbPicture picture;
  std::string error;
  const auto cells = std::make_unique<PictureCells>();
  const auto plan = std::make_unique<PicturePlan>();
  if (!DecodePicture(bytes, options, picture, error) || !ChooseCells(picture, options, *cells, *plan)) {
    ShowEditorMessage(Cp437("Image PNG ou JPEG illisible !"));
    return;
  }
  for (int r = 0; r < options.box.rows; ++r)
    for (int c = 0; c < options.box.columns; ++c) {
      const WrittenCell& w = plan->cells[r][c];
      EditorPage[top + r][left + c] = {w.code, SizeCodeNormal, w.fg, w.bg, 1, 0, 0, w.bg, 0, 0};
    }
  RepaintPage();
  DrawEditWindowFrame();
}
