// SPDX-License-Identifier: GPL-3.0-or-later
// Idle sleeps that the lines wake, peers held until the port is open, and
// a peer's hang-up as the UART's modem status register shows it. Real time
// passes in these tests, a few milliseconds at a time.
#include "platform/host/lines/line_wait.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "line_driver.h"
#include "support/loopback_server.h"
#include "platform/bios/clock.h"
#include "platform/bus/interrupts.h"
#include "platform/bus/pic8259.h"
#include "platform/bus/ports.h"
#include "platform/host/lines/endpoints.h"
#include "platform/serial/uart8250.h"

namespace {

std::unique_ptr<LineEndpoint> OpenTcp(const LoopbackServer& listener) {
  std::string error;
  auto tcp = OpenEndpoint(listener.Endpoint(), error);
  EXPECT_TRUE(tcp) << error;
  if (tcp) tcp->Configure(Line1200_7E1);
  return tcp;
}

// Real time passes until the connection is made (its wake-up included).
void AwaitConnection(LineEndpoint& tcp) {
  for (int i = 0; i < 300 && !tcp.Status().dcd; ++i) {
    SleepWatchingLines(10000);
    tcp.Pump();
  }
  ASSERT_TRUE(tcp.Status().dcd);
}

TEST(LineWait, APeerWithSomethingToSayEndsTheSleepAndOnlyThen) {
  EXPECT_FALSE(LinesLive());
  EXPECT_EQ(SleepWatchingLines(20000), 20000u) << "nothing live: a plain sleep";

  LoopbackServer listener;
  auto tcp = OpenTcp(listener);
  ASSERT_TRUE(tcp);
  tcp->SetControl(true, true);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  AwaitConnection(*tcp);
  EXPECT_TRUE(LinesLive());
  EXPECT_EQ(SleepWatchingLines(30000), 30000u) << "a quiet peer lets the sleep run out";

  std::thread later([peer] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(write(peer, "X", 1), 1);
  });
  const uint64_t slept = SleepWatchingLines(5000000);
  later.join();
  EXPECT_LT(slept, 5000000u) << "the byte ended the sleep";
  LineDriver line(*tcp);
  line.WaitMs(10);
  EXPECT_EQ(line.received, "X");
  close(peer);
}

TEST(LineWait, APseudoTerminalNobodyHoldsIsNotWatched) {
  testing::internal::CaptureStderr();
  std::string error;
  auto pty = OpenEndpoint("pty", error);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(pty) << error;
  pty->Pump();
  EXPECT_FALSE(LinesLive()) << "its master reports nothing but a hang-up";
}

TEST(LineWait, WhatAPeerSendsBeforeThePortIsOpenWaitsForDtr) {
  LoopbackServer listener;
  auto tcp = OpenTcp(listener);
  ASSERT_TRUE(tcp);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  ASSERT_EQ(write(peer, "early", 5), 5);
  LineDriver line(*tcp);
  ASSERT_FALSE(line.WaitFor("e", 200));
  EXPECT_EQ(tcp->NextArrival(line.nowUs), NoEvent);
  tcp->SetControl(true, true);
  EXPECT_TRUE(line.WaitFor("early"));
  close(peer);
}

constexpr uint16_t Com2 = 0x2F8;
constexpr uint16_t Lcr = Com2 + 3, Mcr = Com2 + 4, Msr = Com2 + 6;
constexpr uint8_t MsrDcd = 0x80, MsrDeltaDcd = 0x08;

// The modem status register read until its carrier bit is as wanted, real
// time passing; the deltas seen on the way are kept.
bool CarrierBecomes(bool up, uint8_t& deltas) {
  for (int i = 0; i < 300; ++i) {
    const uint8_t msr = PortIn(Msr);  // an interrupt point: the line is pumped
    deltas |= msr & 0x0F;
    if (((msr & MsrDcd) != 0) == up) return true;
    SleepWatchingLines(10000);
  }
  return false;
}

TEST(LineWait, APeerThatClosesDropsTheCarrierInTheModemStatusRegister) {
  ClockStart(ClockKind::Virtual);
  ResetInterrupts();
  PicReset();
  UartsReset();
  LoopbackServer listener;
  auto tcp = OpenTcp(listener);
  ASSERT_TRUE(tcp);
  UartPlug(1, std::move(tcp));
  PortOut(Lcr, 0x80);
  PortOut(Com2, 96);
  PortOut(Com2 + 1, 0);
  PortOut(Lcr, 0x1A);
  PortOut(Mcr, 0x0B);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  uint8_t deltas = 0;
  ASSERT_TRUE(CarrierBecomes(true, deltas));
  PortIn(Msr);  // clears the deltas
  deltas = 0;

  testing::internal::CaptureStderr();
  close(peer);
  const bool dropped = CarrierBecomes(false, deltas);
  const std::string notice = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(deltas & MsrDeltaDcd, MsrDeltaDcd);
  EXPECT_NE(notice.find("COM2: " + listener.Endpoint() + ": closed"), std::string::npos) << notice;
  UartsReset();
}

}  // namespace
