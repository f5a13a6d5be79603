// SPDX-License-Identifier: GPL-3.0-or-later
// The window as a mouse user meets it: korvane in a real SDL window under
// Xvfb on the real clock, clicked, dragged and typed into with xdotool, the
// window read back with xwd and the clipboard with xclip. The service is a
// loopback TCP peer that sends its page once the program is in emulation
// (a page that came during the start-up pages would be cleared with them);
// the tests wait for the page on the screen, for the bytes at the peer and
// for the clipboard, never for a set time.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/run_program.h"
#include "support/wait_until.h"
#include "support/xvfb.h"

namespace {

const std::string PastStartup = "{Enter}{Enter}";
const std::string Envoi = "\x13\x41", Suite = "\x13\x48";
// Row 3 "Tapez 12 puis ENVOI", row 5 "déjà", row 7 "A B C ... T": a letter in every other column.
const std::string Letters = "A B C D E F G H I J K L M N O P Q R S T";
const std::string Page = "\x0C\x1F\x43\x41Tapez 12 puis ENVOI\x1F\x45\x41" "d\x19\x42" "ej\x19\x41" "a\x1F\x47\x41" +
                         Letters;
constexpr int LastColumn = 38, LastRow = 7;  // the page's last character, the T
// The shipped window: a 960 x 720 picture of 25 rows, the strip of 9 keys below it, 60 high.
constexpr double CellHeight = 720.0 / 25, KeyWidth = 960.0 / 9;
constexpr int StripMiddle = 750;
constexpr int CfgSendPacing = 6, CfgCharDelay = 14;  // lines of KORVANE.CFG

class WindowMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xclip", "xwd"})
      if (!ToolInstalled(tool)) GTEST_SKIP() << tool << " is not installed (tools/install-deps installs it)";
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    WriteConfig(dir);
  }
  void TearDown() override {
    Stop();
    if (peer_ >= 0) close(peer_);
  }

  // korvane in the window past the start-up pages, then the page, once shown.
  // columns: the display's, as KORVANE.CFG gives them.
  void Start(std::vector<std::string> options = {}, int columns = 40) {
    columns_ = columns;
    WriteWholeFile(dir.file(".keys"), PastStartup + "{idle}{dump ready.json}");
    unlink(dir.file("ready.json").c_str());
    options.insert(options.begin(), {"--video", "window", "--keys", ".keys", "--trace", "trace.txt", "--com2",
                                     server.Endpoint()});
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      setenv("DISPLAY", x.Display().c_str(), 1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      std::vector<char*> argv = {const_cast<char*>(KORVANE_BINARY)};
      for (std::string& o : options) argv.push_back(o.data());
      argv.push_back(nullptr);
      execv(KORVANE_BINARY, argv.data());
      _exit(127);
    }
    ASSERT_TRUE(WaitFor([&] { return access(dir.file("ready.json").c_str(), F_OK) == 0; })) << "not in emulation";
    window_ = Output("xdotool search --sync --name '^Korvane'");
    ASSERT_FALSE(window_.empty());
    window_ = window_.substr(0, window_.find('\n'));
    if (peer_ >= 0) close(peer_);
    peer_ = server.Accept();
    ASSERT_GE(peer_, 0) << "the program did not connect";
    received_.clear();
    ASSERT_TRUE(WriteAll(peer_, Page));
    ASSERT_TRUE(WaitFor([&] { return Ink(Grab(), LastColumn, LastRow) > 0; })) << "the page is not shown";
  }
  // Asked to end, the program closes its trace.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Every byte the program sent, as its trace has it, once it has ended.
  std::string SentInTrace() {
    Stop();
    return SentBytes(ReadTrace(dir.file("trace.txt")));
  }
  // What the peer has received so far, after up to 50 ms for more.
  const std::string& PeerReceived() {
    pollfd poller{peer_, POLLIN, 0};
    char buffer[256];
    ssize_t n = 0;
    if (poll(&poller, 1, 50) == 1 && (n = read(peer_, buffer, sizeof buffer)) > 0)
      received_.append(buffer, static_cast<size_t>(n));
    return received_;
  }
  // What the peer has received, once it holds at least count bytes (or after 20 s).
  std::string PeerGot(size_t count) {
    WaitFor([&] { return PeerReceived().size() >= count; });
    return received_;
  }

  std::string Output(const std::string& command) {
    const std::string file = dir.file(".out");
    std::system(("DISPLAY=" + x.Display() + " timeout 20 " + command + " > " + ShellQuote(file) + " 2>/dev/null").c_str());
    return ReadWholeFile(file);
  }
  void Xdotool(const std::string& arguments) { Output("xdotool " + arguments); }
  // Keys typed with the window focused, as a person types them.
  void Key(const std::string& keys) { Xdotool("windowfocus --sync " + window_ + " key " + keys); }
  // The middle of a cell of the display.
  std::string CellPoint(int column, int row) const {
    const double width = 960.0 / columns_;
    return std::to_string(static_cast<int>((column + 0.5) * width)) + " " +
           std::to_string(static_cast<int>((row + 0.5) * CellHeight));
  }
  void ClickAt(const std::string& point) { Xdotool("mousemove --sync --window " + window_ + " " + point + " click 1"); }
  void ClickCell(int column, int row) { ClickAt(CellPoint(column, row)); }
  void ClickStripKey(int key) {
    ClickAt(std::to_string(static_cast<int>((key + 0.5) * KeyWidth)) + " " + std::to_string(StripMiddle));
  }
  void Drag(int column, int row, int endColumn, int endRow) {
    Xdotool("mousemove --sync --window " + window_ + " " + CellPoint(column, row));
    Xdotool("mousedown 1");
    Xdotool("mousemove --sync --window " + window_ + " " + CellPoint(endColumn, endRow));
    Xdotool("mouseup 1");
  }
  // Puts text on the clipboard, served by xclip, and types Ctrl+Shift+V once it is there.
  void Paste(const std::string& text) {
    WriteWholeFile(dir.file("paste.txt"), text);
    std::system(("cd " + ShellQuote(dir.path()) + " && DISPLAY=" + x.Display() +
                 " timeout 20 xclip -quiet -selection clipboard -i paste.txt >/dev/null 2>&1 &")
                    .c_str());
    ASSERT_TRUE(WaitFor([&] { return Clipboard() == text; })) << "xclip does not serve the clipboard";
    Key("ctrl+shift+v");
  }
  std::string Clipboard() { return Output("xclip -o -selection clipboard"); }

  // The window's pixels as 0xRRGGBB, read with xwd.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  };
  Picture Grab() {
    const std::string file = dir.file(".xwd");
    Output("xwd -silent -id " + window_ + " -out " + ShellQuote(file));
    const std::string data = ReadWholeFile(file);
    Picture p;
    const auto card = [&](size_t i) {
      const auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(data[i * 4 + k])); };
      return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    };
    if (data.size() < 100) return p;
    const uint32_t headerSize = card(0), bitsPerPixel = card(11), bytesPerLine = card(12), ncolors = card(19);
    const bool lsbFirst = card(7) == 0;
    p.width = static_cast<int>(card(4));
    p.height = static_cast<int>(card(5));
    const size_t start = headerSize + ncolors * 12;
    if (bitsPerPixel != 32 || data.size() < start + static_cast<size_t>(bytesPerLine) * p.height) return {};
    for (int y = 0; y < p.height; ++y)
      for (int x0 = 0; x0 < p.width; ++x0) {
        const size_t o = start + static_cast<size_t>(y) * bytesPerLine + static_cast<size_t>(x0) * 4;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
          const uint32_t byte = static_cast<uint8_t>(data[o + k]);
          v |= lsbFirst ? byte << (8 * k) : byte << (8 * (3 - k));
        }
        p.pixels.push_back(v & 0xFFFFFF);
      }
    return p;
  }
  // The bright pixels of a cell of the display.
  int Ink(const Picture& p, int column, int row) const {
    const double width = 960.0 / columns_;
    int ink = 0;
    for (int y = static_cast<int>(row * CellHeight) + 1; y < static_cast<int>((row + 1) * CellHeight) - 1; ++y)
      for (int x0 = static_cast<int>(column * width) + 1; x0 < static_cast<int>((column + 1) * width) - 1; ++x0)
        if (x0 < p.width && y < p.height) ink += (p.At(x0, y) & 0xFF) > 0x80;
    return ink;
  }

  // The window is grabbed every 50 ms at most.
  static bool WaitFor(const std::function<bool()>& done) { return WaitUntil(done, WaitLimitMs, 50); }

  Xvfb x;
  TempDir dir{false};
  LoopbackServer server;
  pid_t pid_ = -1;
  int peer_ = -1;
  std::string received_;
  std::string window_;
  int columns_ = 40;
};

TEST_F(WindowMouseTest, TheStripIsDrawnBelowThePictureAndAnOptionHidesIt) {
  Start();
  Picture p;
  ASSERT_TRUE(WaitFor([&] { return (p = Grab()).height == 780 && p.At(10, StripMiddle) == 0x5A5A5A; }))
      << p.width << "x" << p.height;
  EXPECT_EQ(p.width, 960);
  for (int key = 0; key < 9; ++key) {
    int ink = 0;  // the label's pixels
    for (int y = 720; y < 780; ++y)
      for (int x0 = static_cast<int>(key * KeyWidth); x0 < static_cast<int>((key + 1) * KeyWidth); ++x0)
        ink += (p.At(x0, y) & 0xFF) > 0xC0;
    EXPECT_GT(ink, 40) << "key " << key;
  }
  Key("F12");  // hidden: the picture alone, centred in the window
  EXPECT_TRUE(WaitFor([&] { return (p = Grab()).height == 780 && p.At(10, StripMiddle) != 0x5A5A5A; }));
  Stop();
  Start({"--key-strip", "off"});
  ASSERT_TRUE(WaitFor([&] { return (p = Grab()).height == 720; })) << p.width << "x" << p.height;
}

TEST_F(WindowMouseTest, SuiteClickedSendsSuiteAndAClickedWordIsSentWithEnvoi) {
  Start();
  ClickStripKey(2);  // SUITE
  EXPECT_EQ(PeerGot(Suite.size()), Suite);
  ClickCell(7, 3);  // the 2 of "12"
  ClickCell(5, 3);  // a blank: nothing
  ClickCell(1, 5);  // "déjà"
  const std::string sent = Suite + "12" + Envoi + "d\x19\x42" "ej\x19\x41" "a" + Envoi;
  EXPECT_EQ(PeerGot(sent.size()), sent);
  EXPECT_EQ(SentInTrace(), sent);
}

// Every cell of a row, in 40 and in 80 columns (where the page is the left
// half): a letter sends itself, the blank beside it nothing.
TEST_F(WindowMouseTest, EachCellOfARowIsTheOneClicked) {
  for (int columns : {40, 80}) {
    SCOPED_TRACE(std::to_string(columns) + " columns");
    WriteConfig(dir, {{CfgColumns, std::to_string(columns)}});
    Start({}, columns);
    std::string sent;
    for (int letter = 0; letter < 20; ++letter) {
      ClickCell(2 * letter + 1, LastRow);
      if (columns == 80) ClickCell(40 + 2 * letter, LastRow);  // beside the page
      ClickCell(2 * letter, LastRow);
      sent += std::string(1, Letters[2 * letter]) + Envoi;
      ASSERT_EQ(PeerGot(sent.size()), sent);
    }
    EXPECT_EQ(SentInTrace(), sent);
  }
}

TEST_F(WindowMouseTest, CopyAndDragPutThePageTextOnTheClipboard) {
  Start();
  Drag(13, 3, 6, 5);  // from the right end of "12 puis" to the row below "déjà"
  std::string text;
  EXPECT_TRUE(WaitFor([&] { return (text = Clipboard()) == "12 puis\n\n\n"; })) << text;
  Key("ctrl+shift+c");
  std::string page = "\n\nTapez 12 puis ENVOI\n\nd\xC3\xA9j\xC3\xA0\n\n" + Letters + "\n";
  for (int row = 8; row <= 24; ++row) page += "\n";
  EXPECT_TRUE(WaitFor([&] { return (text = Clipboard()) == page; })) << text;
  ClickStripKey(2);  // once SUITE is there, neither copy has sent anything
  EXPECT_EQ(PeerGot(Suite.size()), Suite);
  EXPECT_EQ(SentInTrace(), Suite);
}

TEST_F(WindowMouseTest, CtrlShiftVTypesTheClipboardAndEscStopsIt) {
  Start();
  Paste("ab\xC3\xA9\n");
  const std::string typed = "ab\x19\x42\x65" + Envoi;
  EXPECT_EQ(PeerGot(typed.size()), typed);
  EXPECT_EQ(SentInTrace(), typed);
  // "Envoi avec attente", 500 ms a byte: Esc stops the paste, and only that,
  // so that SUITE clicked then goes out next (in a menu it would do nothing).
  WriteConfig(dir, {{CfgSendPacing, "75"}, {CfgCharDelay, "500"}});
  Start();
  Paste(std::string(20, 'x'));
  ASSERT_EQ(PeerGot(1).substr(0, 1), "x");
  Key("Escape");
  ClickStripKey(2);
  const auto suiteLast = [&] {
    const std::string& got = PeerReceived();
    return got.size() >= Suite.size() && got.substr(got.size() - Suite.size()) == Suite;
  };
  ASSERT_TRUE(WaitFor(suiteLast)) << received_;
  const std::string sent = SentInTrace();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.substr(sent.size() - 2), Suite);
  const std::string pasted = sent.substr(0, sent.size() - 2);
  EXPECT_EQ(pasted, std::string(pasted.size(), 'x'));
  EXPECT_LT(pasted.size(), 20u);
}

// Ctrl+Shift+M switches to the Minitel's picture and back at any time. In 80
// columns that picture is the page alone, across the whole frame, and a click
// finds its cells there.
TEST_F(WindowMouseTest, CtrlShiftMSwitchesToTheMinitelPictureAndBack) {
  WriteConfig(dir, {{CfgColumns, "80"}});
  Start({}, 80);
  columns_ = 40;  // cells of the whole frame's width over 40
  EXPECT_EQ(Ink(Grab(), LastColumn, LastRow), 0) << "in the PC's picture the page is the left half";
  Key("ctrl+shift+m");
  ASSERT_TRUE(WaitFor([&] { return Ink(Grab(), LastColumn, LastRow) > 0; })) << "the Minitel picture is not shown";
  ClickCell(2, LastRow);  // the B
  EXPECT_EQ(PeerGot(1 + Envoi.size()), "B" + Envoi);
  Key("ctrl+shift+m");
  EXPECT_TRUE(WaitFor([&] { return Ink(Grab(), LastColumn, LastRow) == 0; })) << "the PC's picture is not back";
  EXPECT_EQ(SentInTrace(), "B" + Envoi);
}

}  // namespace
