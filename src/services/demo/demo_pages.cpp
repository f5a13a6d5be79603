// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/demo/demo_pages.h"

#include <cmath>
#include <vector>

#include "services/demo/videotex_writer.h"

namespace {

constexpr char FieldDot = '.';
constexpr int NoticeRow = 21;

// Rows 1 to 4: a blue band holding the title in double height.
void Header(VideotexWriter& w, std::string_view title, VideotexSize size = SizeDoubleHeight) {
  const bool wide = size == SizeDouble;
  w.ClearPage().Cursor(false);
  w.At(1, 1).MosaicMode().Colour(ColourBlue).Repeat(Mosaic("....##"), 40);
  w.At(2, 1).MosaicMode().Background(ColourBlue).Repeat(' ', 40);
  const int column = CentredColumn(title, wide);
  w.At(3, 1).MosaicMode().Background(ColourBlue).Repeat(' ', column - 1);
  w.TextMode().Colour(ColourYellow).Size(size).Text(title).Size(SizeNormal);
  const int end = column + TextWidth(title) * (wide ? 2 : 1);
  if (end <= 40) w.MosaicMode().Background(ColourBlue).Repeat(' ', 41 - end);
  w.At(4, 1).MosaicMode().Colour(ColourBlue).Repeat(Mosaic("##...."), 40);
}


// Rows 22 to 24: a rule and the keys that lead on.
void Footer(VideotexWriter& w, bool tour) {
  w.At(22, 1).MosaicMode().Colour(ColourBlue).Repeat(Mosaic("....##"), 40);
  w.At(23, 1).Colour(ColourCyan);
  if (tour) {
    w.Key("SUITE").Text(" page suivante  ").Key("RETOUR").Text(" précédente");
  } else {
    w.Key("GUIDE").Text(" mode d'emploi");
  }
  w.At(24, 1).Colour(ColourCyan).Key("SOMMAIRE").Text(" accueil  ").Key("CONNEXION/FIN").Text(" quitter");
}

void Field(VideotexWriter& w, DemoField f) {
  w.At(f.row, f.column).Colour(ColourBlue).Repeat(FieldDot, f.length);
}

std::string Home() {
  VideotexWriter w;
  Header(w, "KORVANE", SizeDouble);
  w.At(6, CentredColumn("Bienvenue sur Korvane,")).Colour(ColourWhite).Text("Bienvenue sur ");
  w.Colour(ColourYellow).Text("Korvane").Colour(ColourWhite).Text(",");
  const char* line2 = "le Minitel de votre PC.";
  w.At(7, CentredColumn(line2)).Colour(ColourWhite).Text(line2);
  const char* line3 = "Service de démonstration";
  w.At(9, CentredColumn(line3)).Colour(ColourGreen).Text(line3);
  const char* items[] = {"Présentation", "Couleurs et tailles", "Mosaïques", "Votre message"};
  for (int i = 0; i < 4; ++i) {
    w.At(11 + 2 * i, 8).Colour(ColourYellow).Key(std::string(" ") + static_cast<char>('1' + i) + " ");
    w.Colour(ColourWhite).Text("  ").Text(items[i]);
  }
  w.At(19, 6).Colour(ColourWhite).Text("Votre choix : ");
  Field(w, DemoPageField(PageHome));
  w.Colour(ColourWhite).Text(" puis ").Key("ENVOI");
  Footer(w, false);
  return w.Bytes() + DemoFieldCursor(PageHome, 0);
}

std::string Presentation() {
  VideotexWriter w;
  Header(w, "Présentation");
  const char* lines[] = {
      "Korvane fait de votre PC un Minitel :",
      "il appelle un service, reçoit ses pages",
      "Vidéotex et les affiche avec leurs",
      "couleurs, leurs tailles, leurs",
      "mosaïques et leurs clignotements.",
      "",
      "Le clavier du PC tient lieu de clavier",
      "Minitel ; les touches de fonction sont",
      "décrites par l'aide du menu (Echap).",
      "",
      "Ce service répond depuis votre PC :",
      "aucun appel n'a été passé.",
  };
  int row = 6;
  for (const char* line : lines) {
    if (*line != '\0') w.At(row, 2).Colour(row >= 16 ? ColourGreen : ColourWhite).Text(line);
    ++row;
  }
  Footer(w, true);
  return w.Bytes();
}

std::string Colours() {
  VideotexWriter w;
  Header(w, "Couleurs et tailles");
  const char* names[] = {"noir", "rouge", "vert", "jaune", "bleu", "magenta", "cyan", "blanc"};
  for (int c = 0; c < 8; ++c) {
    const int row = 6 + 2 * (c % 4), column = c < 4 ? 2 : 22;
    w.At(row, column).MosaicMode().Colour(static_cast<VideotexColour>(c));
    // Black shows as a stripe framed in white.
    if (c == 0) w.Background(ColourWhite);
    w.Repeat(Mosaic(c == 0 ? "..##.." : "######"), 6);
    w.Background(ColourBlack);
    w.TextMode().Colour(ColourWhite).Text(" ").Text(names[c]);
  }
  w.At(15, 2).Colour(ColourWhite).Text("Taille normale");
  w.At(15, 24).Colour(ColourMagenta).Flash(true).Text("clignotant");
  w.At(17, 2).Colour(ColourYellow).Size(SizeDoubleHeight).Text("Double hauteur");
  w.At(18, 2).Colour(ColourGreen).Size(SizeDoubleWidth).Text("Double largeur");
  w.At(20, 2).Colour(ColourCyan).Size(SizeDouble).Text("Double taille");
  w.At(21, 2).Colour(ColourWhite);
  w.Inverse(true).Text(" vidéo inverse ").Inverse(false);
  w.Underline(true).Text("  souligné").Underline(false);
  Footer(w, true);
  return w.Bytes();
}

// The picture of the mosaic page, one colour per block: 80 by 42 blocks,
// each character cell holding 2 by 3 of them.
VideotexColour Scene(int x, int y) {
  const double dx = (x - 64) * 0.8, dy = y - 9;
  if (dx * dx + dy * dy < 30) return ColourYellow;                          // sun
  const bool cloud = (std::pow((x - 22) / 9.0, 2) + std::pow((y - 7) / 2.6, 2) < 1) ||
                     (std::pow((x - 30) / 6.0, 2) + std::pow((y - 5) / 2.4, 2) < 1);
  if (cloud) return ColourWhite;
  if (x >= 12 && x < 32 && y >= 27 && y < 38) {                               // house
    if (x >= 19 && x < 24 && y >= 31) return ColourRed;                       // door
    if ((x >= 14 && x < 17 && y >= 29 && y < 33) || (x >= 27 && x < 30 && y >= 29 && y < 33)) {
      return ColourCyan;                                                      // windows
    }
    return ColourWhite;
  }
  if (y >= 19 && y < 27 && std::abs(x - 22) <= (y - 19) * 1.4 + 1) return ColourRed;  // roof
  if (x >= 52 && x < 55 && y >= 28 && y < 38) return ColourRed;               // trunk
  if (std::pow((x - 53.5) / 7.0, 2) + std::pow((y - 24) / 6.0, 2) < 1) return ColourGreen;
  const double hill = 30 + 3 * std::sin(x / 9.0) + 2 * std::sin(x / 4.0 + 1);
  if (y >= 38) return ColourGreen;
  if (y > hill) return ColourMagenta;
  return ColourBlue;                                                          // sky
}

// The scene at the points of its cells (a block 4 points wide, 3, 4 and 3
// high down the cell), each Videotex colour at full strength.
RgbPicture ScenePicture(int columns, int rows) {
  RgbPicture p;
  p.width = columns * CellPointsWide, p.height = rows * CellPointsHigh;
  p.rgb.resize(size_t(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    const int band = y % CellPointsHigh < 3 ? 0 : y % CellPointsHigh < 7 ? 1 : 2;
    for (int x = 0; x < p.width; ++x) {
      const VideotexColour c = Scene(x / 4, y / CellPointsHigh * 3 + band);
      uint8_t* out = &p.rgb[(size_t(y) * p.width + x) * 3];
      out[0] = c & 1 ? 255 : 0, out[1] = c & 2 ? 255 : 0, out[2] = c & 4 ? 255 : 0;
    }
  }
  return p;
}

std::string Mosaics() {
  VideotexWriter w;
  Header(w, "Mosaïques");
  PictureOptions options;
  options.box = {6, 1, 14, 40};
  options.fit = PictureFit::Crop;
  options.dither = PictureDither::None;
  w.Picture(ScenePicture(options.box.columns, options.box.rows), options);
  w.At(21, 2).Colour(ColourWhite).Text("Chaque case : 2 x 3 pavés, 2 couleurs.");
  Footer(w, true);
  return w.Bytes();
}

std::string Message() {
  VideotexWriter w;
  Header(w, "Votre message");
  w.At(6, 2).Colour(ColourWhite).Text("Écrivez un message de 30 caractères");
  w.At(7, 2).Colour(ColourWhite).Text("au plus, puis appuyez sur ").Key("ENVOI").Text(".");
  w.At(10, 2).Colour(ColourYellow).Text(">");
  Field(w, DemoPageField(PageMessage));
  Footer(w, true);
  return w.Bytes() + DemoFieldCursor(PageMessage, 0);
}

std::string Guide() {
  VideotexWriter w;
  Header(w, "Mode d'emploi");
  struct {
    const char* key;
    const char* meaning;
  } keys[] = {
      {"SUITE", "page suivante"},          {"RETOUR", "page précédente"},
      {"SOMMAIRE", "page d'accueil"},      {"REPETITION", "la page à nouveau"},
      {"ENVOI", "valide ce que vous tapez"}, {"CORRECTION", "efface un caractère"},
      {"ANNULATION", "efface la saisie"},  {"GUIDE", "cette page"},
      {"CONNEXION/FIN", "termine l'appel"},
  };
  int row = 5;
  for (const auto& k : keys) {
    w.At(row, 2).Colour(ColourYellow).Key(k.key);
    w.At(row, 17).Colour(ColourWhite).Text(k.meaning);
    row += 2;
  }
  Footer(w, false);
  return w.Bytes();
}

std::string Farewell() {
  VideotexWriter w;
  Header(w, "Au revoir");
  const char* line1 = "Merci d'avoir essayé Korvane.";
  w.At(10, CentredColumn(line1)).Colour(ColourWhite).Text(line1);
  const char* line2 = "À bientôt !";
  w.At(13, CentredColumn(line2, true)).Colour(ColourGreen).Size(SizeDoubleWidth).Text(line2);
  return w.Bytes();
}

}  // namespace

std::string DemoPageBytes(DemoPage page) {
  switch (page) {
    case PageHome: return Home();
    case PagePresentation: return Presentation();
    case PageColours: return Colours();
    case PageMosaics: return Mosaics();
    case PageMessage: return Message();
    case PageGuide: return Guide();
    case PageFarewell: return Farewell();
  }
  return {};
}

DemoField DemoPageField(DemoPage page) {
  switch (page) {
    case PageHome: return {19, 20, 2};
    case PageMessage: return {10, 4, 30};
    default: return {0, 0, 0};
  }
}

std::string DemoFieldCursor(DemoPage page, int count) {
  const DemoField f = DemoPageField(page);
  VideotexWriter w;
  w.At(f.row, f.column + count).Colour(ColourWhite).Cursor(true);
  return w.Bytes();
}

std::string DemoFieldClear(DemoPage page) {
  VideotexWriter w;
  Field(w, DemoPageField(page));
  return w.Bytes() + DemoFieldCursor(page, 0);
}

std::string DemoFieldCorrection() {
  VideotexWriter w;
  w.Raw("\x08").Colour(ColourBlue).Raw(std::string(1, FieldDot)).Raw("\x08").Colour(ColourWhite);
  return w.Bytes();
}

std::string DemoIdentificationLine(std::string_view identification, int typed) {
  VideotexWriter w;
  w.At(NoticeRow, 2).Colour(ColourMagenta).Text("Terminal identifié : ").Raw(identification);
  return w.Bytes() + DemoFieldCursor(PageHome, typed);
}

std::string DemoNotice(DemoPage page, std::string_view utf8, int typed) {
  VideotexWriter w;
  w.At(NoticeRow, 1).ClearToEndOfRow().At(NoticeRow, 2).Colour(ColourRed).Text(utf8);
  const DemoField f = DemoPageField(page);
  return w.Bytes() + (f.length > 0 ? DemoFieldCursor(page, typed) : std::string("\x14"));
}

std::string DemoMessageAnswer(const std::string& message, int characters, int words,
                              const std::string& reversed) {
  VideotexWriter w;
  w.Cursor(false);
  for (int row = 12; row <= 20; ++row) w.At(row, 1).ClearToEndOfRow();
  w.At(13, 2).Colour(ColourGreen).Text("Korvane a bien reçu :");
  w.At(15, 2).Colour(ColourYellow).Size(SizeDoubleHeight).Raw(message);
  w.At(17, 2).Colour(ColourWhite).Text(std::to_string(characters) + (characters > 1 ? " caractères, " : " caractère, "));
  w.Text(std::to_string(words) + (words > 1 ? " mots." : " mot."));
  w.At(19, 2).Colour(ColourCyan).Text("À l'envers :");
  w.At(20, 2).Colour(ColourCyan).Raw(reversed);
  return w.Bytes() + DemoFieldClear(PageMessage);
}
