// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"
#include "platform/host/lines/phonebook.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Write(const std::string& name, const std::string& content) {
  const std::string path = UniqueTempPath(name);
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TEST(Phonebook, FirstMatchingLineWinsAndAnythingElseReachesDemo) {
  std::string error;
  ASSERT_TRUE(LoadPhonebook(Write("book.txt",
                                  "# services\r\n"
                                  "\n"
                                  "   3615   tcp:127.0.0.1:8023  \r\n"
                                  "3614?\texec:./service.sh --verbose  -x\n"
                                  "36*  file:pages/accueil.vdt\n"
                                  "1?2  loop\n"),
                            error))
      << error;
  const struct {
    const char* number;
    const char* endpoint;
  } cases[] = {
      {"3615", "tcp:127.0.0.1:8023"},         {"36150", "file:pages/accueil.vdt"},
      {"36147", "exec:./service.sh --verbose  -x"}, {"3614", "file:pages/accueil.vdt"},
      {"36", "file:pages/accueil.vdt"},       {"102", "loop"},
      {"12", "demo"},                         {"1002", "demo"},
      {"", "demo"},                           {"0836", "demo"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhonebookLookup(c.number), c.endpoint) << c.number;
}

TEST(Phonebook, PatternsOfManyStarsAreMatchedAtOnce) {
  const std::string stars(40, '*'), long40(40, '1');
  std::string error;
  ASSERT_TRUE(LoadPhonebook(Write("stars.txt", "*1*2*3*\tloop\n" + stars + "0" + stars + "\tnone\n"
                                               "?*?*?*5\tfile:five.vdt\n"),
                            error))
      << error;
  const struct {
    std::string number;
    const char* endpoint;
  } cases[] = {
      {"0102030", "loop"},   {"123", "loop"},          {"321", "demo"},
      {long40 + "0", "none"}, {long40, "demo"},        {"15", "demo"},
      {"115", "demo"},       {"1115", "file:five.vdt"}, {"", "demo"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhonebookLookup(c.number), c.endpoint) << c.number;
}

TEST(Phonebook, ABadLineIsNamedAndLeavesThePhonebookAsItWas) {
  std::string error;
  ASSERT_TRUE(LoadPhonebook(Write("good.txt", "11 loop\n"), error)) << error;
  const struct {
    const char* content;
    const char* message;
  } cases[] = {
      {"11 loop\n3615\n", "book.txt:2: no endpoint after 3615"},
      {"36.15 loop\n", "book.txt:1: \"36.15\" is not a number"},
      {"# x\n3615 minitel\n", "book.txt:2: a virtual modem cannot be dialled"},
      {"3615 hayes\n", "book.txt:1: a virtual modem cannot be dialled"},
      {"3615 gopher:host\n", "book.txt:1: unknown endpoint \"gopher:host\""},
      {"3615 tcp:host:1 scrol\n", "book.txt:1: unknown setting \"scrol\""},
      {"3615 tcp:host:1 ping=10\n", "book.txt:1: the setting \"ping=10\" is for WebSocket services"},
      {"3615 ws://host/ ping=0\n", "book.txt:1: the setting \"ping=0\" needs a number of seconds"},
      {"3615 ws://host/ ping=1x\n", "book.txt:1: the setting \"ping=1x\" needs a number of seconds"},
      {"3615 ws://host/ ping=86401\n", "book.txt:1: the setting \"ping=86401\" needs a number of seconds"},
  };
  for (const auto& c : cases) {
    const std::string path = Write("book.txt", c.content);
    error.clear();
    EXPECT_FALSE(LoadPhonebook(path, error)) << c.content;
    EXPECT_EQ(error.rfind(path.substr(0, path.size() - 8) + c.message, 0), 0u) << error;
    EXPECT_EQ(PhonebookLookup("11"), "loop");
  }
  EXPECT_FALSE(LoadPhonebook("/nonexistent/book.txt", error));
  EXPECT_EQ(error, "/nonexistent/book.txt: cannot be read");
  EXPECT_FALSE(LoadPhonebook(::testing::TempDir(), error)) << "a directory";
  EXPECT_EQ(PhonebookLookup("11"), "loop");
}

// The shipped numbers reach today's services; every other one the
// demonstration.
TEST(Phonebook, TheShippedPhonebookMapsItsFiveNumbers) {
  RegisterConnectionFlag("scroll");
  std::string error;
  ASSERT_TRUE(LoadPhonebook(std::string(KORVANE_SOURCE_DIR) + "/data/KORVANE.PHN", error)) << error;
  const struct {
    const char *number, *endpoint;
  } cases[] = {
      {"3615001", "wss://go.minipavi.fr:8181"},
      {"3615002", "wss://3615co.de/ws"},
      {"3615003", "ws://minitel.3614teaser.fr:8080/ws?subprotocol=TTY"},
      {"3615004", "ws://mntl.joher.com:2018/?echo"},
      {"3615005", "telnet:bbs.retrocampus.com:1651"},
      {"3615", "demo"},
      {"3615006", "demo"},
      {"36150011", "demo"},
  };
  for (const auto& c : cases) EXPECT_EQ(PhonebookLookup(c.number), c.endpoint) << c.number;
  EndpointSettings teaser, retrocampus;
  PhonebookLookup("3615003", &teaser);
  PhonebookLookup("3615005", &retrocampus);
  EXPECT_EQ(teaser.pingSeconds, 10u);
  EXPECT_EQ(retrocampus.flags, std::vector<std::string>{"scroll"});
}

// Settings follow the endpoint in the phonebook, after commas on the command
// line; an exec: command keeps its blanks and commas.
TEST(EndpointSettings, FollowTheEndpointInThePhonebookAndOnTheCommandLine) {
  RegisterConnectionFlag("scroll");
  std::string error;
  ASSERT_TRUE(LoadPhonebook(Write("settings.txt",
                                  "1 file:page.vdt   scroll\n"
                                  "2 ws://h/ws?subprotocol=TTY ping=10 scroll scroll\r\n"
                                  "3 exec:printf 'a,b' scroll\n"
                                  "4 tcp:h:1\n"),
                            error))
      << error;
  const struct {
    const char* number;
    const char* endpoint;
    std::vector<std::string> flags;
    unsigned ping;
  } entries[] = {
      {"1", "file:page.vdt", {"scroll"}, 0},
      {"2", "ws://h/ws?subprotocol=TTY", {"scroll"}, 10},
      {"3", "exec:printf 'a,b' scroll", {}, 0},
      {"4", "tcp:h:1", {}, 0},
  };
  for (const auto& e : entries) {
    EndpointSettings settings;
    EXPECT_EQ(PhonebookLookup(e.number, &settings), e.endpoint);
    EXPECT_EQ(settings.flags, e.flags) << e.number;
    EXPECT_EQ(settings.pingSeconds, e.ping) << e.number;
  }

  const struct {
    const char* option;
    const char* endpoint;
    std::vector<std::string> flags;
    unsigned ping;
    const char* error;
  } options[] = {
      {"telnet:h:1651,scroll", "telnet:h:1651", {"scroll"}, 0, ""},
      {"ws://h/?subprotocol=TTY,ping=10,scroll", "ws://h/?subprotocol=TTY", {"scroll"}, 10, ""},
      {"file:page.vdt", "file:page.vdt", {}, 0, ""},
      {"exec:printf 'a,scroll'", "exec:printf 'a,scroll'", {}, 0, ""},
      {"tcp:h:1,rouleau", "tcp:h:1", {}, 0, "unknown setting \"rouleau\" (ping=SECONDS, parity=soft, scroll)"},
      {"serial:/dev/ttyS0,parity=soft", "serial:/dev/ttyS0", {}, 0, ""},
      {"tcp:h:1,parity=soft", "tcp:h:1", {}, 0, "the setting \"parity=soft\" is for serial devices"},
      {"serial:/dev/ttyS0,parity=even", "serial:/dev/ttyS0", {}, 0, "the setting \"parity=even\" takes one value"},
      {"tcp:h:1,", "tcp:h:1", {}, 0, "unknown setting \"\""},
      {"file:x,ping=5", "file:x", {}, 0, "the setting \"ping=5\" is for WebSocket services (ws://, wss://)"},
  };
  for (const auto& o : options) {
    SCOPED_TRACE(o.option);
    std::string endpoint;
    EndpointSettings settings;
    error.clear();
    EXPECT_EQ(ParseEndpointOption(o.option, endpoint, settings, error), *o.error == '\0');
    EXPECT_EQ(endpoint, o.endpoint);
    EXPECT_EQ(error.rfind(o.error, 0), 0u) << error;
    if (*o.error != '\0') continue;
    EXPECT_EQ(settings.flags, o.flags);
    EXPECT_EQ(settings.pingSeconds, o.ping);
    EXPECT_EQ(settings.softParity, std::string(o.option).find("parity=soft") != std::string::npos);
  }
}

// Settings may stand before an endpoint too, and must before a command,
// which runs to the end: in the phonebook and on the command line alike.
TEST(EndpointSettings, StandBeforeACommand) {
  RegisterConnectionFlag("scroll");
  std::string error;
  ASSERT_TRUE(LoadPhonebook(Write("before.txt",
                                  "1 scroll exec:./bbs.sh a,b # c\n"
                                  "2 scroll  shell:\n"
                                  "3 shell:vim scroll\n"
                                  "4 scroll ping=10 ws://h/ws scroll # Nom\n"
                                  "5 scroll scroll ssh:h\n"),
                            error))
      << error;
  const struct {
    const char *number, *endpoint;
    std::vector<std::string> flags;
    unsigned ping;
  } entries[] = {
      {"1", "exec:./bbs.sh a,b # c", {"scroll"}, 0},
      {"2", "shell:", {"scroll"}, 0},
      {"3", "shell:vim scroll", {}, 0},
      {"4", "ws://h/ws", {"scroll"}, 10},
      {"5", "ssh:h", {"scroll"}, 0},
  };
  for (const auto& e : entries) {
    SCOPED_TRACE(e.number);
    EndpointSettings settings;
    EXPECT_EQ(PhonebookLookup(e.number, &settings), e.endpoint);
    EXPECT_EQ(settings.flags, e.flags);
    EXPECT_EQ(settings.pingSeconds, e.ping);
  }
  const std::string alone = Write("alone.txt", "7 scroll\n");
  EXPECT_FALSE(LoadPhonebook(alone, error));
  EXPECT_EQ(error, alone + ":1: no endpoint after 7");
  const std::string wrong = Write("wrong.txt", "8 ping=5 shell:\n");
  EXPECT_FALSE(LoadPhonebook(wrong, error));
  EXPECT_EQ(error, wrong + ":1: the setting \"ping=5\" is for WebSocket services (ws://, wss://)");

  const struct {
    const char *option, *endpoint;
    std::vector<std::string> flags;
    unsigned ping;
    const char* error;
  } options[] = {
      {"scroll,shell:vim", "shell:vim", {"scroll"}, 0, ""},
      {"scroll,shell:", "shell:", {"scroll"}, 0, ""},
      {"scroll,exec:printf 'a,scroll'", "exec:printf 'a,scroll'", {"scroll"}, 0, ""},
      {"shell:vim,scroll", "shell:vim,scroll", {}, 0, ""},
      {"scroll,scroll,ssh:h,scroll", "ssh:h", {"scroll"}, 0, ""},
      {"ping=10,ws://h/,scroll", "ws://h/", {"scroll"}, 10, ""},
      {"scroll", "scroll", {}, 0, ""},  // no endpoint: it is named as unknown when opened
      {"ping=10,shell:", "shell:", {}, 0, "the setting \"ping=10\" is for WebSocket services"},
      {"parity=even,serial:/dev/ttyS0", "serial:/dev/ttyS0", {}, 0, "the setting \"parity=even\" takes one value"},
  };
  for (const auto& o : options) {
    SCOPED_TRACE(o.option);
    std::string endpoint;
    EndpointSettings settings;
    error.clear();
    EXPECT_EQ(ParseEndpointOption(o.option, endpoint, settings, error), *o.error == '\0');
    EXPECT_EQ(endpoint, o.endpoint);
    EXPECT_EQ(error.rfind(o.error, 0), 0u) << error;
    if (*o.error != '\0') continue;
    EXPECT_EQ(settings.flags, o.flags);
    EXPECT_EQ(settings.pingSeconds, o.ping);
  }
}

// A '#' after a blank names the service, for a menu; the menu offers the
// plain numbers only, in the file's order.
TEST(Phonebook, NamesAndTheServicesAMenuOffers) {
  RegisterConnectionFlag("scroll");
  const std::string path = ::testing::TempDir() + "/named.phn";
  WriteWholeFile(path,
                 "# a comment\n"
                 "3615001 ws://h/p#frag   # Un service en WebSocket  \r\n"
                 "3615002 telnet:h:23 scroll # Deux # trois\n"
                 "3615003 exec:echo a # b\n"
                 "3615004 loop\n"
                 "36*     loop scroll #Motif\n");
  std::string error;
  ASSERT_TRUE(LoadPhonebook(path, error)) << error;
  EndpointSettings settings;
  EXPECT_EQ(PhonebookLookup("3615001"), "ws://h/p#frag") << "a '#' inside a word is the word's";
  EXPECT_EQ(PhonebookLookup("3615002", &settings), "telnet:h:23");
  EXPECT_EQ(settings.flags, std::vector<std::string>{"scroll"});
  EXPECT_EQ(PhonebookLookup("3615003"), "exec:echo a # b") << "a command runs to the end of the line";
  const std::vector<PhonebookService> services = PhonebookServices();
  ASSERT_EQ(services.size(), 4u);
  const struct {
    const char *number, *endpoint, *name;
  } expected[] = {{"3615001", "ws://h/p#frag", "Un service en WebSocket"},
                  {"3615002", "telnet:h:23", "Deux # trois"},
                  {"3615003", "exec:echo a # b", ""},
                  {"3615004", "loop", ""}};
  for (size_t i = 0; i < services.size(); ++i) {
    EXPECT_EQ(services[i].number, expected[i].number);
    EXPECT_EQ(services[i].endpoint, expected[i].endpoint);
    EXPECT_EQ(services[i].name, expected[i].name);
  }
}

// The flags reach the endpoint opened, for the program to ask.
TEST(EndpointSettings, TheOpenedEndpointCarriesItsFlags) {
  RegisterConnectionFlag("scroll");
  std::string error;
  EndpointSettings settings;
  settings.flags = {"scroll"};
  auto loop = OpenEndpoint("loop", error, "COM2", settings);
  ASSERT_TRUE(loop) << error;
  EXPECT_EQ(loop->ConnectionFlags(), settings.flags);
  EXPECT_TRUE(OpenEndpoint("none", error)->ConnectionFlags().empty());
}

}  // namespace
