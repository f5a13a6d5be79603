// The I/O port bus of the virtual PC: the program's IN and OUT reach the
// device mapped at that address, or nothing (reads give 0xFF).
#pragma once
#include <cstdint>
#include <functional>

uint8_t PortIn(uint16_t address);
void PortOut(uint16_t address, uint8_t value);

struct PortDevice {
  std::function<uint8_t(uint16_t address)> read;
  std::function<void(uint16_t address, uint8_t value)> write;
};

// Maps addresses first..last (inclusive) to a device, replacing what was there.
void MapPorts(uint16_t first, uint16_t last, PortDevice device);
void UnmapPorts(uint16_t first, uint16_t last);
