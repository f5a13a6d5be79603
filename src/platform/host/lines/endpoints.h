// What a serial port can be plugged into on Linux, named by a short text:
//
//   none            nothing plugged in
//   loop            a loopback plug: what is sent comes back
//   file:PATH       the file's bytes arrive as a service would send them
//   exec:COMMAND    /bin/sh -c COMMAND: its output is received, what is sent
//                   is its input
//   pty             a pseudo-terminal for other programs to open (its path is
//                   printed on stderr)
//   serial:DEVICE   a real serial device, framed as the program asks
//   tcp:HOST:PORT   a TCP connection
//   ws://HOST[:PORT][/PATH], wss://...
//                   a WebSocket service, wss: over TLS (websocket_address.h)
//   minitel         a virtual Minitel used as modem (minitel_modem.h)
//   hayes           a virtual Hayes modem (hayes_modem.h)
//   NAME            a service registered by the program (RegisterService)
//
// file:, loop and services deliver at exactly the line's speed in program
// time; exec:, pty, serial:, tcp: and WebSocket services deliver what has arrived in real life,
// never faster than the line. Nothing arrives before the program has opened
// its port (DTR up): what a peer sends earlier waits. A peer that goes away leaves the endpoint
// quiet with DCD down; raising DTR again (the program reopening its port)
// reconnects it.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/serial/line.h"

// Null when the endpoint cannot be opened, with the reason in error. port
// names the endpoint in its notices ("COM2: pty ...").
std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& text, std::string& error,
                                           const std::string& port = "COM2");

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
