#include "platform/host/lines/paced_bytes.h"

#include <algorithm>

#include "platform/bios/clock.h"

uint64_t CharacterTimeNs(const LineFraming& framing) {
  if (framing.bitsPerSecond == 0) return 0;
  const uint64_t bits = 1u + framing.dataBits + (framing.parity == 'N' ? 0u : 1u) + framing.stopBits;
  return bits * 1000000000ull / framing.bitsPerSecond;
}

void PacedBytes::Push(uint8_t byte, uint64_t readyUs) { PushNs(byte, readyUs * 1000); }

void PacedBytes::Transmit(std::string_view bytes, uint64_t startUs) {
  for (char c : bytes) PushNs(static_cast<uint8_t>(c), startUs * 1000 + characterNs_);
}

uint64_t PacedBytes::HeadDueNs() const {
  const uint64_t ready = bytes_.front().readyNs;
  return delivered_ ? std::max(ready, lastDueNs_ + characterNs_) : ready;
}

uint64_t PacedBytes::NextDue() const {
  if (bytes_.empty()) return NoEvent;
  return (HeadDueNs() + 999) / 1000;
}

std::optional<uint8_t> PacedBytes::Pop(uint64_t nowUs) {
  if (bytes_.empty() || NextDue() > nowUs) return std::nullopt;
  lastDueNs_ = HeadDueNs();
  delivered_ = true;
  const uint8_t byte = bytes_.front().byte;
  bytes_.pop_front();
  return byte;
}
