#include "common/services/dates.hpp"

#include <cstdio>

#include "common/base/text.hpp"
#include "common/screen/text_routines.hpp"

namespace ov {
namespace {

// Date parts are numbers by the fast integer rule: blanks ignored, stops at other characters.
std::int32_t IntValue(std::string_view text) { return screen::FastIntValue(text); }

// Where a `dateFormat` keeps the parts of a date (1-based; a month "name" is three letters,
// a month "number" two digits). Free text keeps only a year.
struct DateLayout {
  long day = 0;
  long month = 0;
  bool monthByName = false;
  long year = 0;
};

DateLayout LayoutOf(int dateFormat) {
  switch (dateFormat) {
    case 1: case 2: case 7: case 8: return {1, 4, true, 8};    // dd Mon yyyy
    case 3: case 4: return {4, 1, false, 7};                    // mm?dd?yyyy
    case 5: case 6: return {5, 1, true, 8};                     // Mon dd yyyy
    case 9: return {1, 4, false, 7};                            // dd?mm?yyyy
    case 10: case 11: return {9, 6, false, 1};                  // yyyy?mm?dd
    default: return {};  // Mended: a format outside 0 to 11 reads as free text.
  }
}

// Today's parts from "mm-dd-yyyy".
std::string TodayDay(std::string_view today) { return Mid(today, 4, 2); }
std::string TodayYear(std::string_view today) { return Mid(today, 7, 4); }
std::int32_t TodayMonth(std::string_view today) { return IntValue(Mid(today, 1, 2)); }

// The three characters of month m in `table`, which holds a filler of three characters before
// January.
std::string MonthIn(std::string_view table, std::int32_t m) { return Mid(table, 3L * m + 1, 3); }

}  // namespace

bool IsNoDate(std::string_view date) {
  if (!date.empty() && date.front() == '?') date.remove_prefix(1);
  return IsBlank(date);
}

int MonthNumber(std::string_view monthName, std::string_view monthAbbreviations) {
  // Always three characters, so that a short text cannot match part of an abbreviation.
  const std::string name = UCase(PadRight(monthName, 3));
  const long at = InStr(UCase(monthAbbreviations), name);
  if (at < 1 || (at - 1) % 3 != 0 || at > 34) return 0;
  return static_cast<int>((at - 1) / 3 + 1);
}

std::int32_t DateDay(std::string_view date, int dateFormat) {
  const DateLayout layout = LayoutOf(dateFormat);
  return layout.day > 0 ? IntValue(Mid(date, layout.day, 2)) : 0;
}

std::int32_t DateMonth(std::string_view date, int dateFormat,
                       std::string_view monthAbbreviations) {
  const DateLayout layout = LayoutOf(dateFormat);
  if (layout.month < 1) return 0;
  if (layout.monthByName) return MonthNumber(Mid(date, layout.month, 3), monthAbbreviations);
  return IntValue(Mid(date, layout.month, 2));
}

std::int32_t DateYear(std::string_view date, int dateFormat) {
  const DateLayout layout = LayoutOf(dateFormat);
  if (layout.year < 1) return IntValue(Right(RTrim(date), 4));
  return IntValue(Mid(date, layout.year, 4));
}

std::string SystemDateText(int month, int day, int year) {
  char text[40];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", month, day, year);
  return text;
}

std::string FormatTodayDate(std::string_view today, std::string_view monthAbbreviations) {
  std::string date = Space(REPORT_DATE_LENGTH);
  MidAssign(date, 1, TodayDay(today) + "-");
  MidAssign(date, 7, "-" + TodayYear(today));
  std::int32_t m = TodayMonth(today);
  if (m < 0 || m > 12) m = 0;
  MidAssign(date, 4, MonthIn("___" + std::string(monthAbbreviations), m));
  return date;
}

std::string DefaultReportFileName(std::string_view today, std::string_view monthAbbreviations) {
  const std::int32_t m = TodayMonth(today);
  const std::string month =
      m >= 1 && m <= 12 ? MonthIn("***" + std::string(monthAbbreviations) + "***", m) : "***";
  return TodayDay(today) + month + Right(TodayYear(today), 2) + ".TXT" + Space(10);
}

std::string ReportDate(std::string_view today, std::string_view monthAbbreviations,
                       int longDateStyle) {
  const std::string date =
      longDateStyle == 1 ? FormatTodayDate(today, monthAbbreviations) : std::string(today);
  return PadRight(date, REPORT_DATE_LENGTH);
}

StartDates MakeStartDates(std::string_view today, std::string_view monthMessage,
                          int mixedCaseMonths, int longDateStyle) {
  StartDates dates;
  dates.defaultReportFileName = DefaultReportFileName(today, monthMessage);
  dates.monthAbbreviations = mixedCaseMonths == 0 ? UCase(monthMessage) : std::string(monthMessage);
  dates.dayPad = mixedCaseMonths == 0 ? "0" : " ";
  dates.reportDate = ReportDate(today, dates.monthAbbreviations, longDateStyle);
  return dates;
}

}  // namespace ov
