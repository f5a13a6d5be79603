// The system with its defaults on the TEXTE kind (what was drawn reads back
// as characters), the modem link open on COM2 and a scripted far end on it.
#pragma once
#include <deque>
#include <stdexcept>
#include <string>

#include "comm/fake_line.h"
#include "comm/modem_link.h"
#include "support/system_fixture.h"
#include "videotex/key_translation.h"
#include "videotex/screen_model.h"

class KeyboardTest : public SystemTest {
 protected:
  void SetUp() override {
    StartSystem();
    UartsReset();
    typedAhead.clear();
    SetKeySource({OfferTyped, [] {
                    // A test that runs out of keys fails instead of waiting forever.
                    if (typedAhead.empty()) throw std::runtime_error("the program waits for a key the test did not type");
                    return true;
                  }});
    SerialInit();
    ResetScreenModel();
    BuildKeyTable();
    line = PlugFakeLine(1);
    LinkOpen();
  }
  void TearDown() override {
    SetKeySource({nullptr, nullptr});
    LinkClose();
    SystemTest::TearDown();
  }

  // Keys typed ahead, offered to the BIOS buffer as it has room, so a test
  // may type more than the buffer's 15 keys.
  static void Type(const std::string& characters) {
    for (char c : characters) typedAhead.push_back({static_cast<uint8_t>(c), 0});
  }
  static void TypeExtended(uint8_t scanCode) { typedAhead.push_back({0, scanCode}); }

  // The bytes sent since the last call.
  std::string Sent() {
    RunFor(100'000);  // what is queued has left
    std::string s = line->SentBytes();
    line->sent.clear();
    return s;
  }
  static std::string Extended(uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

  FakeLine* line = nullptr;

 private:
  static inline std::deque<BiosKey> typedAhead;
  static void OfferTyped() {
    while (!typedAhead.empty() && PushKey(typedAhead.front())) typedAhead.pop_front();
  }
};
