// SPDX-License-Identifier: GPL-3.0-or-later
// The text service before a scripted endpoint: the Minitel set up as the
// call begins and set back as it ends, the 80 columns asked for and awaited,
// its answers swallowed, the program's bytes and the Minitel's keys turned.
#include <gtest/gtest.h>

#include <deque>

#include "platform/bios/clock.h"
#include "platform/host/lines/endpoints.h"
#include "textservice/text_flags.h"
#include "textservice/text_service.h"

namespace {

const std::string SetUpBytes = "\x1B\x3B\x60\x58\x51" "\x1B\x3B\x69\x59\x41" "\x1B\x3A\x69\x45" "\x1B\x3A\x69\x43";
const std::string SetBack = "\x1B\x3B\x6A\x59\x41" "\x1B\x3B\x61\x58\x51" "\x1B\x3A\x6A\x45" "\x1B\x3A\x6A\x43";
// What a Minitel 1B answers to them.
const std::string SetUpAnswers = "\x1B\x3B\x63\x58\x40" "\x1B\x3B\x73\x59\x41" "\x1B\x3A\x73\x48" "\x1B\x3A\x73\x4A";
const std::string SetBackAnswers = "\x1B\x3B\x73\x59\x40" "\x1B\x3B\x63\x58\x42" "\x1B\x3A\x73\x42" "\x1B\x3A\x73\x40";
const std::string ToEighty = "\x1B\x3A\x31\x7D", EightyAnswer = "\x1B\x5B\x3F\x7A";
const std::string ToVideotex = "\x1B\x5B\x3F\x7B", VideotexAnswer = "\x13\x5E";

// A service that says what it is given to say, while it is up.
class ScriptedService : public LineEndpoint {
 public:
  void Send(uint8_t byte, uint64_t) override { sent += static_cast<char>(byte); }
  std::optional<uint8_t> Receive(uint64_t) override {
    if (says.empty()) return std::nullopt;
    const uint8_t byte = static_cast<uint8_t>(says.front());
    says.erase(0, 1);
    return byte;
  }
  uint64_t NextArrival(uint64_t nowUs) override { return says.empty() ? NoEvent : nowUs; }
  ModemLines Status() override { return {true, true, false, up}; }
  std::string Describe() const override { return "scripted"; }
  bool DirectConnection() const override { return true; }
  bool TerminalProgram() const override { return program; }
  void SetTerminalSize(unsigned c, unsigned r) override { columns = c, rows = r; }

  std::string says, sent;
  bool up = true, program = false;
  unsigned columns = 0, rows = 0;
};

class TextServiceTest : public ::testing::Test {
 protected:
  void Open(bool eighty) {
    auto owned = std::make_unique<ScriptedService>();
    service = owned.get();
    text = std::make_unique<TextServiceEndpoint>(std::move(owned), eighty);
    text->SetControl(true, true);
  }
  // What reaches the Minitel by nowUs, taken as a UART takes it.
  std::string Take(uint64_t nowUs = 0) {
    std::string out;
    while (text->NextArrival(nowUs) <= nowUs) {
      const std::optional<uint8_t> byte = text->Receive(nowUs);
      if (!byte) break;
      out += static_cast<char>(*byte);
    }
    return out;
  }
  void Type(const std::string& bytes, uint64_t nowUs = 0) {
    for (char c : bytes) text->Send(static_cast<uint8_t>(c), nowUs);
  }

  ScriptedService* service = nullptr;
  std::unique_ptr<TextServiceEndpoint> text;
};

TEST_F(TextServiceTest, TheMinitelIsSetUpForTheCallAndSetBackAfter) {
  Open(false);
  service->says = "caf\xC3";
  EXPECT_EQ(Take(), SetUpBytes + "caf") << "the é waits for its second byte";
  service->says = "\xA9 ok\r\n";
  EXPECT_EQ(Take(), "\x19\x42" "e ok\r\n");
  Type(SetUpAnswers + "ls\x13\x41");
  EXPECT_EQ(service->sent, "ls\r") << "the answers are the text service's";
  EXPECT_TRUE(text->Status().dcd);

  // The program ends in the middle of a character: it shows, then the Minitel is set back.
  service->says = "x\xE2\x80";
  service->up = false;
  EXPECT_EQ(Take(), "x\x7F" + SetBack);
  EXPECT_FALSE(text->Status().dcd);
  EXPECT_EQ(text->NextArrival(0), NoEvent);
  Type(SetBackAnswers);
  EXPECT_EQ(service->sent, "ls\r");
}

TEST_F(TextServiceTest, NothingBeforeTheServiceAnswers) {
  Open(false);
  service->up = false;
  EXPECT_EQ(text->NextArrival(0), NoEvent);
  EXPECT_FALSE(text->Status().dcd);
  service->up = true;
  EXPECT_EQ(Take(), SetUpBytes);
}

TEST_F(TextServiceTest, EightyColumnsAreAwaitedBeforeTheProgramsBytesPass) {
  Open(true);
  service->says = "\xC3\xA9t\xC3\xA9";
  EXPECT_EQ(Take(), SetUpBytes + ToEighty);
  EXPECT_GT(text->NextArrival(0), 0u) << "held until the answer, for a while";
  EXPECT_EQ(Take(1000), "");
  Type(SetUpAnswers + EightyAnswer, 2000);
  EXPECT_EQ(service->columns, 80u);
  EXPECT_EQ(service->rows, 24u);
  EXPECT_EQ(Take(2000), "\x1B\x29\x52" "\x0E{\x0Ft\x0E{\x0F") << "the French set as G1, then the text";
  Type("ls\x1BOM\x1BOl", 3000);
  EXPECT_EQ(service->sent, "ls\r\x7F") << "the 80-column keyboard's ENVOI and CORRECTION";

  Type("\x1B)4\r", 4000);  // CONNEXION/FIN in 80 columns
  EXPECT_EQ(Take(4000), ToVideotex + SetBack);
  EXPECT_FALSE(text->Status().dcd);
  Type(VideotexAnswer + SetBackAnswers, 4500);
  EXPECT_EQ(service->sent, "ls\r\x7F");
  EXPECT_EQ(service->columns, 40u) << "back in Videotex";
}

TEST_F(TextServiceTest, AMinitelThatDoesNotSwitchKeeps40Columns) {
  Open(true);
  service->says = "\xC3\xA9";
  EXPECT_EQ(Take(), SetUpBytes + ToEighty);
  const uint64_t giveUp = text->NextArrival(0);
  ASSERT_NE(giveUp, NoEvent);
  EXPECT_EQ(Take(giveUp - 1), "");
  EXPECT_EQ(Take(giveUp), "\x19\x42" "e");
  EXPECT_EQ(service->columns, 40u);
}

// A switch the program asks for itself: its answer is the program's, and
// the text service follows the mode.
TEST_F(TextServiceTest, TheProgramsOwnSwitchIsFollowed) {
  Open(false);
  EXPECT_EQ(Take(), SetUpBytes);
  Type(SetUpAnswers + EightyAnswer);
  EXPECT_EQ(service->sent, EightyAnswer);
  EXPECT_EQ(service->columns, 80u);
  service->says = "\xC3\xA9";
  EXPECT_EQ(Take(), "\x1B\x29\x52" "\x0E{\x0F");
  Type(VideotexAnswer);
  EXPECT_EQ(service->columns, 40u);
  EXPECT_EQ(service->sent, EightyAnswer);
}

TEST_F(TextServiceTest, ConnexionFinEndsTheCall) {
  Open(false);
  EXPECT_EQ(Take(), SetUpBytes);
  Type("a\x13\x49");
  EXPECT_EQ(service->sent, "a");
  EXPECT_EQ(Take(), SetBack);
  EXPECT_FALSE(text->Status().dcd);
}

// Answers not come in time are not waited for: the same bytes later are
// the program's.
TEST_F(TextServiceTest, LateAnswersAreThePrograms) {
  Open(false);
  EXPECT_EQ(Take(), SetUpBytes);
  Type("\x1B\x3A\x73\x48", 60'000'000);
  EXPECT_EQ(service->sent, "\x1B\x3A\x73\x48");
}

std::vector<std::string> Notices;
void KeepNotice(const std::string& message) { Notices.push_back(message); }

TEST(TextServiceWrapperTest, TheSettingsOrAProgramOnAPseudoTerminalMakeATextService) {
  RegisterTextService();
  SetLineNoticeHandler(KeepNotice);
  const auto wrapped = [](std::vector<std::string> flags, bool program, bool direct) {
    class Service : public ScriptedService {
     public:
      bool direct = true;
      bool DirectConnection() const override { return direct; }
    };
    auto service = std::make_unique<Service>();
    service->program = program;
    service->direct = direct;
    service->SetConnectionFlags(flags);
    return dynamic_cast<TextServiceEndpoint*>(WrapTextService(std::move(service)).get()) != nullptr;
  };
  EXPECT_FALSE(wrapped({}, false, true));
  EXPECT_FALSE(wrapped({"scroll"}, false, true));
  EXPECT_TRUE(wrapped({TextFlag}, false, true));
  EXPECT_TRUE(wrapped({EightyColumnsFlag}, false, true));
  EXPECT_TRUE(wrapped({}, true, true));
  EXPECT_TRUE(Notices.empty());
  EXPECT_FALSE(wrapped({TextFlag}, false, false)) << "a modem or a device";
  ASSERT_EQ(Notices.size(), 1u);
  EXPECT_NE(Notices[0].find("for services reached directly"), std::string::npos) << Notices[0];
  SetLineNoticeHandler(nullptr);

  const ProgramTerminal forty = ChooseProgramTerminal({TextFlag});
  EXPECT_EQ(forty.type, "minitel1b");
  EXPECT_EQ(forty.columns, 40u);
  const ProgramTerminal eighty = ChooseProgramTerminal({EightyColumnsFlag});
  EXPECT_EQ(eighty.type, "minitel1b-80");
  EXPECT_EQ(eighty.columns, 80u);
  EXPECT_EQ(eighty.rows, 24u);

  EndpointSettings settings;
  std::string error;
  EXPECT_TRUE(ParseEndpointSettings("tcp:127.0.0.1:1", {"text", "columns=80"}, settings, error)) << error;
  EXPECT_FALSE(ParseEndpointSettings("tcp:127.0.0.1:1", {"columns=132"}, settings, error));
  SetEndpointWrapper(nullptr);
}

}  // namespace
