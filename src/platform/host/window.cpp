#include "platform/host/window.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bus/exit_routines.h"
#include "platform/bus/interrupts.h"
#include "platform/dos/console.h"
#include "platform/host/lines/line_wait.h"
#include "platform/host/window_keyboard.h"
#include "platform/video/video.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
SDL_AudioDeviceID audio = 0;
uint64_t shownGeneration = 0;
bool forceRedraw = true;
WindowKeyboard keyboard;
std::chrono::steady_clock::time_point lastService;
unsigned pointsSinceService = 0;

using Clock = std::chrono::steady_clock;

void Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: TerminateProgram(0);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      for (BiosKey key : BiosKeysOfEvent(keyboard, event)) PushKey(key);
      break;
    case SDL_WINDOWEVENT: forceRedraw = true; break;
    default: break;
  }
}

void Present() {
  if (!VideoChangedSince(shownGeneration) && !forceRedraw) return;
  forceRedraw = false;
  RgbImage image;
  ScanOut(image);
  if (image.width != textureWidth || image.height != textureHeight) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, image.width,
                                image.height);
    textureWidth = image.width;
    textureHeight = image.height;
  }
  if (!texture) return;
  SDL_UpdateTexture(texture, nullptr, image.pixels.data(), image.width * 4);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// At interrupt points: events and frames at most every 10 ms of real time.
void Service() {
  if (++pointsSinceService < 64) return;
  pointsSinceService = 0;
  Clock::time_point now = Clock::now();
  if (now - lastService < std::chrono::milliseconds(10)) return;
  lastService = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  Present();
}

// Idle: sleep until an event (a key, a resize), a byte on a line, or the
// time given. SDL cannot wait on the lines' descriptors: while a line is
// live the sleep waits on them in short slices and looks for events between.
void Sleep(uint64_t microseconds) {
  constexpr uint64_t LineSliceUs = 5000;
  Present();
  SDL_Event event;
  uint64_t left = std::min<uint64_t>(microseconds, 100000);
  bool woken = false;
  if (!LinesLive()) {
    const int ms = static_cast<int>(left / 1000);
    woken = ms > 0 ? SDL_WaitEventTimeout(&event, ms) : SDL_PollEvent(&event);
  } else {
    while (!(woken = SDL_PollEvent(&event)) && left > 0) {
      const uint64_t slice = std::min(left, LineSliceUs);
      if (SleepWatchingLines(slice) < slice) break;
      left -= slice;
    }
  }
  if (woken) {
    Handle(event);
    while (SDL_PollEvent(&event)) Handle(event);
  }
}

// The sound device is opened at the first bell: a machine without one then
// only stays silent.
void OpenAudio() {
  static bool tried = false;
  if (tried) return;
  tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = 22050;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

void Bell() {
  OpenAudio();
  if (!audio) return;
  constexpr int rate = 22050, samples = rate / 8;
  std::vector<int16_t> tone(samples);
  for (int i = 0; i < samples; ++i) tone[i] = static_cast<int16_t>((i * 880 * 2 / rate) % 2 ? 6000 : -6000);
  SDL_QueueAudio(audio, tone.data(), static_cast<Uint32>(tone.size() * sizeof(int16_t)));
  SDL_PauseAudioDevice(audio, 0);
}

}  // namespace

bool WindowOpen(std::string& error) {
  // Without a display SDL would fall back to drawing nowhere.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
    error = "cannot open a window: no display (DISPLAY is not set)";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  window = SDL_CreateWindow("Korvane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                            SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_Quit();
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer, 640, 480);  // 4:3 whatever the window's shape
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_StartTextInput();
  SetBellHandler(Bell);
  AddServiceRoutine(Service);
  SetHostSleep(Sleep);
  lastService = Clock::now();
  return true;
}

void WindowSetTitle(const std::string& title) {
  if (window) SDL_SetWindowTitle(window, title.c_str());
}

void WindowClose() {
  if (!window) return;
  if (audio) SDL_CloseAudioDevice(audio);
  if (texture) SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  window = nullptr;
  SDL_Quit();
}
