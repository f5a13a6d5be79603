// SPDX-License-Identifier: GPL-3.0-or-later
// What is plugged into a serial port: the far end of the line.
//
// The UART calls the endpoint with whole characters at the times the line
// timing gives; the endpoint hands over received bytes when they are due.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct LineFraming {
  uint32_t bitsPerSecond;  // 0 while the divisor is 0
  uint8_t dataBits;        // 5..8
  char parity;             // 'N', 'O', 'E', 'M', 'S'
  uint8_t stopBits;        // 1 or 2
};

struct ModemLines {  // as the UART's modem status register sees them
  bool cts = false, dsr = false, ri = false, dcd = false;
};

class LineEndpoint {
 public:
  virtual ~LineEndpoint() = default;
  // The program changed the line settings or DTR/RTS/OUT2 (modem control).
  virtual void Configure(const LineFraming& framing) { (void)framing; }
  virtual void SetControl(bool dtr, bool rts) { (void)dtr; (void)rts; }
  // A character left the UART at program time nowUs.
  virtual void Send(uint8_t byte, uint64_t nowUs) = 0;
  // The next received byte, if one has arrived by nowUs.
  virtual std::optional<uint8_t> Receive(uint64_t nowUs) = 0;
  // When the next received byte is complete at the UART: at or before nowUs
  // when one is waiting, NoEvent when none is known. The UART takes a byte
  // only once this time has come, and never faster than the line allows.
  virtual uint64_t NextArrival(uint64_t nowUs) = 0;
  virtual ModemLines Status() { return {}; }
  // Host-side work (sockets, processes); called often, never blocks.
  virtual void Pump() {}
  // Nothing is plugged in: the line never carries a character or a signal,
  // so a UART at rest has nothing to ask it.
  virtual bool Empty() const { return false; }
  virtual std::string Describe() const = 0;
  // The far end is a service reached directly (a file, a process, a network
  // connection): no device stands between the port and the service, so
  // nothing there dials, or obeys or answers a modem's commands.
  virtual bool DirectConnection() const { return false; }
  // The far end is a program that wants a terminal (a shell, ssh) on a
  // pseudo-terminal of its own, sized by SetTerminalSize.
  virtual bool TerminalProgram() const { return false; }
  virtual void SetTerminalSize(unsigned columns, unsigned rows) { (void)columns; (void)rows; }

  // Words of the program's own meaning that came with the endpoint (its
  // settings in the phonebook or on the command line), passed on unread:
  // those of the connection under way, none while there is none.
  virtual const std::vector<std::string>& ConnectionFlags() const { return flags_; }
  void SetConnectionFlags(std::vector<std::string> flags) { flags_ = std::move(flags); }

 private:
  std::vector<std::string> flags_;
};
