// SPDX-License-Identifier: GPL-3.0-or-later
// F9: a picture file made into mosaics in a block chosen as F7 chooses one;
// the cells are the page's own, saved and loaded back as the rest.
#include "editor_fixture.h"
#include "editor_keys.h"
#include "support/picture_files.h"

namespace {

class PictureBlockTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    Config.displayKind = DisplayTexte;
    PageBufferCount = 0;
  }
  void TearDown() override {
    SetKeySource({nullptr, nullptr});
    EditorTest::TearDown();
  }
};

// Four cells across, two down: red, green, blue, white over cells split
// between black and yellow, top and bottom.
RgbPicture Flags() {
  return MakePicture(32, 20, [](int x, int y) {
    if (y < 10) {
      static constexpr Rgb Colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      return Colours[x / 8];
    }
    return y % 10 < 3 ? Rgb{255, 255, 0} : Rgb{0, 0, 0};
  });
}

TEST_F(PictureBlockTest, APictureFillsTheBlockAndIsSavedAndLoadedAsThePage) {
  WriteWholeFile("flags.png", PngBytes(Flags()));
  const std::string page = "\x0C\x1F\x45\x4AZ";  // a Z at (10, 5)
  for (size_t i = 0; i < page.size(); ++i) PageBuffer[i + 1] = static_cast<uint8_t>(page[i]);
  PageBufferCount = static_cast<uint16_t>(page.size());
  // The picture at one pixel a point, undithered, in colour, into the block
  // from (3, 4) to (6, 5); then the page saved.
  Edit("{F9}flags.png{Enter}CAA{Right}{Right}{Down}{Down}{Down}{Enter}{Right}{Right}{Right}{Down}{Enter}"
       "{Esc}Bsaved.vdt{Enter}");
  const uint8_t top[4] = {1, 2, 4, 7};
  for (int c = 0; c < 4; ++c) {
    const EditorCell& cell = At(3 + c, 4);
    EXPECT_EQ(cell.mosaic, 1);
    EXPECT_EQ(cell.code == 0x7F ? cell.foreground : cell.background, top[c]) << c;
    const EditorCell& below = At(3 + c, 5);
    const bool inkOnTop = below.code == 0x23;  // the top two blocks
    EXPECT_TRUE(inkOnTop || below.code == 0x7C) << std::hex << int(below.code);
    EXPECT_EQ(inkOnTop ? below.foreground : below.background, 3);
    EXPECT_EQ(inkOnTop ? below.background : below.foreground, 0);
  }
  EXPECT_EQ(At(2, 4).code, CellEmpty);
  EXPECT_EQ(At(7, 5).code, CellEmpty);
  EXPECT_EQ(At(10, 5).code, 'Z');

  const EditorCell before = At(5, 4);
  ClearEditorPage();
  Edit("{Esc}Asaved.vdt{Enter}");
  EXPECT_EQ(At(5, 4).mosaic, 1);
  EXPECT_EQ(At(5, 4).code == 0x7F ? At(5, 4).foreground : At(5, 4).background,
            before.code == 0x7F ? before.foreground : before.background);
  EXPECT_EQ(At(10, 5).code, 'Z');
}

TEST_F(PictureBlockTest, ANonPictureOrACancelledChoiceChangesNothing) {
  WriteWholeFile("notes.png", "not a picture");
  Edit("{F9}notes.png{Enter}AAA{Enter}{Enter}");
  EXPECT_EQ(TextAt(1, 1, 29), "Image PNG ou JPEG illisible !");
  EXPECT_EQ(At(1, 1).code, CellEmpty);
  WriteWholeFile("flags.png", PngBytes(Flags()));
  Edit("{F9}flags.png{Enter}A{Esc}");
  Edit("{F9}flags.png{Enter}AAA{Esc}");
  EXPECT_EQ(At(1, 1).code, CellEmpty);
}

}  // namespace
