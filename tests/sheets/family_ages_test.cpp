// The dates the sheet splits into day, month and year by the date format, and the ages it
// prints from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/sheets/family_sheet.hpp"

namespace ov::sheets {
namespace {

// Two table-driven tests check the date splitting and the age text built on such dates. Each row
// passes date strings and a format number to the function under test and compares the result
// exactly. Both tests share this month table and the fixed current date below, so the results do
// not depend on the clock.
constexpr const char* MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
const detail::SplitDateValues TODAY{17, 12, 2026};

// An unknown month name gives month 0 but keeps the day and year, while "abt 1900" under format 1
// gives zeros throughout, as do formats 0 and 12. Month names match in either case.
TEST(SheetDates, SplitByTheDateFormat) {
  struct Row {
    int format;
    const char* date;
    int day, month, year;
  };
  const std::vector<Row> rows = {
      {1, "12 Mar 1900", 12, 3, 1900},  {2, " 2 MAR 1900", 2, 3, 1900},   {7, "12 mar 1900", 12, 3, 1900},
      {8, "12 Xyz 1900", 12, 0, 1900},  {3, "03/12/1900", 12, 3, 1900},   {4, "03-12-1900", 12, 3, 1900},
      {5, "Mar 12 1900", 12, 3, 1900},  {6, "Dec  2 1900", 2, 12, 1900},  {9, "12.03.1900", 12, 3, 1900},
      {10, "1900-03-12", 12, 3, 1900},  {11, "1900/12/31", 31, 12, 1900}, {1, "abt 1900", 0, 0, 0},
      {1, "               ", 0, 0, 0}, {0, "12 Mar 1900", 0, 0, 0},      {12, "12 Mar 1900", 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("format ") + std::to_string(row.format) + " \"" + row.date + "\"");
    const detail::SplitDateValues split = detail::SplitDate(row.date, row.format, MONTHS);
    // EXPECT rather than ASSERT, so a wrong day does not hide the month and year or stop the later
    // rows.
    EXPECT_EQ(split.day, row.day);
    EXPECT_EQ(split.month, row.month);
    EXPECT_EQ(split.year, row.year);
  }
}

// The age is the difference in years, less one if the second date's month and day come before the
// first's: 12 Mar 1900 to 11 Mar 1950 gives 50 - 1 = 49. Month 0 sorts before March, so "11 Xyz
// 1950" also gives 49.
TEST(SheetDates, AgeInYears) {
  struct Row {
    const char* what;
    int format;
    const char* first;
    // Empty means TODAY; text without a usable year, such as "abt", gives no age instead.
    const char* second;
    // The whole text, label and trailing space included; empty when no age is printed.
    const char* age;
  };
  const std::vector<Row> rows = {
      {"a day before the birthday", 1, "12 Mar 1900", "11 Mar 1950", "Age 49 "},
      {"on the birthday", 1, "12 Mar 1900", "12 Mar 1950", "Age 50 "},
      {"a month before", 1, "12 Mar 1900", "12 Feb 1950", "Age 49 "},
      {"the same day", 1, "12 Mar 1900", "12 Mar 1900", "Age 0 "},
      {"124 years", 1, "12 Mar 1800", "12 Mar 1924", "Age 124 "},
      {"125 years is not printed", 1, "12 Mar 1800", "12 Mar 1925", ""},
      {"the second date first", 1, "12 Mar 1950", "12 Mar 1900", ""},
      {"no second date: today", 1, "18 Dec 1926", "", "Age 99 "},
      {"no first date", 1, "", "12 Mar 1950", ""},
      {"a first date without a year", 1, "12 Mar", "12 Mar 1950", ""},
      {"a second date without a year", 1, "12 Mar 1900", "abt", ""},
      {"an unknown month counts as 0", 1, "12 Mar 1900", "11 Xyz 1950", "Age 49 "},
      {"month number first", 3, "03/12/1900", "03/11/1950", "Age 49 "},
      {"month name first", 5, "Mar 12 1900", "Mar 12 1950", "Age 50 "},
      {"day and month numbers", 9, "12.03.1900", "11.03.1950", "Age 49 "},
      {"year first", 10, "1900-03-12", "1950-03-11", "Age 49 "},
      {"free-text dates have no age", 0, "1900", "1950", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(detail::AgeText("Age", row.first, row.second, row.format, MONTHS, TODAY), row.age);
  }
}

}  // namespace
}  // namespace ov::sheets
