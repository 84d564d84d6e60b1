// Sheet output: line ends and margins, page ends with and without the bottom message, the last
// page, the top margin, the continuation heading, the sheet end, the keyboard between persons and
// the page pause on the display. Output is compared byte for byte, control bytes made visible.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/base/program_end.hpp"
#include "tests/sheets/writer_fixture.hpp"

namespace ov::sheets {
namespace {

using ov::test::Visible;
using test::WriterRun;

// Four lines of 78 characters, the second all blank. PageEnds expects their trailing blanks
// dropped, the blank line kept as margin and line end, and the third line's two leading blanks
// kept: five blanks with a margin of three.
const std::array<std::string, 4> BOTTOM = {PadRight("Family history society", 78), Space(78),
                                           PadRight("  Page kept by K. Moss", 78), PadRight("Last line", 78)};

// LineEnd writes the line end and then the margin, LineEndAlone leaves the margin out, and
// ReturnToLineStart writes a CR only when there is a margin to go back over. For CR LF and three
// blanks that gives CR LF and the blanks, then CR LF, then CR.
TEST(SheetWriter, LineEnds) {
  struct Case {
    const char* lineEnd;
    const char* margin;
    const char* lineEndAndMargin;
    const char* lineEndAlone;
    const char* returnToLineStart;
  };
  for (const Case& c : {Case{"\r\n", "", "<CR><LF>\n", "<CR><LF>\n", ""},
                        Case{"\r\n", "   ", "<CR><LF>\n   ", "<CR><LF>\n", "<CR>"},
                        Case{"\n\r", "  ", "<LF>\n<CR>  ", "<LF>\n<CR>", "<CR>"},
                        Case{"\r", " ", "<CR> ", "<CR>", "<CR>"}, Case{"\n", "", "<LF>\n", "<LF>\n", ""}}) {
    SCOPED_TRACE(Visible(c.lineEnd) + "|" + c.margin);
    WriterRun run;
    run.state.reportLineEnd = c.lineEnd;
    run.context.settings.marginText = c.margin;
    run.writer.LineEnd();
    EXPECT_EQ(Visible(run.Written()), c.lineEndAndMargin);
    run.output->FailWrites(0, 0, 0);
    // The recording keeps growing, so each later call is compared by what lies behind the length
    // taken before it.
    const size_t before = run.Written().size();
    run.writer.LineEndAlone();
    EXPECT_EQ(Visible(run.Written().substr(before)), c.lineEndAlone);
    const size_t beforeReturn = run.Written().size();
    run.writer.ReturnToLineStart();
    EXPECT_EQ(Visible(run.Written().substr(beforeReturn)), c.returnToLineStart);
  }
}

// The end of a page after a sheet line (which ended with the line end and the margin).
TEST(SheetWriter, PageEnds) {
  struct Case {
    const char* what;
    const char* destination;
    const char* lineEnd;
    bool bottomMessage;
    bool lastPage;
    const char* expected;
    int pageNumberAfter;
  };
  // EndPage puts one line end before the form feed, so the feed comes on a line without the
  // margin. EndLastPage leaves that line end out. The bottom message starts with a line end of its
  // own, writes the margin before each line and leaves a margin behind the last one; after it the
  // same difference holds.
  const Case cases[] = {
      {"a page end without the bottom message", "A", "\r\n", false, false, "<CR><LF>\n<FF>", 8},
      {"a page end with the bottom message", "A", "\r\n", true, false,
       "<CR><LF>\n"
       "   Family history society<CR><LF>\n"
       "   <CR><LF>\n"
       "     Page kept by K. Moss<CR><LF>\n"
       "   Last line<CR><LF>\n"
       "   <CR><LF>\n"
       "<FF>",
       8},
      {"the last page: the form feed alone", "A", "\r\n", false, true, "<FF>", 7},
      {"the last page with the bottom message", "A", "\r\n", true, true,
       "<CR><LF>\n"
       "   Family history society<CR><LF>\n"
       "   <CR><LF>\n"
       "     Page kept by K. Moss<CR><LF>\n"
       "   Last line<CR><LF>\n"
       "   <FF>",
       7},
      {"a plain file ends its pages alike", "B", "\r\n", false, false, "<CR><LF>\n<FF>", 8},
      {"line end LF CR", "A", "\n\r", true, false,
       "<LF>\n<CR>   Family history society<LF>\n<CR>   <LF>\n<CR>     Page kept by K. Moss<LF>\n<CR>   Last "
       "line<LF>\n<CR>   <LF>\n<CR><FF>",
       8},
      {"line end LF", "A", "\n", false, true, "<FF>", 7},
      {"the display: no form feed", "D", "\r", false, false, "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run("x", c.destination);
    run.state.reportLineEnd = c.lineEnd;
    run.context.settings.marginText = "   ";
    run.context.settings.bottomMessageOption = c.bottomMessage ? 1 : 0;
    run.program.bottomMessage = BOTTOM;
    run.context.run.pageNumber = 7;
    // The false flag and the count of 41 differ from what an ordinary page end must leave, so both
    // changes show.
    run.context.run.topMarginDue = false;
    run.state.lineCount = 41;
    if (c.lastPage) {
      run.writer.EndLastPage();
    } else {
      run.writer.EndPage();
    }
    EXPECT_EQ(Visible(run.Written()), c.expected);
    EXPECT_EQ(run.state.lineCount, 0);
    // EndPage moves 7 to 8 at once. EndLastPage leaves 7, and the number moves only when another
    // page is begun.
    EXPECT_EQ(run.context.run.pageNumber, c.pageNumberAfter);
    EXPECT_EQ(run.context.run.topMarginDue, !c.lastPage);
  }
}

TEST(SheetWriter, PageEndOnTheDisplayWaitsForAKey) {
  // The test reads the first key itself, so that the screen is dumped when the pause reads x.
  WriterRun run("a{Screen}x", "D");
  run.machine->console().ReadKey();
  // A position away from row 25, where the pause is looked for below, so that a cursor left behind
  // by the pause would be noticed.
  run.state.machine.screen().Locate(5, 7);
  run.writer.EndPage();
  EXPECT_NE(run.Screens().find(PadRight("Next page", 41)), std::string::npos);
  // The pause is gone from the screen and the cursor is back.
  EXPECT_EQ(Trim(run.Row(25)), "");
  EXPECT_EQ(run.state.machine.screen().Row(), 5);
  EXPECT_EQ(run.state.machine.screen().Column(), 7);

  // Esc leaves EndPage by an exception. Its sendCancelNote is false here, while Esc between
  // persons gives true (KeyboardBetweenPersons).
  WriterRun escaped("{Esc}", "D");
  try {
    escaped.writer.EndPage();
    ADD_FAILURE() << "Esc in the page pause did not end the run";
  } catch (const SheetRunEnded& ended) {
    EXPECT_FALSE(ended.sendCancelNote);
  }
}

TEST(SheetWriter, PrinterPausesBetweenPagesWhenAsked) {
  WriterRun run("x", "P");
  run.state.options.pauseBetweenPages = 1;
  run.writer.EndPage();
  EXPECT_EQ(Visible(run.Written()), "<CR><LF>\n<FF>");
  EXPECT_THROW(run.machine->console().ReadKey(), ProgramEnd);  // the x was read by the pause

  // The same option and key with a file as destination: the option alone does not make the writer
  // wait.
  WriterRun file("x", "A");
  file.state.options.pauseBetweenPages = 1;
  file.writer.EndPage();
  EXPECT_EQ(file.machine->console().ReadKey().character, 'x');  // no pause on a file
}

TEST(SheetWriter, LastPageOnTheDisplay) {
  WriterRun run("ok{Enter}", "D");
  // Without this text row 1 would be empty anyway, and the check below could not show that the
  // screen was cleared.
  run.state.machine.screen().Print("a sheet line");
  run.writer.EndLastPage();
  EXPECT_EQ(run.Written(), "");
  EXPECT_EQ(Trim(run.Row(1)), "");  // the screen was cleared after Enter
}

TEST(SheetWriter, TopMargin) {
  struct Case {
    const char* what;
    const char* destination;
    int topMargin;
    bool due;
    const char* expected;
  };
  // Only the first case writes: a top margin of 3 gives three bare line ends, without the two
  // blanks of marginText. On the display, or with a top margin of 0, a due margin writes nothing,
  // yet the flag must still be cleared.
  for (const Case& c : {Case{"three empty lines", "A", 3, true, "<CR><LF>\n<CR><LF>\n<CR><LF>\n"},
                        Case{"not due", "A", 3, false, ""}, Case{"no top margin", "A", 0, true, ""},
                        Case{"never on the display", "D", 3, true, ""}}) {
    SCOPED_TRACE(c.what);
    WriterRun run("", c.destination);
    run.state.reportLineEnd = "\r\n";
    run.context.settings.sheetTopMargin = c.topMargin;
    run.context.settings.marginText = "  ";
    run.context.run.topMarginDue = c.due;
    run.writer.PrintTopMargin();
    EXPECT_EQ(Visible(run.Written()), c.expected);
    EXPECT_FALSE(run.context.run.topMarginDue);
    EXPECT_EQ(run.state.lineCount, 0);  // the top margin is not counted
  }
}

TEST(SheetWriter, EveryPageEndMakesTheTopMarginDue) {
  WriterRun run;
  run.context.settings.sheetTopMargin = 2;
  // The first call writes two line ends and clears the flag, so the second writes nothing. EndPage
  // writes one line end and the form feed and sets the flag again, and the last call writes two
  // more: 2 + 1 + 2 line ends in all.
  run.context.run.topMarginDue = true;
  run.writer.PrintTopMargin();
  run.writer.PrintTopMargin();
  run.writer.EndPage();
  run.writer.PrintTopMargin();
  EXPECT_EQ(Visible(run.Written()), "<CR><LF>\n<CR><LF>\n<CR><LF>\n<FF><CR><LF>\n<CR><LF>\n");
}

// A walk ends its last page; should the run go on, the next sheet starts page 8 with its top
// margin, not a second page 7.
TEST(SheetWriter, APageAfterTheLastPageGetsItsOwnNumber) {
  WriterRun run;
  run.context.settings.sheetTopMargin = 1;
  run.context.run.pageNumber = 7;
  // The flag starts false and EndLastPage does not set it (see PageEnds). The line end after the
  // form feed therefore shows that PrintTopMargin learns of the ended page by other means than
  // this flag, and the second call shows that it acts on it once.
  run.context.run.topMarginDue = false;
  run.state.lineCount = 20;
  run.writer.EndLastPage();
  EXPECT_EQ(run.context.run.pageNumber, 7);  // the run may end here: the index sees 7
  run.writer.PrintTopMargin();
  EXPECT_EQ(run.context.run.pageNumber, 8);
  EXPECT_EQ(Visible(run.Written()), "<FF><CR><LF>\n");
  run.writer.PrintTopMargin();
  EXPECT_EQ(run.context.run.pageNumber, 8);
}

// One heading and the settings it depends on. The name is padded to 40 characters before use;
// square brackets in it and the padding must not reach the output.
struct Heading {
  const char* what;
  const char* destination;
  int pageNumber;
  int leftMargin;
  bool recordNumbers;
  bool pageNumbers;
  bool wide;
  const char* name;
  const char* expected;
};

// Up to page 99 the padding brings the page text to column 71: for page 99, 69 - 9 - 9 - 11 - 5 =
// 35 blanks follow 35 characters. A margin of 5 takes five blanks away, and leaving out the number
// gives five back. The name of 40 characters behind a margin of 9 leaves 69 - 40 - 9 - 11 - 9 = 0,
// so the page text follows at once.
TEST(SheetWriter, ContinuationHeading) {
  // "Family of Anna Berg #12 (continued)" is 35 characters; the padding is 69 less the name (9),
  // messages 85 (9) and 86 (11), the margin, and the number text plus 3 (5), less 1 from page 100.
  // Without the number, message 86 follows the name directly (a text that wants a blank there
  // begins with one).
  const Heading cases[] = {
      {"page 99", "A", 99, 0, true, true, false, "Anna [Berg]",
       "Family of Anna Berg #12 (continued)                                   Page 99 <CR><LF>\n<CR><LF>\n"},
      {"page 100: one blank less", "A", 100, 0, true, true, false, "Anna [Berg]",
       "Family of Anna Berg #12 (continued)                                  Page 100 <CR><LF>\n<CR><LF>\n"},
      {"page 7 behind a margin of 5", "A", 7, 5, true, true, false, "Anna [Berg]",
       "     Family of Anna Berg #12 (continued)                              Page 7 <CR><LF>\n<CR><LF>\n     "},
      {"no record numbers", "A", 99, 0, false, true, false, "Anna Berg",
       "Family of Anna Berg(continued)                                        Page 99 <CR><LF>\n<CR><LF>\n"},
      {"no page numbers", "A", 99, 0, true, false, false, "Anna Berg",
       "Family of Anna Berg #12 (continued)<CR><LF>\n<CR><LF>\n"},
      {"no room left for padding", "A", 3, 9, false, true, false, "Wilhelmina Augusta Margaretha von Bergen",
       "         Family of Wilhelmina Augusta Margaretha von Bergen(continued)Page 3 <CR><LF>\n<CR><LF>\n"
       "         "},
      {"the wide layout on a file: normal print for the heading", "A", 2, 0, false, false, true, "Anna Berg",
       "<ESC>@Family of Anna Berg(continued)<ESC><0F><CR><LF>\n<CR><LF>\n"},
      {"the wide layout on a plain file: no pitch codes", "B", 2, 0, false, false, true, "Anna Berg",
       "Family of Anna Berg(continued)<CR><LF>\n<CR><LF>\n"},
  };
  for (const Heading& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run("", c.destination);
    // Both code sets are filled in every case, so output without them shows that the writer chose
    // not to send them. In the wide layout on destination A, set 1 goes before the heading and set
    // 2 behind it, ahead of the first line end; the entries of 256 add nothing.
    run.SetCodes(1, {27, 64, 256, 256, 256, 256, 256});
    run.SetCodes(2, {27, 15, 256, 256, 256, 256, 256});
    SheetSettings& s = run.context.settings;
    s.sheetLeftMargin = c.leftMargin;
    s.marginText = Space(c.leftMargin);
    s.refNumberOption = c.recordNumbers ? 1 : 0;
    s.pageNumberOption = c.pageNumbers ? 1 : 0;
    s.childLayout = c.wide ? CHILD_LAYOUT_WIDE : CHILD_LAYOUT_STANDARD;
    // With no top margin due, only the heading's own two line ends are written, and they take the
    // count from 30 to 32.
    run.context.run.topMarginDue = false;
    run.context.run.pageNumber = c.pageNumber;
    run.context.run.mainPersonName = PadRight(c.name, 40);
    run.context.run.mainPersonNumberText = "12";
    run.state.lineCount = 30;
    run.writer.PrintContinuationHeading();
    EXPECT_EQ(Visible(run.Written()), c.expected);
    EXPECT_EQ(run.state.lineCount, 32);
  }
}

// The heading prints a due top margin itself: two line ends for the margin, then the text and the
// heading's own two.
TEST(SheetWriter, ContinuationHeadingBeginsWithTheTopMargin) {
  WriterRun run;
  run.context.settings.sheetTopMargin = 2;
  run.context.settings.pageNumberOption = 0;
  run.context.settings.refNumberOption = 0;
  run.context.run.topMarginDue = true;
  run.context.run.mainPersonName = PadRight("Anna Berg", 40);
  run.writer.PrintContinuationHeading();
  EXPECT_EQ(Visible(run.Written()), "<CR><LF>\n<CR><LF>\nFamily of Anna Berg(continued)<CR><LF>\n<CR><LF>\n");
}

TEST(SheetWriter, SheetEnd) {
  struct Case {
    const char* what;
    const char* destination;
    int lineCount;
    bool newPage;
    const char* expected;
    int lineCountAfter;
  };
  // The fixture sets 60 lines to a page. A count of 49 leaves room, and three line ends make it
  // 52; at 50 the page ends and the count returns to 0. At 3 there is room, so there the new page
  // option ends the page. The display gets its three line ends and no form feed, but its count
  // returns to 0 as well.
  const Case cases[] = {
      {"room left: three line ends", "A", 49, false, "<CR><LF>\n<CR><LF>\n<CR><LF>\n  ", 52},
      {"no room: the page ends", "A", 50, false, "<CR><LF>\n<FF>", 0},
      {"a new page for every family", "A", 3, true, "<CR><LF>\n<FF>", 0},
      {"a plain file goes on behind the margin after the page end", "B", 3, true, "<CR><LF>\n<FF><CR><LF>\n  ", 0},
      {"the display pauses after every sheet", "D", 3, false, "<CR><CR><CR>  ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run("x", c.destination);
    run.state.reportLineEnd = std::string(c.destination) == "D" ? "\r" : "\r\n";
    run.context.settings.marginText = "  ";
    run.context.settings.newPageOption = c.newPage ? 1 : 0;
    run.state.lineCount = c.lineCount;
    run.writer.EndSheet();
    EXPECT_EQ(Visible(run.Written()), c.expected);
    EXPECT_EQ(run.state.lineCount, c.lineCountAfter);
  }
}

TEST(SheetWriter, KeyboardBetweenPersons) {
  struct Case {
    const char* what;
    const char* script;
    enum { GoesOn, Cancelled } outcome;
    bool keysLeft;
  };
  // A key written with ~ is already waiting when CheckKeyboard looks; the plain x of the first
  // case is not, so it stays unread. P in either case opens the pause, and neither P nor p ends
  // it: in the fourth case Enter does.
  for (const Case& c : {Case{"no key waiting", "x", Case::GoesOn, true},
                        Case{"another key is passed over", "{~x}", Case::GoesOn, false},
                        Case{"Esc cancels with the note", "{~Esc}", Case::Cancelled, false},
                        Case{"P pauses until another key", "{~P}Pp{Enter}", Case::GoesOn, false},
                        Case{"Esc ending the pause cancels", "{~p}{Esc}", Case::Cancelled, false}}) {
    SCOPED_TRACE(c.what);
    WriterRun run(c.script, "A");
    run.state.machine.screen().Locate(10, 1);
    bool cancelled = false;
    try {
      run.writer.CheckKeyboard();
    } catch (const SheetRunEnded& ended) {
      cancelled = true;
      EXPECT_TRUE(ended.sendCancelNote);
    }
    EXPECT_EQ(cancelled, c.outcome == Case::Cancelled);
    // Reading on shows how much of the script CheckKeyboard took: an x still there was left alone,
    // while a script used up makes ReadKey throw ProgramEnd.
    if (c.keysLeft) {
      EXPECT_EQ(run.machine->console().ReadKey().character, 'x');
    } else {
      EXPECT_THROW(run.machine->console().ReadKey(), ProgramEnd);
    }
    if (!cancelled) {
      EXPECT_EQ(Trim(run.Row(11)), "");  // the pause message is taken away again
    }
  }
}

TEST(SheetWriter, PageMarksGoToTheIndex) {
  WriterRun run;
  // The fixture's own writer has an index, so a second one is built on the same context with none.
  SheetWriter withoutIndex(run.context, nullptr);
  withoutIndex.MarkIndexPage(1, false);  // nothing to record into: no harm
  EXPECT_EQ(run.Written(), "");
}

}  // namespace
}  // namespace ov::sheets
