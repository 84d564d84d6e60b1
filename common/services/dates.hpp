#pragma once
// Date texts: reading the 15-character dates of the record files by the `dateFormat` option,
// and the date texts the start-up makes from today's date.
//
// Today's date comes in the form the system clock gives it, "mm-dd-yyyy".
#include <cstdint>
#include <string>
#include <string_view>

namespace ov {

constexpr long DATE_TEXT_LENGTH = 15;
constexpr long REPORT_DATE_LENGTH = 11;

// The highest `dateFormat`; 0 and any value outside 0 to 11 are free text.
constexpr int LAST_DATE_FORMAT = 11;

// A blank date, or "?" followed by blanks: no date was entered.
bool IsNoDate(std::string_view date);

// 1 to 12 for a month name found, upper-cased, at position 1, 4, ... 34 of the upper-cased
// `monthAbbreviations`; 0 when it is not found there.
int MonthNumber(std::string_view monthName, std::string_view monthAbbreviations);

// Day, month and year of a date by the positions of its `dateFormat`, each read with the fast
// integer rule (blanks ignored, stops at other characters, so a missing part is 0). A free-text
// date has only a year: its last four characters before trailing blanks.
std::int32_t DateDay(std::string_view date, int dateFormat);
std::int32_t DateMonth(std::string_view date, int dateFormat, std::string_view monthAbbreviations);
std::int32_t DateYear(std::string_view date, int dateFormat);

// Today as the clock text "mm-dd-yyyy".
std::string SystemDateText(int month, int day, int year);

// Today as DD-MMM-YYYY (11 characters); a month outside 1 to 12 gives "___".
std::string FormatTodayDate(std::string_view today, std::string_view monthAbbreviations);

// The report file offered by default: day, month abbreviation as given, two-digit year, ".TXT"
// and 10 blanks, for example "17Dec26.TXT" + 10 blanks; a month outside 1 to 12 gives "***".
std::string DefaultReportFileName(std::string_view today, std::string_view monthAbbreviations);

// `reportDate`: today as mm-dd-yyyy, or as DD-MMM-YYYY when `longDateStyle` is 1; 11 characters.
std::string ReportDate(std::string_view today, std::string_view monthAbbreviations,
                       int longDateStyle);

// The date values the start-up sets, in its order: the file name from the month message as
// spelled, then the abbreviations upper-cased when `mixedCaseMonths` is 0, then `reportDate`.
struct StartDates {
  std::string defaultReportFileName;
  std::string monthAbbreviations;
  std::string dayPad;  // "0" when `mixedCaseMonths` is 0, else " "
  std::string reportDate;
};
StartDates MakeStartDates(std::string_view today, std::string_view monthMessage,
                          int mixedCaseMonths, int longDateStyle);

}  // namespace ov
