// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers the virtual modems can dial.
//
// A phonebook is a text file of "number settings endpoint settings" lines:
// the number (digits, with '?' standing for any one digit and '*' for any
// run of digits, none included), blanks, the endpoint with its settings
// (endpoints.h) before or after it, blank-separated, and its name after a
// '#' to the end of the line. An exec: or shell: command runs to the end of
// the line, '#' and all: its settings stand before it. E.g.
//
//   # comments and blank lines are skipped
//   3615       tcp:minitel.example.org:8023   # Exemple
//   3614?      exec:./service.sh
//   36*        file:pages/accueil.vdt scroll
//   3613       ws://example.org/ws ping=10    # Service en WebSocket
//   3620       text exec:./bbs.sh
//   3621       columns=80 shell:
//
// The first line that matches the whole number dialled wins. A number that
// none matches reaches the demonstration service "demo". The virtual modems
// themselves ("minitel", "hayes") cannot be dialled.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/host/lines/endpoints.h"
#include "platform/serial/line.h"

// Replaces the phonebook with the file's. False, with the first bad line
// named in error, when the file cannot be read or a line is wrong; the
// phonebook is then left as it was.
bool LoadPhonebook(const std::string& path, std::string& error);

// The endpoint text for a dialled number, and its settings when asked.
std::string PhonebookLookup(const std::string& number, EndpointSettings* settings = nullptr);

// The services a menu can offer: the lines whose number is a plain number
// (no '?' or '*'), in the file's order; name is empty when the line gives
// none.
struct PhonebookService {
  std::string number, endpoint, name;
};
std::vector<PhonebookService> PhonebookServices();

// Opens what the number reaches, named in endpoint, on a line of this
// framing with DTR up; null with the reason in error when it cannot be
// opened. port names the line in notices.
std::unique_ptr<LineEndpoint> DialPhonebook(const std::string& number, const std::string& port,
                                            const LineFraming& framing, std::string& endpoint,
                                            std::string& error);
