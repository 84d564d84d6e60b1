/*
 * Checks reading day, month and year out of date texts, and building the texts that show today's
 * date. Readers take a date format number that says where each part stands; they give 0 for a part
 * they cannot read instead of failing. Writers start from a month-day-year text and a string of
 * joined three-letter month names, and put fixed marks in place of a month that does not exist.
 */
#include "common/services/dates.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/base/text.hpp"

namespace ov {
namespace {

// Month n occupies three characters from offset (n - 1) * 3; Dec starts at 33.
const std::string kMixed = "JanFebMarAprMayJunJulAugSepOctNovDec";
const std::string kUpper = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

TEST(DateText, PartsByDateFormat) {
  struct Row {
    int dateFormat;
    std::string date;
    int day, month, year;
  };
  // Parts are read at fixed columns. In format 3 the text "6/5/1901" gives month "6/", which reads
  // as 6, day "/1", which reads as 0, and year "01", which is 1. Free text yields only a year,
  // from its last four characters before trailing blanks: "1901-06-05" ends in "6-05", hence 6.
  const Row rows[] = {
      {0, "abt 1850", 0, 0, 1850},
      {0, "5 May 1850     ", 0, 0, 1850},
      {1, "05 Jun 1901    ", 5, 6, 1901},
      {2, " 5 JUN 1901    ", 5, 6, 1901},
      {7, "17 dec 2026    ", 17, 12, 2026},
      {8, "01 Jan 1800    ", 1, 1, 1800},
      {3, "06/05/1901     ", 5, 6, 1901},
      {4, "12-31-1999     ", 31, 12, 1999},
      {5, "Jun 05 1901    ", 5, 6, 1901},
      {6, "nov 30 1700    ", 30, 11, 1700},
      {9, "05.06.1901     ", 5, 6, 1901},
      {10, "1901-06-05     ", 5, 6, 1901},
      {11, "1901/12/25     ", 25, 12, 1901},
      // A format outside 0 to 11 reads as free text.
      {12, "05 Jun 1901    ", 0, 0, 1901},
      {-1, "05 Jun 1901    ", 0, 0, 1901},
      {99, "1901-06-05", 0, 0, 6},
      // Parts that are missing or not numbers read as 0; a month name not among the
      // abbreviations, or straddling two of them, is month 0.
      {1, "?? ??? ????    ", 0, 0, 0},
      {1, "05 Xyz 1901    ", 5, 0, 1901},
      {1, "05 anf 1901    ", 5, 0, 1901},
      {1, "05 Ju", 5, 0, 0},
      {3, "6/5/1901", 0, 6, 1},
      {1, "", 0, 0, 0},
      {0, "", 0, 0, 0},
  };
  for (const Row& row : rows) {
    const std::string label = "format " + std::to_string(row.dateFormat) + " \"" + row.date + "\"";
    EXPECT_EQ(DateDay(row.date, row.dateFormat), row.day) << label;
    EXPECT_EQ(DateMonth(row.date, row.dateFormat, kMixed), row.month) << label;
    EXPECT_EQ(DateYear(row.date, row.dateFormat), row.year) << label;
  }
}

TEST(DateText, MonthNamesInAnyCase) {
  struct Row {
    std::string name, abbreviations;
    int want;
  };
  // A match counts only at a multiple of three, so "anf" inside "JanFeb" is no month. The empty
  // name must give 0 although a plain search would find it at offset 0, and a short list simply
  // knows fewer months.
  const Row rows[] = {
      {"Jan", kMixed, 1},  {"DEC", kMixed, 12}, {"dec", kUpper, 12}, {"mAy", kMixed, 5},
      {"anf", kMixed, 0},  {"ec", kMixed, 0},   {"", kMixed, 0},     {"Dec", "", 0},
      {"Dec", "JanFeb", 0}, {"Feb", "JanFeb", 2},
  };
  for (const Row& row : rows)
    EXPECT_EQ(MonthNumber(row.name, row.abbreviations), row.want)
        << "\"" << row.name << "\" in \"" << row.abbreviations << "\"";
}

TEST(DateText, NoDate) {
  struct Row {
    std::string date;
    bool want;
  };
  // No date means empty, all blanks, or one question mark in the first column with nothing but
  // blanks after it. Shifted by a blank, doubled or followed by text, the question mark counts as
  // content.
  const Row rows[] = {
      {"", true},          {Space(15), true},    {"?" + Space(14), true}, {"?", true},
      {"??", false},       {" ?" + Space(13), false}, {"1850", false},   {"? 1850", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsNoDate(row.date), row.want) << "\"" << row.date << "\"";
}

TEST(TodayDates, FormatTodayDate) {
  struct Row {
    std::string today, abbreviations, want;
  };
  // Two cases look alike but differ: month 13 or 0 gives "___", while a valid month with no names
  // to take it from gives three blanks. The result keeps its 11 characters either way.
  const Row rows[] = {
      {"12-17-2026", kUpper, "17-DEC-2026"},
      {"12-17-2026", kMixed, "17-Dec-2026"},
      {"01-05-2027", kUpper, "05-JAN-2027"},
      {"13-05-2027", kUpper, "05-___-2027"},
      {"00-05-2027", kUpper, "05-___-2027"},
      {"06-05-2027", "", "05-   -2027"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(FormatTodayDate(row.today, row.abbreviations), row.want) << row.today;
}

TEST(TodayDates, StartDatesWhateverTheMonthCase) {
  struct Row {
    std::string today;
    int mixedCaseMonths, longDateStyle;
    std::string fileName, abbreviations, dayPad, reportDate;
  };
  const std::string tenBlanks = Space(10);
  // The file name takes the mixed-case month whatever the setting, while mixedCaseMonths picks the
  // stored abbreviations and the day padding: 0 gives capitals and "0", 1 gives mixed case and a
  // blank. Only a longDateStyle of 1 writes the month as a name; 0 and 2 keep the numbers and add
  // a blank, so both forms are 11 characters. A bad month is "***" in the file name and "___" in
  // the report date.
  const Row rows[] = {
      {"12-17-2026", 0, 1, "17Dec26.TXT" + tenBlanks, kUpper, "0", "17-DEC-2026"},
      {"12-17-2026", 1, 1, "17Dec26.TXT" + tenBlanks, kMixed, " ", "17-Dec-2026"},
      {"12-17-2026", 0, 0, "17Dec26.TXT" + tenBlanks, kUpper, "0", "12-17-2026 "},
      {"12-17-2026", 1, 2, "17Dec26.TXT" + tenBlanks, kMixed, " ", "12-17-2026 "},
      {"01-02-2003", 1, 0, "02Jan03.TXT" + tenBlanks, kMixed, " ", "01-02-2003 "},
      {"13-17-2026", 0, 1, "17***26.TXT" + tenBlanks, kUpper, "0", "17-___-2026"},
      {"00-17-2026", 1, 1, "17***26.TXT" + tenBlanks, kMixed, " ", "17-___-2026"},
  };
  for (const Row& row : rows) {
    // The names go in mixed case even where capitals are expected, so the capitals have to be made
    // inside the call.
    const StartDates dates = MakeStartDates(row.today, kMixed, row.mixedCaseMonths, row.longDateStyle);
    const std::string label = row.today + " mixedCaseMonths " + std::to_string(row.mixedCaseMonths) +
                              " longDateStyle " + std::to_string(row.longDateStyle);
    EXPECT_EQ(dates.defaultReportFileName, row.fileName) << label;
    EXPECT_EQ(dates.monthAbbreviations, row.abbreviations) << label;
    EXPECT_EQ(dates.dayPad, row.dayPad) << label;
    EXPECT_EQ(dates.reportDate, row.reportDate) << label;
  }
}

TEST(TodayDates, ShortMonthMessagesAndClockTexts) {
  // A month 13 with a damaged (short) month message still gives "***", never part of it.
  EXPECT_EQ(DefaultReportFileName("13-17-2026", "JanFebMarAprMayJunJulAugSepOctNovDecXYZ"),
            "17***26.TXT" + Space(10));
  // An empty date still gives a text of 11 characters.
  EXPECT_EQ(ReportDate("", kUpper, 1), "-  ___-    ");
  EXPECT_EQ(SystemDateText(12, 17, 2026), "12-17-2026");
  // Month and day are filled to two digits and the year to four, so positions stay fixed for the
  // readers of this text.
  EXPECT_EQ(SystemDateText(1, 5, 987), "01-05-0987");
}

}  // namespace
}  // namespace ov
