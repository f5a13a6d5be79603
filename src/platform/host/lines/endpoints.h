// SPDX-License-Identifier: GPL-3.0-or-later
// What a serial port can be plugged into on Linux, named by a short text:
//
//   none            nothing plugged in
//   loop            a loopback plug: what is sent comes back
//   file:PATH       the file's bytes arrive as a service would send them
//   exec:COMMAND    /bin/sh -c COMMAND: its output is received, what is sent
//                   is its input
//   shell:          the user's login shell ($SHELL, else the password
//                   file's, else /bin/sh) on a pseudo-terminal of its own
//   shell:COMMAND   /bin/sh -c COMMAND on a pseudo-terminal of its own
//   ssh:[USER@]HOST[:PORT], ssh:[USER@][ADDRESS][:PORT]
//                   the OpenSSH client (ssh, found on PATH) on such a
//                   pseudo-terminal; ssh itself deals with host keys,
//                   passwords, keys and agents (ssh_address.h)
//   pty             a pseudo-terminal for other programs to open (its path is
//                   printed on stderr)
//   serial:DEVICE   a real serial device, framed as the program asks
//                   (parity=soft: the parity bit computed and checked here)
//   tcp:HOST:PORT   a TCP connection
//   telnet:HOST:PORT
//                   a telnet service: a TCP connection whose option
//                   negotiation is answered here (telnet_endpoint.cpp)
//   ws://HOST[:PORT][/PATH], wss://...
//                   a WebSocket service, wss: over TLS (websocket_address.h)
//   minitel         a virtual Minitel used as modem (minitel_modem.h)
//   hayes           a virtual Hayes modem (hayes_modem.h)
//   NAME            a service registered by the program (RegisterService)
//
// file:, loop and services deliver at exactly the line's speed in program
// time; exec:, shell:, ssh:, pty, serial:, tcp: and WebSocket services
// deliver what has arrived in real life, never faster than the line. Nothing arrives before the program has opened
// its port (DTR up): what a peer sends earlier waits, however long, in the
// endpoint (at most 64 KB read ahead) and beyond it in the host's buffers,
// which hold the peer back. A peer that goes away leaves the endpoint quiet
// with DCD down; raising DTR again (the program reopening its port)
// reconnects it.
//
// file:, exec:, shell:, ssh:, tcp:, telnet:, WebSocket services and the
// program's services are direct connections (LineEndpoint::DirectConnection):
// nothing stands between the port and the service. minitel, hayes, serial:,
// pty and loop are not. shell: and ssh: are terminal programs
// (LineEndpoint::TerminalProgram): their terminal's type and size are
// chosen by ChooseProgramTerminal, its size changed by SetTerminalSize.
//
// A program is started only by an endpoint the user wrote, on the command
// line or in the phonebook: a number dialled (its digits only) picks one of
// the phonebook's lines, and nothing a service sends names an endpoint.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/serial/line.h"

// What may follow an endpoint, one word each: ping=SECONDS (WebSocket
// services: a ping after SECONDS of quiet), parity=soft (serial devices:
// the line runs 8 bits without parity and bit 7 carries the parity bit,
// computed and checked here, for a device that cannot frame 7E1 itself, a
// pseudo-terminal above all) and the connection flags the program
// registered (RegisterConnectionFlag), which the endpoint carries for it
// (LineEndpoint::ConnectionFlags).
struct EndpointSettings {
  std::vector<std::string> flags;
  unsigned pingSeconds = 0;  // 0: no pings
  bool softParity = false;
};

void RegisterConnectionFlag(const std::string& name);

// False, with the setting named in error, for a word that is no setting or
// one that the endpoint cannot take.
bool ParseEndpointSettings(const std::string& endpoint, const std::vector<std::string>& words,
                           EndpointSettings& settings, std::string& error);

// Whether word is a setting above (for some endpoint or other).
bool SettingWord(const std::string& word);
// Whether the endpoint is a command that runs to the end of its text,
// blanks, commas and all (exec:, shell:): its settings stand before it.
bool CommandEndpoint(const std::string& endpoint);

// A port's option, one word for a shell: [SETTING,]...ENDPOINT[,SETTING]...
// The leading words that are settings are the endpoint's; a command
// endpoint takes none after it ("columns=80,shell:vim", "text,exec:./bbs.sh").
bool ParseEndpointOption(const std::string& text, std::string& endpoint, EndpointSettings& settings,
                         std::string& error);

// Null when the endpoint cannot be opened, with the reason in error. port
// names the endpoint in its notices ("COM2: pty ...").
std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& text, std::string& error,
                                           const std::string& port = "COM2",
                                           const EndpointSettings& settings = {});

// Whether text names an endpoint OpenEndpoint knows (it may still fail to
// open). Services must be registered before anything asks.
bool EndpointKnown(const std::string& text);

// What the lines have to tell the user (a peer that went away, a number
// that cannot be reached, the path of a pseudo-terminal): on standard error
// unless the host shows it its own way.
using LineNoticeHandler = void (*)(const std::string& message);
void SetLineNoticeHandler(LineNoticeHandler handler);
void LineNotice(const std::string& message);

// Services of the program's own making, opened by name.
using ServiceFactory = std::function<std::unique_ptr<LineEndpoint>()>;
void RegisterService(const std::string& name, ServiceFactory factory);

// What stands between the port and every endpoint OpenEndpoint opens (the
// phonebook's too), given the endpoint with its connection flags set; the
// program sets it once at start, and null (the default) puts nothing there.
using EndpointWrapper = std::unique_ptr<LineEndpoint> (*)(std::unique_ptr<LineEndpoint> endpoint);
void SetEndpointWrapper(EndpointWrapper wrapper);

// The terminal a program on a pseudo-terminal is told it has (TERM) and its
// size, chosen by the program from the line's connection flags.
struct ProgramTerminal {
  std::string type = "dumb";
  unsigned columns = 80, rows = 24;
};
using ProgramTerminalChooser = ProgramTerminal (*)(const std::vector<std::string>& flags);
void SetProgramTerminalChooser(ProgramTerminalChooser chooser);
ProgramTerminal ChooseProgramTerminal(const std::vector<std::string>& flags);
