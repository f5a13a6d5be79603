#include "capture/capture_state.h"

uint8_t CaptureMode = CaptureModeNone;
CaptureWriteFunction CaptureAllWrite = nullptr;
