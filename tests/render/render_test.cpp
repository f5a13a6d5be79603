// SPDX-License-Identifier: GPL-3.0-or-later
// korvane-render as a user runs it: the corpus in every display kind, bad
// inputs among good ones, pages split at their separators, the text export,
// bad command lines, and the same screen model as the live program shows.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "support/fixture_pages.h"
#include "support/png_pixels.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Runs korvane-render in directory with these arguments.
ProgramRun Render(const std::string& directory, const std::vector<std::string>& arguments) {
  return RunProgram(directory, KORVANE_RENDER, arguments, 240);
}

// Width and height from a PNG's header; 0 by 0 when it is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1A\n") != 0) return {0, 0};
  auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                                 static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]));
  };
  return {be32(16), be32(20)};
}

struct Kind {
  const char* kind;
  const char* columns;
  uint32_t width, height;
  const char* look = "pc";
  const char* terminal = "minitel1";
  // The table's name for it: the Minitel's picture is the same in every kind.
  std::string TableName() const { return std::string(look) == "minitel" ? "MINITEL" : kind; }
  bool Minitel1B() const { return std::string(terminal) == "minitel1b"; }
  std::string TestName() const { return TableName() + columns + (Minitel1B() ? "_1B" : ""); }
};

class CorpusInEveryKind : public ::testing::TestWithParam<Kind> {};

// The drawn pixels of every corpus page, as a hash per page, kind and column
// count: "KIND COLUMNS PAGE HASH" lines, for the plain Minitel 1. The second
// table holds the lines of the pages the Minitel 1B draws otherwise (those
// that turn the scroll mode on); the others it draws the same. A change
// that is meant to change the drawing adopts the table the failing run
// writes beside the tests.
const fs::path PixelTable = fs::path(__FILE__).parent_path() / "corpus_pixels.txt";
const fs::path PixelTable1B = fs::path(__FILE__).parent_path() / "corpus_pixels_1b.txt";

std::string PixelHash(int width, int height, const std::vector<uint32_t>& pixels) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  const auto mix = [&](uint32_t word) {
    for (int i = 0; i < 4; ++i) hash = (hash ^ ((word >> (8 * i)) & 0xFF)) * 1099511628211ull;
  };
  mix(uint32_t(width));
  mix(uint32_t(height));
  for (uint32_t p : pixels) mix(p);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

// A table's hashes of one kind and column count, by page name.
std::map<std::string, std::string> TableHashes(const fs::path& table, const Kind& k) {
  std::map<std::string, std::string> hashes;
  std::istringstream in(ReadWholeFile(table.string()));
  std::string kind, columns, page, hash;
  while (in >> kind >> columns >> page >> hash)
    if (kind == k.TableName() && columns == k.columns) hashes[page] = hash;
  return hashes;
}

TEST_P(CorpusInEveryKind, EveryPageGivesThePicturesPixelsOfTheKindsSize) {
  KORVANE_NEEDS_CORPUS();
  const Kind& k = GetParam();
  std::vector<std::string> pages;
  for (const fs::path& page : CorpusFiles("pages")) pages.push_back(page.string());
  ASSERT_FALSE(pages.empty());
  TempDir dir(false);
  std::vector<std::string> arguments = {"--kind", k.kind,     "--columns",  k.columns, "--look",
                                        k.look,   "--terminal", k.terminal, "-o",      "out"};
  arguments.insert(arguments.end(), pages.begin(), pages.end());
  ProgramRun run = Render(dir.path(), arguments);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::map<std::string, std::string> minitel1 = TableHashes(PixelTable, k);
  const std::map<std::string, std::string> minitel1B = TableHashes(PixelTable1B, k);
  std::string table;
  std::vector<std::string> changed;
  for (const std::string& page : pages) {
    const std::string name = fs::path(page).filename().string();
    const std::string png = dir.file("out/" + name + ".png");
    auto [width, height] = PngSize(ReadWholeFile(png));
    ASSERT_EQ(width, k.width) << png;
    ASSERT_EQ(height, k.height) << png;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(ReadPngPixels(png, w, h, pixels)) << png;
    const std::string hash = PixelHash(w, h, pixels);
    const auto plain = minitel1.find(name);
    const std::string plainHash = plain == minitel1.end() ? "" : plain->second;
    if (!k.Minitel1B() || hash != plainHash) table += k.TableName() + " " + k.columns + " " + name + " " + hash + "\n";
    std::string want = plainHash;
    if (const auto own = minitel1B.find(name); k.Minitel1B() && own != minitel1B.end()) want = own->second;
    if (hash != want) changed.push_back(name);
  }
  if (!changed.empty()) {
    const fs::path& pinned = k.Minitel1B() ? PixelTable1B : PixelTable;
    const std::string written =
        (fs::current_path() / (pinned.stem().string() + "." + k.TableName() + k.columns + ".txt")).string();
    WriteWholeFile(written, table);
    ADD_FAILURE() << changed.size() << " of " << pages.size() << " pages drawn otherwise than " << pinned.filename()
                  << " says, the first " << changed.front() << "; this run's table is in " << written;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CorpusInEveryKind,
    ::testing::Values(Kind{"EGA", "40", 320, 200}, Kind{"EGA", "80", 640, 200}, Kind{"CGA", "40", 320, 200},
                      Kind{"CGA", "80", 640, 200}, Kind{"TEXTE", "40", 320, 400}, Kind{"TEXTE", "80", 640, 400},
                      Kind{"AMSTRAD", "40", 640, 200}, Kind{"AMSTRAD", "80", 640, 200},
                      Kind{"EGA", "40", 320, 250, "minitel"}, Kind{"EGA", "40", 320, 200, "pc", "minitel1b"},
                      Kind{"EGA", "80", 640, 200, "pc", "minitel1b"}, Kind{"CGA", "40", 320, 200, "pc", "minitel1b"},
                      Kind{"CGA", "80", 640, 200, "pc", "minitel1b"}, Kind{"TEXTE", "40", 320, 400, "pc", "minitel1b"},
                      Kind{"TEXTE", "80", 640, 400, "pc", "minitel1b"},
                      Kind{"AMSTRAD", "40", 640, 200, "pc", "minitel1b"},
                      Kind{"AMSTRAD", "80", 640, 200, "pc", "minitel1b"},
                      Kind{"EGA", "40", 320, 250, "minitel", "minitel1b"}),
    [](const auto& info) { return info.param.TestName(); });

// The outputs of a sample of the corpus's pages (every 60th, and three that
// the Minitel 1B draws otherwise) in every format, look and option: "OPTIONS
// FILE HASH" lines of corpus_outputs.txt, the options joined by commas. Text
// and JSON are pinned byte for byte; a PNG as a reader sees it (its size, bit
// depth, colour type, palette and decoded pixels), its compression being free
// to change. A change that is meant to change an output adopts the table the
// failing run writes beside the tests.
const fs::path OutputTable = fs::path(__FILE__).parent_path() / "corpus_outputs.txt";

struct Fnv1a {
  uint64_t hash = 14695981039346656037ull;
  void Add(const void* data, size_t size) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<const uint8_t*>(data)[i]) * 1099511628211ull;
  }
  std::string Text() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
  }
};

// The header's fields after the size (bit depth, colour type, compression,
// filter, interlace), the palette's entries and the RGB pixels libpng reads;
// "unreadable" for a file it cannot read.
std::string PngImageHash(const std::string& path) {
  const std::string png = ReadWholeFile(path);
  Fnv1a hash;
  if (png.size() < 33) return "unreadable";
  hash.Add(png.data() + 16, 13);  // IHDR's data: width, height and the five fields
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = uint32_t(uint8_t(png[at])) << 24 | uint8_t(png[at + 1]) << 16 |
                            uint8_t(png[at + 2]) << 8 | uint8_t(png[at + 3]);
    if (png.compare(at + 4, 4, "PLTE") == 0 && at + 8 + length <= png.size()) hash.Add(png.data() + at + 8, length);
    at += size_t(length) + 12;
  }
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!ReadPngPixels(path, width, height, pixels)) return "unreadable";
  hash.Add(pixels.data(), pixels.size() * sizeof pixels[0]);
  return hash.Text();
}

std::string FileHash(const fs::path& file) {
  if (file.extension() == ".png") return PngImageHash(file.string());
  const std::string bytes = ReadWholeFile(file.string());
  Fnv1a hash;
  hash.Add(bytes.data(), bytes.size());
  return hash.Text();
}

std::vector<std::string> SamplePages() {
  std::vector<std::string> sample;
  const std::vector<fs::path> pages = CorpusFiles("pages");
  for (size_t i = 0; i < pages.size(); i += 60) sample.push_back(pages[i].string());
  for (const char* scrolled : {"cquest_ARBO_GRAPHITEXT_E.COMPUTEL", "cquest_ARBO_GRAPHITEXT_E.EINSTEIN", "cquest_JEUX_E.MENUJEUX."})
    sample.push_back(CorpusFile(std::string("pages/") + scrolled));
  return sample;
}

TEST(Render, SamplePagesGiveTheSameOutputsInEveryFormatLookAndOption) {
  KORVANE_NEEDS_CORPUS();
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--look", "grey"},
      {"--look", "minitel"},
      {"--look", "grey,minitel"},
      {"--columns", "80"},
      {"--kind", "CGA"},
      {"--kind", "CGA", "--columns", "80"},
      {"--kind", "TEXTE"},
      {"--kind", "TEXTE", "--columns", "80", "--look", "grey"},
      {"--kind", "AMSTRAD"},
      {"--kind", "AMSTRAD", "--columns", "80"},
      {"--fast"},
      {"--drcs"},
      {"--drcs", "--look", "minitel"},
      {"--terminal", "minitel1"},
      {"--terminal", "minitel1", "--look", "minitel"},
      {"--scale", "2"},
      {"--scale", "3", "--look", "minitel"},
      {"--pages", "--kind", "CGA"},
      {"--format", "txt"},
      {"--format", "txt", "--fast", "--terminal", "minitel1"},
      {"--format", "json"},
      {"--format", "json", "--fast", "--drcs"},
      {"--format", "json", "--columns", "80", "--terminal", "minitel1"},
      {"--format", "json", "--pages"},
  };
  const std::vector<std::string> pages = SamplePages();
  std::map<std::string, std::string> pinned;  // "OPTIONS FILE" to hash
  {
    std::istringstream in(ReadWholeFile(OutputTable.string()));
    std::string options, file, hash;
    while (in >> options >> file >> hash) pinned[options + " " + file] = hash;
  }
  std::string table;
  std::vector<std::string> changed;
  for (const std::vector<std::string>& options : optionSets) {
    std::string name = "png";
    for (const std::string& o : options) name += "," + o;
    TempDir dir(false);
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {"-o", "out"});
    arguments.insert(arguments.end(), pages.begin(), pages.end());
    ProgramRun run = Render(dir.path(), arguments);
    ASSERT_EQ(run.exitCode, 0) << name << ": " << run.err;
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(dir.file("out"))) written.push_back(entry.path());
    std::sort(written.begin(), written.end());
    size_t found = 0;
    for (const fs::path& file : written) {
      const std::string key = name + " " + file.filename().string();
      const std::string hash = FileHash(file);
      table += key + " " + hash + "\n";
      const auto want = pinned.find(key);
      found += want != pinned.end();
      if (want == pinned.end() || want->second != hash) changed.push_back(key);
    }
    const size_t expected = std::count_if(pinned.begin(), pinned.end(),
                                          [&](const auto& line) { return line.first.rfind(name + " ", 0) == 0; });
    if (found != expected) changed.push_back(name + ": " + std::to_string(expected - found) + " files missing");
  }
  if (!changed.empty()) {
    const std::string written = (fs::current_path() / OutputTable.filename()).string();
    WriteWholeFile(written, table);
    ADD_FAILURE() << changed.size() << " outputs other than " << OutputTable.filename() << " says, the first "
                  << changed.front() << "; this run's table is in " << written;
  }
}

// A batch shared out among workers writes what one process writes alone,
// and files that cannot be read in the middle of it leave every other one
// written, the batch ending with exit code 1.
TEST(Render, WorkersWriteWhatOneProcessWritesAndAFailedFileStopsNoOther) {
  KORVANE_NEEDS_CORPUS();
  std::vector<std::string> pages;
  for (const fs::path& page : CorpusFiles("pages")) pages.push_back(page.string());
  ASSERT_GT(pages.size(), 8u);
  pages.insert(pages.begin() + pages.size() / 2, {"MISSING", "FOLDER"});
  for (const char* format : {"png", "txt"}) {
    SCOPED_TRACE(format);
    TempDir dir(false);
    fs::create_directory(dir.file("FOLDER"));
    // taskset gives the one process the first processor this test may use.
    std::vector<std::string> alone = {"-c", std::to_string(sched_getcpu()), KORVANE_RENDER, "--format", format,
                                      "-o", "alone"};
    alone.insert(alone.end(), pages.begin(), pages.end());
    std::vector<std::string> shared = {"--format", format, "-o", "shared"};
    shared.insert(shared.end(), pages.begin(), pages.end());
    const ProgramRun one = RunProgram(dir.path(), "taskset", alone, 240);
    const ProgramRun many = Render(dir.path(), shared);
    for (const ProgramRun* run : {&one, &many}) {
      EXPECT_EQ(run->exitCode, 1) << run->err;
      EXPECT_NE(run->err.find("MISSING: cannot be read"), std::string::npos) << run->err;
      EXPECT_NE(run->err.find("FOLDER: cannot be read"), std::string::npos) << run->err;
    }
    size_t compared = 0;
    for (const std::string& page : pages) {
      if (page == "MISSING" || page == "FOLDER") continue;
      const std::string name = fs::path(page).filename().string() + "." + format;
      const std::string a = ReadWholeFile(dir.file("alone/" + name)), b = ReadWholeFile(dir.file("shared/" + name));
      ASSERT_FALSE(a.empty()) << name;
      ASSERT_EQ(a, b) << name;
      ++compared;
    }
    EXPECT_EQ(compared, pages.size() - 2);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("shared")), fs::directory_iterator()), long(compared));
  }
}

TEST(Render, AFileThatFailsIsNamedAndTheOthersAreStillRendered) {
  TempDir dir(false);
  WriteWholeFile(dir.file("GOOD1"), "\x0C" "Un");
  WriteWholeFile(dir.file("EMPTY"), "");
  fs::create_directory(dir.file("FOLDER"));
  WriteWholeFile(dir.file("GOOD2"), "\x0C" "Deux");
  ProgramRun run = Render(dir.path(), {"--format", "txt", "-o", "out", "GOOD1", "EMPTY", "MISSING", "FOLDER", "GOOD2"});
  EXPECT_EQ(run.exitCode, 1);
  const struct {
    const char* file;
    const char* message;
  } bad[] = {{"EMPTY", "EMPTY: empty file"}, {"MISSING", "MISSING: cannot be read"}, {"FOLDER", "FOLDER: cannot be read"}};
  for (const auto& b : bad) {
    EXPECT_NE(run.err.find(b.message), std::string::npos) << b.message << " in: " << run.err;
    EXPECT_FALSE(fs::exists(dir.file(std::string("out/") + b.file + ".txt"))) << b.file;
  }
  EXPECT_EQ(ReadWholeFile(dir.file("out/GOOD1.txt")).substr(0, 4), "\nUn\n");
  EXPECT_EQ(ReadWholeFile(dir.file("out/GOOD2.txt")).substr(0, 6), "\nDeux\n");

  ProgramRun alone = Render(dir.path(), {"-o", "empty.png", "EMPTY"});
  EXPECT_EQ(alone.exitCode, 1);
  EXPECT_NE(alone.err.find("EMPTY"), std::string::npos) << alone.err;
}

// The text export: 25 lines, the status row first, without trailing blanks;
// mosaics and the covered cells of enlarged characters are blanks, an
// enlarged character counts at its top left, accents and G2 specials read
// as what they show.
TEST(Render, TextOutputIsThePageAsText) {
  TempDir dir(false);
  const std::string page =
      "\x0C" "Bonjour \x19\x42" "e\x19\x2E" "\x1F\x43\x41\x1B\x4E" "AB\x0E" "\x7F\x7F\x0F" "x  "
      "\x1F\x45\x43\x1B\x4F" "Z\x1F\x58\x41" "fin\x1F\x40\x41" "statut\x0A";
  WriteWholeFile(dir.file("PAGE"), page);
  ProgramRun run = Render(dir.path(), {"--format", "txt", "-o", "page.txt", "PAGE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string expected = "statut\nBonjour é>\n\nA B   x\n  Z\n";
  for (int row = 5; row <= 23; ++row) expected += "\n";
  expected += "fin\n";
  EXPECT_EQ(ReadWholeFile(dir.file("page.txt")), expected);
}

TEST(Render, PagesAreSplitBeforeEachSeparator) {
  TempDir dir(false);
  WriteWholeFile(dir.file("SERIES"), "\x0C" "un" "\x0C" "deux" "\x0C\x0C" "trois");
  WriteWholeFile(dir.file("NOSEP"), "avant" "\x0C" "apres");
  ProgramRun run = Render(dir.path(), {"--pages", "--format", "txt", "-o", "out", "SERIES", "NOSEP"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  auto row1 = [&](const std::string& name) {
    std::string text = ReadWholeFile(dir.file("out/" + name));
    return text.substr(1, text.find('\n', 1) - 1);
  };
  // A page's first byte is kept even when it is a separator: two in a row
  // start one page, not an empty one.
  EXPECT_EQ(row1("SERIES.001.txt"), "un");
  EXPECT_EQ(row1("SERIES.002.txt"), "deux");
  EXPECT_EQ(row1("SERIES.003.txt"), "trois");
  EXPECT_FALSE(fs::exists(dir.file("out/SERIES.004.txt")));
  EXPECT_EQ(row1("NOSEP.001.txt"), "avant");
  EXPECT_EQ(row1("NOSEP.002.txt"), "apres");

  // Without --pages the file is one stream: its last page shows.
  run = Render(dir.path(), {"--format", "txt", "-o", "whole.txt", "SERIES"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.file("whole.txt")).substr(0, 7), "\ntrois\n");
}

TEST(Render, BadCommandLinesExitWithCodeTwoAndSayWhy) {
  TempDir dir(false);
  WriteWholeFile(dir.file("PAGE"), "\x0C" "x");
  struct Case {
    std::vector<std::string> arguments;
    const char* named;
  } cases[] = {
      {{"--kind", "VGA", "PAGE"}, "VGA"},
      {{"--columns", "60", "PAGE"}, "60"},
      {{"--format", "bmp", "PAGE"}, "bmp"},
      {{"--look", "sepia", "PAGE"}, "sepia"},
      {{"--look", "grey,colour", "PAGE"}, "grey,colour"},
      {{"--look", "minitel,", "PAGE"}, "minitel,"},
      {{"--scale", "0", "PAGE"}, "--scale"},
      {{"--terminal", "minitel2", "PAGE"}, "minitel2"},
      {{"--speed", "0", "PAGE"}, "--speed"},
      {{"--speed", "12x", "PAGE"}, "12x"},
      {{"--bogus", "PAGE"}, "--bogus"},
      {{"PAGE", "-o"}, "-o"},
      {{}, "no page file"},
  };
  for (const Case& c : cases) {
    ProgramRun run = Render(dir.path(), c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage:"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir.file("PAGE.png")));
}

// Outputs are named after their inputs' file names: a batch where two share
// one would lose an output, so it is refused before anything is written, in
// a folder or the current one, with or without --pages.
TEST(Render, InputsOfTheSameNameAreRefusedBeforeAnythingIsWritten) {
  TempDir dir(false);
  for (const char* folder : {"a", "b", "c"}) {
    fs::create_directory(dir.file(folder));
    WriteWholeFile(dir.file(std::string(folder) + "/p.vdt"), std::string("\x0C") + folder);
  }
  WriteWholeFile(dir.file("q.vdt"), "\x0C" "q");
  const std::vector<std::string> cases[] = {
      {"--format", "txt", "-o", "out", "q.vdt", "a/p.vdt", "b/p.vdt"},
      {"--format", "txt", "--pages", "-o", "out", "a/p.vdt", "q.vdt", "b/p.vdt"},
      {"--format", "txt", "q.vdt", "a/p.vdt", "b/p.vdt"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    ProgramRun run = Render(dir.path(), arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_NE(run.err.find("korvane-render: a/p.vdt and b/p.vdt have the same name p.vdt"), std::string::npos)
        << run.err;
    EXPECT_FALSE(fs::exists(dir.file("out"))) << "nothing written";
    EXPECT_FALSE(fs::exists(dir.file("q.vdt.txt"))) << "nothing written";
  }
  // Names apart, each output is its own input's.
  ProgramRun run = Render(dir.path(), {"--format", "txt", "-o", "out", "a/p.vdt", "c/../q.vdt"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.file("out/p.vdt.txt")).substr(0, 3), "\na\n");
  EXPECT_EQ(ReadWholeFile(dir.file("out/q.vdt.txt")).substr(0, 3), "\nq\n");
}

// The live program and korvane-render give the same screen model for a page.
// The program opens its port at start-up, and what arrives while the start-up
// pages wait for their keys is drawn over them and then cleared; so the page
// comes after two seconds of NUL bytes, which the decoder ignores, and reaches
// a page already in emulation. The status row is left out: it is the
// program's own, where its messages show, not the page's alone.
void ExpectJsonAsTheLiveProgramDumps(const std::vector<NamedPage>& pages) {
  const struct {
    bool complete;
    const char* renderOption;
  } modes[] = {{true, nullptr}, {false, "--fast"}};
  TempDir dir(false);
  for (const char* name : {"KORVANE.CFG", "KORVANE.TCH", "M1B.MOD"})
    fs::copy_file(fs::path(KORVANE_SOURCE_DIR) / "data" / name, dir.file(name));
  std::string config = ReadWholeFile(dir.file("KORVANE.CFG"));
  for (const auto& mode : modes) {
    // Line 26 of the configuration is "Emulation complète" (1) or "rapide" (0).
    size_t at = 0;
    for (int line = 1; line < 26; ++line) at = config.find("\r\n", at) + 2;
    config[at] = mode.complete ? '1' : '0';
    WriteWholeFile(dir.file("KORVANE.CFG"), config);
    for (const NamedPage& page : pages) {
      SCOPED_TRACE(page.name + (mode.complete ? ", complete" : ", rapid"));
      ASSERT_FALSE(page.bytes.empty());
      WriteWholeFile(dir.file("LINE"), std::string(240, '\0') + page.bytes);
      WriteWholeFile(dir.file("PAGE"), page.bytes);
      ProgramRun live = RunKorvane(dir.path(), "{Enter}{Enter}{idle}{dump live.json}", {"--com2", "file:LINE"});
      ASSERT_EQ(live.exitCode, 3) << live.err;
      std::vector<std::string> arguments = {"--format", "json", "-o", "render.json", "PAGE"};
      if (mode.renderOption) arguments.insert(arguments.begin(), mode.renderOption);
      ProgramRun render = Render(dir.path(), arguments);
      ASSERT_EQ(render.exitCode, 0) << render.err;

      // One line for the cursor, one for "rows", then one per row.
      auto lines = [](const std::string& json) {
        std::vector<std::string> v;
        for (size_t start = 0, end; start < json.size(); start = end + 1) {
          end = json.find('\n', start);
          if (end == std::string::npos) end = json.size();
          v.push_back(json.substr(start, end - start));
        }
        return v;
      };
      std::vector<std::string> a = lines(ReadWholeFile(dir.file("live.json")));
      std::vector<std::string> b = lines(ReadWholeFile(dir.file("render.json")));
      ASSERT_GE(a.size(), 27u);
      ASSERT_GE(b.size(), 27u);
      EXPECT_EQ(a[0], b[0]);  // the cursor
      for (int row = 1; row <= 24; ++row) EXPECT_EQ(a[2 + row], b[2 + row]) << "row " << row;
    }
  }
}

TEST(Render, JsonMatchesWhatTheLiveProgramDumps) { ExpectJsonAsTheLiveProgramDumps(FixturePages()); }

// A page that switches to the 1B's 80 columns: the text, the pictures of
// each look and the JSON follow the mode, the JSON as the live program's.
TEST(Render, AnEightyColumnPageRendersAtEightyColumns) {
  const std::string page = "\x1B\x3A\x31\x7D" "\x1B[2J\x1B[H" + std::string(72, '-') + "80 cols!\r\n\x1B[1mbold";
  TempDir dir(false);
  WriteWholeFile(dir.file("WIDE"), page);
  ProgramRun run = Render(dir.path(), {"--format", "txt", "-o", "wide.txt", "WIDE"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadWholeFile(dir.file("wide.txt")).substr(0, 1 + 81 + 5), "\n" + std::string(72, '-') + "80 cols!\nbold\n");
  const struct {
    std::vector<std::string> arguments;
    std::pair<uint32_t, uint32_t> size;
  } pictures[] = {
      {{"--kind", "EGA"}, {640, 200}},
      {{"--kind", "TEXTE"}, {640, 400}},
      {{"--look", "colour,minitel"}, {640, 250}},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.arguments[1]);
    std::vector<std::string> arguments = p.arguments;
    arguments.insert(arguments.end(), {"-o", "wide.png", "WIDE"});
    ASSERT_EQ(Render(dir.path(), arguments).exitCode, 0);
    EXPECT_EQ(PngSize(ReadWholeFile(dir.file("wide.png"))), p.size);
  }
  ExpectJsonAsTheLiveProgramDumps({{"80 columns", page}});
}

// Pages of one batch share the display: a page is drawn as it is alone
// after pages that filled the screen, showed the cursor or left it in 80
// columns, in every kind and in the JSON (the page itself clears nothing).
TEST(Render, APageOfABatchIsDrawnAsAlone) {
  const std::string page = "\x1B\x41" "red \x0E\x7F\x0F\x1B\x4D" "tall\r\n\x1B\x5D" "inverse";
  std::string filled = "\x0C\x11\x0E";
  for (int row = 1; row < 24; ++row) filled += "\x1B" + std::string(1, char(0x50 + row % 8)) + std::string(39, '\x7F');
  const std::string wide = "\x1B\x3A\x31\x7D" "\x1B[2J\x1B[H" + std::string(72, '-') + "80 cols!";
  TempDir dir(false);
  WriteWholeFile(dir.file("FIRST"), page);
  WriteWholeFile(dir.file("FILLED"), filled);
  WriteWholeFile(dir.file("WIDE"), wide);
  WriteWholeFile(dir.file("FILLED2"), filled);
  WriteWholeFile(dir.file("AFTER"), page);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--kind", "EGA"}, {"--kind", "CGA"}, {"--kind", "TEXTE"}, {"--kind", "AMSTRAD"},
        {"--columns", "80"}, {"--format", "json"}}) {
    SCOPED_TRACE(options[1]);
    // One process, so that the pages are drawn one after the other.
    std::vector<std::string> arguments = {"-c", std::to_string(sched_getcpu()), KORVANE_RENDER};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"-o", "out", "FIRST", "FILLED", "WIDE", "FILLED2", "AFTER"});
    fs::remove_all(dir.file("out"));
    const ProgramRun run = RunProgram(dir.path(), "taskset", arguments, 240);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string extension = options[1] == "json" ? ".json" : ".png";
    EXPECT_EQ(FileHash(dir.file("out/AFTER" + extension)), FileHash(dir.file("out/FIRST" + extension)));
  }
}

// And real pages of four services.
TEST(Render, JsonMatchesWhatTheLiveProgramDumpsForRealPages) {
  KORVANE_NEEDS_CORPUS();
  std::vector<NamedPage> pages;
  for (const char* name : {"cquest_ARBO_GRAPHITEXT_E.DEMO4", "cquest_ARBO_PLC3_E.P.TABLEAU",
                           "cquest_JEUX_JACK_E.CASINO2", "Micro-Serveurs_BIGAPPLE_E.My"})
    pages.push_back({name, ReadWholeFile(CorpusFile(std::string("pages/") + name))});
  ExpectJsonAsTheLiveProgramDumps(pages);
}

}  // namespace
