#include "platform/bus/ports.h"

#include <array>
#include <vector>

#include "platform/bus/interrupts.h"

namespace {

constexpr int NoDevice = -1;

// Each address names a slot; a slot no address uses any more is reused, so
// that remapping (every reset) does not pile up devices.
std::vector<PortDevice> devices;
std::vector<uint32_t> addressesPerDevice;
std::array<int, 0x10000> deviceAt = [] {
  std::array<int, 0x10000> table{};
  table.fill(NoDevice);
  return table;
}();

void Release(uint16_t first, uint16_t last) {
  for (uint32_t address = first; address <= last; ++address) {
    int& slot = deviceAt[address];
    if (slot != NoDevice) --addressesPerDevice[slot];
    slot = NoDevice;
  }
}

void Write(uint16_t address, uint8_t value) {
  const int slot = deviceAt[address];
  if (slot != NoDevice && devices[slot].write) devices[slot].write(address, value);
}

}  // namespace

uint8_t PortIn(uint16_t address) {
  const int slot = deviceAt[address];
  const uint8_t value = slot == NoDevice || !devices[slot].read ? uint8_t{0xFF} : devices[slot].read(address);
  InterruptPoint();  // an interrupt is taken once the instruction is done
  return value;
}

void PortOut(uint16_t address, uint8_t value) {
  Write(address, value);
  InterruptPoint();
}

void PortOutWord(uint16_t address, uint16_t value) {
  Write(address, static_cast<uint8_t>(value));
  Write(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
  InterruptPoint();
}

void MapPorts(uint16_t first, uint16_t last, PortDevice device) {
  if (last < first) return;
  Release(first, last);
  int slot = 0;
  while (slot < static_cast<int>(devices.size()) && addressesPerDevice[slot] != 0) ++slot;
  if (slot == static_cast<int>(devices.size())) {
    devices.emplace_back();
    addressesPerDevice.push_back(0);
  }
  devices[slot] = device;
  addressesPerDevice[slot] = uint32_t{last} - first + 1;
  for (uint32_t address = first; address <= last; ++address) deviceAt[address] = slot;
}

void UnmapPorts(uint16_t first, uint16_t last) {
  if (last >= first) Release(first, last);
}
