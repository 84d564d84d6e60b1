/*
 * Runs a Machine on short key scripts and checks what a program sees of them and what the run
 * writes. Tokens in front of the first key run while the Machine is built; later ones run when the
 * key behind them is taken, by a read or by a poll. A read past the last key writes the screen and
 * throws ProgramEnd, and so does polling without end. The Machine's destructor deals with what is
 * left of the script, so the tests of the end of a run destroy it before they look at the streams.
 */
#include "platform/console/script_console.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/base/program_end.hpp"
#include "platform/console/machine.hpp"

namespace ov::platform {
namespace {

// A machine over a script, with what it writes kept.
struct Rig {
  // The streams must stand before the machine: members are destroyed in reverse order, and the
  // machine can still write to both in its destructor.
  std::ostringstream out;
  std::ostringstream err;
  Machine machine;
  explicit Rig(std::string_view script) : machine(script, out, err) {}
  Console& console() { return machine.console(); }
};

std::string Blanks(size_t n) { return std::string(n, ' '); }

// 25 screen lines: the given ones first, the rest blank.
std::string Lines(std::initializer_list<std::string> first) {
  std::string text;
  int count = 0;
  for (const std::string& line : first) {
    // Given lines are taken as they are, so the caller pads them to 80 cells: "HELLO" comes with
    // 75 blanks.
    text += line + "\n";
    ++count;
  }
  for (; count < SCREEN_ROWS; ++count) text += Blanks(80) + "\n";
  return text;
}

// A poll looks only at the next key. One that is not typed ahead hides those behind it, so "b"
// cannot be polled until "a" has been read.
TEST(ScriptConsole, PollSeesOnlyTypedAheadKeysReadTakesAny) {
  Rig run("a{~b}c{~d}");
  Console& c = run.console();
  EXPECT_FALSE(c.PollKey());  // "a" is not typed ahead
  EXPECT_EQ(c.ReadKey(), (Key{'a', 0}));
  EXPECT_EQ(c.PollKey(), (Key{'b', 0}));
  EXPECT_FALSE(c.PollKey());  // "c" is next and not typed ahead
  EXPECT_FALSE(c.PollKey());
  EXPECT_EQ(c.ReadKey(), (Key{'c', 0}));
  EXPECT_EQ(c.ReadKey(), (Key{'d', 0}));  // a waiting read takes a typed-ahead key too
}

TEST(ScriptConsole, UsedUpScriptWritesTheScreenAndEnds) {
  Rig run("ab\n{Enter}");
  run.machine.screen().Print("HELLO");
  Console& c = run.console();
  c.ReadKey();
  c.ReadKey();
  c.ReadKey();
  try {
    c.ReadKey();
    FAIL() << "the read after the last key must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, SCRIPT_USED_UP);
    EXPECT_TRUE(end.handOverTo.empty());
  }
  EXPECT_EQ(run.out.str(), "--- screen 1, cursor hidden, script used up ---\n" + Lines({"HELLO" + Blanks(75)}));
  EXPECT_EQ(run.err.str(), "key script: the program waits for a key after the last one of the script (line 2); the run ends.\n");
}

TEST(ScriptConsole, EmptyScriptEndsAtTheFirstRead) {
  Rig run("");
  EXPECT_THROW(run.console().ReadKey(), ProgramEnd);
  EXPECT_NE(run.err.str().find("waits for a key"), std::string::npos);
}

TEST(ScriptConsole, EndlessPollingEndsTheRun) {
  Rig run("x");  // never typed ahead
  long polls = 0;
  try {
    // Only the exception leaves this loop; "x" stays unread because a poll does not take it.
    for (;;) {
      ASSERT_FALSE(run.console().PollKey());
      ++polls;
    }
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, SCRIPT_USED_UP);
  }
  // The poll that reaches the limit throws before it is counted, so the count stops one short.
  EXPECT_EQ(polls, ScriptConsole::POLL_LIMIT - 1);
  EXPECT_NE(run.out.str().find("script used up"), std::string::npos);
  EXPECT_NE(run.err.str().find("keeps checking the keyboard"), std::string::npos);
}

TEST(ScriptConsole, DateTokens) {
  Rig run("{Date 12-17-2026}a{Date 01-02-2027}b");
  Clock& clock = run.machine.clock();
  EXPECT_EQ(clock.Today(), (CalendarDate{2026, 12, 17}));  // in front of the first key: at once
  run.console().ReadKey();
  // Reading "a" leaves the second date token waiting.
  EXPECT_EQ(DateText(clock.Today()), "12-17-2026");
  run.console().ReadKey();  // the token in front of "b" runs when "b" is read
  EXPECT_EQ(DateText(clock.Today()), "01-02-2027");
}

// The arrays count from 0, so LPT1 is index 0. "none" sets the base address to 0, "device" removes
// the fixed register value, and "ready" fixes the register and also restores the address.
TEST(ScriptConsole, PrinterTokens) {
  Rig run("{LPT1 7F}{LPT2 none}a{LPT1 device}{LPT2 ready}b");
  PrinterPorts& p = run.machine.printers;
  EXPECT_EQ(p.fixedStatusRegister[0], 0x7F);
  EXPECT_EQ(p.baseAddress[1], 0);
  run.console().ReadKey();
  EXPECT_EQ(p.fixedStatusRegister[0], 0x7F);
  run.console().ReadKey();
  EXPECT_FALSE(p.fixedStatusRegister[0]);
  EXPECT_EQ(p.baseAddress[0], 0x378);
  EXPECT_EQ(p.baseAddress[1], 0x278);  // back in the port table
  EXPECT_EQ(p.fixedStatusRegister[1], PRINTER_REGISTER_READY);
}

// The poll has to look past {LPT1 5F} to find that "b" is typed ahead, and runs that token before
// it hands over the key. {LPT2 7F} belongs to "c" and waits.
TEST(ScriptConsole, TokensRunWithTheTypedAheadKeyAPollTakes) {
  Rig run("a{LPT1 5F}{~b}{LPT2 7F}c");
  PrinterPorts& p = run.machine.printers;
  run.console().ReadKey();
  EXPECT_FALSE(p.fixedStatusRegister[0]);
  EXPECT_EQ(run.console().PollKey(), (Key{'b', 0}));
  EXPECT_EQ(p.fixedStatusRegister[0], 0x5F);
  EXPECT_FALSE(run.console().PollKey());
  EXPECT_FALSE(p.fixedStatusRegister[1]);  // a poll that takes nothing runs nothing
}

TEST(ScriptConsole, ScreenDumpLayout) {
  Rig run("{Screen}x{Screen attributes}y");
  EXPECT_EQ(run.out.str(), "--- screen 1, cursor hidden ---\n" + Lines({}));  // at the start
  // Drops the text of the first dump so that the last check sees the second alone; the dump number
  // still goes on to 2.
  run.out.str("");
  TextScreen& s = run.machine.screen();
  s.SetColour(14, 1);
  s.Print("\xDA\xC4\xBF");
  s.SetColour(7, 0);
  s.Locate(2, 1);
  s.Print("M\x81ller");
  s.Locate(25, 80);
  s.Print(std::string(1, '\x01'));
  s.Locate(3, 5);
  s.ShowCursor(true);
  run.console().ReadKey();
  // The first read takes "x"; this one runs {Screen attributes}, which stands in front of "y".
  run.console().ReadKey();
  std::string attributeLines;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string line;
    // Two hex digits for each cell: background 1 times 16 plus foreground 14 is 1E, and only the
    // three frame characters have it.
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) line += row == 1 && column <= 3 ? "1E" : "07";
    attributeLines += line + "\n";
  }
  std::string expected = "--- screen 2, cursor 3,5 ---\n";
  std::string text = Lines({"┌─┐" + Blanks(77), "Müller" + Blanks(74)});
  // Counted from the end, because the frame characters and "ü" take more bytes than cells. The
  // last byte is the line break, the one before it the blank of column 80.
  text.replace(text.size() - 2, 1, "☺");  // the last cell of row 25
  expected += text + "--- attributes ---\n" + attributeLines;
  EXPECT_EQ(run.out.str(), expected);
}

TEST(ScriptConsole, DumpShowsTheDisplayStart) {
  Rig run("x");
  VideoMemory& v = run.machine.video;
  v.Put(1, 1, 1, 'P', 0x07);
  v.ShowPage(1);
  EXPECT_EQ(ScreenText(v).substr(0, 2), "P ");
  v.displayStartCells = 2048 - 80;  // one row of page 0, then page 1: the scroll-in effect
  // Row 2 begins at offset 81, after 80 one-byte cells and a line break.
  EXPECT_EQ(ScreenText(v).substr(81, 2), "P ");
  v.videoEnabled = false;
  EXPECT_EQ(ScreenText(v).substr(81, 2), "  ");
}

TEST(ScriptConsole, ClickHoldsTheButtonUntilTheNextRead) {
  Rig run("{Click 7 3}{Click 2 2 right}{Move 25 80}{Enter}");
  Console& c = run.console();
  MouseDriver& m = run.machine.mouse;
  EXPECT_TRUE(m.installed);
  int16_t x, y, buttons, state, count;
  EXPECT_EQ(c.WaitInput().kind, InputEvent::Kind::Mouse);
  m.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(x, 16);  // (column - 1) x 8
  EXPECT_EQ(y, 48);  // (row - 1) x 8
  // The buttons are a bit mask: left is 1, right is 2.
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(c.WaitInput().kind, InputEvent::Kind::Mouse);
  m.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(buttons, 2);  // the left button came up, the right one is down
  // The press record keeps where the left button went down, x 16, although the mouse now stands in
  // column 2, x 8.
  m.GetPressInformation(0, state, count, x, y);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(x, 16);
  EXPECT_EQ(c.WaitInput().kind, InputEvent::Kind::Mouse);
  m.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(x, 632);
  EXPECT_EQ(y, 192);
  EXPECT_EQ(c.ReadKey(), KEY_ENTER);
}

TEST(ScriptConsole, ReadKeyPassesOverMouseChanges) {
  Rig run("{Click 5 5}q{~Move 1 1}{~z}");
  EXPECT_EQ(run.console().ReadKey(), (Key{'q', 0}));
  int16_t x, y, buttons;
  run.machine.mouse.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(buttons, 0);
  EXPECT_EQ(run.console().PollKey(), (Key{'z', 0}));
  // The poll carried out {~Move 1 1} on its way to "z".
  run.machine.mouse.GetPositionAndButtons(x, y, buttons);
  EXPECT_EQ(x, 0);
}

TEST(ScriptConsole, PausesDoNotSleep) {
  Rig run("");
  run.machine.clock().Pause(std::chrono::hours(2));
  run.machine.clock().Pause(std::chrono::milliseconds(40));
  // The cast holds because a Machine built from a script text has a ScriptConsole.
  auto& console = static_cast<ScriptConsole&>(run.console());
  // Both pauses are added up: 2 hours are 7,200,000 ms, plus 40.
  EXPECT_EQ(console.pausedTime(), std::chrono::milliseconds(7'200'040));
  run.machine.clock().Beep();
  EXPECT_EQ(console.beepCount(), 1);
}

// Tokens left at the end run only if no key is left with them. The first dump therefore shows
// "bye", printed after the last read.
TEST(ScriptConsole, EndOfRunRunsTheLastTokensOrTellsUnreadKeys) {
  {
    std::ostringstream out, err;
    {
      // The inner block destroys the machine before the checks, as the dump is written by its
      // destructor.
      Machine machine("a{Screen}", out, err);
      machine.console().ReadKey();
      machine.screen().Print("bye");
    }
    EXPECT_EQ(out.str(), "--- screen 1, cursor hidden ---\n" + Lines({"bye" + Blanks(77)}));
    EXPECT_EQ(err.str(), "");
  }
  {
    std::ostringstream out, err;
    {
      Machine machine("a\nbc{Screen}", out, err);
      machine.console().ReadKey();
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "key script: the program ended with 2 keys of the script unread, from line 2\n");
  }
}

TEST(ScriptConsole, BadScriptDoesNotStart) {
  // The constructor throws, so the streams live outside the try block to be readable afterwards.
  std::ostringstream out, err;
  try {
    Machine machine("ab{Bogus}", out, err);
    FAIL() << "a bad script must not start";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, SCRIPT_ERROR);
  }
  EXPECT_EQ(err.str(), "key script line 1: unknown token {Bogus}\n");
}

}  // namespace
}  // namespace ov::platform
