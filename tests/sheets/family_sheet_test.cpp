// The family sheet over the fixture family: the child layouts on one three-child marriage, the
// wide table with its overprint, the full sheet with sources, notes, an include file and a page
// end, the empty form, rule styles, singles, the "not married" couple, and links to records
// that are missing.
#include "programs/sheets/family_sheet.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "programs/sheets/name_index.hpp"
#include "tests/sheets/family_sheet_fixture.hpp"

namespace ov::sheets {
namespace {

using test::ExpectMatchesFile;
using test::PlainSettings;
using test::SheetRun;
using test::SplitLines;

constexpr int32_t ERIK = 1;
constexpr int32_t ANNA = 2;
constexpr int32_t INGRID = 3;
constexpr int32_t BRITT = 12;
constexpr int32_t OLA = 16;
constexpr int32_t HANS = 17;
constexpr int32_t ARNE = 43;

TEST(FamilySheet, EveryChildLayoutOnTheSameMarriage) {
  struct Row {
    int layout;
    const char* expected;
  };
  const std::vector<Row> rows = {
      {CHILD_LAYOUT_STANDARD, "family_layout_standard.txt"},
      {CHILD_LAYOUT_FULL, "family_layout_full.txt"},
      {CHILD_LAYOUT_BIRTH_LINE, "family_layout_birth_line.txt"},
      {CHILD_LAYOUT_NAME_LINE, "family_layout_name_line.txt"},
      {CHILD_LAYOUT_BIRTH_DEATH_LINE, "family_layout_birth_death_line.txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    SheetRun run;
    SheetSettings settings = PlainSettings();
    settings.childLayout = row.layout;
    run.Use(settings);
    ExpectMatchesFile(run.PrintSheet(ANNA), row.expected);
  }
}

// The wide table struck over with backspaces and a carriage return: the same bytes on the
// printer as in a file laid out for printing.
TEST(FamilySheet, WideTableOverprintsOnPaper) {
  std::string onFile;
  for (const char* destination : {"A", "P"}) {
    SCOPED_TRACE(destination);
    SheetRun run;
    SheetSettings settings = PlainSettings();
    settings.childLayout = CHILD_LAYOUT_WIDE;
    run.Use(settings);
    run.state.outputDestination = destination;
    run.state.options.printerCanBackspace = 1;
    run.state.options.printerCanReturn = 1;
    run.SetCodes(2, {15, 256, 256, 256, 256, 256, 256});
    const std::string printed = run.PrintSheet(ANNA);
    if (onFile.empty()) {
      onFile = printed;
      ExpectMatchesFile(printed, "family_layout_wide.txt");
    } else {
      EXPECT_EQ(ov::test::Visible(printed), ov::test::Visible(onFile));
    }
  }
}

// On a plain file nothing is struck over: the name once with the record number, no age, and
// the underscore rule on a line of its own, with the margin once.
TEST(FamilySheet, WideTableOnAPlainFile) {
  SheetRun run;
  SheetSettings settings = PlainSettings();
  settings.childLayout = CHILD_LAYOUT_WIDE;
  settings.sheetLeftMargin = 2;
  run.Use(settings);
  run.state.outputDestination = "B";
  run.state.options.printerCanBackspace = 1;
  run.state.options.printerCanReturn = 1;
  run.SetCodes(2, {15, 256, 256, 256, 256, 256, 256});
  const std::string printed = run.PrintSheet(ANNA);
  EXPECT_EQ(printed.find('\b'), std::string::npos);
  EXPECT_EQ(printed.find('\x0F'), std::string::npos);
  const std::vector<std::string> lines = SplitLines(printed);
  const std::string olga = "  | 2  F  " + PadRight("Olga Berg", 40) + "#5     " + " |Born:     20 Jul 1873     " +
                           PadRight("Oslo", 40) + " " + "  |\r\n";
  const std::string burial = "  |" + Space(55) + "|" + Space(9) + " " + Space(15) + " " + Space(40) + " " + "  |\r\n";
  const std::string rule = "  " + std::string(127, '_') + "\r\n";
  bool found = false;
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    if (lines[i] != olga) continue;
    found = true;
    EXPECT_EQ(lines[i + 2], burial);
    EXPECT_EQ(lines[i + 3], rule);
  }
  EXPECT_TRUE(found) << ov::test::Visible(printed);
}

// Every option that prints something, on a file for printing with a margin: footnotes and the
// source list, notes with an include file (a picture and a missing file passed over), the
// mailing address, ages, the notes of a child without a marriage, captioned rules, and the page
// end inside the second marriage's children with the continuation heading.
SheetSettings FullSettings() {
  SheetSettings s = PlainSettings();
  s.notesOption = 1;
  s.childNotesOption = 2;
  s.emptyLinesOption = 0;
  s.ruleStyle = 2;
  s.sheetLeftMargin = 3;
  s.childNoteIndent = std::string(18, ' ');
  s.coupleSourcesOption = 1;
  s.childSourcesOption = 1;
  s.mailAddressOption = 1;
  return s;
}

void UseFullOptions(SheetRun& run) {
  run.Use(FullSettings());
  run.UseEventLabels();
  run.state.options.printerCanBackspace = 1;
  run.SetCodes(1, {18, 256, 256, 256, 256, 256, 256});
  run.SetCodes(2, {15, 256, 256, 256, 256, 256, 256});
  run.SetCodes(3, {27, 69, 256, 256, 256, 256, 256});
  run.SetCodes(4, {27, 70, 256, 256, 256, 256, 256});
  run.SetCodes(5, {27, 83, 0, 256, 256, 256, 256});
  run.SetCodes(6, {27, 84, 256, 256, 256, 256, 256});
}

TEST(FamilySheet, FullSheetWithSourcesNotesAndAPageEnd) {
  SheetRun run;
  UseFullOptions(run);
  std::filesystem::create_directory(run.directory.path() / "notes");
  ov::test::WriteFile(run.directory.path() / "notes" / "Erik.txt",
                      "Letter of Erik Berg to his brother Johan, 1890:\r\n#This line stays private.\r\n"
                      "  The harvest was good this year.   \r\n");
  ExpectMatchesFile(run.PrintSheet(ERIK), "family_full_sheet.txt");
  EXPECT_EQ(run.context.run.pageNumber, 2);
  // The missing include file was told on the screen; the picture was passed over in silence.
  bool told = false;
  for (int row = 1; row <= 25; ++row) {
    const std::string text = ov::test::ScreenRow(*run.machine, row);
    told = told || text.find("Include file not found: MISSING.TXT") != std::string::npos;
    EXPECT_EQ(text.find("FAMILY.PCX"), std::string::npos);
  }
  EXPECT_TRUE(told);
}

// The empty form after a real sheet: nothing of the person printed before, and the page filled
// with empty child entries.
TEST(FamilySheet, EmptyFormAfterASheet) {
  SheetRun run;
  run.PrintSheet(ANNA);
  run.state.lineCount = 0;
  run.context.run.pageNumber = 1;
  ExpectMatchesFile(run.PrintBlankForm(), "family_empty_form.txt");
  EXPECT_EQ(run.context.run.pageNumber, 2);
}

// A single person gets a sheet only when singles are printed; his links to a parents' marriage,
// a place and a mailing address that are not there print nothing, not even what the sheet
// printed before them held.
TEST(FamilySheet, SinglePerson) {
  for (const int singles : {0, 1}) {
    for (const char* destination : {"A", "P"}) {
      SCOPED_TRACE(std::string("singles ") + std::to_string(singles) + " on " + destination);
      SheetRun run;
      UseFullOptions(run);
      SheetSettings settings = PlainSettings();
      settings.singlesOption = singles;
      settings.mailAddressOption = 1;
      run.PrintSheet(ERIK);
      for (int set = 1; set <= 6; ++set) run.SetCodes(set, test::NO_CODES);
      run.state.options.printerCanBackspace = 0;
      run.Use(settings);
      run.state.outputDestination = destination;
      run.state.lineCount = 0;
      run.context.run.pageNumber = 1;
      const std::string printed = run.PrintSheet(OLA);
      if (singles == 0) EXPECT_EQ(ov::test::Visible(printed), "");
      else ExpectMatchesFile(printed, "family_single_person.txt");
    }
  }
}

TEST(FamilySheet, SpouseWhoseRecordIsMissing) {
  SheetRun run;
  run.PrintSheet(ANNA);
  run.state.lineCount = 0;
  run.context.run.pageNumber = 1;
  ExpectMatchesFile(run.PrintSheet(ARNE), "family_missing_spouse.txt");
}

TEST(FamilySheet, CoupleNotMarried) {
  SheetRun run;
  ExpectMatchesFile(run.PrintSheet(BRITT), "family_not_married.txt");
}

// 24 children fill the page: it ends inside the children and the closing line follows the 24th.
TEST(FamilySheet, TwentyFourChildrenAcrossAPageEnd) {
  SheetRun run;
  SheetSettings settings = PlainSettings();
  settings.childLayout = CHILD_LAYOUT_NAME_LINE;
  run.Use(settings);
  ExpectMatchesFile(run.PrintSheet(HANS), "family_24_children.txt");
}

// In the full layout a married child whose entry and first marriage would not fit goes to the
// next page before its first line: its page is recorded there, and its lines count there.
TEST(FamilySheet, AMarriedChildMovedToTheNextPageIsRecordedAndCountedThere) {
  SheetRun run;
  SheetSettings settings = PlainSettings();
  settings.childLayout = CHILD_LAYOUT_FULL;
  run.Use(settings);
  // Anna's heading and the couple's blocks take 18 lines; Karl (married) needs 4 + 6 more.
  run.state.linesPerPage = 27;
  NameIndex index(run.context);
  ASSERT_TRUE(index.Prepare());
  SheetWriter writer(run.context, &index);
  FamilySheet sheet(run.context, writer);
  run.state.store.recordNumberArgument = ANNA;
  records::ReadPersonByNumber(run.state.store);
  sheet.PrintFamilySheet();
  index.Close();

  const std::string printed = run.output->bytes();
  const size_t karl = printed.find("M Child 1 Karl Berg  #4");
  ASSERT_NE(karl, std::string::npos) << ov::test::Visible(printed);
  const size_t formFeed = printed.find('\f');
  ASSERT_LT(formFeed, karl);
  EXPECT_NE(printed.find("Family of Anna Maria Castle Smith #2 (continued)", formFeed), std::string::npos);

  // Record 4 of the page marks: "*" and page 2 alone.
  const std::string marks = ov::test::ReadFile(run.directory.path() / "OVINDEXX.DTA");
  ASSERT_GE(marks.size(), 4u * 17);
  EXPECT_EQ(marks.substr(3 * 17, 5), std::string("*\x02\0\0\0", 5));
  // Page 2 counts the continuation heading (2), Karl (4, and 2 per marriage), Olga (4) and
  // Nils (4 and 2): 20 lines, more than the 16 the sheet's end leaves room for, so it ends the
  // page instead of adding three empty lines.
  EXPECT_EQ(run.context.run.pageNumber, 3);
  EXPECT_EQ(run.state.lineCount, 0);
  EXPECT_TRUE(printed.ends_with("=\r\n\r\n\f")) << ov::test::Visible(Right(printed, 40));
}

// The rule lines of each style: under the heading, under a name, after a block, between
// children and after the last child (none where the row says so).
TEST(FamilySheet, RuleStyles) {
  const std::string none = "(none)";
  const std::string equals(76, '='), dashes(76, '-'), doubled(76, '\xCD'), single(76, '\xC4');
  const std::string captioned = std::string(13, '-') + "Date" + std::string(16, '-') + "Place" + std::string(36, '-');
  struct Row {
    int style;
    std::string heading, underName, afterBlock, between, closing;
  };
  const std::vector<Row> rows = {
      {0, "", none, "", "", ""},
      {1, equals, dashes, equals, dashes, equals},
      {2, equals, captioned, equals, dashes, equals},
      {3, doubled, single, doubled, single, doubled},
      {4, "", none, "", none, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("rule style " + std::to_string(row.style));
    SheetRun run;
    SheetSettings settings = PlainSettings();
    settings.ruleStyle = row.style;
    settings.childLayout = CHILD_LAYOUT_NAME_LINE;
    run.Use(settings);
    std::vector<std::string> lines = SplitLines(run.PrintSheet(ANNA));
    for (std::string& line : lines) line = line.substr(0, line.find('\r'));
    const auto after = [&](std::string_view start) {
      for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return lines[i + 1];
      return std::string("(no line ") + std::string(start) + ")";
    };
    const auto ruleOrNone = [&](std::string_view start, std::string_view next) {
      const std::string line = after(start);
      return line.rfind(next, 0) == 0 ? none : line;
    };
    EXPECT_EQ(lines.size() > 1 ? lines[1] : "", row.heading);
    EXPECT_EQ(ruleOrNone("Wife:", "Born:"), row.underName);
    EXPECT_EQ(after("Mother:"), row.afterBlock);
    EXPECT_EQ(ruleOrNone("   1  Karl", "   2  Olga"), row.between);
    EXPECT_EQ(ruleOrNone("   2  Olga", "   3  Nils"), row.between);
    EXPECT_EQ(after("   3  Nils"), row.closing);
  }
}

}  // namespace
}  // namespace ov::sheets
