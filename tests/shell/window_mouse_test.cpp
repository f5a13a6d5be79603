// The window as a mouse user meets it: korvane in a real SDL window under
// Xvfb on the real clock, clicked, dragged and typed into with xdotool, the
// window read back with xwd and the clipboard with xclip.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/line_peers.h"
#include "shell/line_trace.h"
#include "support/run_program.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

const std::string PastStartup = "{Enter}{Enter}";
const std::string Envoi = "\x13\x41", Suite = "\x13\x48";
// The shipped window: a 960 x 720 picture of 40 x 25 cells, the strip of 9 keys below it, 60 high.
constexpr double CellWidth = 960.0 / 40, CellHeight = 720.0 / 25, KeyWidth = 960.0 / 9;
constexpr int StripMiddle = 750;
constexpr int CfgSendPacing = 6, CfgCharDelay = 14;  // lines of KORVANE.CFG

bool Tool(const std::string& what) { return std::system(("command -v " + what + " >/dev/null").c_str()) == 0; }

// An X server of its own on a display it chooses, stopped at the end.
class Xvfb {
 public:
  Xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      // -noreset: a server that resets when its last client leaves writes its number again, to a closed pipe.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The number comes in more than one write: the pipe stays open for the rest.
    pipe_ = fds[0];
    std::string number;
    char c = 0;
    while (read(pipe_, &c, 1) == 1 && c != '\n') number += c;
    if (!number.empty()) display_ = ":" + number;
  }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (pipe_ >= 0) close(pipe_);
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int pipe_ = -1;
  std::string display_;
};

class WindowMouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xclip", "xwd"})
      if (!Tool(tool)) GTEST_SKIP() << tool << " is not installed (tools/install-deps installs it)";
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    WriteConfig(dir);
    WriteWholeFile(dir.file("page.vdt"), "\x0C\x1F\x43\x41Tapez 12 puis ENVOI\x1F\x45\x41" "d\x19\x42" "ej\x19\x41" "a");
  }
  void TearDown() override { Stop(); }

  // korvane in the window, past the start-up pages, once the page has arrived.
  void Start(std::vector<std::string> options = {}) {
    WriteWholeFile(dir.file(".keys"), PastStartup + "{idle}{dump ready.json}");
    options.insert(options.begin(), {"--video", "window", "--keys", ".keys", "--trace", "trace.txt", "--com2",
                                     "file:page.vdt"});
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
    ASSERT_TRUE(WaitFor([&] { return access(dir.file("ready.json").c_str(), F_OK) == 0; })) << "no page";
    window_ = Output("xdotool search --sync --name '^Korvane'");
    ASSERT_FALSE(window_.empty());
    window_ = window_.substr(0, window_.find('\n'));
  }
  // Asked to end, the program closes its trace.
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  std::string SentAfterStop() {
    std::this_thread::sleep_for(milliseconds(1500));  // the window's events reach the program
    Stop();
    return SentBytes(ReadTrace(dir.file("trace.txt")));
  }

  std::string Output(const std::string& command) {
    const std::string file = dir.file(".out");
    std::system(("DISPLAY=" + x.Display() + " timeout 20 " + command + " > " + ShellQuote(file) + " 2>/dev/null").c_str());
    return ReadWholeFile(file);
  }
  void Xdotool(const std::string& arguments) { Output("xdotool " + arguments); }
  // Keys typed with the window focused, as a person types them.
  void Key(const std::string& keys) { Xdotool("windowfocus --sync " + window_ + " key " + keys); }
  void ClickAt(int x, int y) {
    Xdotool("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  }
  void ClickCell(int column, int row) {
    ClickAt(static_cast<int>((column + 0.5) * CellWidth), static_cast<int>((row + 0.5) * CellHeight));
  }
  void ClickStripKey(int key) { ClickAt(static_cast<int>((key + 0.5) * KeyWidth), StripMiddle); }
  void Drag(int column, int row, int endColumn, int endRow) {
    const auto at = [](int c, int r) {
      return std::to_string(static_cast<int>((c + 0.5) * CellWidth)) + " " +
             std::to_string(static_cast<int>((r + 0.5) * CellHeight));
    };
    Xdotool("mousemove --sync --window " + window_ + " " + at(column, row));
    Xdotool("mousedown 1");
    Xdotool("mousemove --sync --window " + window_ + " " + at(endColumn, endRow));
    Xdotool("mouseup 1");
  }
  // Puts text on the clipboard (xclip serves it for a while) and types Ctrl+Shift+V.
  void Paste(const std::string& text) {
    WriteWholeFile(dir.file("paste.txt"), text);
    std::system(("cd " + ShellQuote(dir.path()) + " && DISPLAY=" + x.Display() +
                 " timeout 10 xclip -quiet -loops 3 -selection clipboard -i paste.txt >/dev/null 2>&1 &")
                    .c_str());
    std::this_thread::sleep_for(milliseconds(500));
    Key("ctrl+shift+v");
  }
  std::string Clipboard() {
    std::string text;
    WaitFor([&] { return !(text = Output("xclip -o -selection clipboard")).empty(); });
    return text;
  }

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

  template <typename Condition>
  static bool WaitFor(Condition done, int seconds = 20) {
    const auto end = steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (steady_clock::now() > end) return false;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return true;
  }

  Xvfb x;
  TempDir dir{false};
  pid_t pid_ = -1;
  std::string window_;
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
  Stop();
  Start({"--key-strip", "off"});
  ASSERT_TRUE(WaitFor([&] { return (p = Grab()).height == 720; })) << p.width << "x" << p.height;
}

TEST_F(WindowMouseTest, SuiteClickedSendsSuiteAndAClickedWordIsSentWithEnvoi) {
  Start();
  ClickStripKey(2);  // SUITE
  std::this_thread::sleep_for(milliseconds(300));
  ClickCell(7, 3);  // the 2 of "12"
  std::this_thread::sleep_for(milliseconds(300));
  ClickCell(1, 5);  // "déjà"
  std::this_thread::sleep_for(milliseconds(300));
  ClickCell(5, 3);  // a blank: nothing
  EXPECT_EQ(SentAfterStop(), Suite + "12" + Envoi + "d\x19\x42" "ej\x19\x41" "a" + Envoi);
}

TEST_F(WindowMouseTest, CopyAndDragPutThePageTextOnTheClipboard) {
  Start();
  Drag(13, 3, 6, 5);  // from the right end of "12 puis" to the row below "déjà"
  EXPECT_EQ(Clipboard(), "12 puis\n\n\n");
  Key("ctrl+shift+c");
  std::string page = "\n\nTapez 12 puis ENVOI\n\nd\xC3\xA9j\xC3\xA0\n";
  for (int row = 6; row <= 24; ++row) page += "\n";
  std::string text;
  EXPECT_TRUE(WaitFor([&] { return (text = Output("xclip -o -selection clipboard")) == page; })) << text;
  EXPECT_EQ(SentAfterStop(), "");  // neither sends anything
}

TEST_F(WindowMouseTest, CtrlShiftVTypesTheClipboardAndEscStopsIt) {
  Start();
  Paste("ab\xC3\xA9\n");
  EXPECT_EQ(SentAfterStop(), "ab\x19\x42\x65" + Envoi);
  // "Envoi avec attente", 500 ms a byte: Esc stops the paste, and only that.
  Stop();
  WriteConfig(dir, {{CfgSendPacing, "75"}, {CfgCharDelay, "500"}});
  Start();
  Paste(std::string(20, 'x'));
  std::this_thread::sleep_for(milliseconds(1000));
  Key("Escape");
  std::this_thread::sleep_for(milliseconds(300));
  ClickStripKey(2);
  const std::string sent = SentAfterStop();
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.substr(sent.size() - 2), Suite);
  const std::string typed = sent.substr(0, sent.size() - 2);
  EXPECT_EQ(typed, std::string(typed.size(), 'x'));
  EXPECT_LT(typed.size(), 15u);
}

}  // namespace
