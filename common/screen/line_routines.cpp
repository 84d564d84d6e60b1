#include "common/screen/line_routines.hpp"

#include <algorithm>

namespace ov::screen {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char CTRL_Z = '\x1A';

// The length of the line end at `at` within text[0..end): 2 for CR LF, 1 for CR or LF, 0 for
// anything else.
size_t LineEndLength(std::string_view text, size_t at, size_t end) {
  if (at >= end) return 0;
  if (text[at] == CR) return at + 1 < end && text[at + 1] == LF ? 2 : 1;
  return text[at] == LF ? 1 : 0;
}

}  // namespace

long CountLines(std::string_view text) {
  long lines = 0;
  size_t i = 0;
  bool endsAfterLineEnd = false;
  while (i < text.size()) {
    const size_t end = LineEndLength(text, i, text.size());
    if (end > 0) {
      ++lines;
      i += end;
      endsAfterLineEnd = true;
    } else {
      ++i;
      endsAfterLineEnd = false;
    }
  }
  if (!text.empty() && !endsAfterLineEnd) ++lines;
  return lines;
}

long UsedLength(std::string_view text) {
  const size_t last = text.find_last_not_of('\0');
  // Mended: a text of NUL bytes only gave 0, which a caller takes as one byte of text.
  if (last == std::string_view::npos) return -1;
  const long used = static_cast<long>(last);
  return text[last] == CTRL_Z ? used - 1 : used;
}

long NextLineLength(std::string_view text, long& offset, long lastOffset) {
  const long last = std::min(lastOffset, static_cast<long>(text.size()) - 1);
  if (offset < 0) offset = 0;
  if (offset > last) return 0;
  const size_t end = static_cast<size_t>(last) + 1;
  const size_t start = static_cast<size_t>(offset);
  for (size_t i = start; i < end; ++i) {
    const size_t lineEnd = LineEndLength(text, i, end);
    if (lineEnd > 0) {
      offset = static_cast<long>(i + lineEnd);
      return static_cast<long>(i - start);
    }
  }
  offset = last + 1;
  return static_cast<long>(end - start);
}

void SplitLines(std::span<std::string> strings, std::string_view text) {
  size_t at = 0;
  for (std::string& s : strings) {
    const size_t take = std::min(s.size(), text.size() - at);
    s.assign(text.substr(at, take));
    at += take;
    // Mended: two bytes were skipped after every line, which took the first character of the
    // next line when a line ended with CR or LF alone.
    at += LineEndLength(text, at, text.size());
  }
}

}  // namespace ov::screen
