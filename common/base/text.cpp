/*
 * Stateless helpers that turn 1-based positions into the 0-based ones of the standard library.
 * Each checks or clamps its numbers while they are still signed, since a negative one cast to
 * size_t would become huge. Results are new strings, except that MidAssign changes its text in
 * place.
 */
#include "common/base/text.hpp"

#include <algorithm>

namespace ov {

std::string Mid(std::string_view text, long start, long length) {
  const long size = static_cast<long>(text.size());
  if (start < 1 || start > size || length == 0) return {};
  const long available = size - (start - 1);
  // A negative length and one past the end both take the rest: Mid("ABCDE", 4, 9) has 2 characters
  // available and gives "DE".
  const long count = (length < 0 || length > available) ? available : length;
  return std::string(text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

std::string Left(std::string_view text, long count) {
  // Must come before the cast in the next line, where -1 would select the whole text.
  if (count <= 0) return {};
  return std::string(text.substr(0, std::min(text.size(), static_cast<size_t>(count))));
}

std::string Right(std::string_view text, long count) {
  if (count <= 0) return {};
  const size_t n = std::min(text.size(), static_cast<size_t>(count));
  return std::string(text.substr(text.size() - n));
}

long InStr(long start, std::string_view text, std::string_view what) {
  if (start < 1) start = 1;
  const long size = static_cast<long>(text.size());
  // One past the end is still a valid start, so an empty `what` is found at 4 in "ABC"; from 5 on
  // the answer is 0.
  if (start > size + 1) return 0;
  if (what.empty()) return start;
  const size_t at = text.find(what, static_cast<size_t>(start - 1));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

void MidAssign(std::string& text, long start, std::string_view what) {
  const long size = static_cast<long>(text.size());
  if (start < 1 || start > size) return;
  // Cut to the room left, so the length stays: "XYZ" put at 4 in "ABCDE" gives "ABCXY".
  const size_t count = std::min(what.size(), static_cast<size_t>(size - (start - 1)));
  text.replace(static_cast<size_t>(start - 1), count, what.substr(0, count));
}

std::string RTrim(std::string_view text) {
  const size_t end = text.find_last_not_of(' ');
  // A text of blanks only has no last character to keep and becomes empty.
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

std::string LTrim(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string() : std::string(text.substr(begin));
}

std::string Trim(std::string_view text) { return LTrim(RTrim(text)); }

std::string UCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string Space(long count) { return StringOf(count, ' '); }

std::string StringOf(long count, char ch) {
  return count > 0 ? std::string(static_cast<size_t>(count), ch) : std::string();
}

std::string PadRight(std::string_view text, long width) {
  if (width <= 0) return {};
  std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string PadLeft(std::string_view text, long width) {
  if (width <= 0) return {};
  // A text too long loses its front: "12345" in width 3 gives "345".
  if (static_cast<long>(text.size()) >= width) return Right(text, width);
  return Space(width - static_cast<long>(text.size())) + std::string(text);
}

std::string DigitsText(long value) { return std::to_string(value); }

std::string NumberText(long value) {
  std::string text = DigitsText(value);
  // to_string already puts "-" before a negative number, so only the others get the blank: 42
  // gives " 42".
  if (value >= 0) text.insert(text.begin(), ' ');
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace ov
