// SPDX-License-Identifier: GPL-3.0-or-later
// The modem link: the only way the system talks to the line. It works on the
// configured port, files received bytes in PageBuffer, drives the modem
// through the sections of the modem file, and holds the built-in operations
// of a Minitel used as modem.
#pragma once
#include <cstdint>

#include "common/short_string.h"

constexpr uint16_t PageBufferSize = 8192;
constexpr uint8_t PageSeparator = 0x0C;

// The bytes received since the last PageSeparator, that byte first, at
// positions 1 to PageBufferCount.
extern uint8_t* PageBuffer;  // PageBufferSize + 1 bytes, position 0 unused
extern uint16_t PageBufferCount;
void AllocatePageBuffer();  // once at start-up
void ReleasePageBuffer();

// Milliseconds waited by the directive '!D'; set by the "Delai" section.
extern uint16_t DelaiValue;

// The byte sequences of a Minitel used as modem.
inline constexpr char MinitelConnectSequence[] = "\x1B\x39\x68";
inline constexpr char MinitelDisconnectSequence[] = "\x1B\x39\x67";

void LinkOpen();
void LinkClose();
// Whether the configured port reaches a service directly, with no modem on
// the line: the modem's commands then have nobody to obey them.
bool LinkDirect();
// Whether the connection under way is a text service (a Unix program behind
// the Minitel), whose keys are a Unix terminal's.
bool LinkTextService();
// Opens the link, then runs the "Delai" and "Initialise" sections.
void ModemInitialise();

uint16_t LinkBytesWaiting();
// Returns once the byte has gone to the UART (or the UART never took it).
void LinkSendByte(uint8_t b);
void LinkSendRaw(const ShortString& s);
// With sendPacing 75, waits charDelay ms after each byte and decodes the echo.
void LinkSendString(const ShortString& s);
// Takes a byte and files it; with nothing waiting it returns and files 0.
// The decoder follows the settings of the connection it comes on.
uint8_t LinkReceiveByte();
// The decoder takes the settings of the connection under way, none when
// there is none (FollowConnection).
void LinkFollowConnection();
void RecordReceivedByte(uint8_t b);
// Takes every waiting byte without filing it.
void LinkDiscardWaiting();

void MinitelConnect();
void MinitelDisconnect();
void PulseDial(const ShortString& number);
// Waits for the connection handshake; a key press abandons it.
void WaitConnection();

// Runs a section of the modem file named by modemFileName; argument is the
// number for the directives '!C' and '!P'. A missing file or section does
// nothing.
void ModemCommand(const ShortString& section, const ShortString& argument);

ShortString UpperText(const ShortString& s);
