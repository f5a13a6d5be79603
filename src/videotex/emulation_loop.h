// The waiting loops: received bytes are decoded only while the program
// waits for a key, in short batches, so a key is noticed quickly.
#pragma once
#include <cstdint>

// Set while a menu is drawn over a 40-column page: bytes stay in the
// receive ring and the cursor does not blink.
extern bool ReceptionPaused;

bool KeyAvailable();
void WaitForKey();
void WaitForKeyAt(int x, int y);
uint8_t ReadKey();  // an extended key gives 0, then its scan code
void PlayBuffer();
