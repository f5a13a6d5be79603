// The command line of the virtual PC: what it is plugged into and how it is
// driven.
#pragma once
#include <string>

struct PlatformOptions {
  std::string video;  // "window" or "headless"; empty: window where a display exists
  std::string com[4] = {"none", "minitel", "none", "none"};
  std::string phonebook;
  std::string lpt1 = "LPT1.PRN";
  std::string keys;
  std::string snapshot;
  std::string screenDump;
  std::string trace;
  std::string clock = "real";
};

// False with a message naming the fault (unknown option, missing or bad value).
bool ParsePlatformOptions(int argc, char** argv, PlatformOptions& options, std::string& error);

extern const char* const PlatformUsage;
