// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/lines/hayes_modem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "line_driver.h"
#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/phonebook.h"
#include "platform/host/lines/service_endpoint.h"

namespace {

// The far end of the calls: greets, keeps what it receives, hangs up on 'Q'.
struct FarLog {
  int opened = 0, alive = 0;
  std::string received;
} Far;

class FarEnd : public ServiceEndpoint {
 public:
  FarEnd() { ++Far.opened, ++Far.alive; }
  ~FarEnd() override { --Far.alive; }
  std::string Describe() const override { return "far"; }

 protected:
  void Start() override { Transmit("REC"); }
  void Received(uint8_t byte) override {
    Far.received.push_back(static_cast<char>(byte));
    if (byte == 'Q') HangUp();
  }
};

// A far end that never comes up.
class Silent : public LineEndpoint {
 public:
  void Send(uint8_t, uint64_t) override {}
  std::optional<uint8_t> Receive(uint64_t) override { return std::nullopt; }
  uint64_t NextArrival(uint64_t) override { return NoEvent; }
  std::string Describe() const override { return "silent"; }
};

constexpr uint64_t Second = 1'000'000;
const std::string Ok = "\r\nOK\r\n", Connect = "\r\nCONNECT 1200\r\n", NoCarrier = "\r\nNO CARRIER\r\n";

class HayesModemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterService("far", [] { return std::make_unique<FarEnd>(); });
    RegisterService("silent", [] { return std::make_unique<Silent>(); });
    const std::string path = UniquePath();
    std::ofstream(path) << "3615 far\n3617 silent\n3618 file:/korvane-no-such-page.vdt\n";
    std::string error;
    ASSERT_TRUE(LoadPhonebook(path, error)) << error;
    std::remove(path.c_str());
    testing::internal::CaptureStderr();
    Far = {};
    modem = OpenEndpoint("hayes", error, "COM2");
    ASSERT_TRUE(modem) << error;
    modem->Configure(Line1200_7E1);
    modem->SetControl(true, true);
    line = std::make_unique<LineDriver>(*modem);
  }
  void TearDown() override { testing::internal::GetCapturedStderr(); }
  static std::string UniquePath() { return "/tmp/korvane-hayes-" + std::to_string(getpid()) + ".txt"; }

  // What the modem answers to bytes typed, once all of it is through.
  std::string Answer(const std::string& typed, uint64_t waitMs = 300) {
    const size_t before = line->received.size();
    line->Send(typed);
    line->WaitMs(waitMs);
    return line->received.substr(before);
  }
  void Call() {
    ASSERT_EQ(Answer("ATE0\r"), "ATE0\r" + Ok);
    ASSERT_EQ(Answer("ATDT3615\r", 5000), Connect + "REC");
    ASSERT_TRUE(modem->Status().dcd);
  }

  std::unique_ptr<LineEndpoint> modem;
  std::unique_ptr<LineDriver> line;
};

// One modem, one command after the other: each row sees what the rows
// before it set.
TEST_F(HayesModemTest, CommandsAnswerWithTheirResultsInWordsOrDigits) {
  const struct {
    const char *typed, *answer;
  } rows[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},  // echoed, then the result
      {"at\r", "at\r\r\nOK\r\n"},
      {"ATE0\r", "ATE0\r\r\nOK\r\n"},
      {"AT\r", "\r\nOK\r\n"},
      {"ATX\r", "\r\nERROR\r\n"},
      {"ATE2\r", "\r\nERROR\r\n"},
      {"ATA\r", "\r\nNO CARRIER\r\n"},  // answering is refused
      {"ATO\r", "\r\nNO CARRIER\r\n"},  // no call to go back to
      {"ATH\r", "\r\nOK\r\n"},
      {"ATD\r", "\r\nERROR\r\n"},  // no number
      {"ATS7=5S7?\r", "\r\n005\r\n\r\nOK\r\n"},
      {"ATS7=256\r", "\r\nERROR\r\n"},
      {"ATS38=1\r", "\r\nERROR\r\n"},
      {"ATS7\r", "\r\nERROR\r\n"},
      {"ATL1M0\r", "\r\nOK\r\n"},
      {"hello\r", ""},  // not a command
      {"xxAT\r", "\r\nOK\r\n"},
      {"ATX\x08\r", "\r\nOK\r\n"},  // the backspace took the X back
      {"ATV0\r", "0\r"},
      {"ATX\r", "4\r"},
      {"ATA\r", "3\r"},
      {"ATV1Q1\r", ""},
      {"ATX\r", ""},
      {"ATQ0\r", "\r\nOK\r\n"},
      {"ATZ\r", "\r\nOK\r\n"},
      {"AT\r", "AT\r\r\nOK\r\n"},  // echo is back
  };
  for (const auto& row : rows) EXPECT_EQ(Answer(row.typed), row.answer) << row.typed;
}

// ATDT: S6 seconds, then 2 x S11 ms per digit; ATDP: each digit's pulses and
// the gap after it; commas S8 seconds each.
TEST_F(HayesModemTest, DiallingTakesTheTimeOfTheRegistersThenConnectsAtTheLineSpeed) {
  const struct {
    const char* command;
    uint64_t takesUs;
    const char *connect, *noCarrier;
  } cases[] = {
      {"ATDT3615\r", 2 * Second + 4 * 190'000, "\r\nCONNECT 1200\r\n", "\r\nNO CARRIER\r\n"},
      {"ATDP3615\r", 2 * Second + 15 * HayesPulseUs + 4 * HayesPulseGapUs, "\r\nCONNECT 1200\r\n",
       "\r\nNO CARRIER\r\n"},
      {"ATS6=1S11=50DT3,6-15\r", 1 * Second + 4 * 100'000 + 2 * Second, "\r\nCONNECT 1200\r\n",
       "\r\nNO CARRIER\r\n"},
      {"ATV0DT3615\r", 2 * Second + 4 * 190'000, "5\r", "3\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    Answer("ATZ\r");
    ASSERT_EQ(Answer("ATE0\r"), "ATE0\r" + Ok) << "echo is on again after Z";
    line->Send(c.command);
    const uint64_t dialledUs = line->nowUs;
    const size_t before = line->received.size();
    line->WaitMs(8000);
    EXPECT_EQ(line->received.substr(before), c.connect + std::string("REC"));
    EXPECT_EQ(line->arrivalUs[before], dialledUs + c.takesUs + CharUs1200);
    EXPECT_TRUE(modem->Status().dcd);
    EXPECT_EQ(Answer("Q"), c.noCarrier) << "the far end hangs up";
    EXPECT_FALSE(modem->Status().dcd);
  }
}

TEST_F(HayesModemTest, CallsThatFailSayWhy) {
  ASSERT_EQ(Answer("ATE0S7=3\r"), "ATE0S7=3\r" + Ok);
  EXPECT_EQ(Answer("ATDT3618\r", 5000), "\r\nBUSY\r\n");
  line->Send("ATDT3617\r");
  const uint64_t dialledUs = line->nowUs;
  const size_t before = line->received.size();
  line->WaitMs(10000);
  EXPECT_EQ(line->received.substr(before), "\r\nNO ANSWER\r\n");
  EXPECT_EQ(line->arrivalUs[before], dialledUs + 2 * Second + 4 * 190'000 + 3 * Second + CharUs1200);
  EXPECT_FALSE(modem->Status().dcd);
  // A key while dialling abandons the call.
  EXPECT_EQ(Answer("ATDT3615\r", 500), "");
  EXPECT_EQ(Answer("x", 5000), NoCarrier);
  EXPECT_EQ(Far.opened, 0);
  const std::string printed = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  EXPECT_NE(printed.find("COM2: hayes: 3618: file:/korvane-no-such-page.vdt: "), std::string::npos) << printed;
  EXPECT_NE(printed.find("COM2: hayes: 3617: no answer"), std::string::npos) << printed;
}

// +++ with a second of silence on either side comes back to the modem; any
// other '+' is data.
TEST_F(HayesModemTest, TheEscapeHoldsTheCallUntilAtoOrAth) {
  Call();
  EXPECT_EQ(Answer("a+++b", 1200), "");
  EXPECT_EQ(Answer("++", 1200), "") << "two are data once the guard time is past";
  line->WaitMs(1100);
  EXPECT_EQ(Answer("+++", 500), "");
  EXPECT_EQ(Answer("+c", 1200), "") << "a fourth character breaks the escape";
  EXPECT_EQ(Far.received, "a+++b++" "+++" "+c");

  EXPECT_EQ(Answer("+++", 1200), Ok);
  EXPECT_TRUE(modem->Status().dcd) << "the call is held";
  EXPECT_EQ(Answer("ATO\r"), Connect);
  EXPECT_EQ(Answer("d"), "");
  line->WaitMs(1100);
  EXPECT_EQ(Answer("+++", 1200), Ok);
  EXPECT_EQ(Answer("ATH\r"), Ok);
  EXPECT_FALSE(modem->Status().dcd);
  EXPECT_EQ(Far.alive, 0);
  EXPECT_EQ(Far.received, "a+++b++" "+++" "+c" "d");
  EXPECT_EQ(Answer("ATO\r"), NoCarrier);
}

TEST_F(HayesModemTest, DroppingDtrHangsUp) {
  Call();
  modem->SetControl(false, false);
  EXPECT_FALSE(modem->Status().dcd);
  EXPECT_EQ(Far.alive, 0);
  modem->SetControl(true, true);
  EXPECT_EQ(Answer("ATDT3615\r", 5000), NoCarrier + Connect + "REC") << "a new call";
}

// The number is the dial command's digits and nothing else: whatever typed
// it can only pick a line of the user's phonebook, never name an endpoint.
TEST_F(HayesModemTest, ADialCommandNamesNoEndpoint) {
  ASSERT_EQ(Answer("ATE0\r"), "ATE0\r" + Ok);
  EXPECT_EQ(Answer("ATDshell:\r"), "\r\nERROR\r\n");
  EXPECT_EQ(Answer("ATDexec:sh\r"), "\r\nERROR\r\n");
  EXPECT_EQ(Answer("ATDT36ssh:15\r", 5000), Connect + "REC") << "3615";
  EXPECT_EQ(Far.opened, 1);
}

}  // namespace
