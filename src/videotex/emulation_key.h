// One pass of emulation: wait for a key while decoding, then act on it as a
// Minitel keyboard would.
#pragma once

void HandleEmulationKey();
