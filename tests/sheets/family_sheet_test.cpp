// The family sheet over the fixture family: the child layouts on one three-child marriage, the
// wide table with its overprint, the full sheet with sources, notes, an include file and a page
// end, the empty form, rule styles, singles, the "not married" couple, and links to records
// that are missing.
#include "programs/sheets/family_sheet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
}  // namespace ov::sheets
