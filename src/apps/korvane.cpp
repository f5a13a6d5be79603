// SPDX-License-Identifier: GPL-3.0-or-later
// korvane: the terminal, with the demonstration service on its lines.
#include <cstdio>
#include <cstring>

#include "services/demo/demo_service.h"

int KorvaneMain(int argc, char** argv);

namespace {

// One line an option and one an endpoint kind, as in the manual page.
const char* const Help =
    "Usage: korvane [OPTION]... [PAGE_FILE]\n"
    "   or: korvane check SCRIPT... [OPTION]...\n"
    "A Minitel (French Videotex) terminal. With PAGE_FILE (a .vdt page file), the\n"
    "page is shown in the page viewer of consultation; Esc leaves it for emulation.\n"
    "korvane check runs each key script in a fresh terminal of its own, headless, on\n"
    "the real clock, and says which passed: a script with {expect TEXT} checks a service.\n"
    "\n"
    "Options:\n"
    "  --video window|headless|terminal  the front-end (default: a window where there is a display, else the terminal)\n"
    "  --com1 ... --com4 ENDPOINT[,SETTING]...\n"
    "                                    what a serial port is plugged into (default: --com2 minitel);\n"
    "                                    the service's settings follow after commas (--com2 telnet:host:1651,scroll)\n"
    "  --phonebook FILE                  the numbers the virtual modems dial (default: KORVANE.PHN)\n"
    "  --lpt1 FILE|'|COMMAND'            the printer: a file, or a command fed each job (default: LPT1.PRN)\n"
    "  --keys FILE                       type the keys of a key script; {expect TEXT} waits for TEXT on the page\n"
    "  --record FILE                     write what is typed as a key script, with an {expect} of each page asked for\n"
    "  --snapshot FILE                   write the screen as PNG when the program ends\n"
    "  --screen-dump FILE                write the Videotex screen as JSON when the program ends\n"
    "  --trace FILE                      log every byte on the lines, with times\n"
    "  --clock real|virtual              virtual: simulated time, for tests\n"
    "  --look colour|grey,pc|minitel     the monitor (colour, or a Minitel 1's grey levels) and the picture\n"
    "                                    (the PC's, or the Minitel's 8 x 10 cells), joined by commas\n"
    "  --scale N                         the window opens at N times 320 x 240 (default 3)\n"
    "  --key-strip on|off                the window's strip of Minitel keys below the page (default on)\n"
    "  --drcs                            draw the redefinable characters (DRCS) that services send\n"
    "  --terminal minitel1b|minitel1     the Minitel 1B, which answers services' queries (default),\n"
    "                                    or the plain Minitel 1, which answers only the identification\n"
    "  --data-home                       work in $XDG_DATA_HOME/korvane (~/.local/share/korvane), filled at first start\n"
    "  --jobs N                          korvane check: run N scripts side by side (default 1)\n"
    "  --junit FILE                      korvane check: write a JUnit XML report of the scripts\n"
    "  --help                            show this help and exit\n"
    "  --version                         show the version and exit\n"
    "\n"
    "Endpoints (--com1 ... --com4 and the phonebook):\n"
    "  none                      nothing plugged in (--com1 none)\n"
    "  loop                      a loopback plug: what is sent comes back (--com2 loop)\n"
    "  file:PATH                 the file's bytes arrive at the line's speed (--com2 file:page.vdt)\n"
    "  exec:COMMAND              a local program: its output is received (--com2 'exec:./service.sh')\n"
    "  shell:                    your login shell on a pseudo-terminal of its own (--com2 shell:)\n"
    "  shell:COMMAND             a command on a pseudo-terminal of its own (--com2 'shell:vim notes.txt')\n"
    "  ssh:[USER@]HOST[:PORT]    the OpenSSH client on such a pseudo-terminal (--com2 ssh:bbs.example.org)\n"
    "  pty                       a pseudo-terminal for another program to open (--com2 pty)\n"
    "  serial:DEVICE             a real serial device (--com1 serial:/dev/ttyUSB0)\n"
    "  tcp:HOST:PORT             a TCP service (--com2 tcp:minitel.example.org:8023)\n"
    "  telnet:HOST:PORT          a telnet service, its negotiation answered (--com2 telnet:bbs.retrocampus.com:1651)\n"
    "  ws://HOST[:PORT][/PATH]   a WebSocket service (--com2 ws://mntl.joher.com:2018/?echo)\n"
    "  wss://HOST[:PORT][/PATH]  a WebSocket service over TLS (--com2 wss://3615co.de/ws)\n"
    "  minitel                   a virtual Minitel used as modem, dialling the phonebook (--com2 minitel)\n"
    "  hayes                     a virtual Hayes modem, dialling the phonebook (--com2 hayes)\n"
    "  demo                      the demonstration service (--com2 demo)\n"
    "\n"
    "Settings after an endpoint, or before it and before exec: and shell: commands\n"
    "(after commas here, after blanks in the phonebook: --com2 scroll,shell:vim):\n"
    "  scroll                    the service starts in the Minitel's scroll mode (--com2 file:bbs.vdt,scroll)\n"
    "  ping=SECONDS              WebSocket only: a ping after SECONDS of quiet (--com2 ws://host/ws,ping=10)\n"
    "  minitel1                  the service is served by the plain Minitel 1 (--com2 tcp:host:8023,minitel1)\n"
    "  parity=soft               serial only: the parity bit in software on an 8-bit line (--com2 serial:/dev/pts/3,parity=soft)\n"
    "\n"
    "In the program: Esc opens the main menu; G and 3615 reach the demonstration\n"
    "service, A lists today's services, O is help, P quits.\n"
    "\n"
    "Exit codes:\n"
    "  0  the program ended normally (menu entry P, a closed window, SIGTERM);\n"
    "     korvane check: every script passed\n"
    "  1  an expectation of the key script failed; korvane check: a script did not pass\n"
    "  2  bad command line, unreadable key script, phonebook or file\n"
    "  3  the key script ended while the program waited for a key\n"
    "\n"
    "Files: the current folder, or with --data-home ~/.local/share/korvane; a file\n"
    "only read that the folder lacks comes from the installed share/korvane.\n"
    "Manual: man korvane; more in /usr/share/doc/korvane/README.md.\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(Help, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("korvane " KORVANE_VERSION);
      return 0;
    }
  }
  RegisterDemoService();
  return KorvaneMain(argc, argv);
}
