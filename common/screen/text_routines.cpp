/*
 * Builds attribute bytes, parses integers and replaces or re-cases characters in place, with no
 * state kept between calls. Both casing routines go through FindPartner, which reads one pair
 * table in either direction, and fall back to UpperChar or LowerChar for a character it does not
 * find.
 */
#include "common/screen/text_routines.hpp"

#include "common/base/text.hpp"

namespace ov::screen {

uint8_t MakeTextAttribute(int foreground, int background) {
  if (foreground > 15) {
    // Foreground 20 on background 1 becomes 4 on 9, which gives 94h.
    foreground -= 16;
    background += 8;
  }
  return static_cast<uint8_t>((static_cast<unsigned>(background) * 16u + static_cast<unsigned>(foreground)) & 0xFFu);
}

int32_t FastIntValue(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned, because signed overflow would be undefined: 4294967295 wraps to -1. The sign is
  // applied last, so "- 1 2" gives -12.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ') continue;
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

void ReplaceCharacter(std::string& text, std::string_view from, std::string_view to) {
  if (text.empty() || from.empty() || to.empty()) return;
  for (char& c : text) {
    if (c == from.front()) c = to.front();
  }
}

namespace {

// Searches the table from its end for c at the given place of a pair (0 first, 1 second) and
// gives the pair's other character; only whole pairs take part.
bool FindPartner(std::string_view pairs, char c, size_t place, char& partner) {
  // The test comes before the decrement, so pair 0 is still examined and an empty table ends the
  // loop at once.
  for (size_t pair = pairs.size() / 2; pair-- > 0;) {
    if (pairs[pair * 2 + place] == c) {
      partner = pairs[pair * 2 + (1 - place)];
      return true;
    }
  }
  return false;
}

}  // namespace

void UpperCaseWithTable(std::string& text, std::string_view pairs) {
  for (char& c : text) {
    char partner = 0;
    c = FindPartner(pairs, c, 0, partner) ? partner : UpperChar(c);
  }
}

void LowerCaseWithTable(std::string& text, std::string_view pairs) {
  for (char& c : text) {
    char partner = 0;
    c = FindPartner(pairs, c, 1, partner) ? partner : LowerChar(c);
  }
}

}  // namespace ov::screen
