#include "platform/host/lines/endpoints.h"

#include <cstdio>
#include <map>

#include "platform/host/lines/endpoint_kinds.h"

namespace {

using Opener = std::unique_ptr<LineEndpoint> (*)(const std::string& argument, const std::string& port,
                                                 std::string& error);

// A kind is a whole name, or a prefix ending in ':' followed by its argument.
struct EndpointKind {
  const char* name;
  Opener open;
};

const EndpointKind Kinds[] = {
    {"none", [](const std::string&, const std::string&, std::string&) { return OpenNone(); }},
    {"loop", [](const std::string&, const std::string&, std::string&) { return OpenLoop(); }},
    {"pty", [](const std::string&, const std::string& port, std::string& error) { return OpenPty(port, error); }},
    {"minitel", [](const std::string&, const std::string& port, std::string&) { return OpenMinitel(port); }},
    {"file:", [](const std::string& path, const std::string&, std::string& error) { return OpenFile(path, error); }},
    {"exec:", OpenExec},
    {"serial:", OpenSerial},
    {"tcp:", OpenTcp},
    {"hayes", [](const std::string&, const std::string& port, std::string&) { return OpenHayes(port); }},
    {"ws:", [](const std::string& rest, const std::string& port, std::string& error) {
       return OpenWebSocket("ws:" + rest, port, error);
     }},
    {"wss:", [](const std::string& rest, const std::string& port, std::string& error) {
       return OpenWebSocket("wss:" + rest, port, error);
     }},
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

}  // namespace

void SetLineNoticeHandler(LineNoticeHandler handler) { NoticeHandler = handler; }

void LineNotice(const std::string& message) {
  if (NoticeHandler)
    NoticeHandler(message);
  else
    std::fprintf(stderr, "%s\n", message.c_str());
}

void RegisterService(const std::string& name, ServiceFactory factory) {
  Services()[name] = std::move(factory);
}

bool EndpointKnown(const std::string& text) {
  std::string argument;
  return FindKind(text, argument) != nullptr || Services().count(text) != 0;
}

std::unique_ptr<LineEndpoint> OpenEndpoint(const std::string& text, std::string& error,
                                           const std::string& port) {
  error.clear();
  std::string argument;
  if (const EndpointKind* kind = FindKind(text, argument)) return kind->open(argument, port, error);
  const auto service = Services().find(text);
  if (service != Services().end()) return service->second();
  error = "unknown line endpoint \"" + text +
          "\" (none, loop, file:PATH, exec:COMMAND, pty, serial:DEVICE, tcp:HOST:PORT, ws://HOST[:PORT]/PATH,"
          " wss://HOST[:PORT]/PATH, minitel, hayes or a service)";
  return nullptr;
}
