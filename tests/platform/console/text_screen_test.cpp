/*
 * Prints to a TextScreen and reads characters, attributes and the cursor back from the video
 * memory, with rows and columns counted from 1. Several tests turn on one rule: a character in
 * column 80 leaves the cursor there with a line end pending, which the next output carries out.
 * Wrapping, scrolling on row 25 and line input build on it. Each Rig is a fresh machine over a
 * script, empty by default, and the line input tests put the typed keys into that script.
 */
#include "platform/console/text_screen.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/console/machine.hpp"
#include "platform/console/script_console.hpp"

namespace ov::platform {
namespace {

// The streams are declared first, so they exist when the machine is built on them and outlive it.
struct Rig {
  std::ostringstream out;
  std::ostringstream err;
  Machine machine;
  explicit Rig(std::string_view script = "") : machine(script, out, err) {}
  TextScreen& s() { return machine.screen(); }
  // Row `row` of the active page as text, trailing blanks removed.
  std::string Row(int row) {
    // Holds code page 437 bytes, not UTF-8, so expected texts write "ü" as \x81.
    std::string text;
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) text += static_cast<char>(s().CharAt(row, column));
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  long Beeps() { return static_cast<ScriptConsole&>(machine.console()).beepCount(); }
};

// "abc" fills columns 78 to 80; "de" goes to row 2 and leaves the cursor in column 3.
TEST(TextScreen, WrapsAtColumn80) {
  Rig run;
  run.s().Locate(1, 78);
  run.s().Print("abcde");
  EXPECT_EQ(run.Row(1), std::string(77, ' ') + "abc");
  EXPECT_EQ(run.Row(2), "de");
  EXPECT_EQ(run.s().Row(), 2);
  EXPECT_EQ(run.s().Column(), 3);
}

TEST(TextScreen, FullRowThenLineEndTakesOneRow) {
  Rig run;
  run.s().Print(std::string(80, 'x'));
  EXPECT_EQ(run.s().Row(), 1);
  EXPECT_EQ(run.s().Column(), 80);  // the line end is pending
  // This CR is the pending line end itself and not a second one, so "y" lands on row 2, not row 3.
  // PrintLine behaves alike below: from row 5 to row 6.
  run.s().Print("\r");
  run.s().Print("y");
  EXPECT_EQ(run.Row(2), "y");
  run.s().Locate(5, 1);
  run.s().PrintLine(std::string(80, 'z'));
  EXPECT_EQ(run.s().Row(), 6);
  EXPECT_EQ(run.s().Column(), 1);
}

// Numbers the rows so that the text at the top tells how far the screen has scrolled. Each row is
// reached with Locate, so filling row 25 causes no scroll.
void FillRows(Rig& run) {
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    run.s().Locate(row, 1);
    run.s().Print("row " + std::to_string(row));
  }
}

TEST(TextScreen, LineEndOnRow25Scrolls) {
  Rig run;
  FillRows(run);
  run.s().SetColour(7, 1);
  run.s().Locate(25, 10);
  run.s().Print("!\r");
  EXPECT_EQ(run.Row(1), "row 2");
  // "row 25" ends in column 6, so three blanks stand before the "!" in column 10.
  EXPECT_EQ(run.Row(24), "row 25   !");
  EXPECT_EQ(run.Row(25), "");
  EXPECT_EQ(run.s().AttrAt(25, 1), 0x17);  // the new row takes the current colours
  EXPECT_EQ(run.s().AttrAt(25, 80), 0x17);
  EXPECT_EQ(run.s().Row(), 25);
  EXPECT_EQ(run.s().Column(), 1);
}

TEST(TextScreen, LastCellOfRow25DoesNotScrollByItself) {
  Rig run;
  FillRows(run);
  run.s().Locate(25, 1);
  run.s().Print(std::string(80, 'x'));
  EXPECT_EQ(run.Row(1), "row 1");
  EXPECT_EQ(run.Row(25), std::string(80, 'x'));
  EXPECT_EQ(run.s().Row(), 25);
  EXPECT_EQ(run.s().Column(), 80);
  run.s().Print("y");  // the pending line end happens now
  EXPECT_EQ(run.Row(1), "row 2");
  EXPECT_EQ(run.Row(24), std::string(80, 'x'));
  EXPECT_EQ(run.Row(25), "y");
}

// Three line ends on row 25 move row n to row n - 3: "row 25" goes to row 22, and rows 23 to 25
// are blank.
TEST(TextScreen, EmptyLinesScrollTheScreen) {
  Rig run;
  FillRows(run);
  run.s().Locate(25, 1);
  for (int i = 0; i < 3; ++i) run.s().PrintLine();
  EXPECT_EQ(run.Row(1), "row 4");
  EXPECT_EQ(run.Row(22), "row 25");
  EXPECT_EQ(run.Row(23), "");
}

// A foreground of 16 or more sets the top bit of the attribute: 20 on 1 is 0x80 + 1 x 16 + 4 =
// 0x94.
TEST(TextScreen, ColoursIntoAttributes) {
  struct Row { int foreground, background; uint8_t attribute; };
  const Row rows[] = {
      {7, 0, 0x07}, {7, 1, 0x17}, {20, 1, 0x94}, {15, 7, 0x7F}, {31, 7, 0xFF}, {0, 7, 0x70}, {16, 0, 0x80},
      {33, 9, 0x11},  // out of range: foreground modulo 32, background modulo 8
  };
  Rig run;
  for (const Row& row : rows) {
    run.s().SetColour(row.foreground, row.background);
    EXPECT_EQ(run.s().Attribute(), row.attribute) << row.foreground << " on " << row.background;
    run.s().Locate(1, 1);
    run.s().Print("a");
    EXPECT_EQ(run.s().AttrAt(1, 1), row.attribute) << row.foreground << " on " << row.background;
  }
  EXPECT_EQ(TextAttribute(20, 1), 0x94);
}

// CR, LF, CR LF and LF CR each end one line, while the same byte twice ends two. A tab moves to
// column 9, 17 and so on, a backspace stops at column 1, and \x0C clears the screen and goes home.
TEST(TextScreen, ControlBytes) {
  struct Row {
    std::string text;
    int row;          // where "b" (the last character) ends up
    int column;
    std::string row1;  // row 1 afterwards
  };
  const Row rows[] = {
      {"a\rb", 2, 1, "a"},
      {"a\nb", 2, 1, "a"},
      {"a\r\nb", 2, 1, "a"},
      {"a\n\rb", 2, 1, "a"},
      {"a\r\rb", 3, 1, "a"},
      {"a\n\nb", 3, 1, "a"},
      {"a\r\n\r\nb", 3, 1, "a"},
      {"a\r\n\nb", 3, 1, "a"},
      {"a\tb", 1, 9, "a       b"},
      {"\tb", 1, 9, "        b"},
      {"abcdefgh\tb", 1, 17, "abcdefgh        b"},
      {"ab\x08" "b", 1, 2, "ab"},
      {"a\x08\x08\x08" "b", 1, 1, "b"},
      {"xyz\x0C" "b", 1, 1, "b"},
      {"a\x07" "b", 1, 2, "ab"},
      {std::string("\x01\x1B\x7F") + "b", 1, 4, "\x01\x1B\x7F" "b"},  // shown as their glyphs
  };
  for (const Row& row : rows) {
    // A new machine for each row, as the expected positions count from a blank screen with the
    // cursor at 1,1.
    Rig run;
    run.s().Print(row.text);
    EXPECT_EQ(run.s().CharAt(row.row, row.column), 'b') << row.text;
    EXPECT_EQ(run.Row(1), row.row1) << row.text;
  }
}

TEST(TextScreen, TabNearTheEndOfTheRowAndBell) {
  Rig run;
  // From column 74 the next tab stop would be 81, so the tab ends in column 1 of the next row.
  run.s().Locate(1, 74);
  run.s().Print("\tz");
  EXPECT_EQ(run.s().CharAt(2, 1), 'z');
  run.s().Locate(3, 73);
  run.s().Print("\tz");  // column 73 is a tab stop: on to the next one, past the row
  EXPECT_EQ(run.s().CharAt(4, 1), 'z');
  run.s().Print("\x07\x07");
  EXPECT_EQ(run.Beeps(), 2);
  // "z" left the cursor here; the two bells take no cell.
  EXPECT_EQ(run.s().Column(), 2);
}

// "second" is written on row 25, and its CR scrolls once, which takes "first" from row 24 to 23.
TEST(TextScreen, ScreenDeviceReportLinesEndInCr) {
  Rig run;
  const auto write = run.s().DeviceWriter();
  run.s().Locate(24, 1);
  write("first\r");
  write("second\r");
  write("third");
  EXPECT_EQ(run.Row(23), "first");
  EXPECT_EQ(run.Row(24), "second");
  EXPECT_EQ(run.Row(25), "third");
}

TEST(TextScreen, ClearLocateAndReadBack) {
  Rig run;
  run.s().SetColour(14, 1);
  run.s().Print("abc");
  // Clear fills with the current colours, here 14 on 1 or 0x1E, and puts the cursor at 1,1.
  run.s().Clear();
  EXPECT_EQ(run.s().CharAt(1, 1), ' ');
  EXPECT_EQ(run.s().AttrAt(25, 80), 0x1E);
  EXPECT_EQ(run.s().Row(), 1);
  EXPECT_EQ(run.s().Column(), 1);
  // Locate holds a position off the screen at the nearest edge, whereas CharAt answers 0 for one.
  run.s().Locate(0, 99);
  EXPECT_EQ(run.s().Row(), 1);
  EXPECT_EQ(run.s().Column(), 80);
  EXPECT_EQ(run.s().CharAt(26, 1), 0);
  EXPECT_EQ(run.s().CharAt(1, 0), 0);
}

TEST(TextScreen, WritesTheActivePage) {
  Rig run;
  run.machine.video.activePage = 2;
  run.s().Print("p2");
  EXPECT_EQ(run.machine.video.CharAt(2, 1, 1), 'p');
  EXPECT_EQ(run.machine.video.CharAt(0, 1, 1), ' ');
}

// The answer comes back without the prompt, in code page bytes. A backspace on an empty answer
// does nothing, so the prompt stays whole.
TEST(TextScreen, LineInputWithBackspace) {
  struct Row { std::string script; std::string answer; };
  const Row rows[] = {
      {"ab{Backspace}c{Enter}", "ac"},
      {"{Backspace}x{Enter}", "x"},
      {"{Enter}", ""},
      {"a{F9}{Up}{Ctrl-A}{Esc}b{Enter}", "ab"},  // other keys are ignored
      {"M\xC3\xBCller{Enter}", "M\x81ller"},
  };
  for (const Row& row : rows) {
    Rig run(row.script);
    run.s().Locate(5, 1);
    EXPECT_EQ(run.s().LineInput("? "), row.answer) << row.script;
    // Row cuts trailing blanks, so the prompt "? " alone reads back as "?".
    EXPECT_EQ(run.Row(5), row.answer.empty() ? "?" : "? " + row.answer) << row.script;
    EXPECT_EQ(run.s().Row(), 6) << row.script;
    EXPECT_EQ(run.s().Column(), 1) << row.script;
    EXPECT_FALSE(run.machine.video.cursorVisible) << row.script;  // as it was before
  }
}

// From column 79, "c" falls on the next row, so the backspaces must go back over the row edge and
// blank the cells on both rows.
TEST(TextScreen, LineInputBackspaceAcrossWrapAndScroll) {
  {
    Rig run("abc{Backspace}{Backspace}{Backspace}d{Enter}");
    run.s().Locate(3, 79);
    EXPECT_EQ(run.s().LineInput(""), "d");
    EXPECT_EQ(run.s().CharAt(3, 79), 'd');
    EXPECT_EQ(run.s().CharAt(3, 80), ' ');
    EXPECT_EQ(run.s().CharAt(4, 1), ' ');
    EXPECT_EQ(run.s().Row(), 4);
  }
  {
    Rig run("abc{Backspace}{Backspace}{Backspace}z{Enter}");
    // Here "c" scrolls the screen, so the backspaces must follow the text up to row 24. Enter then
    // moves to row 25 without another scroll.
    run.s().Locate(25, 79);
    EXPECT_EQ(run.s().LineInput(""), "z");  // "c" scrolled the screen; "a" and "b" moved up
    EXPECT_EQ(run.s().CharAt(24, 79), 'z');
    EXPECT_EQ(run.s().CharAt(24, 80), ' ');
    EXPECT_EQ(run.s().CharAt(25, 1), ' ');
    EXPECT_EQ(run.s().Row(), 25);
    EXPECT_EQ(run.s().Column(), 1);
  }
}

// An answer holds 255 characters at most: the 256th key is dropped with a beep, and Enter still
// ends the input.
TEST(TextScreen, LineInputLimit) {
  Rig run(std::string(256, 'k') + "{Enter}");
  EXPECT_EQ(run.s().LineInput(""), std::string(255, 'k'));
  EXPECT_EQ(run.Beeps(), 1);
}

}  // namespace
}  // namespace ov::platform
