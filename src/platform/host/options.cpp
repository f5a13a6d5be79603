#include "platform/host/options.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr long MaxScale = 16;  // past this no screen shows the window

}  // namespace

bool ParseLook(const std::string& value, Monitor& monitor, bool& drawnPicture, std::string& error) {
  bool monitorSaid = false, pictureSaid = false;
  size_t start = 0;
  for (;;) {
    const size_t comma = value.find(',', start);
    const std::string word = value.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const bool isMonitor = word == "colour" || word == "grey", isPicture = word == "pc" || word == "minitel";
    if ((!isMonitor && !isPicture) || (isMonitor && monitorSaid) || (isPicture && pictureSaid)) {
      error = "--look takes colour or grey and pc or minitel, each at most once, separated by commas (as in "
              "minitel,grey), not '" + value + "'";
      return false;
    }
    if (isMonitor) monitor = word == "grey" ? Monitor::Grey : Monitor::Colour, monitorSaid = true;
    if (isPicture) drawnPicture = word == "minitel", pictureSaid = true;
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

const char* const PlatformUsage =
    "usage: korvane [--video window|headless|terminal] [--com1..--com4 ENDPOINT] [--phonebook FILE]\n"
    "               [--lpt1 FILE|'|COMMAND'] [--keys FILE] [--snapshot FILE]\n"
    "               [--screen-dump FILE] [--trace FILE] [--clock real|virtual]\n"
    "               [--look colour|grey|pc|minitel[,...]] [--scale N] [--key-strip on|off]\n";

bool ParsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string name = argv[i];
    std::string value;
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (name.rfind("--", 0) == 0 && name != "--help") {
      if (i + 1 >= argc) {
        error = "option " + name + " needs a value";
        return false;
      }
      value = argv[++i];
    }
    if (name == "--help") {
      error = "";
      return false;
    } else if (name == "--video") {
      if (value != "window" && value != "headless" && value != "terminal") {
        error = "--video must be window, headless or terminal, not '" + value + "'";
        return false;
      }
      options.video = value;
    } else if (name.size() == 5 + 1 && name.rfind("--com", 0) == 0 && name[5] >= '1' && name[5] <= '4') {
      options.com[name[5] - '1'] = value;
    } else if (name == "--phonebook") {
      options.phonebook = value;
    } else if (name == "--lpt1") {
      options.lpt1 = value;
    } else if (name == "--keys") {
      options.keys = value;
    } else if (name == "--snapshot") {
      options.snapshot = value;
    } else if (name == "--screen-dump") {
      options.screenDump = value;
    } else if (name == "--trace") {
      options.trace = value;
    } else if (name == "--clock") {
      if (value != "real" && value != "virtual") {
        error = "--clock must be real or virtual, not '" + value + "'";
        return false;
      }
      options.clock = value;
    } else if (name == "--look") {
      if (!ParseLook(value, options.monitor, options.drawnPicture, error)) return false;
    } else if (name == "--scale") {
      char* end = nullptr;
      const long scale = std::strtol(value.c_str(), &end, 10);
      if (value.empty() || *end != '\0' || scale < 1 || scale > MaxScale) {
        error = "--scale must be a whole number from 1 to " + std::to_string(MaxScale) + ", not '" + value + "'";
        return false;
      }
      options.scale = static_cast<int>(scale);
    } else if (name == "--key-strip") {
      if (value != "on" && value != "off") {
        error = "--key-strip must be on or off, not '" + value + "'";
        return false;
      }
      options.keyStrip = value == "on";
    } else {
      error = "unknown option '" + name + "'";
      return false;
    }
    if (value.empty() && name != "--lpt1") {
      error = "option " + name + " needs a value";
      return false;
    }
  }
  return true;
}
