// The capture state that the receive path consults: which capture runs, and
// how a received byte reaches the capture-all file.
#pragma once
#include <cstdint>

enum CaptureModeCode : uint8_t {
  CaptureModeNone = 0,
  CaptureModeSeries = 1,  // numbered series active
  CaptureModeAll = 2,     // capture-all active: CaptureFile is open
};

extern uint8_t CaptureMode;

// Writes one received byte, unchanged, to CaptureFile. Starting capture-all
// installs it; the receive path calls it for every byte while CaptureMode is
// CaptureModeAll, before the byte is filed anywhere else.
using CaptureWriteFunction = void (*)(uint8_t byte);
extern CaptureWriteFunction CaptureAllWrite;
