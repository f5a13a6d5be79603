#include "platform/dos/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "platform/dos/temp_directory.h"

namespace {

class Console : public TempDirectoryTest {
 protected:
  // What StdoutWrite gives the host, caught in a file.
  std::string Stdout(const std::string& cp437, bool line = false) {
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    EXPECT_NE(freopen((root_ / "stdout").c_str(), "w", stdout), nullptr);
    line ? StdoutWriteLine(cp437) : StdoutWrite(cp437);
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    return ReadHostFile("stdout");
  }
  void TearDown() override {
    SetBellHandler(nullptr);
    PrinterSetSink("LPT1.PRN");
    TempDirectoryTest::TearDown();
  }
};

int Rings = 0;
void CountRing() { ++Rings; }

TEST_F(Console, StdoutInUtf8) {
  EXPECT_EQ(Stdout("Entrez 'EXIT' pour revenir \x85  Korvane."),
            "Entrez 'EXIT' pour revenir à  Korvane.");
  EXPECT_EQ(Stdout("Environnement inadapt\x82 !!!", true), "Environnement inadapté !!!\n");
  EXPECT_EQ(Stdout("a\r\nb\rc\td\be\n"), "a\nb\rc\td\be\n");
  EXPECT_EQ(Stdout("\x01\xB3\xDB"), "☺│█");
  EXPECT_EQ(Stdout(std::string("x\0y", 3)), "x y");
}

TEST_F(Console, BelRings) {
  Rings = 0;
  SetBellHandler(CountRing);
  EXPECT_EQ(Stdout("a\ab\a"), "ab");
  EXPECT_EQ(Rings, 2);
}

TEST_F(Console, PrinterToAFile) {
  ASSERT_TRUE(PrinterSetSink("out.prn"));
  EXPECT_FALSE(HostExists("out.prn"));  // nothing until something is printed
  EXPECT_TRUE(PrinterWrite("Caf\x82\r\n"));
  EXPECT_TRUE(PrinterWrite("\x0C"));
  PrinterFlush();
  EXPECT_EQ(ReadHostFile("out.prn"), "Café\r\n\x0C");
  EXPECT_TRUE(PrinterWrite("more"));  // a printer adds to what it printed
  PrinterFlush();
  EXPECT_EQ(ReadHostFile("out.prn"), "Café\r\n\x0Cmore");

  EXPECT_FALSE(PrinterSetSink("missing/dir/out.prn"));
  EXPECT_FALSE(PrinterSetSink(""));
  EXPECT_FALSE(PrinterWrite("x"));
  MakeHostDirectory("adir");
  EXPECT_FALSE(PrinterSetSink("adir"));
}

TEST_F(Console, PrinterThroughACommand) {
  ASSERT_TRUE(PrinterSetSink("|cat > piped.txt"));
  EXPECT_TRUE(PrinterWrite("line 1\r\n"));
  EXPECT_TRUE(PrinterWrite("\x82t\x82\r\n"));
  PrinterFlush();  // the command gets the end of its input and finishes
  EXPECT_EQ(ReadHostFile("piped.txt"), "line 1\r\nété\r\n");
  EXPECT_FALSE(PrinterSetSink("|  "));

  // A command that stops reading makes writing fail, not the program end.
  ASSERT_TRUE(PrinterSetSink("|exit 0"));
  bool allWritten = true;
  for (int i = 0; i < 200 && allWritten; ++i) allWritten = PrinterWrite(std::string(4096, 'x'));
  EXPECT_FALSE(allWritten);
  PrinterFlush();
}

}  // namespace
