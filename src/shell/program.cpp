// The program's spine: start-up in a fixed order, the main loop between
// emulation and the main menu, and shutdown with the farewell line.
#include "comm/dial_dialog.h"
#include "comm/modem_link.h"
#include "comm/serial_driver.h"
#include "display/display_driver.h"
#include "keys/prog_keys_menu.h"
#include "platform/bus/exit_routines.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/console.h"
#include "platform/host/host.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "shell/program_state.h"
#include "shell/startup_pages.h"
#include "ui/input_field.h"
#include "ui/menu.h"
#include "utilities/help_page.h"
#include "videotex/emulation_key.h"
#include "videotex/emulation_loop.h"
#include "videotex/key_translation.h"
#include "videotex/screen_dump.h"
#include "videotex/screen_model.h"

namespace {

enum MainMenuEntry {
  EntryDial = 7,
  EntryProgKeys = 9,
  EntrySaveConfiguration = 14,
  EntryHelp = 15,
  EntryExit = 16,
};

constexpr int MainMenuEntries = 16;
const char* const MainMenuTexts[MainMenuEntries] = {
    "A Répertoire des numéros", "B Sauvegarde de pages",    "C Consultation de pages",
    "D Impression de page",     "E Configure port et modem", "F Configure l'émulation",
    "G Compose un numéro",      "H Horloge et alarmes",      "I Touches programmables",
    "J Envoi de fichiers",      "K Récupère annuaire",       "L Utilitaires",
    "M Edition de page",        "N Sauve la configuration",  "O Un peu d'aide ...",
    "P Retour au Dos",
};

uint8_t startupTextMode = 0;

// Shows a stored page as if it had been received, then waits for any key.
void ShowStartupPage(const uint8_t* stored, int length) {
  for (int i = 0; i < length; ++i) PageBuffer[i + 1] = static_cast<uint8_t>(stored[i] - 128);
  PageBufferCount = static_cast<uint16_t>(length);
  PlayBuffer();
  ShowStatus("Tapez ENTREE svp ...");
  BiosReadKey();
}

void StartUp() {
  startupTextMode = BiosGetMode();
  SerialInit();
  SetDefaults();
  SetDisplayMode(Config.displayKind, Config.columns);
  ClearWindow(1, 1, 40, 25, 0);
  ResetScreenModel();
  BuildKeyTable();
  ClearPage();
  ShowStatus("J'initialise le modem !!!");
  ModemInitialise();
  ShowStartupPage(StartupPage1, StartupPage1Length);
  ShowStartupPage(StartupPage2, StartupPage2Length);
  PageBufferCount = 0;
  ClearPage();
  ShowStatus("Emulation , tapez [ESC] pour le menu.");
}

// Returns false when the user leaves the program.
bool MainMenu() {
  for (int i = 1; i <= MainMenuEntries; ++i) MenuItems[i] = Cp437(MainMenuTexts[i - 1]);
  DrawFrame(4, 4, 35, 21, 4);
  RunMenu(5, 5, MainMenuEntries, 30, LastChoice[SlotMainMenu], 4);
  if (MenuResult != 0) LastChoice[SlotMainMenu] = MenuResult;
  switch (MenuResult) {
    case 0:
      RedrawScreen(false);
      ProgramState = StateEmulation;
      break;
    case EntryDial:
      DialDialog();
      if (!DialNumber.empty()) ModemCommand("Compose", DialNumber);
      RedrawScreen(true);
      ProgramState = StateEmulation;
      break;
    case EntryProgKeys: ProgKeysMenu(); break;
    case EntrySaveConfiguration: SaveConfiguration(); break;
    case EntryHelp: HelpPage(); break;
    case EntryExit: return false;
    default: break;  // entries whose subsystem is not there yet come back to the menu
  }
  return true;
}

[[noreturn]] void ShutDown() {
  ModemCommand("Deconnecte", "");
  LinkClose();
  ReleaseSettingsStorage();
  BiosSetMode(startupTextMode);
  StdoutWrite(Cp437("\r\nMerci d'avoir utilisé Korvane v1.2 \r\n\r\n\r\n"));
  TerminateProgram(0);
}

}  // namespace

int KorvaneMain(int argc, char** argv) {
  int exitCode = 0;
  if (!PlatformStart(argc, argv, exitCode)) return exitCode;
  SetScreenDumpWriter(ScreenDumpJson);
  StartUp();
  for (;;) {
    if (ProgramState == StateEmulation) {
      ReceptionPaused = false;
      HandleEmulationKey();
      if (Config.columns == 40) ReceptionPaused = true;
    } else if (ProgramState == StateMainMenu) {
      if (!MainMenu()) ShutDown();
    }
  }
}
