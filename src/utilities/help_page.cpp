// SPDX-License-Identifier: GPL-3.0-or-later
#include "utilities/help_page.h"

#include <cstdint>

#include "ui/menu.h"
#include "videotex/emulation_loop.h"

namespace {

const char* const HelpLines[] = {
    "F1 Sauve page en mode .001",
    "F2 Active ou non le delai en émission",
    "Fl.Bas  SUITE    Fl.Haut    RETOUR",
    "Fl.Gau  ANNUL.   Fl.Dro     Cnx/Fin",
    "Home  SOMMAIRE   End        GUIDE",
    "PgUP  REPETITION Insert     Connexion",
    "Delete Décon.    Return     ENVOI",
    "DEL   CORRECTION TAB+x      Mémoire",
};

// What each Alt letter types, in the program's own glyphs (A to Z).
constexpr uint8_t AltGlyphs[26] = {0xA8, 0xAD, 0xAC, 0x9E, 0xAE, 0x24, 0x23, 0x9D, 0x91, 0xA5, 0x20, 0x20, 0x20,
                                   0x92, 0x20, 0x20, 0xA7, 0xB0, 0x9F, 0xB1, 0xA4, 0xAB, 0x5F, 0xAF, 0xB2, 0x9C};

// The keys of the Minitel 1B's extended keyboard, once a service turns it on.
const char* const ExtendedKeyboardLines[] = {
    "Clavier étendu, quand le service",
    "le demande (Minitel 1B) :",
    "",
    "Flèches        curseur, ESC [ A à D",
    "Ctrl Fl.Haut   supprime la rangée",
    "Ctrl Fl.Bas    insère une rangée",
    "Ctrl Fl.Gau    supprime le caractère",
    "Ctrl Fl.Dro    insertion oui/non",
    "Ctrl Home      curseur en haut",
    "Ctrl Return    efface la page",
    "Ctrl lettre    son code C0",
    "",
    "Les autres touches restent celles",
    "de la page précédente.",
};

// The keys on a text service (a Unix program behind the Minitel).
const char* const TextServiceLines[] = {
    "",
    "Service texte (réglage text) :",
    "Return  Entrée   Bksp  efface",
    "Ctrl U  efface la ligne, Ctrl C...",
    "End F1   PgUp F2   Home F3",
    "Esc  Echap      Alt M  le menu",
    "é è à ç... arrivent en UTF-8",
};

ShortString AltEntry(int letter) {
  return ShortString("ALT ") + static_cast<char>('A' + letter) + ' ' + static_cast<char>(AltGlyphs[letter]);
}

}  // namespace

void HelpPage() {
  DrawFrame(1, 1, 40, 24, 3);
  int row = 2;
  for (const char* line : HelpLines) WriteAt(Cp437(line), 2, row++, 0, 3);
  for (int i = 0; i < 13; ++i) WriteAt("    " + AltEntry(i) + "  " + AltEntry(i + 13), 2, row++, 0, 3);
  WriteAt("Une touche pour la suite svp...", 2, 23, 0, 3);
  WaitForAnyKey();
  DrawFrame(1, 1, 40, 24, 3);
  row = 2;
  for (const char* line : ExtendedKeyboardLines) WriteAt(Cp437(line), 2, row++, 0, 3);
  for (const char* line : TextServiceLines) WriteAt(Cp437(line), 2, row++, 0, 3);
  WriteAt("Veuillez taper <ESC> svp...", 2, 23, 0, 3);
  WaitForAnyKey();
}
