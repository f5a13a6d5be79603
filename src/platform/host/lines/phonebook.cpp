// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/phonebook.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/host/lines/endpoints.h"

namespace {

struct PhonebookEntry {
  std::string pattern;
  std::string endpoint;
  EndpointSettings settings;
  std::string name;
};

std::vector<PhonebookEntry> Entries;

bool VirtualModem(const std::string& endpoint) { return endpoint == "minitel" || endpoint == "hayes"; }

// Only the last '*' met is ever taken back (to take one digit more): the
// time stays in proportion to the lengths, however many stars a pattern has.
bool Matches(const std::string& pattern, const std::string& number) {
  size_t p = 0, n = 0, star = std::string::npos, starAt = 0;
  while (n < number.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == number[n])) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++starAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool ParseLine(const std::string& line, std::vector<PhonebookEntry>& entries, std::string& why) {
  const char* blanks = " \t\r";
  const size_t start = line.find_first_not_of(blanks);
  if (start == std::string::npos || line[start] == '#') return true;
  const size_t numberEnd = line.find_first_of(blanks, start);
  const std::string number = line.substr(start, numberEnd - start);
  if (number.find_first_not_of("0123456789?*") != std::string::npos) {
    why = "\"" + number + "\" is not a number (digits, '?' and '*')";
    return false;
  }
  // Settings may stand before the endpoint, and must before a command: an
  // exec: or shell: command runs to the end of the line; other endpoints
  // are one word, the words after it are its settings too, and a '#' after
  // a blank starts its name.
  std::vector<std::string> words;
  size_t endpointStart = numberEnd == std::string::npos ? numberEnd : line.find_first_not_of(blanks, numberEnd);
  while (endpointStart != std::string::npos) {
    const size_t end = line.find_first_of(blanks, endpointStart);
    const std::string word = line.substr(endpointStart, end - endpointStart);
    if (!SettingWord(word)) break;
    words.push_back(word);
    endpointStart = end == std::string::npos ? end : line.find_first_not_of(blanks, end);
  }
  if (endpointStart == std::string::npos) {
    why = "no endpoint after " + number;
    return false;
  }
  size_t lineEnd = line.find_last_not_of(blanks) + 1;
  const bool command = CommandEndpoint(line.substr(endpointStart));
  const size_t endpointEnd = command ? lineEnd : std::min(line.find_first_of(blanks, endpointStart), lineEnd);
  const std::string endpoint = line.substr(endpointStart, endpointEnd - endpointStart);
  std::string name;
  for (size_t hash = line.find('#', endpointEnd); !command && hash < lineEnd; hash = line.find('#', hash + 1)) {
    if (std::strchr(blanks, line[hash - 1]) == nullptr) continue;  // inside a word
    const size_t nameStart = line.find_first_not_of(blanks, hash + 1);
    if (nameStart < lineEnd) name = line.substr(nameStart, lineEnd - nameStart);
    lineEnd = hash;
    break;
  }
  for (size_t at = line.find_first_not_of(blanks, endpointEnd); at < lineEnd;
       at = line.find_first_not_of(blanks, at)) {
    const size_t end = std::min(line.find_first_of(blanks, at), lineEnd);
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  if (VirtualModem(endpoint)) {
    why = "a virtual modem cannot be dialled";
    return false;
  }
  if (!EndpointKnown(endpoint)) {
    why = "unknown endpoint \"" + endpoint + "\"";
    return false;
  }
  EndpointSettings settings;
  if (!ParseEndpointSettings(endpoint, words, settings, why)) return false;
  entries.push_back({number, endpoint, settings, name});
  return true;
}

}  // namespace

bool LoadPhonebook(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<PhonebookEntry> entries;
  std::string line, why;
  for (int number = 1; std::getline(file, line); ++number) {
    if (!ParseLine(line, entries, why)) {
      error = path + ":" + std::to_string(number) + ": " + why;
      return false;
    }
  }
  if (file.bad()) {
    error = path + ": cannot be read";
    return false;
  }
  Entries = std::move(entries);
  return true;
}

std::string PhonebookLookup(const std::string& number, EndpointSettings* settings) {
  for (const PhonebookEntry& entry : Entries) {
    if (!Matches(entry.pattern, number)) continue;
    if (settings) *settings = entry.settings;
    return entry.endpoint;
  }
  if (settings) *settings = {};
  return "demo";
}

std::vector<PhonebookService> PhonebookServices() {
  std::vector<PhonebookService> services;
  for (const PhonebookEntry& entry : Entries) {
    if (entry.pattern.find_first_of("?*") == std::string::npos)
      services.push_back({entry.pattern, entry.endpoint, entry.name});
  }
  return services;
}

std::unique_ptr<LineEndpoint> DialPhonebook(const std::string& number, const std::string& port,
                                            const LineFraming& framing, std::string& endpoint,
                                            std::string& error) {
  EndpointSettings settings;
  endpoint = PhonebookLookup(number, &settings);
  error.clear();
  std::unique_ptr<LineEndpoint> far;
  if (!VirtualModem(endpoint)) far = OpenEndpoint(endpoint, error, port, settings);
  if (!far) {
    if (error.empty()) error = "cannot be dialled";
    return far;
  }
  far->Configure(framing);
  far->SetControl(true, true);
  return far;
}
