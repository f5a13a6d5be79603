// The window front-end: the scan-out in an SDL2 window kept at 4:3, the
// keyboard translated to BIOS codes, the bell as a short tone.
#pragma once
#include <cstdint>
#include <string>

bool WindowOpen(std::string& error);
void WindowClose();
void WindowSetTitle(const std::string& title);
