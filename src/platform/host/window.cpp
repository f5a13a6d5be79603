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
#include "platform/dos/code_page.h"
#include "platform/dos/console.h"
#include "platform/host/key_script.h"
#include "platform/video/video.h"

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0, textureHeight = 0;
SDL_AudioDeviceID audio = 0;
uint64_t shownGeneration = 0;
bool forceRedraw = true;
bool textAfterChord = false;  // Alt or Ctrl held: the text event that may follow is not a key
std::chrono::steady_clock::time_point lastService;
unsigned pointsSinceService = 0;

using Clock = std::chrono::steady_clock;

uint8_t ScanOfSdl(SDL_Scancode code) {
  // The PC scan codes of the keys at the same positions on a US keyboard.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    return ScanCodeOf(static_cast<uint8_t>('a' + (code - SDL_SCANCODE_A)));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) return static_cast<uint8_t>(0x02 + (code - SDL_SCANCODE_1));
  if (code == SDL_SCANCODE_0) return 0x0B;
  return 0;
}

bool KeyDown(const SDL_KeyboardEvent& key) {
  SDL_Keymod mods = static_cast<SDL_Keymod>(key.keysym.mod);
  bool ctrl = mods & KMOD_CTRL, alt = mods & (KMOD_LALT);  // AltGr types characters
  uint8_t letterScan = ScanOfSdl(key.keysym.scancode);
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return PushKey({0x0D, 0x1C});
    case SDL_SCANCODE_ESCAPE: return PushKey({0x1B, 0x01});
    case SDL_SCANCODE_BACKSPACE: return PushKey({0x08, 0x0E});
    case SDL_SCANCODE_TAB: return PushKey({0x09, 0x0F});
    case SDL_SCANCODE_UP: return PushKey({0, 0x48});
    case SDL_SCANCODE_DOWN: return PushKey({0, 0x50});
    case SDL_SCANCODE_LEFT: return PushKey({0, 0x4B});
    case SDL_SCANCODE_RIGHT: return PushKey({0, 0x4D});
    case SDL_SCANCODE_HOME: return PushKey({0, 0x47});
    case SDL_SCANCODE_END: return PushKey({0, 0x4F});
    case SDL_SCANCODE_PAGEUP: return PushKey({0, static_cast<uint8_t>(ctrl ? 0x84 : 0x49)});
    case SDL_SCANCODE_PAGEDOWN: return PushKey({0, static_cast<uint8_t>(ctrl ? 0x76 : 0x51)});
    case SDL_SCANCODE_INSERT: return PushKey({0, 0x52});
    case SDL_SCANCODE_DELETE: return PushKey({0, 0x53});
    default: break;
  }
  if (key.keysym.scancode >= SDL_SCANCODE_F1 && key.keysym.scancode <= SDL_SCANCODE_F10) {
    return PushKey({0, static_cast<uint8_t>(0x3B + (key.keysym.scancode - SDL_SCANCODE_F1))});
  }
  if ((alt || ctrl) && key.keysym.scancode >= SDL_SCANCODE_A && key.keysym.scancode <= SDL_SCANCODE_Z) {
    textAfterChord = true;
    if (alt) return PushKey({0, letterScan});
    return PushKey({static_cast<uint8_t>(key.keysym.scancode - SDL_SCANCODE_A + 1), letterScan});
  }
  return false;
}

void TextInput(const char* utf8) {
  if (textAfterChord) {
    textAfterChord = false;
    return;
  }
  std::string cp437 = Utf8ToCp437(utf8);
  for (char c : cp437) {
    uint8_t code = static_cast<uint8_t>(c);
    PushKey({code, ScanCodeOf(code)});
  }
}

void Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: TerminateProgram(0);
    case SDL_KEYDOWN: KeyDown(event.key); break;
    case SDL_KEYUP: textAfterChord = false; break;
    case SDL_TEXTINPUT: TextInput(event.text.text); break;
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

// Idle: sleep until an event (a key, a resize) or the time given.
void Sleep(uint64_t microseconds) {
  Present();
  SDL_Event event;
  int ms = static_cast<int>(std::min<uint64_t>(microseconds / 1000, 100));
  if (ms > 0 ? SDL_WaitEventTimeout(&event, ms) : SDL_PollEvent(&event)) {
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
