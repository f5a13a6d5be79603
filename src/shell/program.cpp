// SPDX-License-Identifier: GPL-3.0-or-later
// The program's spine: start-up in a fixed order, the main loop between
// emulation and the main menu, and shutdown with the farewell line.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "capture/consultation.h"
#include "capture/page_capture.h"
#include "capture/printing.h"
#include "clock/clock.h"
#include "comm/dial_dialog.h"
#include "comm/modem_link.h"
#include "comm/port_settings.h"
#include "comm/serial_driver.h"
#include "directory/phone_directory.h"
#include "display/display_driver.h"
#include "display/minitel_picture.h"
#include "display/text_screen.h"
#include "editor/page_editor.h"
#include "keys/prog_keys_menu.h"
#include "platform/bus/exit_routines.h"
#include "platform/bus/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/dos/console.h"
#include "platform/dos/files.h"
#include "platform/host/check.h"
#include "platform/host/host.h"
#include "platform/host/lines/endpoints.h"
#include "platform/video/video.h"
#include "retrieval/address_file.h"
#include "retrieval/retrieval.h"
#include "sending/send_menu.h"
#include "shell/config.h"
#include "shell/emulation_settings.h"
#include "shell/program_state.h"
#include "shell/startup_pages.h"
#include "textservice/text_service.h"
#include "ui/input_field.h"
#include "ui/menu.h"
#include "utilities/help_page.h"
#include "utilities/utilities.h"
#include "videotex/drcs_shapes.h"
#include "videotex/emulation_key.h"
#include "videotex/emulation_loop.h"
#include "videotex/emulation_mouse.h"
#include "videotex/key_translation.h"
#include "videotex/protocol.h"
#include "videotex/screen_dump.h"
#include "videotex/screen_model.h"
#include "videotex/scroll_flag.h"

namespace {

enum MainMenuEntry {
  EntryDirectory = 1,
  EntryCapture = 2,
  EntryConsultation = 3,
  EntryPrinting = 4,
  EntryPortSettings = 5,
  EntryEmulationSettings = 6,
  EntryDial = 7,
  EntryClock = 8,
  EntryProgKeys = 9,
  EntrySending = 10,
  EntryRetrieval = 11,
  EntryUtilities = 12,
  EntryPageEditor = 13,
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

[[noreturn]] void ShutDown();

// The page on screen stays until a key, which does nothing else.
void WaitOnPage() {
  ShowStatus("Tapez ENTREE svp ...");
  BiosReadKey();
}

// Shows a stored page as if it had been received, then waits for any key.
void ShowStartupPage(const uint8_t* stored, int length) {
  for (int i = 0; i < length; ++i) PageBuffer[i + 1] = static_cast<uint8_t>(stored[i] - 128);
  PageBufferCount = static_cast<uint16_t>(length);
  PlayBuffer();
  WaitOnPage();
}

// A page file named on the command line is shown as entry C shows one;
// true when the viewer ended on the file's last page.
bool ViewCommandLineFile() {
  PageFile file;
  if (!StartPageFile(file, DosOpenHostFile(CommandLineFile()))) {
    ShowStatus(Cp437("Pas de fichier à ce nom !"));
    return false;
  }
  return ViewPages(file);
}

void StartUp() {
  StartupTextMode = BiosGetMode();
  SerialInit();
  SetVector(BreakVector, ShutDown);  // asked to end from outside, the program ends as by entry P
  SetDefaults();
  SetDisplayMode(Config.displayKind, Config.columns);
  ClearWindow(1, 1, 40, 25, 0);
  ResetScreenModel();
  BuildKeyTable();
  SetUpKeyStrip();
  ClearPage();
  ShowStatus("J'initialise le modem !!!");
  // A service reached directly talks as soon as the port opens, and may ask
  // at once who we are: its port opens once the pages before emulation are
  // done, so that what it sends meanwhile waits on the line, however long,
  // instead of filling the receive ring with bytes nobody reads.
  const bool openWhenEmulating = LinkDirect();
  if (!openWhenEmulating) ModemInitialise();
  if (CommandLineFile().empty()) {
    ShowStartupPage(StartupPage1, StartupPage1Length);
    ShowStartupPage(StartupPage2, StartupPage2Length);
    PageBufferCount = 0;
    ClearPage();
  } else if (ViewCommandLineFile() && openWhenEmulating) {
    // The file's last page ends the viewer at once: a service reached
    // directly would draw over it as its port opens.
    WaitOnPage();
  }
  if (openWhenEmulating) ModemInitialise();
  ShowStatus("Emulation , tapez [ESC] pour le menu.");
}

// The editor works in 40 columns; the terminal's page comes back as it was.
void EditPage() {
  const uint8_t columns = Config.columns;
  Config.columns = 40;
  ReceptionPaused = true;
  RunPageEditor();
  ProgramState = StateMainMenu;
  ReceptionPaused = false;
  Screen.cursorColumn = 1;
  Screen.cursorRow = 1;
  Config.columns = columns == 40 || columns == 80 ? columns : 40;
  SetDisplayMode(Config.displayKind, Config.columns);
  RedrawScreen(true);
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
    case EntryDirectory:
      StartTextScreen();
      PhoneDirectory();
      if (DialRequested && !DialNumber.empty()) ModemCommand("Compose", DialNumber);
      ModemCommand("Delai", "");
      SetDisplayMode(Config.displayKind, Config.columns);
      RedrawScreen(true);
      ProgramState = StateEmulation;
      break;
    case EntryCapture: CaptureMenu(); break;
    case EntryConsultation: ConsultMenu(); break;
    case EntryPrinting: PrintMenu(); break;
    case EntryDial:
      DialDialog();
      if (!DialNumber.empty()) ModemCommand("Compose", DialNumber);
      RedrawScreen(true);
      ProgramState = StateEmulation;
      break;
    case EntryPortSettings: PortSettingsMenu(); break;
    case EntryClock: ClockMenu(); break;
    case EntryEmulationSettings: EmulationSettingsMenu(); break;
    case EntryProgKeys: ProgKeysMenu(); break;
    case EntrySending: SendMenu(); break;
    case EntryRetrieval:
      StartTextScreen();
      DirectoryRetrieval();
      ModemCommand("Delai", "");
      SetDisplayMode(Config.displayKind, Config.columns);
      RedrawScreen(true);
      ProgramState = StateEmulation;
      break;
    case EntryUtilities: UtilitiesMenu(); break;
    case EntryPageEditor: EditPage(); break;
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
  CloseAddressFile();
  CloseCapture();
  ReleaseSettingsStorage();
  BiosSetMode(StartupTextMode);
  StdoutWrite(Cp437("\r\nMerci d'avoir utilisé Korvane v1.2 \r\n\r\n\r\n"));
  TerminateProgram(0);
}

}  // namespace

int KorvaneMain(int argc, char** argv) {
  // --drcs and --terminal are the terminal's own; the PC reads the rest of the command line.
  std::vector<char*> platformArgs;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = i > 0 ? argv[i] : "";
    if (arg == "--drcs") {
      DrcsShapesOn = true;
    } else if (arg == "--terminal" || arg.rfind("--terminal=", 0) == 0) {
      const char* word = arg == "--terminal" ? (i + 1 < argc ? argv[++i] : "") : argv[i] + std::strlen("--terminal=");
      std::string error = "option --terminal needs a value";
      if (!*word || !ParseTerminalKind(word, ChosenTerminal, error)) {
        std::fprintf(stderr, "korvane: %s\nTry 'korvane --help' for the options.\n", error.c_str());
        return 2;
      }
      Terminal = ChosenTerminal;
    } else {
      platformArgs.push_back(argv[i]);
    }
  }
  RegisterConnectionFlag(ScrollFlag);
  RegisterConnectionFlag(Minitel1Flag);
  RegisterTextService();
  // korvane check runs the program again for each script, with the system's own options.
  if (platformArgs.size() > 1 && std::strcmp(platformArgs[1], "check") == 0) {
    std::vector<std::string> systemOptions;
    if (DrcsShapesOn) systemOptions.push_back("--drcs");
    if (ChosenTerminal == TerminalMinitel1) systemOptions.insert(systemOptions.end(), {"--terminal", "minitel1"});
    return RunCheck(std::vector<std::string>(platformArgs.begin() + 2, platformArgs.end()), systemOptions);
  }
  int exitCode = 0;
  if (!PlatformStart(static_cast<int>(platformArgs.size()), platformArgs.data(), exitCode)) return exitCode;
  SetScreenDumpWriters(ScreenDumpJson, ScreenTextExport);
  SetPageRequestTest(AsksForPage);
  InstallMinitelPicture();
  StartUp();
  for (;;) {
    if (ProgramState == StateEmulation) {
      ReceptionPaused = false;
      MinitelPageShown = true;
      HandleEmulationKey();
      MinitelPageShown = false;
      if (Config.columns == 40) ReceptionPaused = true;
    } else if (ProgramState == StateMainMenu) {
      if (!MainMenu()) ShutDown();
    }
  }
}
