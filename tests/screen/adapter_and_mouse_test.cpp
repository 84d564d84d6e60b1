#include <gtest/gtest.h>

#include "common/screen/text_routines.hpp"
#include "screen_fixture.hpp"

namespace ov::screen {
namespace {

using fixture::Machine;

TEST(DetectVideoAdapter, AdapterCodes) {
  struct Row {
    const char* what;
    uint16_t crtc;
    bool vga;
    uint8_t displayCode;
    bool ega;
    uint8_t switches;
    bool egaMonochrome;
    int code, segment, snowPort;
  };
  // In each row the CRTC address decides the segment: 3B4h gives the monochrome one and 3D4h the
  // colour one, even where the display code says otherwise. Only the CGA row expects a port for
  // the snow check.
  const Row rows[] = {
      {"VGA colour", 0x3D4, true, 8, true, 0x09, false, 7, COLOUR_SEGMENT, 0},
      {"VGA monochrome", 0x3B4, true, 7, true, 0x0B, true, 6, MONOCHROME_SEGMENT, 0},
      {"VGA colour code on the monochrome CRTC", 0x3B4, true, 8, true, 0x09, false, 6, MONOCHROME_SEGMENT, 0},
      {"VGA monochrome code on the colour CRTC", 0x3D4, true, 7, true, 0x09, false, 11, COLOUR_SEGMENT, 0},
      {"EGA colour", 0x3D4, false, 0, true, 0x09, false, 5, COLOUR_SEGMENT, 0},
      {"EGA monochrome", 0x3B4, false, 0, true, 0x0B, true, 4, MONOCHROME_SEGMENT, 0},
      {"EGA switches 1 and 2, colour", 0x3D4, false, 0, true, 0x06, false, 10, COLOUR_SEGMENT, 0},
      {"EGA switches 1 and 2, monochrome", 0x3B4, false, 0, true, 0x06, true, 1, MONOCHROME_SEGMENT, 0},
      {"monochrome adapter", 0x3B4, false, 0, false, 0, true, 1, MONOCHROME_SEGMENT, 0},
      {"CGA", 0x3D4, false, 0, false, 0, false, 3, COLOUR_SEGMENT, 0x3DA},
      {"MCGA monochrome", 0x3D4, true, 0x0B, false, 0, false, 8, COLOUR_SEGMENT, 0},
      {"MCGA colour", 0x3D4, true, 0x0C, false, 0, false, 9, COLOUR_SEGMENT, 0},
  };
  for (const Row& r : rows) {
    // The library keeps its first detection, so each row needs a machine and a library of its own.
    Machine m;
    m.bios.crtcBase = r.crtc;
    m.bios.vgaDisplayCombinationAnswers = r.vga;
    m.bios.vgaDisplayCode = r.displayCode;
    m.bios.egaInformationAnswers = r.ega;
    m.bios.egaSwitchSetting = r.switches;
    m.bios.egaMonochromeMode = r.egaMonochrome;
    ScreenLibrary lib(m.video, m.bios, m.mouse);
    const AdapterInfo got = lib.DetectVideoAdapter();
    EXPECT_EQ(got.adapterCode, r.code) << r.what;
    EXPECT_EQ(got.videoSegment, r.segment) << r.what;
    EXPECT_EQ(got.snowCheckPort, r.snowPort) << r.what;
    m.bios.crtcBase = 0x3B4;  // detected once
    // This has force in the 3D4h rows, where a second detection would now find a monochrome CRTC.
    EXPECT_EQ(lib.DetectVideoAdapter().adapterCode, r.code) << r.what;
  }
}

TEST(ReadScreenText, CharactersWithoutAttributes) {
  Machine m;
  ScreenLibrary lib(m.video, m.bios, m.mouse);
  const std::string hello = "HELLO";
  for (size_t i = 0; i < hello.size(); ++i) m.video.Put(0, 3, 5 + static_cast<int>(i), static_cast<uint8_t>(hello[i]), 0x4E);
  std::string text(5, '?');
  lib.ReadScreenText(3, 5, text);
  EXPECT_EQ(text, "HELLO");
  m.video.Put(0, 25, 79, 'y', 0x07);
  m.video.Put(0, 25, 80, 'z', 0x07);
  text = "?????";
  // Five cells are asked for and two are left on the screen, so the last three characters of the
  // string keep their old value.
  lib.ReadScreenText(25, 79, text);  // the rest is beyond the screen
  EXPECT_EQ(text, "yz???");
  text = "??";
  // Cells are counted on from row to row: row 0, column 80 is cell -80 + 79 = -1, and the next is
  // cell 0.
  lib.ReadScreenText(0, 80, text);
  EXPECT_EQ(text, "? ");  // one cell before the screen, then row 1, column 1
}

TEST(MakeTextAttribute, ForegroundAndBackground) {
  struct Row {
    int foreground, background, attribute;
  };
  // Foregrounds from 16 up set the blink bit: 20 on 1 is 80h + 10h + 4 = 94h.
  for (const Row r : {Row{7, 1, 0x17}, Row{20, 1, 0x94}, Row{0, 7, 0x70}, Row{15, 0, 0x0F}, Row{16, 0, 0x80},
                      Row{31, 7, 0xFF}}) {
    EXPECT_EQ(MakeTextAttribute(r.foreground, r.background), r.attribute) << r.foreground << " on " << r.background;
  }
}

TEST(Mouse, WithoutADriverNothingIsCalled) {
  Machine m;
  m.mouse.installed = false;
  ScreenLibrary lib(m.video, m.bios, m.mouse);
  EXPECT_EQ(lib.ResetMouse(), 0);
  EXPECT_FALSE(lib.MousePresent());
  const MouseCell cell = lib.GetMouseCell();
  EXPECT_EQ(cell.column, 0);
  EXPECT_EQ(cell.row, 0);
  EXPECT_EQ(cell.buttons, 0);
  lib.SetMousePosition(8, 8);
  int16_t x = 0, y = 0, buttons = 0;
  // Asking the fixture's driver directly shows whether the call above got through to it.
  m.mouse.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(x, 320);  // untouched
  const MousePresses presses = lib.GetMousePresses(1);
  EXPECT_EQ(presses.count, 0);
}

TEST(Mouse, PositionsInTextCells) {
  Machine m;
  m.mouse.installed = true;
  ScreenLibrary lib(m.video, m.bios, m.mouse);
  EXPECT_EQ(lib.ResetMouse(), -1);
  EXPECT_TRUE(lib.MousePresent());
  m.mouse.MoveToCell(5, 10);
  m.mouse.Press(0);
  m.mouse.Press(2);
  MouseCell cell = lib.GetMouseCell();
  EXPECT_EQ(cell.row, 5);
  EXPECT_EQ(cell.column, 10);
  // Buttons 0 and 2 are down, which gives bits 1 + 4 = 5.
  EXPECT_EQ(cell.buttons, 5);
  lib.SetMousePosition(150, 100);
  cell = lib.GetMouseCell();
  // With cells of 8 pixels, 100 / 8 + 1 = 13 and 150 / 8 + 1 = 19.
  EXPECT_EQ(cell.row, 13);
  EXPECT_EQ(cell.column, 19);

  MousePresses presses = lib.GetMousePresses(1);
  EXPECT_EQ(presses.count, 1);
  // The press is reported where it happened, not where the pointer is now: column 10 starts at
  // pixel 9 * 8 = 72 and row 5 at 4 * 8 = 32.
  EXPECT_EQ(presses.x, 72);
  EXPECT_EQ(presses.y, 32);
  EXPECT_EQ(presses.state, 5);
  // Reading the presses sets their count back to 0.
  EXPECT_EQ(lib.GetMousePresses(1).count, 0);
  EXPECT_EQ(lib.GetMousePresses(2).count, 0);  // the right button was not pressed

  m.bios.screenColumns = 40;  // 16 pixels a cell
  // 150 / 16 + 1 = 10, so the column count is looked up again at each call.
  EXPECT_EQ(lib.GetMouseCell().column, 10);
}

TEST(Mouse, CellHeightOnTallScreens) {
  struct Row {
    uint8_t rowsMinusOne, dosMajor;
    int height;
  };
  // Only 50 rows together with DOS 10 give cells 7 pixels high; 43 rows, or DOS 6, stay at 8.
  // Pixel 70 tells them apart: 70 / 7 + 1 = 11 against 70 / 8 + 1 = 9.
  for (const Row r : {Row{49, 10, 7}, Row{42, 10, 8}, Row{49, 6, 8}}) {
    Machine m;
    m.mouse.installed = true;
    m.bios.rowsMinusOne = r.rowsMinusOne;
    m.bios.dosMajorVersion = r.dosMajor;
    ScreenLibrary lib(m.video, m.bios, m.mouse);
    lib.ResetMouse();
    lib.DetectVideoAdapter();  // VGA colour: code 7
    lib.SetMousePosition(0, 70);
    EXPECT_EQ(lib.GetMouseCell().row, 70 / r.height + 1) << int(r.rowsMinusOne) << " " << int(r.dosMajor);
  }
}

}  // namespace
}  // namespace ov::screen
