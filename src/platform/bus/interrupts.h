// Interrupt flag, vector table and interrupt points of the virtual PC.
//
// A pending, unmasked IRQ is delivered by calling the installed vector when
// interrupts are enabled, at interrupt points: enabling interrupts, port I/O,
// keyboard polls, tick reads and millisecond waits all call InterruptPoint().
#pragma once
#include <cstdint>

using InterruptHandler = void (*)();

void DisableInterrupts();
void EnableInterrupts();  // also an interrupt point
bool InterruptsEnabled();

InterruptHandler GetVector(uint8_t number);
void SetVector(uint8_t number, InterruptHandler handler);

// The handler found in every hardware vector at start: it acknowledges the
// 8259 with a non-specific end of interrupt, as a resident BIOS handler would.
void DefaultHardwareHandler();

// Routines run at every interrupt point before pending IRQs are delivered:
// devices catch up with time, the host pumps its events.
using ServiceRoutine = void (*)();
void AddServiceRoutine(ServiceRoutine routine);

void InterruptPoint();

// Puts the flag, the vectors and the service routines back to their power-on
// state (tests; program start).
void ResetInterrupts();
