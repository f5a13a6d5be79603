// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/temp_dir.h"
#include "services/demo/demo_service.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/host/lines/endpoints.h"
#include "platform/host/lines/line_driver.h"
#include "platform/host/lines/phonebook.h"
#include "picture/picture_cells.h"
#include "picture/picture_stream.h"
#include "services/demo/demo_pages.h"
#include "services/demo/videotex_writer.h"
#include "support/picture_files.h"

namespace {

const std::string Envoi = "\x13\x41", Retour = "\x13\x42", Repetition = "\x13\x43", Guide = "\x13\x44",
                  Annulation = "\x13\x45", Sommaire = "\x13\x46", Correction = "\x13\x47", Suite = "\x13\x48",
                  ConnexionFin = "\x13\x49";

// What each page says first, as the Minitel receives it.
const std::string HomeTitle = "KORVANE", PresentationTitle = "Pr\x19\x42" "esentation",
                  ColoursTitle = "Couleurs et tailles", MosaicsTitle = "Mosa\x19\x48" "iques",
                  MessageTitle = "Votre message", GuideTitle = "Mode d'emploi", FarewellTitle = "Au revoir";

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDemoService();
    std::string error;
    demo = OpenEndpoint("demo", error);
    ASSERT_TRUE(demo) << error;
    demo->Configure(Line1200_7E1);
    demo->SetControl(true, true);
    line = std::make_unique<LineDriver>(*demo);
    line->WaitMs(20000);
  }
  // The bytes the service sends in answer to keys.
  std::string Press(const std::string& keys) {
    line->received.clear();
    line->Send(keys);
    line->WaitMs(20000);
    return line->received;
  }
  static bool Shows(const std::string& bytes, const std::string& text) {
    return bytes.find(text) != std::string::npos;
  }

  std::unique_ptr<LineEndpoint> demo;
  std::unique_ptr<LineDriver> line;
};

TEST_F(DemoTest, HomePageAsksWhoTheTerminalIsAndGreetsTheUser) {
  const std::string& home = line->received;
  EXPECT_EQ(home.rfind("\x1B\x39\x7B\x0C", 0), 0u) << "identification request, then a new page";
  EXPECT_TRUE(Shows(home, "\x1B\x4F" "KORVANE")) << "the name in double size";
  EXPECT_TRUE(Shows(home, "Bienvenue sur "));
  // Sent at the line's speed: byte k after k + 1 character times.
  ASSERT_GT(line->arrivalUs.size(), 100u);
  EXPECT_EQ(line->arrivalUs[100], (101 * 25000000ull + 2999) / 3000);

  const std::string answer = Press("\x01" "Cu;\x04");
  EXPECT_TRUE(Shows(answer, "Terminal identifi\x19\x42" "e : Cu;"));
}

TEST_F(DemoTest, MinitelKeysLeadFromPageToPage) {
  const struct {
    std::string keys;
    std::string shows;
  } steps[] = {
      {Suite, PresentationTitle}, {Suite, ColoursTitle},  {Suite, MosaicsTitle},
      {Suite, MessageTitle},      {Suite, "Derni\x19\x41" "ere page"}, {Retour, MosaicsTitle},
      {Guide, GuideTitle},        {Retour, MosaicsTitle}, {Repetition, MosaicsTitle},
      {Sommaire, HomeTitle},      {"2" + Envoi, ColoursTitle}, {Sommaire, HomeTitle},
      {"9" + Envoi, "Tapez 1, 2, 3 ou 4"}, {"x4" + Envoi, MessageTitle}, {Retour, MosaicsTitle},
      {Sommaire + Retour, HomeTitle},
  };
  for (const auto& step : steps) {
    const std::string sent = Press(step.keys);
    EXPECT_TRUE(Shows(sent, step.shows)) << step.shows << " in " << sent.substr(0, 120);
  }
}

TEST_F(DemoTest, MessagePageAnswersWhatTheUserSends) {
  Press("4" + Envoi);
  EXPECT_EQ(Press("Bonjour"), "Bonjour") << "each character echoed";
  EXPECT_EQ(Press("x" + Correction), "x" + DemoFieldCorrection());
  const std::string typed = "\x19\x42" "et" "\x19\x41" "e !";  // étè !
  EXPECT_EQ(Press(" " + typed), " " + typed);
  const std::string answer = Press(Envoi);
  EXPECT_TRUE(Shows(answer, "Korvane a bien re\x19\x4B" "cu"));
  EXPECT_TRUE(Shows(answer, "\x1B\x4D" "Bonjour " + typed));
  EXPECT_TRUE(Shows(answer, "13 caract\x19\x41" "eres, 3 mots."));
  EXPECT_TRUE(Shows(answer, "! \x19\x41" "et\x19\x42" "e ruojnoB")) << "accented letters stay whole";

  EXPECT_TRUE(Shows(Press(Envoi), "Tapez d'abord un message"));
  Press("abc" + Annulation);
  EXPECT_TRUE(Shows(Press(Envoi), "Tapez d'abord un message")) << "ANNULATION emptied the field";
  EXPECT_EQ(Press(std::string(40, 'z')), std::string(30, 'z')) << "the field holds 30 characters";
}

TEST_F(DemoTest, ConnexionFinSaysGoodbyeAndHangsUp) {
  const std::string farewell = Press(ConnexionFin);
  EXPECT_TRUE(Shows(farewell, FarewellTitle));
  EXPECT_FALSE(demo->Status().dcd);
  EXPECT_EQ(Press(Sommaire), "");
}

// Follows the cursor through a page and fails on a character written past
// the 40th column or in double height on the first row.
void CheckLayout(const std::string& page, const std::string& name) {
  int row = 1, column = 1, size = 0;
  auto write = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const int width = (size & 2) ? 2 : 1;
      EXPECT_LE(column + width - 1, 40) << name << " row " << row;
      EXPECT_FALSE(row == 1 && (size & 1)) << name << ": double height on row 1";
      column += width;
    }
  };
  for (size_t i = 0; i < page.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(page[i]);
    if (b == 0x0C) {
      row = column = 1;
      size = 0;
    } else if (b == 0x1F && i + 2 < page.size()) {
      row = page[i + 1] - 0x40, column = page[i + 2] - 0x40, size = 0;
      EXPECT_TRUE(row >= 1 && row <= 24 && column >= 1 && column <= 40) << name;
      i += 2;
    } else if (b == 0x1B && i + 1 < page.size()) {
      const uint8_t c = static_cast<uint8_t>(page[++i]);
      if (c >= 0x4C && c <= 0x4F) size = c - 0x4C;
      if (c == 0x39) ++i;
    } else if (b == 0x19 && i + 1 < page.size()) {
      const uint8_t c = static_cast<uint8_t>(page[++i]);
      if (c >= 0x41 && c <= 0x4F) ++i;
      write(1);
    } else if (b == 0x12 && i + 1 < page.size()) {
      write(page[++i] - 0x40);
    } else if (b == 0x08) {
      --column;
    } else if (b >= 0x20) {
      write(1);
    }
  }
}

TEST(DemoPages, EveryPageFitsTheScreen) {
  for (int page = 0; page < DemoPageCount; ++page) {
    CheckLayout(DemoPageBytes(DemoPage(page)), "page " + std::to_string(page));
  }
  CheckLayout(DemoMessageAnswer(std::string(30, 'w'), 30, 1, std::string(30, 'w')), "answer");
  CheckLayout(DemoIdentificationLine("ABCDEFGHIJKLMNOP", 2), "identification");
}

TEST(DemoThroughTheMinitel, AnyNumberReachesTheDemonstration) {
  RegisterDemoService();
  const std::string path = UniqueTempPath("empty-book.txt");
  std::ofstream(path) << "# nothing\n";
  std::string error;
  ASSERT_TRUE(LoadPhonebook(path, error)) << error;
  auto modem = OpenEndpoint("minitel", error);
  ASSERT_TRUE(modem) << error;
  modem->Configure(Line1200_7E1);
  modem->SetControl(true, true);
  LineDriver line(*modem);
  testing::internal::CaptureStderr();
  PulseDial(line, "3615");
  line.WaitMs(3000);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(printed, "COM2: minitel: 3615 -> demo\n");
  ASSERT_EQ(line.received, "\x13\x54");
  line.Send(MinitelConnect);
  line.WaitMs(20000);
  EXPECT_EQ(line.received.rfind("\x13\x54\x13\x53\x1B\x39\x7B\x0C", 0), 0u);
  EXPECT_NE(line.received.find("KORVANE"), std::string::npos);
  line.Send("\x13\x49");
  line.WaitMs(20000);
  EXPECT_FALSE(modem->Status().dcd) << "the service's hang-up ends the call";
}

}  // namespace

// A service's page writer puts a picture in its page as the converter
// writes it, and nothing for a box off the page.
TEST(DemoPages, ThePageWriterPutsAPictureInItsBox) {
  const RgbPicture picture = PhotoLike(160, 120);
  PictureOptions options;
  options.box = {3, 5, 10, 20};
  options.drcs = true;
  static PictureCells cells;
  static PicturePlan plan;
  ASSERT_TRUE(ChooseCells(picture, options, cells, plan));
  VideotexWriter w;
  w.ClearPage().At(1, 1).Text("Titre").Picture(picture, options);
  EXPECT_EQ(w.Bytes(), "\x0C\x1F\x41\x41Titre" + EncodePicture(plan));
  options.box = {20, 1, 10, 40};
  VideotexWriter off;
  EXPECT_TRUE(off.Picture(picture, options).Bytes().empty());
}
