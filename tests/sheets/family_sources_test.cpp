// Source marks and the source list: which citations share a number, the printer codes around
// the numbers by destination, the word wrap and the line-by-line list, and a sheet citing more
// sources than the list holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sheets/family_sheet_fixture.hpp"

namespace ov::sheets {
namespace {

using test::PlainSettings;
using test::SheetRun;
using test::SplitLines;

constexpr int32_t ERIK = 1;
constexpr int32_t ANNA = 2;

SheetSettings SourceSettings() {
  SheetSettings s = PlainSettings();
  s.emptyLinesOption = 0;
  s.coupleSourcesOption = 1;
  s.childSourcesOption = 1;
  return s;
}

// The line of `lines` that begins with `start`, without its line end.
std::string LineStarting(const std::vector<std::string>& lines, std::string_view start) {
  for (const std::string& line : lines) {
    if (line.rfind(start, 0) == 0) return line.substr(0, line.find('\r'));
  }
  return "(no line " + std::string(start) + ")";
}

TEST(SourceMarks, OneNumberPerSourceTextAndDetail) {
  SheetRun run;
  run.Use(SourceSettings());
  run.UseEventLabels();
  const std::vector<std::string> lines = SplitLines(run.PrintSheet(ERIK));
  struct Row {
    const char* what;
    const char* line;
    const char* mark;
  };
  // Erik's events in order, then his wife's birth and the couple's marriage.
  const std::vector<Row> rows = {
      {"first citation", "Born:      5 Jun 1845", " 1"},
      {"same source, other detail", "Baptized:  7 Jun 1845", " 2"},
      {"another source of the same text, same detail", "Died:      2 Feb 1920", " 1"},
      {"a source whose text is blank", "Buried:    6 Feb 1920", "  "},
      {"a source that is not there", "Confirmed  1 Oct 1860", "  "},
      {"a new source", "Ref. no.: EB-1", " 3"},
      {"the same source and detail for another person", "Born:     12 Mar 1850", " 1"},
      {"the marriage's source", "Married:   1 May 1870", " 4"},
      {"no source", "Banns:    10 Apr 1870", "  "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string line = LineStarting(lines, row.line);
    EXPECT_EQ(Right(line, 2), row.mark) << line;
  }
  // The list: one entry per number, in the order of the numbers.
  EXPECT_EQ(LineStarting(lines, "1 "), "1 Church book of Bergen 1840-1930 p. 12");
  EXPECT_EQ(LineStarting(lines, "2 "), "2 Church book of Bergen 1840-1930 p. 14");
  EXPECT_EQ(LineStarting(lines, "4 "), "4 Oslo marriage register 1870 no. 7");
  EXPECT_EQ(LineStarting(lines, "7 "), "(no line 7 )");
}

TEST(SourceMarks, CitationFragmentsAndNoMarks) {
  struct Row {
    const char* what;
    int couple;
    int children;
    const char* erikBirth;  // the end of Erik's birth line
    const char* karlBirth;  // the end of his son's birth line
    bool list;
  };
  const std::vector<Row> rows = {
      {"numbers", 1, 1, " 1", " 3", true},
      {"five characters of the citation", 4, 4, "p. 12", "p. 3", false},
      {"the couple only", 1, 0, " 1", "", true},
      {"none", 0, 0, "", "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SheetRun run;
    SheetSettings settings = SourceSettings();
    settings.coupleSourcesOption = row.couple;
    settings.childSourcesOption = row.children;
    run.Use(settings);
    const std::string printed = run.PrintSheet(ERIK);
    const std::vector<std::string> lines = SplitLines(printed);
    const std::string erik = LineStarting(lines, "Born:      5 Jun 1845");
    const std::string karl = LineStarting(lines, " M Born:   3 Apr 1871");
    EXPECT_EQ(erik,
              "Born:     " + PadRight(" 5 Jun 1845", 15) + " in " + PadRight("Bergen", 40) + "  " + row.erikBirth);
    EXPECT_EQ(karl, " M Born:  " + PadRight(" 3 Apr 1871", 15) + " in " + PadRight("Oslo", 40) + "  " + row.karlBirth);
    EXPECT_EQ(printed.find("Church book of Bergen") != std::string::npos, row.list);
  }
}

// Sets 5 and 6 frame each footnote number on paper only; a set whose first code is 0 or less
// sends nothing, and codes outside 0-255 are never sent.
TEST(SourceMarks, FootnoteCodesByDestination) {
  using test::Codes;
  struct Row {
    const char* what;
    const char* destination;
    Codes before;
    Codes after;
    std::string mark;  // the end of Anna's birth line
  };
  const Codes fillers{256, 256, 256, 256, 256, 256, 256};
  const std::vector<Row> rows = {
      {"file for printing", "A", {27, 83, 0, 256, 256, 256, 256}, {27, 84, 256, 256, 256, 256, 256},
       std::string("\x1BS\0 1\x1BT", 7)},
      {"printer", "P", {27, 83, 0, 256, 256, 256, 256}, {27, 84, 256, 256, 256, 256, 256},
       std::string("\x1BS\0 1\x1BT", 7)},
      {"plain file", "B", {27, 83, 0, 256, 256, 256, 256}, {27, 84, 256, 256, 256, 256, 256}, " 1"},
      {"display", "D", {27, 83, 0, 256, 256, 256, 256}, {27, 84, 256, 256, 256, 256, 256}, " 1"},
      {"codes above 255 and below 0", "A", {27, 300, -1, 83, 32767, -32768, 1}, fillers, "\x1BS\x01 1"},
      {"first code 0", "A", {0, 27, 83, 256, 256, 256, 256}, {27, 84, 256, 256, 256, 256, 256}, " 1\x1BT"},
      {"first code below 0", "A", {-5, 27, 83, 256, 256, 256, 256}, fillers, " 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SheetRun run("{Enter}{Enter}{Enter}{Enter}{Enter}");
    run.Use(SourceSettings());
    run.state.outputDestination = row.destination;
    if (std::string(row.destination) == "D") {
      run.state.linesPerPage = 21;
      run.state.reportLineEnd = "\r";
    }
    run.SetCodes(5, row.before);
    run.SetCodes(6, row.after);
    const std::string printed = run.PrintSheet(ANNA);
    const std::string birth = "Born:     " + PadRight("12 Mar 1850", 15) + " in " + PadRight("Stavanger", 40) + "  " +
                              row.mark + run.state.reportLineEnd;
    EXPECT_NE(printed.find(birth), std::string::npos) << ov::test::Visible(printed);
  }
}

TEST(SourceCitationCache, NumbersUpToTheListsSize) {
  detail::SourceCitationCache cache;
  EXPECT_EQ(cache.NumberFor("Census", "p. 1"), 1);
  EXPECT_EQ(cache.NumberFor("Census", "p. 2"), 2);
  EXPECT_EQ(cache.NumberFor("Census", "p. 1"), 1);
  for (int k = 3; k <= detail::SourceCitationCache::MAX_CITED_SOURCES; ++k)
    EXPECT_EQ(cache.NumberFor("Source " + std::to_string(k), ""), k);
  // Full: a new citation gets no number, the ones there keep theirs.
  EXPECT_EQ(cache.NumberFor("One more", ""), 0);
  EXPECT_EQ(cache.Count(), detail::SourceCitationCache::MAX_CITED_SOURCES);
  EXPECT_EQ(cache.NumberFor("Census", "p. 2"), 2);
  EXPECT_EQ(cache.NumberFor("Source 100", ""), 100);
  cache.Clear();
  EXPECT_EQ(cache.NumberFor("One more", ""), 1);
}

TEST(SourceList, WordWrap) {
  const std::string text150 =
      "The parish registers of the town were kept by the dean and copied in 1850; the copy lists births, "
      "baptisms, marriages and burials of the whole parish.";
  ASSERT_EQ(text150.size(), 150u);
  const std::string longWord(100, 'x');
  struct Row {
    const char* what;
    std::string text;
    int firstWidth;
    int width;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"fits the first line", "Church book of Bergen p. 12", 68, 70, {"Church book of Bergen p. 12"}},
      {"exactly the first line", std::string(68, 'a'), 68, 70, {std::string(68, 'a')}},
      {"150 characters at width 70",
       text150,
       68,
       70,
       {"The parish registers of the town were kept by the dean and copied in",
        " 1850; the copy lists births, baptisms, marriages and burials of the", " whole parish."}},
      {"a word longer than the width is cut at the width", longWord, 68, 70,
       {std::string(70, 'x'), std::string(30, 'x')}},
      {"a blank that leaves 20 characters or fewer is not a break", "abc " + longWord, 68, 70,
       {"abc " + std::string(66, 'x'), std::string(34, 'x')}},
      {"a break right behind the first width", std::string(68, 'a') + " " + std::string(10, 'b'), 68, 70,
       {std::string(68, 'a'), " " + std::string(10, 'b')}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(detail::WrapSourceText(row.text, row.firstWidth, row.width), row.lines);
  }
}

// The source list of Erik's sheet line by line: each stored line of the text on a line of its
// own, the detail behind the first line it fits on, else on a line after them.
TEST(SourceList, LineByLine) {
  SheetRun run;
  SheetSettings settings = SourceSettings();
  settings.sourcesLineByLine = 1;
  settings.sheetLeftMargin = 2;
  run.Use(settings);
  run.UseEventLabels();
  const std::string printed = run.PrintSheet(ERIK);
  const std::string census =
      "  3 Census of Norway 1865 for the town of Bergen, district seven, household lists\r\n"
      "  of the Berg family at the farm by the harbour, with the notes of the counter.\r\n"
      "  household 3\r\n";
  EXPECT_NE(printed.find(census), std::string::npos) << ov::test::Visible(printed);
  EXPECT_NE(printed.find("  1 Church book of Bergen 1840-1930 p. 12\r\n"), std::string::npos);
}

// 24 children with six sources each, in the full layout: 144 distinct citations on one sheet.
// The list holds the first 100, the hundredth number is written whole, and later citations have
// no mark; nothing is stored beyond the list.
TEST(SourceList, MoreSourcesThanTheListHolds) {
  std::string json = R"({"persons": [
    {"personNumber": 1, "fullName": "Hans Rike", "sex": "M", "marriageNumbers": [1]},
    {"personNumber": 2, "fullName": "Gro Rike", "sex": "F", "marriageNumbers": [1]})";
  std::string children;
  std::string sources;
  for (int child = 1; child <= 24; ++child) {
    std::string links;
    for (int event = 1; event <= 6; ++event) {
      const int source = (child - 1) * 6 + event;
      links += (event > 1 ? ", " : "") + std::to_string(source);
      sources += std::string(sources.empty() ? "" : ",\n") + R"({"sourceNumber": )" + std::to_string(source) +
                 R"(, "sourceText": "Source )" + std::to_string(source) + R"("})";
    }
    json += ",\n" + std::string(R"({"personNumber": )") + std::to_string(child + 2) + R"(, "fullName": "Child )" +
            std::to_string(child) + R"( Rike", "sex": "F", "sourceNumbers": [)" + links + "]}";
    children += (child > 1 ? ", " : "") + std::to_string(child + 2);
  }
  json += "],\n" +
          std::string(R"("marriages": [{"marriageNumber": 1, "husbandNumber": 1, "wifeNumber": 2, "childNumbers": [)") +
          children + "]}],\n" + R"("sources": [)" + sources + "]}";

  SheetRun run("", json);
  SheetSettings settings = SourceSettings();
  settings.childLayout = CHILD_LAYOUT_FULL;
  run.Use(settings);
  run.UseEventLabels();
  const std::string printed = run.PrintSheet(1);
  const std::vector<std::string> lines = SplitLines(printed);
  // Child 17's fourth citation is the hundredth; its fifth has no number.
  EXPECT_NE(printed.find("Buried:                   in " + Space(40) + "  100\r\n"), std::string::npos);
  EXPECT_EQ(LineStarting(lines, "100 "), "100 Source 100");
  EXPECT_EQ(LineStarting(lines, "101 "), "(no line 101 )");
  EXPECT_EQ(LineStarting(lines, "99 "), "99 Source 99");
  EXPECT_EQ(printed.find("Source 101"), std::string::npos);
  // Child 24's birth line carries no number.
  size_t child24 = printed.find("Child 24 Rike");
  ASSERT_NE(child24, std::string::npos);
  EXPECT_NE(printed.find("Born:                     in " + Space(40) + "  " + "  \r\n", child24), std::string::npos);
}

}  // namespace
}  // namespace ov::sheets
