/*
 * Converts calendar dates to and from mm-dd-yyyy text, and builds the key-only reads on the
 * virtual event calls: ReadKey blocks in WaitInput, PollKey drains PollInput, and both drop events
 * that are not keys.
 */
#include "platform/console/console.hpp"

#include <cstdio>

namespace ov::platform {

std::string DateText(const CalendarDate& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

std::optional<CalendarDate> ParseDateText(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  auto digits = [&](size_t at, size_t count) -> int {
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
      if (text[i] < '0' || text[i] > '9') return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  // A non-digit makes its field -1, which the range checks below reject, so "0a-12-1999" fails on
  // the month.
  const CalendarDate date{digits(6, 4), digits(0, 2), digits(3, 2)};
  if (date.year < 1980 || date.year > 2099 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = date.year % 4 == 0 && (date.year % 100 != 0 || date.year % 400 == 0);
  // The month must already be checked, as it indexes the table; 02-29-2000 passes because 2000
  // divides by 400.
  const int last = days[date.month - 1] + (date.month == 2 && leap ? 1 : 0);
  if (date.day > last) return std::nullopt;
  return date;
}

Key Console::ReadKey() {
  for (;;) {
    const InputEvent event = WaitInput();
    if (event.kind == InputEvent::Kind::Key) return event.key;
  }
}

std::optional<Key> Console::PollKey() {
  while (const std::optional<InputEvent> event = PollInput()) {
    if (event->kind == InputEvent::Kind::Key) return event->key;
  }
  return std::nullopt;
}

}  // namespace ov::platform
