// The 8259 programmable interrupt controller at ports 0x20 (commands) and
// 0x21 (mask register). IRQ n is delivered on vector 8 + n.
#pragma once
#include <cstdint>

// Device side: an interrupt request line is raised or lowered (level).
void PicSetRequest(int line, bool raised);

// The highest-priority request that is raised, unmasked and not blocked by
// one in service, or -1. Delivery marks it in service.
int PicNextInterrupt();
void PicAcknowledge(int line);  // sets the in-service bit

uint8_t PicMask();
uint8_t PicInService();
uint8_t PicRequests();

// Power-on state: all lines masked but the timer and keyboard (0xFC), none in
// service; maps the ports.
void PicReset();
