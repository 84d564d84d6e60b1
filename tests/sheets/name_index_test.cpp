// The name index: names surname first, index lines, the page marks of OVINDEXX.DTA, and the
// index printed from the sorted lines in two or three columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/base/program_end.hpp"
#include "programs/sheets/name_index.hpp"
#include "tests/sheets/writer_fixture.hpp"

namespace fs = std::filesystem;

namespace ov::sheets {
namespace {

using test::WriterRun;

MessageTable NameWords() {
  MessageTable messages;
  test::SetWriterMessages(messages);
  return messages;
}

TEST(NameIndex, NamesSurnameFirst) {
  const MessageTable messages = NameWords();
  struct Case {
    const char* name;
    const char* surnameFirst;  // without trailing blanks
  };
  const Case cases[] = {
      {"Kari [Moss]", "Moss, Kari"},
      {"[Moss] Kari", "Moss, Kari"},
      {"Kari [Moss] Jr", "Moss, Kari Jr"},
      {"Anna Maria [de Vries] Berg", "de Vries, Anna Maria Berg"},
      {"Kari Moss Sr.", "Moss, Kari Sr."},
      {"Ole Berg Jr", "Berg, Ole Jr"},
      {"Hans Berg III", "Berg, Hans III"},
      {"Anna Berg, Jr.", "Berg, Anna, Jr."},
      {"Lin van Dam", "van Dam, Lin"},
      {"Lin VAN Dam", "VAN Dam, Lin"},
      {"Van Dam", "Dam, Van"},  // a particle that begins the name stays a given name
      {"Maria de la Cruz", "la Cruz, Maria de"},  // one particle only
      {"A Berg", "Berg, A"},
      {"Anna", "Anna"},
      {"Jr. Sr.", "Jr. Sr."},
      {"Juniper Berg", "Berg, Juniper"},  // "JUN" is no suffix word
      {"Srinivas Rao", "Rao, Srinivas"},
      {"Ann Srinivasan", "Srinivasan, Ann"},
      {"Anna   Berg", "Berg, Anna"},
      {"", ""},
      {"Anna ] Moss [Berg", "[Berg, Anna ] Moss"},  // "]" before "[": no bracketed surname
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RTrim(FormatNameSurnameFirst(messages, c.name)), c.surnameFirst) << c.name;
  }
  // The trailing blanks of the name stay; the whole name in brackets keeps one blank.
  EXPECT_EQ(FormatNameSurnameFirst(messages, "Kari [Moss]"), "Moss, Kari " + Space(28));
  EXPECT_EQ(FormatNameSurnameFirst(messages, "[" + PadRight("Kari Moss", 38) + "]"), PadRight("Kari Moss", 38) + " ");
  EXPECT_EQ(FormatNameSurnameFirst(messages, "Anna"), PadRight("Anna", 40));
}

TEST(NameIndex, IndexLines) {
  const MessageTable messages = NameWords();
  const NameRules rules = MakeNameRules(messages, "[", "]");
  struct Case {
    const char* name;
    PageSlots pages;
    const char* line;
  };
  const Case cases[] = {
      {"Anna Berg", {3, 7}, "Berg, Anna  . . . . . . . . .  3, 7"},
      {"Anna Berg", {12}, "Berg, Anna  . . . . . . . . . .  12"},
      {"Anna Berg", {1, 2, 3, 4, 5, 6, 7, 8}, "Berg, Anna  . . . . . .  1, 2, 3, 4"},
      {"Ole Hansen", {3, 4, 5, 6, 7}, "Hansen, Ole . . . . . .  3, 4, 5, 6"},
      {"Kari Moss Sr.", {4}, "Moss, Kari Sr.  . . . . . . . . . 4"},
      {"Mari", {12}, "Mari  . . . . . . . . . . . . .  12"},
      // A delimited surname is not fitted but cut at the last blank the room allows.
      {"Maria Elisabeth Theresia [Lindqvist]", {3}, "Lindqvist, Maria Elisabeth  . . . 3"},
      // No blank within the room: cut at the room.
      {"Al [Bcdefghijklmnopqrstuvwxyzabcdefgh]", {3}, "Bcdefghijklmnopqrstuvwxyzabcdefg  3"},
      {"Anna Berg", {100, 1234, 32767}, "Berg, Anna  . . .  100, 1234, 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = BuildIndexLine(IndexEntryName(rules, messages, c.name, c.pages), c.pages);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(line.size(), 35u);
  }
  // A long name without delimiters is fitted to the room and never runs into the page numbers.
  const PageSlots many{1000, 2000, 3000, 4000};
  const std::string line =
      BuildIndexLine(IndexEntryName(rules, messages, "Wilhelmina Augusta Margaretha von Bergen", many), many);
  EXPECT_EQ(line.size(), 35u);
  EXPECT_EQ(Right(line, 23), " 1000, 2000, 3000, 4000");
  EXPECT_NE(line.find("Bergen"), std::string::npos);
}

// The page-mark record of person k as the file holds it.
struct Mark {
  char mark;
  PageSlots pages;
};

Mark ReadMarkRecord(const fs::path& file, int k) {
  const std::string bytes = ov::test::ReadFile(file);
  Mark m{0, {}};
  const size_t at = static_cast<size_t>(k - 1) * 17;
  if (at + 17 > bytes.size()) return m;
  m.mark = bytes[at];
  for (size_t s = 0; s < 8; ++s) {
    const auto low = static_cast<unsigned char>(bytes[at + 1 + 2 * s]);
    const auto high = static_cast<unsigned char>(bytes[at + 2 + 2 * s]);
    m.pages[s] = static_cast<int16_t>(low | (high << 8));
  }
  return m;
}

constexpr const char* FAMILY = R"({"persons":[
  {"personNumber":1,"fullName":"Anna [Berg]","sex":"F"},
  {"personNumber":2,"fullName":"Lin van Dam","sex":"M"},
  {"personNumber":3,"fullName":"Kari Moss Sr.","sex":"M"},
  {"personNumber":4,"fullName":"Ole Hansen","sex":"M"},
  {"personNumber":5,"fullName":"*DELETED*","sex":"M"},
  {"personNumber":6,"fullName":"Per Olsen","sex":"M"},
  {"personNumber":7,"fullName":"Mari","sex":"F"},
  {"personNumber":8,"fullName":"Ida [Lindqvist]","sex":"F"}]})";

// A run with the index on, over the family, with OVINDEXX.DTA prepared.
struct IndexRun : WriterRun {
  explicit IndexRun(std::string_view script, const std::string& destination = "A") : WriterRun(script, destination) {
    OpenFamily(FAMILY);
    context.settings.pageNumberOption = 1;
    context.settings.indexOption = 1;
    SetCodes(1, {27, 64, 256, 256, 256, 256, 256});
    SetCodes(2, {27, 15, 256, 256, 256, 256, 256});
  }
  void MarkOn(int page, std::initializer_list<int32_t> persons, bool asParent = false) {
    context.run.pageNumber = page;
    for (const int32_t person : persons) writer.MarkIndexPage(person, asParent);
  }
  // The pages of the family: person 1 on 3 and 7, 2 on 3, 3 on 4, 4 on 3 to 7, the deleted 5
  // on 3, 7 on 12, 8 on 10; 6 is on no page.
  void MarkTheFamily() {
    ASSERT_TRUE(index.Prepare());
    MarkOn(3, {1, 2, 4, 5});
    MarkOn(4, {3, 4});
    MarkOn(5, {4});
    MarkOn(6, {4});
    MarkOn(7, {1, 4});
    MarkOn(10, {8});
    MarkOn(12, {7});
  }
  fs::path MarkFile() const { return Data() / "OVINDEXX.DTA"; }
};

TEST(PageMarks, TheFileCoversEveryPersonNumber) {
  struct Case {
    int32_t nextPersonNumber;
    size_t bytes;
  };
  for (const Case& c : {Case{1, 510}, Case{17, 510}, Case{18, 1020}, Case{47, 1020}, Case{48, 1530}}) {
    SCOPED_TRACE(c.nextPersonNumber);
    IndexRun run("");
    // An earlier, longer file leaves nothing behind.
    run.index.Close();
    ov::test::WriteFile(run.MarkFile(), std::string(5000, '*'));
    run.state.nextPersonNumber = c.nextPersonNumber;
    ASSERT_TRUE(run.index.Prepare());
    EXPECT_TRUE(run.state.channels.IsOpen(15));
    EXPECT_EQ(ov::test::ReadFile(run.MarkFile()), std::string(c.bytes, '\0'));
    EXPECT_EQ(Trim(run.Row(24)), "");  // message 226 is gone again
  }
}

TEST(PageMarks, NoFileWithoutAnIndex) {
  struct Case {
    const char* what;
    const char* destination;
    int pageNumbers;
    int index;
  };
  for (const Case& c : {Case{"page numbers off", "A", 0, 1}, Case{"index off", "P", 1, 0},
                        Case{"the display", "D", 1, 1}}) {
    SCOPED_TRACE(c.what);
    IndexRun run("", c.destination);
    run.context.settings.pageNumberOption = c.pageNumbers;
    run.context.settings.indexOption = c.index;
    EXPECT_FALSE(run.index.Prepare());
    EXPECT_FALSE(fs::exists(run.MarkFile()));
    run.writer.MarkIndexPage(1, false);
    EXPECT_FALSE(fs::exists(run.MarkFile()));
  }
}

TEST(PageMarks, AFileThatCannotBeMadeIsToldAndRecordsNothing) {
  IndexRun run("");
  fs::create_directory(run.MarkFile());
  EXPECT_FALSE(run.index.Prepare());
  EXPECT_FALSE(run.state.channels.IsOpen(15));
  EXPECT_EQ(run.Beeps(), 1);
  run.writer.MarkIndexPage(1, false);  // nothing to record into
}

TEST(PageMarks, PagesPerPerson) {
  struct Case {
    const char* what;
    std::vector<int> pages;
    bool asParent;
    PageSlots recorded;
  };
  const Case cases[] = {
      {"first page", {3}, false, {3}},
      {"the same page twice is kept once", {3, 3, 4, 4}, false, {3, 4}},
      {"a parent on four pages: the first three", {1, 2, 3, 4}, true, {1, 2, 3}},
      {"a child on four pages: all four", {1, 2, 3, 4}, false, {1, 2, 3, 4}},
      {"more pages than slots: the first eight", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"pages beyond the largest slot value are passed over", {5, 40000}, false, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexRun run("");
    ASSERT_TRUE(run.index.Prepare());
    for (const int page : c.pages) run.MarkOn(page, {2}, c.asParent);
    const Mark m = ReadMarkRecord(run.MarkFile(), 2);
    EXPECT_EQ(m.mark, '*');
    EXPECT_EQ(m.pages, c.recorded);
    EXPECT_EQ(ReadMarkRecord(run.MarkFile(), 1).mark, '\0');
  }
}

TEST(PageMarks, NothingForTheEmptyFormOrOutsideTheFile) {
  IndexRun run("");
  ASSERT_TRUE(run.index.Prepare());
  const std::string before = ov::test::ReadFile(run.MarkFile());
  run.context.run.blankForm = true;
  run.MarkOn(3, {1});
  run.context.run.blankForm = false;
  // Person numbers the file has no record for: passed over, the file stays as it is.
  run.MarkOn(3, {0, -5, 31, 1000000000});
  ASSERT_EQ(fs::file_size(run.MarkFile()), before.size());
  EXPECT_EQ(ov::test::ReadFile(run.MarkFile()), before);
  run.MarkOn(3, {30});  // the last record of the file
  EXPECT_EQ(ReadMarkRecord(run.MarkFile(), 30).pages[0], 3);
  EXPECT_EQ(ov::test::ReadFile(run.MarkFile()).size(), before.size());
}

TEST(NameIndexPrintout, TwoColumns) {
  // The screen is dumped when the sort question reads its answer.
  IndexRun run("y{Enter}{Screen}{Enter}{Enter}");
  run.MarkTheFamily();
  run.index.PrintNameIndex(run.writer);
  test::ExpectMatchesFile(run.Written(), "name_index_two_columns.txt");
  EXPECT_FALSE(run.state.channels.IsOpen(15));
  EXPECT_FALSE(run.state.channels.IsOpen(7));
  // The page marks are used up; the index lines stay for a later "+".
  EXPECT_FALSE(fs::exists(run.MarkFile()));
  EXPECT_EQ(ov::test::ReadFile(run.Data() / "OVINDEX1.DTA").size(), 6u * 37);
  EXPECT_EQ(ov::test::ReadFile(run.Data() / "OVINDEX2.DTA").substr(0, 37), "Berg, Anna  . . . . . . . . .  3, 7\r\n");
  // The sort command is shown as the sort program reads it, and message 144 names the program
  // (its first SORTF only).
  EXPECT_NE(run.Screens().find(PadRight("LINSORT < DATA\\OVINDEX1.DTA > DATA\\OVINDEX2.DTA ", 80)), std::string::npos);
  EXPECT_NE(run.Screens().find("Sort two: LINSORT and SORTF"), std::string::npos);
}

TEST(NameIndexPrintout, ThreeColumnsInCompressedPrint) {
  IndexRun run("y{Enter}{Enter}c{Enter}");
  run.MarkTheFamily();
  run.index.PrintNameIndex(run.writer);
  test::ExpectMatchesFile(run.Written(), "name_index_three_columns.txt");
}

// Index lines 1 to n, numbered so that they sort in the order written.
std::string NumberedLines(int count) {
  std::string lines;
  for (int i = 1; i <= count; ++i) lines += PadRight("Line " + PadLeft(DigitsText(i), 3), 35) + "\r\n";
  return lines;
}

TEST(NameIndexPrintout, ColumnsAndPages) {
  struct Case {
    const char* what;
    const char* script;
    int lines;
    std::vector<std::pair<int, std::string>> rowStarts;  // visible line number, text there
    int formFeeds;
  };
  // Rows are lines 5 to 59 of a page (after the four line ends); a page is 59 lines and a FF.
  const Case cases[] = {
      {"56 lines, two columns: 55 in the first, the 56th beside the first", "+{Enter}{Enter}{Enter}", 56,
       {{5, "      Line   1" + Space(30) + "Line  56"}, {59, "      Line  55" + Space(30) + Space(35) + "<CR><LF>"}}, 1},
      {"166 lines, three columns: a second page for the 166th", "+{Enter}{Enter}3{Enter}", 166,
       {{5, Space(12) + "Line   1" + Space(33) + "Line  56" + Space(33) + "Line 111"},
        {59, Space(12) + "Line  55" + Space(33) + "Line 110" + Space(33) + "Line 165" + Space(27) + "<CR><LF>"},
        {60, "<FF><CR><LF>"},
        {64, Space(12) + "Line 166" + Space(27) + Space(6) + Space(35)}},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IndexRun run(c.script);
    // No person is on a page: the lines are those of an earlier index, added to with "+".
    ASSERT_TRUE(run.index.Prepare());
    ov::test::WriteFile(run.Data() / "OVINDEX1.DTA", NumberedLines(c.lines));
    run.index.PrintNameIndex(run.writer);
    const std::string written = ov::test::Visible(run.Written());
    std::vector<std::string> visibleLines;
    for (size_t start = 0; start < written.size();) {
      const size_t end = written.find('\n', start);
      visibleLines.push_back(written.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    for (const auto& [line, text] : c.rowStarts) {
      ASSERT_GE(visibleLines.size(), static_cast<size_t>(line));
      EXPECT_EQ(Left(visibleLines[static_cast<size_t>(line - 1)], static_cast<long>(text.size())), text)
          << "line " << line;
    }
    size_t formFeeds = 0;
    for (size_t at = written.find("<FF>"); at != std::string::npos; at = written.find("<FF>", at + 1)) ++formFeeds;
    EXPECT_EQ(formFeeds, static_cast<size_t>(c.formFeeds));
  }
}

TEST(NameIndexPrintout, AddingToTheIndexOfEarlierRuns) {
  IndexRun run("+{Enter}{Enter}{Enter}");
  run.MarkTheFamily();
  ov::test::WriteFile(run.Data() / "OVINDEX1.DTA", PadRight("Aaberg, Tor . . . 9", 35) + "\r\n" +
                                                       PadRight("Zorn, Eva . . . 2", 35) + "\r\n");
  run.index.PrintNameIndex(run.writer);
  const std::string lines = ov::test::ReadFile(run.Data() / "OVINDEX1.DTA");
  ASSERT_EQ(lines.size(), 8u * 37);
  EXPECT_EQ(lines.substr(0, 11), "Aaberg, Tor");
  EXPECT_EQ(lines.substr(37, 9), "Zorn, Eva");
  EXPECT_EQ(lines.substr(74, 10), "Berg, Anna");  // this run's lines follow, in person order
  const std::string sorted = ov::test::ReadFile(run.Data() / "OVINDEX2.DTA");
  EXPECT_EQ(sorted.substr(0, 11), "Aaberg, Tor");
  EXPECT_EQ(sorted.substr(37, 10), "Berg, Anna");
  EXPECT_EQ(sorted.substr(6 * 37, 9), "Zorn, Eva");  // capitals before "van Dam"
  EXPECT_EQ(sorted.substr(7 * 37, 7), "van Dam");
}

TEST(NameIndexPrintout, AnswersThatPrintNoIndex) {
  struct Case {
    const char* what;
    const char* script;
    bool marksKept;
    bool linesWritten;
  };
  for (const Case& c : {Case{"no index: the marks stay on disk", "n{Enter}", true, false},
                        Case{"Enter alone: no index either", "{Enter}", true, false},
                        Case{"the sort declined", "y{Enter}n{Enter}", false, true},
                        Case{"a column answer that names no layout", "y{Enter}{Enter}x{Enter}", false, true}}) {
    SCOPED_TRACE(c.what);
    IndexRun run(c.script);
    run.MarkTheFamily();
    run.index.PrintNameIndex(run.writer);
    EXPECT_EQ(ov::test::Visible(run.Written()), "<ESC>@");  // normal print before the question
    EXPECT_EQ(fs::exists(run.MarkFile()), c.marksKept);
    EXPECT_EQ(fs::exists(run.Data() / "OVINDEX1.DTA"), c.linesWritten);
    EXPECT_FALSE(run.state.channels.IsOpen(15));
    EXPECT_FALSE(run.state.channels.IsOpen(7));
  }
}

TEST(NameIndexPrintout, AnIncludeFileStillOpenFromTheSheets) {
  // The last include file of the run's notes stays open on channel 7, the index's work channel.
  IndexRun run("y{Enter}{Enter}{Enter}");
  ov::test::WriteFile(run.directory.path() / "LETTER.TXT", "A line of the letter\r\n");
  ASSERT_EQ(run.state.channels.Open("LETTER.TXT", files::FileMode::Input, 7), files::FILE_OK);
  run.MarkTheFamily();
  run.index.PrintNameIndex(run.writer);
  EXPECT_EQ(run.Beeps(), 0) << run.Screens();
  EXPECT_EQ(ov::test::ReadFile(run.Data() / "OVINDEX1.DTA").size(), 6u * 37);
  const std::string written = ov::test::Visible(run.Written());
  EXPECT_NE(written.find("Berg, Anna  . . . . . . . . .  3, 7"), std::string::npos);
  EXPECT_NE(written.find("van Dam, Lin"), std::string::npos);
  EXPECT_FALSE(run.state.channels.IsOpen(7));
}

TEST(NameIndexPrintout, AFailedSortPrintsNoStaleIndex) {
  IndexRun run("y{Enter}{Enter}{Enter}");
  run.MarkTheFamily();
  // The sort cannot write its output: a directory stands where OVINDEX2.DTA should be.
  fs::create_directory(run.Data() / "OVINDEX2.DTA");
  run.index.PrintNameIndex(run.writer);
  EXPECT_EQ(ov::test::Visible(run.Written()), "<ESC>@");
  EXPECT_EQ(run.Beeps(), 1);
  bool told = false;
  for (int row = 1; row <= 25; ++row) told = told || Trim(run.Row(row)) == "The name index is not printed.";
  EXPECT_TRUE(told);
  EXPECT_FALSE(run.state.channels.IsOpen(7));
}

TEST(NameIndexPrintout, EscStopsThePrintoutAndARepeatedRunWorks) {
  {
    IndexRun run("y{Enter}{Enter}{Enter}{~x}{~x}{~Esc}y{Enter}{Enter}{Enter}");
    run.MarkTheFamily();
    run.index.PrintNameIndex(run.writer);
    // Two rows were printed before Esc.
    const std::string written = ov::test::Visible(run.Written());
    EXPECT_EQ(written.find("Berg, Anna"), written.rfind("Berg, Anna"));
    EXPECT_NE(written.find("Hansen, Ole"), std::string::npos);
    EXPECT_EQ(written.find("Lindqvist"), std::string::npos);
    EXPECT_EQ(written.find("<FF>"), std::string::npos);
    EXPECT_FALSE(run.state.channels.IsOpen(15));
    EXPECT_FALSE(run.state.channels.IsOpen(7));
    EXPECT_EQ(run.Paused().count(), 3000 + 2000);  // after the sort, after message 76

    // The next run of the same program prepares the marks again and prints the whole index.
    const size_t before = run.Written().size();
    run.MarkTheFamily();
    run.index.PrintNameIndex(run.writer);
    EXPECT_NE(run.Written().find("van Dam, Lin", before), std::string::npos);
  }
}

TEST(NameIndexPrintout, EscWhileSheetsPrintLeavesTheMarksClosed) {
  IndexRun run("{~Esc}y{Enter}{Enter}{Enter}", "P");
  run.MarkTheFamily();
  EXPECT_THROW(run.writer.Write("a sheet line"), SheetRunEnded);
  // The run closes the page marks on its way out; the next run starts afresh.
  run.index.Close();
  EXPECT_FALSE(run.state.channels.IsOpen(15));
  run.MarkTheFamily();
  run.index.PrintNameIndex(run.writer);
  EXPECT_NE(run.Written().find("Berg, Anna"), std::string::npos);
}

}  // namespace
}  // namespace ov::sheets
