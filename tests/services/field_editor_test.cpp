/*
 * Runs the one-line field editor from scripts of keys and mouse events and checks what it leaves
 * behind. Text, position, exit code and recorded macros all travel through one program state: a
 * test sets the field there, the editor reads the script until some event leaves the field, and
 * the results are read from the same state. Events left in the script wait for the next field.
 * Screens in the middle of editing are captured by a script token and parsed from the console's
 * output. Macro tests add a data folder, so recording, storing and loading can be followed across
 * runs.
 */
#include "common/services/field_editor.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/script_console.hpp"
#include "tests/support/test_support.hpp"

namespace ov {
namespace {

namespace fs = std::filesystem;

constexpr int ROW = 5;
constexpr int COLUMN = 10;

// Option values the field colours are checked against: highlight 14, background 1, text 7.
constexpr uint8_t EDITING_ATTRIBUTE = 0x71;         // field background 1 on text colour 7
// The low four bits are the text colour, the next three the background, and the top bit makes the
// cell blink. Leaving a field therefore swaps the two halves of 71h to 17h.
constexpr uint8_t LEFT_ATTRIBUTE = 0x17;            // text colour 7 on field background 1
// A background has only three bits, so colour 14 used as one loses its 8 and becomes 6; that gives
// 61h once the status row field is left.
constexpr uint8_t STATUS_EDITING_ATTRIBUTE = 0x1E;  // highlight 14 on background 1
constexpr uint8_t STATUS_LEFT_ATTRIBUTE = 0x61;     // background 1 on highlight 14 (as background 6)
constexpr uint8_t RECORDING_ATTRIBUTE = 0xF1;       // field background 1, blinking, on text colour 7

// One program run over a key script, with a state whose colours are the values above.
struct Editor {
  // The state is built from the machine and the profile, so both are declared before it. The
  // colours must match the attribute constants above.
  explicit Editor(std::string_view script) : machine(script), state(*machine, profile) {
    Options& o = state.options;
    o.highlightColour = 14;
    o.backgroundColour = 1;
    o.fieldBackgroundColour = 1;
    o.textColour = 7;
  }
  // The length of the text sets the width of the field, so short contents have to be padded with
  // blanks by the caller. Calling this again goes on with the unread part of the script.
  void Edit(std::string_view text, int row = ROW, int column = COLUMN) {
    state.editText = std::string(text);
    state.editRow = row;
    state.editColumn = column;
    EditField(state);
  }
  // Counts from the start of the script, over all fields edited with this object. The cast throws
  // if the machine has some other console.
  long Beeps() { return dynamic_cast<platform::ScriptConsole&>(machine->console()).beepCount(); }

  ProgramProfile profile;
  test::ScriptMachine machine;
  ProgramState state;
};

// What the script console wrote for each {Screen} token.
struct Dump {
  std::string header;
  std::vector<std::string> rows;        // 25 rows, UTF-8
  std::vector<std::string> attributes;  // 25 rows of 160 hex digits, when asked for
};

// Splits the output at its marker lines. A screen header opens a new dump, the attributes marker
// switches to its second list, and lines before the first header are dropped.
std::vector<Dump> Dumps(const std::string& out) {
  std::vector<Dump> dumps;
  std::istringstream in(out);
  std::string line;
  bool inAttributes = false;
  while (std::getline(in, line)) {
    if (line.rfind("--- screen", 0) == 0) {
      dumps.push_back(Dump{line, {}, {}});
      inAttributes = false;
    } else if (line == "--- attributes ---") {
      inAttributes = true;
    } else if (!dumps.empty()) {
      (inAttributes ? dumps.back().attributes : dumps.back().rows).push_back(line);
    }
  }
  return dumps;
}

// Attribute of (row, column) in a dump.
std::string AttributeAt(const Dump& dump, int row, int column) {
  // Each column has two hex digits, so column 10 starts at offset 18. Asking for a dump taken
  // without attributes throws instead of returning a wrong value.
  return dump.attributes.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(column - 1) * 2, 2);
}

std::string Hex(uint8_t value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 15]};
}

struct Settings {
  // Reads the opposite way to its name: 0 lets a typed key leave a one-character field at once, 1
  // waits for Enter.
  int acceptSingleKey = 0;
  int escapeLeavesField = 0;
  int useF10ForHelp = 0;
};

struct KeyCase {
  const char* what;
  const char* text;    // editText at the call: its length is the field width
  const char* script;  // must leave the field
  const char* edited;  // editText on return
  // Counts from 1 and can be one more than the width, which is where the cursor stands after the
  // last character has been typed.
  int position;        // cursor position in the field on return (editColumn = COLUMN + position - 1)
  int exitCode;
  long beeps;
  Settings settings;
};

TEST(FieldEditor, KeyScripts) {
  // A new field starts in overwrite mode at position 1. Inserting needs a blank last character and
  // a cursor before the last position, otherwise it beeps; that is why a one-character field can
  // never insert. Backspace removes the character before the cursor: in "Anna Berg " at position 3
  // it takes the first n and leaves the cursor on 2. Esc on a filled field keeps its text and
  // blanks it, and on a blank field brings the kept text back, so after "Bo" two presses give
  // "Bo", not "Anna".
  const KeyCase cases[] = {
      {"typing overwrites from the start", "          ", "Anna{Enter}", "Anna      ", 5, 0, 0, {}},
      {"typing over text", "Berg      ", "Ha{Enter}", "Harg      ", 3, 0, 0, {}},
      {"a character beyond the field beeps", "   ", "abcd{Enter}", "abc", 4, 0, 1, {}},
      {"code page 437 characters are typed", "    ", "üß{Enter}", "\x81\xE1  ", 3, 0, 0, {}},
      {"insert at the start", "Berg      ", "{Ins}A{Enter}", "ABerg     ", 2, 0, 0, {}},
      {"insert in the middle", "Brg       ", "{Right}{Ins}e{Enter}", "Berg      ", 3, 0, 0, {}},
      {"insert and back to overwrite", "Brg       ", "{Right}{Ins}e{Ins}X{Enter}", "BeXg      ", 4, 0, 0, {}},
      {"insert refused when the last character is not blank", "Anna Berg!", "{Ins}x{Enter}", "Anna Berg!", 1,
       0, 1, {}},
      {"insert on the last position beeps", "ab   ", "{End}{Right}{Right}{Ins}x{Enter}", "ab   ", 5, 0, 1, {}},
      {"insert beyond the field beeps", "ab  ", "{Ins}{End}{Right}{Right}{Right}x{Enter}", "ab  ", 5, 0, 1, {}},
      {"backspace at position 1 does nothing", "Anna      ", "{Backspace}{Enter}", "Anna      ", 1, 0, 0, {}},
      {"backspace with only blanks after it", "Anna      ", "{End}{Backspace}{Enter}", "Ann       ", 4, 0, 0, {}},
      {"backspace pulls the rest left", "Anna Berg ", "{Right}{Right}{Backspace}{Enter}", "Ana Berg  ", 2, 0,
       0, {}},
      {"backspace after a full field", "abc", "{End}{Right}{Backspace}{Enter}", "ab ", 3, 0, 0, {}},
      {"del pulls the rest left", "Anna Berg ", "{Del}{Enter}", "nna Berg  ", 1, 0, 0, {}},
      {"del on the last character", "abc", "{End}{Del}{Enter}", "ab ", 3, 0, 0, {}},
      {"del beyond the field does nothing", "abc", "{End}{Right}{Del}{Enter}", "abc", 4, 0, 0, {}},
      {"home then end on a blank field", "     ", "{Home}{End}{Enter}", "     ", 1, 0, 0, {}},
      {"end on a full field: last position", "abcde", "{End}{Enter}", "abcde", 5, 0, 0, {}},
      {"end after the last non-blank", "An na     ", "{End}{Enter}", "An na     ", 6, 0, 0, {}},
      {"home after end", "Anna      ", "{End}{Home}{Enter}", "Anna      ", 1, 0, 0, {}},
      {"left stops at 1", "abc", "{Left}{Left}{Enter}", "abc", 1, 0, 0, {}},
      {"right stops after the field", "abc", "{Right}{Right}{Right}{Right}{Right}{Enter}", "abc", 4, 0, 0, {}},
      {"esc blanks the field", "Anna      ", "{End}{Esc}{Enter}", "          ", 1, 0, 0, {}},
      {"a second esc brings the text back", "Anna      ", "{Esc}{Esc}{Enter}", "Anna      ", 1, 0, 0, {}},
      {"text typed after esc is what the next esc keeps", "Anna      ", "{Esc}Bo{Esc}{Esc}{Enter}",
       "Bo        ", 1, 0, 0, {}},
      {"esc on a blank field with nothing kept", "   ", "{Esc}{Esc}{Esc}{Enter}", "   ", 1, 0, 0, {}},
      {"ctrl+f3 toggles like esc", "Anna      ", "{Ctrl-F3}{Ctrl-F3}{Enter}", "Anna      ", 1, 0, 0, {}},
      {"ctrl+f3 and esc share the kept text", "Anna      ", "{Ctrl-F3}{Esc}{Enter}", "Anna      ", 1, 0, 0, {}},
      {"ctrl+f3 toggles also when esc leaves", "Anna      ", "{Ctrl-F3}{Enter}", "          ", 1, 0, 0,
       {.escapeLeavesField = 1}},
      {"esc leaves when set so", "Anna      ", "{End}{Esc}", "Anna      ", 5, 6, 0, {.escapeLeavesField = 1}},
      {"one-character field accepts a typed key at once", " ", "x", "x", 2, 0, 0, {.acceptSingleKey = 0}},
      {"one-character field waits for enter", " ", "xy{Enter}", "x", 2, 0, 1, {.acceptSingleKey = 1}},
      {"insert mode never accepts a single key", " ", "{Ins}x{Enter}", " ", 1, 0, 1, {.acceptSingleKey = 0}},
      {"two-character field waits for enter", "  ", "x{Enter}", "x ", 2, 0, 0, {.acceptSingleKey = 0}},
      {"f1 is ignored when f10 is the help key", "ab", "{F1}{Enter}", "ab", 1, 0, 0, {.useF10ForHelp = 1}},
      {"f10 is help in either case", "ab", "{F1}{F10}", "ab", 1, 3, 0, {.useF10ForHelp = 1}},
      {"other keys are ignored", "ab", "{F2}{F3}{F4}{F11}{Alt-F1}{Ctrl-B}{Ctrl-Left}{Ctrl-Enter}{Enter}", "ab", 1, 0,
       0, {}},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    Editor editor(c.script);
    // The settings are written before the edit starts, and the unnamed ones are 0, so a case does
    // not depend on the program's defaults.
    editor.state.options.acceptSingleKey = c.settings.acceptSingleKey;
    editor.state.options.escapeLeavesField = c.settings.escapeLeavesField;
    editor.state.options.useF10ForHelp = c.settings.useF10ForHelp;
    editor.Edit(c.text);
    EXPECT_EQ(editor.state.editText, c.edited);
    EXPECT_EQ(editor.state.editColumn, COLUMN + c.position - 1);
    EXPECT_EQ(editor.state.editExitCode, c.exitCode);
    EXPECT_EQ(editor.state.editFieldLength, static_cast<int>(std::string_view(c.text).size()));
    EXPECT_EQ(editor.Beeps(), c.beeps);
  }
}

TEST(FieldEditor, EveryExitKey) {
  // Some keys share a code: Shift-Tab with Up, Tab with Down, F1 with F10, and F7 with the code
  // for escape.
  const struct {
    const char* key;
    int exitCode;
  } cases[] = {
      {"{Enter}", EXIT_ENTER}, {"{Up}", EXIT_UP},     {"{Shift-Tab}", EXIT_UP}, {"{Down}", EXIT_DOWN},
      {"{Tab}", EXIT_DOWN},    {"{F10}", EXIT_HELP},  {"{F1}", EXIT_HELP},      {"{F5}", EXIT_F5},
      {"{F9}", EXIT_F9},       {"{F7}", EXIT_ESCAPE}, {"{F8}", EXIT_F8},        {"{Ctrl-A}", EXIT_CTRL_A},
      {"{F6}", EXIT_F6},       {"{PgDn}", EXIT_PGDN}, {"{PgUp}", EXIT_PGUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // The key leaves from the cursor position it is pressed at, the text as edited.
    Editor editor(std::string("ab") + c.key);
    editor.Edit("     ");
    EXPECT_EQ(editor.state.editExitCode, c.exitCode);
    EXPECT_EQ(editor.state.editText, "ab   ");
    // Two characters were typed from position 1, so the cursor is on position 3, column COLUMN +
    // 2.
    EXPECT_EQ(editor.state.editColumn, COLUMN + 2);
  }
}

TEST(FieldEditor, ColoursAndCursorWhileEditingAndAfter) {
  // Row 25 has its own pair of colours, taken from the highlight and background options instead of
  // the field colours.
  const struct {
    int row;
    uint8_t editing;
    uint8_t left;
  } cases[] = {{ROW, EDITING_ATTRIBUTE, LEFT_ATTRIBUTE}, {25, STATUS_EDITING_ATTRIBUTE, STATUS_LEFT_ATTRIBUTE}};
  for (const auto& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    // The editing colours are gone once the call returns, so the script takes a dump just before
    // Enter; the colours after leaving are read from video memory.
    Editor editor("ab{Screen attributes}{Enter}");
    editor.Edit("Anna", c.row);
    const std::vector<Dump> dumps = Dumps(editor.machine.out.str());
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0].header, "--- screen 1, cursor " + std::to_string(c.row) + "," + std::to_string(COLUMN + 2) + " ---");
    for (int column = COLUMN; column < COLUMN + 4; ++column) {
      EXPECT_EQ(AttributeAt(dumps[0], c.row, column), Hex(c.editing)) << "column " << column;
      EXPECT_EQ(editor.machine->video.AttrAt(0, c.row, column), c.left) << "column " << column;
    }
    EXPECT_EQ(AttributeAt(dumps[0], c.row, COLUMN + 4), "07");  // nothing beyond the field
    // Only the first two letters were overwritten, and the cell after the field is still blank.
    EXPECT_EQ(test::ScreenRow(*editor.machine, c.row).substr(COLUMN - 1, 5), "abna ");
    // After leaving: cursor hidden on the field's first column, later output in the leaving colours.
    EXPECT_FALSE(editor.machine->video.cursorVisible);
    EXPECT_EQ(editor.machine->video.cursorRow, c.row);
    EXPECT_EQ(editor.machine->video.cursorColumn, COLUMN);
    EXPECT_EQ(editor.machine->screen().Attribute(), c.left);
  }
}

TEST(FieldEditor, CursorShapesComeFromTheState) {
  Editor overwrite("{Enter}");
  overwrite.state.overwriteCursorStart = 12;
  overwrite.state.overwriteCursorEnd = 13;
  overwrite.Edit("ab");
  // The shape set last stays in video memory although the cursor is hidden on leaving, so it can
  // be read after the call.
  EXPECT_EQ(overwrite.machine->video.cursorStartLine, 12);
  EXPECT_EQ(overwrite.machine->video.cursorEndLine, 13);

  Editor insert("{Ins}{Enter}");
  insert.state.insertCursorStart = 1;
  insert.state.insertCursorEnd = 13;
  insert.Edit("ab");
  EXPECT_EQ(insert.machine->video.cursorStartLine, 1);
  EXPECT_EQ(insert.machine->video.cursorEndLine, 13);
}

TEST(FieldEditor, TextPastTheRightEdgeIsClippedNotWrapped) {
  // Row 25 matters because a character running past column 80 there could scroll the whole screen;
  // the word on the row above would then have moved.
  for (const int row : {ROW, 25}) {
    SCOPED_TRACE("row " + std::to_string(row));
    Editor editor("{End}{Screen}{Right}xy{Enter}");
    editor.machine->screen().Locate(row - 1, 1);
    editor.machine->screen().Print("above");
    // Ten characters from column 75 reach to column 84, and only the six up to column 80 are
    // shown. End goes to position 10, Right to 11, and both typed letters beep there. The stored
    // column is 75 + 10 = 85, while the visible cursor stops at 80.
    editor.Edit("abcdefghij", row, 75);
    // The cursor is shown on column 80 while it stands beyond it.
    EXPECT_EQ(Dumps(editor.machine.out.str()).at(0).header, "--- screen 1, cursor " + std::to_string(row) + ",80 ---");
    EXPECT_EQ(editor.state.editText, "abcdefghij");  // End went to the last position, then beyond
    EXPECT_EQ(editor.state.editColumn, 85);
    EXPECT_EQ(editor.Beeps(), 2);
    EXPECT_EQ(test::ScreenRow(*editor.machine, row).substr(74), "abcdef");
    EXPECT_EQ(test::ScreenRow(*editor.machine, row - 1).substr(0, 6), "above ");  // nothing scrolled
    if (row < 25) {
      EXPECT_EQ(test::ScreenRow(*editor.machine, row + 1), std::string(80, ' '));
    }
  }
}

TEST(FieldEditor, ControlBytesInTheTextAreShownAsCells) {
  Editor editor("{Del}{Enter}");
  // Printed in the ordinary way these bytes would move the cursor or sound the bell. They have to
  // stay one cell each, or the text on screen would no longer line up with the cursor position.
  editor.Edit("a\rb\n\x07", ROW, COLUMN);
  EXPECT_EQ(editor.state.editText, "\rb\n\x07 ");
  EXPECT_EQ(editor.Beeps(), 0);
  EXPECT_EQ(test::ScreenRow(*editor.machine, ROW).substr(COLUMN - 1, 6), "\rb\n\x07  ");
  EXPECT_EQ(test::ScreenRow(*editor.machine, ROW + 1), std::string(80, ' '));
}

TEST(FieldEditor, FieldOfWidthZero) {
  test::WorkingDirectory directory;  // the recording writes ALTKEYS.DT5 here
  // A field without a position 1 must survive each editing key with its cursor unmoved. The macro
  // recorded here is empty and so types nothing when played. The final Tab is not read by the
  // first field, which ends at Enter, and leaves the second one.
  Editor editor("{End}{Right}{Backspace}{Del}{Ins}a{Esc}{Esc}{Alt-F10}{Alt-Q}{Alt-Q}{Enter}{Tab}");
  editor.Edit("");
  EXPECT_EQ(editor.state.editText, "");
  EXPECT_EQ(editor.state.editColumn, COLUMN);
  EXPECT_EQ(editor.state.editExitCode, EXIT_ENTER);
  EXPECT_EQ(editor.state.editFieldLength, 0);
  EXPECT_EQ(editor.Beeps(), 1);  // the typed "a"
  EXPECT_EQ(editor.state.altKeyMacros[0], "<" + std::string(77, ' '));
  editor.Edit("");
  EXPECT_EQ(editor.state.editExitCode, EXIT_DOWN);
}

// The chart as it stands at row 1 column 47, and its shadow there.
const char* const CHART_TOP = "┌───────────────────────────┐";
const char* const CHART_FIRST_ROW = "│ ⌂ 127     ì 141     ¢ 155 │";
const char* const CHART_BOTTOM = "└Hold Alt, type on numberpad┘";

TEST(FieldEditor, CharacterChartAwayFromTheField) {
  const struct {
    int fieldColumn;
    // The chart goes to the half of the screen away from the field: up to field column 40 it
    // starts at column 47, from 41 on at column 5.
    int chartColumn;
  } cases[] = {{COLUMN, 47}, {40, 47}, {41, 5}, {60, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("field column " + std::to_string(c.fieldColumn));
    // The first dump shows the chart, the second the screen after the chart was closed, with the
    // field still being edited.
    Editor editor("Ann{Alt-F2}{Screen attributes}{Enter}{Screen}{Enter}");
    editor.Edit("Anna      ", ROW, c.fieldColumn);
    const std::vector<Dump> dumps = Dumps(editor.machine.out.str());
    ASSERT_EQ(dumps.size(), 2u);
    const std::string before(static_cast<size_t>(c.chartColumn - 1), ' ');
    // The chart is 29 columns wide. At column 47 it ends at 75 and 5 blanks remain, since 80 - 47
    // - 28 = 5.
    const std::string after(static_cast<size_t>(80 - c.chartColumn - 28), ' ');
    EXPECT_EQ(dumps[0].rows[0], before + CHART_TOP + after);
    EXPECT_EQ(dumps[0].rows[1], before + CHART_FIRST_ROW + after);
    EXPECT_EQ(dumps[0].rows[15], before + CHART_BOTTOM + after);
    const int right = c.chartColumn + 28;
    // Image colour entry 3 inside; a shadow of attribute 08 that keeps the characters, right of
    // rows 2-16 and under the image shifted 2 columns right.
    EXPECT_EQ(AttributeAt(dumps[0], 1, c.chartColumn), "70");
    EXPECT_EQ(AttributeAt(dumps[0], 1, right + 1), "07");
    // The shadow is two columns wide and starts one row below the top of the image, so row 1 has
    // none and row 17 lies wholly under the chart.
    for (const int row : {2, 9, 16}) {
      EXPECT_EQ(AttributeAt(dumps[0], row, right + 1), "08") << "row " << row;
      EXPECT_EQ(AttributeAt(dumps[0], row, right + 2), "08") << "row " << row;
      EXPECT_EQ(AttributeAt(dumps[0], row, right + 3), "07") << "row " << row;
    }
    EXPECT_EQ(AttributeAt(dumps[0], 17, c.chartColumn + 1), "07");
    EXPECT_EQ(AttributeAt(dumps[0], 17, c.chartColumn + 2), "08");
    EXPECT_EQ(AttributeAt(dumps[0], 17, right + 2), "08");
    EXPECT_EQ(AttributeAt(dumps[0], 18, right + 2), "07");
    // The first Enter only closes the chart: the screen is as before, the field still open.
    EXPECT_EQ(dumps[1].rows[0], std::string(80, ' '));
    EXPECT_EQ(dumps[1].rows[15], std::string(80, ' '));
    EXPECT_EQ(dumps[1].header, "--- screen 2, cursor 5," + std::to_string(c.fieldColumn + 3) + " ---");
    EXPECT_EQ(editor.state.editExitCode, EXIT_ENTER);
    EXPECT_EQ(editor.state.editText, "Anna      ");
  }
}

TEST(FieldEditor, KeysThatCloseTheCharacterChart) {
  const struct {
    const char* script;
    const char* edited;
    int exitCode;
  } cases[] = {
      {"{Alt-F2}{Esc}{Enter}", "Anna", EXIT_ENTER},        // Esc only closes it (no blanking)
      {"{Alt-F2}{Alt-F2}{Enter}", "Anna", EXIT_ENTER},     // so does Alt+F2
      {"{Alt-F2}x{Enter}", "xnna", EXIT_ENTER},            // any other key closes it and acts
      {"{Alt-F2}{Move 13 20}{Enter}{Enter}", "Anna", EXIT_ENTER},  // the mouse does not close it
      {"{Alt-F2}{F9}", "Anna", EXIT_F9},
      {"{Alt-F2}{Click 13 13}", "Anna", EXIT_DOWN},         // leaving by the mouse takes it down too
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Editor editor(c.script);
    // The mouse events in these scripts reach the editor only after this call.
    editor.state.screenLibrary.ResetMouse();
    editor.Edit("Anna");
    EXPECT_EQ(editor.state.editText, c.edited);
    EXPECT_EQ(editor.state.editExitCode, c.exitCode);
    EXPECT_EQ(test::ScreenRow(*editor.machine, 1), std::string(80, ' '));
    EXPECT_EQ(test::ScreenRow(*editor.machine, 16), std::string(80, ' '));
    // Column 76 is the first shadow column of a chart at 47, so 07h here proves that the shadow
    // went with the chart.
    EXPECT_EQ(editor.machine->video.AttrAt(0, 2, 76), 0x07);
  }
}

// The pointer is parked on pixel (100, 100), the cell at row 13, column 13: moves are counted
// from there.
TEST(FieldEditor, Mouse) {
  // Sideways only the direction counts, not the distance: to column 20, 70 and back to 5 is right,
  // right, left, which ends on position 2. Up and down, the cursor's position decides: on position
  // 1 a single row leaves, elsewhere it takes more than four. From row 13, row 9 is four away and
  // stays, row 8 is five away and leaves. The position is looked at again after a key, so Home can
  // turn an earlier move of three rows into an exit.
  const struct {
    const char* what;
    const char* script;
    int position;
    int exitCode;
  } cases[] = {
      {"a click left of the pointer: one left, then down", "{End}{Click 13 5}", 9, EXIT_DOWN},
      {"a right click right of it: one right, then up", "{End}{Click 13 20 right}", 11, EXIT_UP},
      {"each move right is one Right", "{Move 13 20}{Move 13 70}{Move 13 5}{Enter}", 2, EXIT_ENTER},
      {"left stops at 1", "{Move 13 5}{Move 13 5}{Enter}", 1, EXIT_ENTER},
      {"a few rows up inside the text stay", "{End}{Move 9 13}{Enter}", 10, EXIT_ENTER},
      {"more than 4 rows up leave", "{End}{Move 8 13}", 10, EXIT_UP},
      {"more than 4 rows down leave", "{End}{Move 17 13}{Move 18 13}", 10, EXIT_DOWN},
      {"one row up at position 1 leaves", "{Move 12 13}", 1, EXIT_UP},
      {"one row down at position 1 leaves", "{Move 14 13}", 1, EXIT_DOWN},
      {"a pointer above leaves once the cursor is on 1", "{End}{Move 10 13}{Home}", 1, EXIT_UP},
      {"a middle click is no leaving button", "{Click 13 13 middle}{Enter}", 1, EXIT_ENTER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Editor editor(c.script);
    editor.state.screenLibrary.ResetMouse();
    editor.Edit("Anna Berg ");
    EXPECT_EQ(editor.state.editColumn, COLUMN + c.position - 1);
    EXPECT_EQ(editor.state.editExitCode, c.exitCode);
    EXPECT_EQ(editor.state.editText, "Anna Berg ");
  }
}

TEST(FieldEditor, MouseIgnoredWithoutADriver) {
  // Both mouse events would move the cursor or leave the field if they were seen; with them
  // ignored, Enter leaves from position 1.
  Editor editor("{Click 13 5}{Move 2 13}{Enter}");  // no ResetMouse: as with the noMouse option
  editor.Edit("Anna Berg ");
  EXPECT_EQ(editor.state.editExitCode, EXIT_ENTER);
  EXPECT_EQ(editor.state.editColumn, COLUMN);
}

TEST(FieldEditor, NextFieldWaitsForTheButtonAndKeepsTheKeysTypedMeanwhile) {
  Editor editor("{Click 13 13}x{Enter}");
  editor.state.screenLibrary.ResetMouse();
  editor.Edit("    ");
  EXPECT_EQ(editor.state.editExitCode, EXIT_DOWN);
  // The button is still down when the next field starts; the key that comes while it waits
  // for the release is the field's first key.
  editor.Edit("    ", ROW + 1);
  EXPECT_EQ(editor.state.editExitCode, EXIT_ENTER);
  EXPECT_EQ(editor.state.editText, "x   ");
}

// --- Alt-key macros.

constexpr size_t RECORD = 81;

// One record is 78 text bytes plus "*", CR and LF, 81 in all. The resize also cuts longer text, so
// the mark after it stays at its place.
std::string MacroRecord(std::string_view text) {
  std::string record(text);
  record.resize(78, ' ');
  return record + "*\r\n";
}

// 38 records of 81 bytes make 3,078 bytes. A record that starts with the end mark "<" is an empty
// macro.
std::string EmptyMacroFile() {
  std::string file;
  for (int r = 0; r < 38; ++r) file += MacroRecord("<");
  return file;
}

// Records are numbered from 1, so record 38 starts at byte 37 * 81 = 2997.
std::string RecordOf(const std::string& file, int record) {
  return file.substr(static_cast<size_t>(record - 1) * RECORD, RECORD);
}

// A working directory with a data folder that dataPath names as DOS does.
struct MacroFiles {
  MacroFiles() { fs::create_directory(directory.path() / "data"); }
  fs::path File() const { return directory.path() / "data" / "ALTKEYS.DT5"; }
  test::WorkingDirectory directory;
};

TEST(AltKeyMacros, RecordedInOneFieldTypedInAnother) {
  MacroFiles files;
  {
    // Alt-F10 starts a recording, and the Alt key pressed next names the record that receives the
    // field's text. The same key later types it. The first Enter ends the first field, so the rest
    // of the script is played in the second.
    Editor editor("Anna Berg{Alt-F10}{Alt-Q}{Enter}{Alt-Q}{Enter}");
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    ASSERT_EQ(test::ReadFile(files.File()), EmptyMacroFile());
    editor.Edit(std::string(20, ' '));
    EXPECT_EQ(editor.state.editText, "Anna Berg" + std::string(11, ' '));
    EXPECT_EQ(editor.Beeps(), 0);
    std::string expected = EmptyMacroFile();
    // Only record 1 may change in the file; the comparison covers the whole of it, so a write at a
    // wrong offset would show.
    expected.replace(0, RECORD, MacroRecord("Anna Berg<"));
    EXPECT_EQ(test::Visible(test::ReadFile(files.File())), test::Visible(expected));
    editor.Edit(std::string(15, ' '), ROW + 2);
    EXPECT_EQ(editor.state.editText, "Anna Berg      ");
    EXPECT_EQ(editor.state.editColumn, COLUMN + 9);
  }
  // Another program run reads it back.
  Editor later("Mrs {Alt-Q}{Enter}");
  later.state.dataPath = "DATA\\";
  LoadAltKeyMacros(later.state);
  // In memory a macro keeps its 78 text bytes: 10 used and 68 blanks, without the three bytes that
  // end the record.
  EXPECT_EQ(later.state.altKeyMacros[0], "Anna Berg<" + std::string(68, ' '));
  later.Edit(std::string(15, ' '));
  EXPECT_EQ(later.state.editText, "Mrs Anna Berg  ");
}

TEST(AltKeyMacros, EveryAltKeyHasItsRecord) {
  // The keys listed are the ends of runs: Q to P take 1-10, 1 to 4 take 11-14, A to L 15-23, 5 to
  // 9 24-28, Z to M 29-35, and the keys 0, - and = the last three. The digits are split, so the
  // order must not be simplified: existing files depend on it.
  const struct {
    const char* key;
    int record;
  } cases[] = {
      {"{Alt-Q}", 1},  {"{Alt-P}", 10}, {"{Alt-1}", 11}, {"{Alt-4}", 14}, {"{Alt-A}", 15},
      {"{Alt-L}", 23}, {"{Alt-5}", 24}, {"{Alt-9}", 28}, {"{Alt-Z}", 29}, {"{Alt-M}", 35},
      {"{Alt-0}", 36}, {"{Alt--}", 37}, {"{Alt-=}", 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    MacroFiles files;
    Editor editor(std::string("Bern{Alt-F10}") + c.key + "{Enter}" + c.key + "{Enter}");
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    editor.Edit("      ");
    std::string expected = EmptyMacroFile();
    expected.replace(static_cast<size_t>(c.record - 1) * RECORD, RECORD, MacroRecord("Bern<"));
    EXPECT_EQ(test::ReadFile(files.File()), expected);
    editor.Edit("      ");
    EXPECT_EQ(editor.state.editText, "Bern  ");
  }
}

TEST(AltKeyMacros, WhatIsRecorded) {
  const struct {
    const char* what;
    std::string text;  // the field, at column 1
    const char* script;
    std::string record;  // the text of record 1
    long beeps;
  } cases[] = {
      {"the text without trailing blanks", "Anna Berg   ", "{Home}{Alt-F10}{Alt-Q}{Enter}", "Anna Berg<", 0},
      {"the blanks before a cursor beyond the text", "Ann     ", "{End}{Right}{Right}{Alt-F10}{Alt-Q}{Enter}",
       "Ann  <", 0},
      {"a blank field records an empty macro", "    ", "{Alt-F10}{Alt-Q}{Enter}", "<", 0},
      {"a text too long for the record is cut, with a beep", std::string(80, 'A'),
       "{End}{Right}{Alt-F10}{Alt-Q}{Enter}", std::string(77, 'A') + "<", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MacroFiles files;
    Editor editor(c.script);
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    // Column 1 gives the field of 80 characters room on the row.
    editor.Edit(c.text, ROW, 1);
    const std::string file = test::ReadFile(files.File());
    EXPECT_EQ(file.size(), 3078u);
    EXPECT_EQ(RecordOf(file, 1), MacroRecord(c.record));
    EXPECT_EQ(RecordOf(file, 2), MacroRecord("<"));
    EXPECT_EQ(editor.state.altKeyMacros[0], MacroRecord(c.record).substr(0, 78));
    EXPECT_EQ(editor.Beeps(), c.beeps);
  }
}

TEST(AltKeyMacros, RecordingWaitsBlinkingAndRefusesOtherKeys) {
  // None of these names a record, although some come close: q without Alt, Q with Ctrl, and Alt
  // with a function key. Enter is refused as well and must not leave the field.
  const char* const refused[] = {"{F3}", "q", "{Alt-F1}", "{Enter}", "{Ctrl-Q}"};
  for (const char* key : refused) {
    SCOPED_TRACE(key);
    MacroFiles files;
    // One dump is taken while the editor waits for the record key and one after the refusal, so
    // the blinking colour is seen to come and go. Enter at the end then leaves in the usual way.
    Editor editor(std::string("abc{Alt-F10}{Screen attributes}") + key + "{Screen attributes}{Enter}");
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    editor.Edit("     ");
    EXPECT_EQ(test::ReadFile(files.File()), EmptyMacroFile());
    EXPECT_EQ(editor.state.editText, "abc  ");  // the refused key is not typed either
    EXPECT_EQ(editor.state.editExitCode, EXIT_ENTER);
    EXPECT_EQ(editor.Beeps(), 1);
    const std::vector<Dump> dumps = Dumps(editor.machine.out.str());
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(AttributeAt(dumps[0], ROW, COLUMN), Hex(RECORDING_ATTRIBUTE));
    EXPECT_EQ(AttributeAt(dumps[0], ROW, COLUMN + 4), Hex(RECORDING_ATTRIBUTE));
    EXPECT_EQ(AttributeAt(dumps[1], ROW, COLUMN), Hex(EDITING_ATTRIBUTE));
  }
}

TEST(AltKeyMacros, TypingAMacro) {
  using namespace std::string_literals;
  const struct {
    const char* what;
    std::string macro;  // record 1 as the file holds it (blank padded to 78)
    std::string text;
    const char* script;
    std::string edited;
    int position;
    long beeps;
  } cases[] = {
      {"types over the text from the cursor", "Berg<", "Anna Xxxx ", "{Right}{Right}{Right}{Right}{Right}{Alt-Q}{Enter}",
       "Anna Berg ", 10, 0},
      {"in overwrite mode also when inserting", "Berg<", "Anna Xxxx ", "{Ins}{End}{Alt-Q}{Enter}", "Anna XxxxB", 11, 1},
      {"exactly filling the field", "Anna Berg<", "         ", "{Alt-Q}{Enter}", "Anna Berg", 10, 0},
      {"stops at the end of the field with a beep", "Anna Berg<", "     ", "{Alt-Q}{Enter}", "Anna ", 6, 1},
      {"without its end mark: the text without trailing blanks", "Bern", "      ", "{Alt-Q}{Enter}", "Bern  ", 5,
       0},
      {"an empty macro types nothing", "<", "ab", "{Alt-Q}{Enter}", "ab", 1, 0},
      {"only up to the first end mark", "a<b<", "   ", "{Alt-Q}{Enter}", "a  ", 2, 0},
      {"damaged bytes are typed as they are", "\x01\r\xFF\x00<"s, "     ", "{Alt-Q}{Enter}", "\x01\r\xFF\x00 "s, 5, 0},
      {"a damaged record of 78 bytes without end mark stops at the field end", std::string(78, '\x02'), "    ",
       "{Alt-Q}{Enter}", "\x02\x02\x02\x02", 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string macro = c.macro;
    macro.resize(78, ' ');
    MacroFiles files;
    std::string file = EmptyMacroFile();
    // Replaces the text part only, so the record keeps its "*", CR and LF.
    file.replace(0, 78, macro);
    test::WriteFile(files.File(), file);
    Editor editor(c.script);
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    EXPECT_EQ(editor.state.altKeyMacros[0], macro);
    editor.Edit(c.text);
    EXPECT_EQ(test::Visible(editor.state.editText), test::Visible(c.edited));
    EXPECT_EQ(editor.state.editColumn, COLUMN + c.position - 1);
    EXPECT_EQ(editor.Beeps(), c.beeps);
    EXPECT_EQ(test::ReadFile(files.File()), file);  // typing never writes the file
  }
}

TEST(AltKeyMacros, FileLengths) {
  std::string full = EmptyMacroFile();
  full.replace(0, 10, "Anna Berg<");
  // Fills the last record as well, so a loader that stops early would be noticed.
  full.replace(37 * RECORD, 5, "Bern<");
  const struct {
    const char* what;
    bool exists;
    std::string bytes;
    std::string after;
  } cases[] = {
      {"missing: created empty", false, "", EmptyMacroFile()},
      {"empty: rewritten", true, "", EmptyMacroFile()},
      {"3077 bytes: rewritten", true, full.substr(0, 3077), EmptyMacroFile()},
      {"3078 bytes: read as it is", true, full, full},
      {"longer: read as it is", true, full + "extra", full + "extra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MacroFiles files;
    if (c.exists) test::WriteFile(files.File(), c.bytes);
    Editor editor("");
    editor.state.dataPath = "DATA\\";
    LoadAltKeyMacros(editor.state);
    EXPECT_EQ(test::ReadFile(files.File()), c.after);
    for (int r = 1; r <= 38; ++r) EXPECT_EQ(editor.state.altKeyMacros[r - 1], RecordOf(c.after, r).substr(0, 78)) << r;
    // Loading uses channel 7 and has to give it back in each of these cases, including those where
    // it rewrites the file.
    EXPECT_FALSE(editor.state.channels.IsOpen(7));
  }
}

TEST(AltKeyMacros, DataDirectoryWhereNoFileCanBeMade) {
  test::WorkingDirectory directory;
  test::WriteFile(directory.path() / "PLAIN", "a regular file, not a directory");
  Editor editor("Anna{Alt-F10}{Alt-Q}{Enter}{Alt-Q}{Enter}");
  // The path names a regular file as if it were a folder, so the macro file can be neither opened
  // nor created.
  editor.state.dataPath = "PLAIN\\";
  // Loading must replace old contents even when it fails; otherwise a stale macro without an end
  // mark would remain.
  editor.state.altKeyMacros[0] = "left over";
  LoadAltKeyMacros(editor.state);
  for (const std::string& macro : editor.state.altKeyMacros) EXPECT_EQ(macro, "<" + std::string(77, ' '));
  EXPECT_FALSE(editor.state.channels.IsOpen(7));
  // Recording still gives the macro for this run; the beep tells that it was not kept.
  editor.Edit("      ");
  EXPECT_EQ(editor.Beeps(), 1);
  EXPECT_FALSE(editor.state.channels.IsOpen(7));
  // The second field plays the macro from memory, since no file holds it.
  editor.Edit("      ");
  EXPECT_EQ(editor.state.editText, "Anna  ");
  EXPECT_EQ(fs::file_size(directory.path() / "PLAIN"), 31u);
}

TEST(AltKeyMacros, RecordingLeavesAChannelOfTheCallerAlone) {
  MacroFiles files;
  Editor editor("Anna{Alt-F10}{Alt-Q}{Enter}");
  editor.state.dataPath = "DATA\\";
  LoadAltKeyMacros(editor.state);
  // Opened only after loading, which needs channel 7 itself. Recording then finds the channel
  // taken, beeps, leaves the macro file as it was and does not close the caller's file.
  ASSERT_EQ(editor.state.channels.Open("OTHER.TXT", files::FileMode::Output, 7), 0);
  editor.Edit("      ");
  EXPECT_EQ(editor.Beeps(), 1);
  EXPECT_TRUE(editor.state.channels.IsOpen(7));
  EXPECT_EQ(editor.state.channels.Print(7, "still mine"), 0);
  EXPECT_EQ(test::ReadFile(files.File()), EmptyMacroFile());
}

}  // namespace
}  // namespace ov
