// The window's display server watched. Xlib ends a program whose X server
// went away at once, in whatever it was doing (exit(1) from inside the
// library); instead the loss is told, the library's calls become no-ops,
// and the program ends its own way.
#pragma once
#include <SDL.h>

// Calls gone once when the connection that window is drawn through is lost.
void WatchWindowDisplay(SDL_Window* window, void (*gone)());
