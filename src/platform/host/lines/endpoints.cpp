// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/endpoints.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/host/lines/endpoint_kinds.h"

namespace {

using Opener = std::unique_ptr<LineEndpoint> (*)(const std::string& argument, const std::string& port,
                                                 const EndpointSettings& settings, std::string& error);

// A kind is a whole name, or a prefix ending in ':' followed by its argument.
struct EndpointKind {
  const char* name;
  Opener open;
};

const EndpointKind Kinds[] = {
    {"none", [](const std::string&, const std::string&, const EndpointSettings&, std::string&) { return OpenNone(); }},
    {"loop", [](const std::string&, const std::string&, const EndpointSettings&, std::string&) { return OpenLoop(); }},
    {"pty", [](const std::string&, const std::string& port, const EndpointSettings&, std::string& error) {
       return OpenPty(port, error);
     }},
    {"minitel", [](const std::string&, const std::string& port, const EndpointSettings&, std::string&) {
       return OpenMinitel(port);
     }},
    {"file:", [](const std::string& path, const std::string&, const EndpointSettings&, std::string& error) {
       return OpenFile(path, error);
     }},
    {"exec:", [](const std::string& command, const std::string& port, const EndpointSettings&, std::string& error) {
       return OpenExec(command, port, error);
     }},
    {"shell:", [](const std::string& command, const std::string& port, const EndpointSettings& settings,
                  std::string& error) { return OpenShell(command, port, settings.flags, error); }},
    {"ssh:", [](const std::string& address, const std::string& port, const EndpointSettings& settings,
                std::string& error) { return OpenSsh(address, port, settings.flags, error); }},
    {"serial:", [](const std::string& device, const std::string& port, const EndpointSettings& settings,
                   std::string& error) { return OpenSerial(device, port, settings.softParity, error); }},
    {"tcp:", [](const std::string& address, const std::string& port, const EndpointSettings&, std::string& error) {
       return OpenTcp(address, port, error);
     }},
    {"telnet:", [](const std::string& address, const std::string& port, const EndpointSettings&,
                   std::string& error) { return OpenTelnet(address, port, error); }},
    {"hayes", [](const std::string&, const std::string& port, const EndpointSettings&, std::string&) {
       return OpenHayes(port);
     }},
    {"ws:", [](const std::string& rest, const std::string& port, const EndpointSettings& settings,
               std::string& error) { return OpenWebSocket("ws:" + rest, port, settings.pingSeconds, error); }},
    {"wss:", [](const std::string& rest, const std::string& port, const EndpointSettings& settings,
                std::string& error) { return OpenWebSocket("wss:" + rest, port, settings.pingSeconds, error); }},
};

const EndpointKind* FindKind(const std::string& text, std::string& argument) {
  for (const EndpointKind& kind : Kinds) {
    const std::string name(kind.name);
    const bool prefix = name.back() == ':';
    if (prefix ? text.compare(0, name.size(), name) == 0 : text == name) {
      argument = prefix ? text.substr(name.size()) : std::string();
      return &kind;
    }
  }
  return nullptr;
}

std::map<std::string, ServiceFactory>& Services() {
  static std::map<std::string, ServiceFactory> services;
  return services;
}

LineNoticeHandler NoticeHandler = nullptr;
EndpointWrapper Wrapper = nullptr;
ProgramTerminalChooser TerminalChooser = nullptr;

std::set<std::string>& ConnectionFlagNames() {
  static std::set<std::string> names;
  return names;
}

bool WebSocketKind(const std::string& endpoint) {
  return endpoint.rfind("ws:", 0) == 0 || endpoint.rfind("wss:", 0) == 0;
}

// A day: more is surely a slip, and the timer's arithmetic stays small.
constexpr unsigned MaxPingSeconds = 86400;

bool ParsePing(const std::string& value, unsigned& seconds) {
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos) return false;
  seconds = static_cast<unsigned>(std::stoul(value));
  return seconds >= 1 && seconds <= MaxPingSeconds;
}

}  // namespace

void SetLineNoticeHandler(LineNoticeHandler handler) { NoticeHandler = handler; }

void LineNotice(const std::string& message) {
  if (NoticeHandler)
    NoticeHandler(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

void SetEndpointWrapper(EndpointWrapper wrapper) { Wrapper = wrapper; }

void SetProgramTerminalChooser(ProgramTerminalChooser chooser) { TerminalChooser = chooser; }

ProgramTerminal ChooseProgramTerminal(const std::vector<std::string>& flags) {
  return TerminalChooser ? TerminalChooser(flags) : ProgramTerminal{};
}

void RegisterConnectionFlag(const std::string& name) { ConnectionFlagNames().insert(name); }

bool ParseEndpointSettings(const std::string& endpoint, const std::vector<std::string>& words,
                           EndpointSettings& settings, std::string& error) {
  settings = {};
  for (const std::string& word : words) {
    if (word.rfind("ping=", 0) == 0) {
      if (!WebSocketKind(endpoint)) {
        error = "the setting \"" + word + "\" is for WebSocket services (ws://, wss://)";
        return false;
      }
      if (!ParsePing(word.substr(5), settings.pingSeconds)) {
        error = "the setting \"" + word + "\" needs a number of seconds from 1 to " + std::to_string(MaxPingSeconds);
        return false;
      }
    } else if (word.rfind("parity=", 0) == 0) {
      if (endpoint.rfind("serial:", 0) != 0) {
        error = "the setting \"" + word + "\" is for serial devices (serial:DEVICE)";
        return false;
      }
      if (word != "parity=soft") {
        error = "the setting \"" + word + "\" takes one value: parity=soft";
        return false;
      }
      settings.softParity = true;
    } else if (ConnectionFlagNames().count(word) != 0) {
      if (std::find(settings.flags.begin(), settings.flags.end(), word) == settings.flags.end())
        settings.flags.push_back(word);
    } else {
      std::string known = "ping=SECONDS, parity=soft";
      for (const std::string& name : ConnectionFlagNames()) known += ", " + name;
      error = "unknown setting \"" + word + "\" (" + known + ")";
      return false;
    }
  }
  return true;
}

bool SettingWord(const std::string& word) {
  return word.rfind("ping=", 0) == 0 || word.rfind("parity=", 0) == 0 || ConnectionFlagNames().count(word) != 0;
}

bool CommandEndpoint(const std::string& endpoint) {
  return endpoint.rfind("exec:", 0) == 0 || endpoint.rfind("shell:", 0) == 0;
}

bool ParseEndpointOption(const std::string& text, std::string& endpoint, EndpointSettings& settings,
                         std::string& error) {
  std::vector<std::string> words;
  size_t start = 0;
  for (size_t comma = text.find(','); comma != std::string::npos && SettingWord(text.substr(start, comma - start));
       comma = text.find(',', start)) {
    words.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  const size_t comma = CommandEndpoint(text.substr(start)) ? std::string::npos : text.find(',', start);
  endpoint = text.substr(start, comma == std::string::npos ? comma : comma - start);
  for (size_t at = comma; at != std::string::npos;) {
    const size_t next = text.find(',', at + 1);
    words.push_back(text.substr(at + 1, next == std::string::npos ? next : next - at - 1));
    at = next;
  }
  return ParseEndpointSettings(endpoint, words, settings, error);
}

void RegisterService(const std::string& name, ServiceFactory factory) {
  Services()[name] = std::move(factory);
}

bool EndpointKnown(const std::string& text) {
  std::string argument;
  return FindKind(text, argument) != nullptr || Services().count(text) != 0;
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& text, std::string& error, const std::string& port,
                                           const EndpointSettings& settings) {
  error.clear();
  std::string argument;
  std::unique_ptr<LineEndpoint> endpoint;
  if (const EndpointKind* kind = FindKind(text, argument)) {
    endpoint = kind->open(argument, port, settings, error);
  } else if (const auto service = Services().find(text); service != Services().end()) {
    endpoint = service->second();
  } else {
    error = "unknown line endpoint \"" + text +
            "\" (none, loop, file:PATH, exec:COMMAND, shell:, shell:COMMAND, ssh:[USER@]HOST[:PORT], pty,"
            " serial:DEVICE, tcp:HOST:PORT, telnet:HOST:PORT, ws://HOST[:PORT]/PATH, wss://HOST[:PORT]/PATH,"
            " minitel, hayes or a service)";
  }
  if (!endpoint) return endpoint;
  endpoint->SetConnectionFlags(settings.flags);
  return Wrapper ? Wrapper(std::move(endpoint)) : std::move(endpoint);
}
