// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-render: Videotex page files through the terminal's own decoder,
// screen model, display driver and video adapter, to PNG, text or JSON; or
// PNG and JPEG pictures made into Videotex pages.
// Files are shared out among one worker process per core they may run on,
// a few at a time as each worker becomes free.
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "display/display_driver.h"
#include "picture/picture_cells.h"
#include "picture/picture_file.h"
#include "picture/picture_stream.h"
#include "display/minitel_picture.h"
#include "platform/bios/clock.h"
#include "platform/bus/interrupts.h"
#include "platform/host/options.h"
#include "platform/video/video.h"
#include "shell/config.h"
#include "videotex/decoder.h"
#include "videotex/drcs_shapes.h"
#include "videotex/protocol.h"
#include "videotex/screen_dump.h"
#include "videotex/screen_model.h"

namespace {

const char* const Usage = "usage: korvane-render [OPTION]... FILE...\n";

// One line an option, as in the manual page.
const char* const Help =
    "Usage: korvane-render [OPTION]... FILE...\n"
    "Draws Videotex page files as the Minitel terminal korvane shows them, through\n"
    "its decoder, screen and display: one PNG, text or JSON output per file.\n"
    "With --picture, makes PNG or JPEG pictures into Videotex pages.\n"
    "\n"
    "Options:\n"
    "  --kind EGA|CGA|TEXTE|AMSTRAD  the display kind (default EGA)\n"
    "  --columns 40|80               the display's columns (default 40)\n"
    "  --fast                        the emulation rapide rather than the complète\n"
    "  --look colour|grey,pc|minitel the monitor (colour, or a Minitel 1's grey levels) and the picture\n"
    "                                (the PC's, or the Minitel's 8 x 10 cells, 320 x 250), joined by commas;\n"
    "                                with --picture, grey makes the page for the grey levels\n"
    "  --drcs                        draw the redefinable characters (DRCS) the page defines;\n"
    "                                with --picture, draw the cells that need detail with them\n"
    "  --terminal minitel1b|minitel1 the terminal: the Minitel 1B (default), which obeys a page's\n"
    "                                scroll-mode commands, or the plain Minitel 1\n"
    "  --format png|txt|json|gif|vdt the output: picture, text, screen model, the page as it arrives,\n"
    "                                or with --picture the page's bytes (the default there)\n"
    "  --speed BITS_PER_SECOND       the line's speed for --format gif (default 1200)\n"
    "  --scale N                     each pixel of the PNG or GIF as N x N (1 to 16, default 1)\n"
    "  --pages                       one output per page (before each 0x0C) rather than per file\n"
    "  --picture                     the files are PNG or JPEG pictures, each made into a page;\n"
    "                                its size and time at 1200 bit/s are printed\n"
    "  --box ROW,COLUMN,ROWS,COLUMNS the picture's place on the page (default 1,1,24,40)\n"
    "  --fit fit|fill|crop           the picture whole in the box, covering it, or at one pixel\n"
    "                                a point, centred (default fit)\n"
    "  --dither none|ordered|diffusion  how the colours between the Minitel's are drawn\n"
    "                                (default diffusion)\n"
    "  -o OUT                        the output file; with several outputs, a folder\n"
    "  --help                        show this help and exit\n"
    "  --version                     show the version and exit\n"
    "\n"
    "Without -o the outputs go to the current folder, named after their inputs:\n"
    "E.3615 gives E.3615.png (E.3615.001.png ... with --pages), photo.jpg photo.jpg.vdt.\n"
    "\n"
    "Exit codes:\n"
    "  0  every file was drawn\n"
    "  1  a file could not be read, was empty or no picture, or an output could not be written\n"
    "  2  bad command line, or two files of the same name (their outputs would collide)\n"
    "\n"
    "Manual: man korvane-render.\n";

// The animation: the page as it arrives at the line's speed, a character
// being 10 bits (start, 7 data bits, parity, stop), one frame per 40 ms, and
// the finished page kept 3 s, flashing, before the loop starts again.
constexpr uint64_t LineBitsPerCharacter = 10;
constexpr uint64_t FrameUs = 40000;
constexpr int FrameCentiseconds = 4;
constexpr int HoldFrames = 75;
constexpr long MaxSpeed = 1000000;
// Files a worker takes at a time: enough that the workers seldom meet at
// the shared count, few enough that they finish together.
constexpr size_t FilesPerTurn = 4;
// What the heap keeps rather than gives back: the most glibc allows, far
// above a page's outputs (its JSON is about 160 KB).
constexpr int KeptBytes = 32 << 20;

struct RenderOptions {
  uint8_t kind = DisplayEga;
  uint8_t columns = 40;
  bool fast = false;
  Monitor look = Monitor::Colour;
  bool minitel = false;  // the Minitel's picture
  bool drcs = false;
  TerminalKind terminal = TerminalMinitel1B;
  long speed = 1200;  // bits per second, for the animation
  int scale = 1;      // each pixel as scale x scale
  std::string format;  // png, or vdt with --picture
  bool pages = false;
  bool picture = false;
  PictureOptions pictureOptions;
  std::string out;
  std::vector<std::string> files;
  std::string info;  // --help or --version: print it, draw nothing
};

bool ParseOptions(int argc, char** argv, RenderOptions& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "--version") {
      o.info = a;
      return true;
    } else if (a == "--kind") {
      if (!value(v)) return false;
      const char* names[] = {"CGA", "EGA", "TEXTE", "AMSTRAD"};
      o.kind = 0;
      for (uint8_t k = 0; k < 4; ++k)
        if (v == names[k]) o.kind = static_cast<uint8_t>(k + 1);
      if (!o.kind) {
        error = "--kind must be EGA, CGA, TEXTE or AMSTRAD, not '" + v + "'";
        return false;
      }
    } else if (a == "--columns") {
      if (!value(v)) return false;
      if (v != "40" && v != "80") {
        error = "--columns must be 40 or 80, not '" + v + "'";
        return false;
      }
      o.columns = static_cast<uint8_t>(std::stoi(v));
    } else if (a == "--look") {
      if (!value(v)) return false;
      if (!ParseLook(v, o.look, o.minitel, error)) return false;
    } else if (a == "--drcs") {
      o.drcs = true;
    } else if (a == "--terminal") {
      if (!value(v)) return false;
      if (!ParseTerminalKind(v, o.terminal, error)) return false;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--pages") {
      o.pages = true;
    } else if (a == "--format") {
      if (!value(v)) return false;
      if (v != "png" && v != "txt" && v != "json" && v != "gif" && v != "vdt") {
        error = "--format must be png, txt, json, gif or vdt, not '" + v + "'";
        return false;
      }
      o.format = v;
    } else if (a == "--picture") {
      o.picture = true;
    } else if (a == "--box") {
      if (!value(v)) return false;
      PictureBox& b = o.pictureOptions.box;
      char tail = 0;
      if (std::sscanf(v.c_str(), "%d,%d,%d,%d%c", &b.row, &b.column, &b.rows, &b.columns, &tail) != 4 ||
          !BoxOnPage(b)) {
        error = "--box must be ROW,COLUMN,ROWS,COLUMNS within rows 1 to 24 and columns 1 to 40, not '" + v + "'";
        return false;
      }
    } else if (a == "--fit") {
      if (!value(v)) return false;
      if (v != "fit" && v != "fill" && v != "crop") {
        error = "--fit must be fit, fill or crop, not '" + v + "'";
        return false;
      }
      o.pictureOptions.fit = v == "fit" ? PictureFit::Fit : v == "fill" ? PictureFit::Fill : PictureFit::Crop;
    } else if (a == "--dither") {
      if (!value(v)) return false;
      if (v != "none" && v != "ordered" && v != "diffusion") {
        error = "--dither must be none, ordered or diffusion, not '" + v + "'";
        return false;
      }
      o.pictureOptions.dither = v == "none"      ? PictureDither::None
                                : v == "ordered" ? PictureDither::Ordered
                                                 : PictureDither::Diffusion;
    } else if (a == "--speed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.speed = std::strtol(v.c_str(), &end, 10);
      if (v.empty() || *end != '\0' || o.speed < 1 || o.speed > MaxSpeed) {
        error = "--speed must be a number of bits per second from 1 to " + std::to_string(MaxSpeed) + ", not '" + v + "'";
        return false;
      }
    } else if (a == "--scale") {
      if (!value(v) || !ParseScale(v, o.scale, error)) return false;
    } else if (a == "-o") {
      if (!value(o.out)) return false;
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option '" + a + "'";
      return false;
    } else {
      o.files.push_back(a);
    }
  }
  if (o.files.empty()) {
    error = o.picture ? "no picture given" : "no page file given";
    return false;
  }
  if (o.format.empty()) o.format = o.picture ? "vdt" : "png";
  if (o.format == "vdt" && !o.picture) {
    error = "--format vdt makes pages of pictures: it needs --picture";
    return false;
  }
  o.pictureOptions.grey = o.look == Monitor::Grey;
  o.pictureOptions.drcs = o.drcs;
  return true;
}

// The bytes as the terminal's line gives them at the Minitel's 7 data bits:
// captures that kept the parity bit in bit 7 read as they did live.
bool ReadFile(const std::string& path, std::string& bytes) {
  const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  bytes.clear();
  char block[16384];
  ssize_t n;
  // A folder opens, then fails to read.
  while ((n = ::read(in, block, sizeof block)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) bytes.append(block, size_t(n));
  ::close(in);
  for (char& b : bytes) b = static_cast<char>(b & 0x7F);
  return n == 0;
}

// The pages of a file as consultation delimits them: a separator is always
// supplied first, and every later 0x0C starts the next page.
std::vector<std::string> SplitPages(const std::string& bytes) {
  std::vector<std::string> pages;
  size_t i = 0;
  while (i < bytes.size()) {
    std::string page = "\x0C";
    page += bytes[i++];
    while (i < bytes.size() && bytes[i] != '\x0C') page += bytes[i++];
    if (i < bytes.size()) ++i;  // the separator is consumed
    pages.push_back(page);
  }
  return pages;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

void MoveClockTo(uint64_t us) {
  const uint64_t now = ProgramTimeUs();
  if (us > now) AdvanceVirtualTime(us - now);
}

// The page still, as the PNG shows it: no cursor, flashing characters shown
// (also those that "Emulation rapide" drew in the hidden phase).
void ShowSteadyPage() {
  EraseCursor();
  Screen.FlashPhase = false;
  for (uint8_t row = 0; row < ScreenRows; ++row)
    for (uint8_t column = 0; column < ScreenColumns; ++column)
      if (Screen.cells[row][column].flash) DrawCell(column, row);
}

// Each pixel of image as scale x scale pixels.
template <typename Image>
void Enlarge(Image& image, int scale) {
  if (scale == 1) return;
  static decltype(image.pixels) enlarged;  // kept from page to page, as the picture is
  const size_t width = size_t(image.width) * scale;
  enlarged.resize(width * image.height * scale);
  for (int y = 0; y < image.height; ++y) {
    auto* line = &enlarged[size_t(y) * scale * width];
    for (int x = 0; x < image.width; ++x)
      std::fill_n(line + size_t(x) * scale, scale, image.pixels[size_t(y) * image.width + x]);
    for (int copy = 1; copy < scale; ++copy) std::copy_n(line, width, line + copy * width);
  }
  image.width *= scale;
  image.height *= scale;
  std::swap(image.pixels, enlarged);
}

// Each byte is decoded when its last bit has arrived, the cursor and flashing
// run on the clock as in the terminal, and a frame is taken every 40 ms.
bool Animate(const RenderOptions& o, const std::string& page, const std::string& outPath) {
  const uint64_t start = ProgramTimeUs();
  const auto arrival = [&](size_t i) { return (i + 1) * LineBitsPerCharacter * 1000000 / uint64_t(o.speed); };
  RgbImage image;
  ScanOut(image);
  Enlarge(image, o.scale);
  bool ok = StartAnimation(outPath, image.width, image.height);
  size_t next = 0;
  int held = 0;
  for (uint64_t frame = 1; ok && held < HoldFrames; ++frame) {
    const uint64_t time = frame * FrameUs;
    for (; next < page.size() && arrival(next) <= time; ++next) {
      MoveClockTo(start + arrival(next));
      BlinkTick();
      DecodeByte(static_cast<uint8_t>(page[next]));
    }
    MoveClockTo(start + time);
    BlinkTick();
    if (next == page.size() && ++held == HoldFrames) ShowSteadyPage();
    ScanOut(image);
    Enlarge(image, o.scale);
    ok = AddAnimationFrame(image, FrameCentiseconds);
  }
  return FinishAnimation() && ok;
}

bool Render(const RenderOptions& o, const std::string& page, const std::string& outPath) {
  ResetScreenModel();
  // The Minitel's picture and the text are made from the screen model alone:
  // they leave the PC's display unset, which would only be drawn for nothing.
  // The JSON holds what the display shows. The mode is set only where the
  // display is not in it already (the first page): a page leaves nothing
  // that the clear does not put back as a mode set followed by it would.
  const bool picture = o.format == "png" || o.format == "gif";
  if (picture ? !o.minitel : o.format == "json") {
    if (DisplayDriver.kind != o.kind || DisplayDriver.width != o.columns) SetDisplayMode(o.kind, o.columns);
    ClearWindow(1, 1, o.columns, 25, 0);
  }
  if (o.format == "gif") return Animate(o, page, outPath);
  {
    const HeldCellDrawing held;
    for (unsigned char b : page) DecodeByte(b);
  }
  EraseCursor();
  if (o.format == "png") {
    static IndexedImage image;  // kept from page to page: its memory is not asked for again
    ScanOutIndexed(image);
    Enlarge(image, o.scale);
    return WritePng(outPath, image);
  }
  return WriteText(outPath, o.format == "json" ? ScreenDumpJson() : ScreenTextExport());
}

// The picture made into a page, its size and time printed; false (with a
// message) when it is no picture.
bool PicturePage(const RenderOptions& o, const std::string& file, std::string& bytes) {
  RgbPicture picture;
  std::string error;
  if (!ReadPictureFile(file, o.pictureOptions, picture, error)) {
    std::fprintf(stderr, "korvane-render: %s: %s\n", file.c_str(), error.c_str());
    return false;
  }
  static PictureCells cells;  // large: kept from picture to picture
  static PicturePlan plan;
  if (!ChooseCells(picture, o.pictureOptions, cells, plan)) {
    std::fprintf(stderr, "korvane-render: %s: a picture without pixels\n", file.c_str());
    return false;
  }
  bytes = "\x0C" + EncodePicture(plan);
  std::printf("%s: %zu bytes, %.1f s at 1200 bit/s, %zu redefined characters\n", file.c_str(), bytes.size(),
              LineSeconds(bytes.size(), 1200), plan.shapes.size());
  return true;
}

// Renders one input file; false (with a message) when it could not be.
bool RenderFile(const RenderOptions& o, const std::string& file) {
  std::string bytes;
  if (o.picture) {
    if (!PicturePage(o, file, bytes)) return false;
  } else if (!ReadFile(file, bytes)) {
    std::fprintf(stderr, "korvane-render: %s: cannot be read\n", file.c_str());
    return false;
  }
  if (bytes.empty()) {
    std::fprintf(stderr, "korvane-render: %s: empty file\n", file.c_str());
    return false;
  }
  std::vector<std::string> pages = o.pages ? SplitPages(bytes) : std::vector<std::string>{bytes};
  // -o names the output when there is only one, otherwise the folder of them.
  bool outIsFile = !o.out.empty() && o.files.size() == 1 && pages.size() == 1;
  static bool folderMade = false;  // once a batch: not a look at it for every file
  if (!outIsFile && !o.out.empty() && !folderMade) {
    std::error_code ignored;  // a folder that cannot be made shows as a write failure below
    std::filesystem::create_directories(o.out, ignored);
    folderMade = true;
  }
  bool ok = true;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::string path = BaseName(file);
    if (o.pages) {
      std::string number = std::to_string(p + 1);
      path += "." + std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number;
    }
    path += "." + o.format;
    if (outIsFile) path = o.out;
    else if (!o.out.empty()) path = o.out + "/" + path;
    if (o.format == "vdt" ? !WriteText(path, pages[p]) : !Render(o, pages[p], path)) {
      std::fprintf(stderr, "korvane-render: %s: cannot write %s\n", file.c_str(), path.c_str());
      ok = false;
    }
  }
  return ok;
}

// Outputs are named after their inputs' file names: two inputs of the same
// name (a/p.vdt, b/p.vdt) would write the same outputs, the second over the
// first. Such a batch is refused before anything is written; false names
// both inputs.
bool InputNamesApart(const std::vector<std::string>& files, std::string& error) {
  std::map<std::string, const std::string*> named;
  for (const std::string& file : files) {
    const auto [seen, added] = named.emplace(BaseName(file), &file);
    if (added) continue;
    error = *seen->second + " and " + file + " have the same name " + seen->first +
            ": their outputs would be written over each other (render them apart, or rename one)";
    return false;
  }
  return true;
}

// The processors this process may run on (taskset, cgroups), at least one.
size_t Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return std::max(1, CPU_COUNT(&set));
}

}  // namespace

int main(int argc, char** argv) {
  RenderOptions o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "korvane-render: %s\n%sTry 'korvane-render --help' for the options.\n", error.c_str(),
                 Usage);
    return 2;
  }
  if (!o.info.empty()) {
    std::fputs(o.info == "--help" ? Help : "korvane-render " KORVANE_VERSION "\n", stdout);
    return 0;
  }
  if (!InputNamesApart(o.files, error)) {
    std::fprintf(stderr, "korvane-render: %s\n", error.c_str());
    return 2;
  }
  // A page's output is made and dropped a page at a time: past the default
  // thresholds the heap's memory would be given back and faulted in again for
  // every page.
  mallopt(M_MMAP_THRESHOLD, KeptBytes);
  mallopt(M_TRIM_THRESHOLD, 2 * KeptBytes);
  ClockStart(ClockKind::Virtual);
  ResetInterrupts();
  VideoReset();
  SetMonitor(o.look);
  InstallMinitelPicture();
  MinitelPageShown = true;  // nothing but the page is ever drawn here
  ChooseDrawnPicture(o.minitel);
  SetDefaults();
  Config.completeEmulation = !o.fast;
  DrcsShapesOn = o.drcs;
  Terminal = o.terminal;
  Config.columns = o.columns;

  const size_t workers = std::min<size_t>(o.files.size(), Processors());
  if (workers <= 1) {
    bool ok = true;
    for (const std::string& f : o.files) ok = RenderFile(o, f) && ok;
    return ok ? 0 : 1;
  }
  // The next file to hand out, shared by the workers.
  void* shared = mmap(nullptr, sizeof(size_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) {
    std::fprintf(stderr, "korvane-render: cannot share the files out\n");
    return 1;
  }
  size_t* next = static_cast<size_t*>(shared);
  *next = 0;
  std::fflush(nullptr);
  std::vector<pid_t> children;
  for (size_t w = 0; w < workers; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      for (;;) {
        const size_t first = __atomic_fetch_add(next, FilesPerTurn, __ATOMIC_RELAXED);
        if (first >= o.files.size()) break;
        for (size_t i = first; i < std::min(first + FilesPerTurn, o.files.size()); ++i)
          ok = RenderFile(o, o.files[i]) && ok;
      }
      std::fflush(nullptr);
      _exit(ok ? 0 : 1);
    }
    if (pid > 0) children.push_back(pid);
  }
  // A worker that could not be started leaves its files to the others.
  bool ok = !children.empty();
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return ok ? 0 : 1;
}
