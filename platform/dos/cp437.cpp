/*
 * Converts text between code page 437 and Unicode, reading and writing UTF-8 on the way. A byte
 * becomes a character by direct index into a glyph table; the way back is a binary search in a
 * sorted table built from the same data at first use. The string functions work one character at a
 * time, and the direction from UTF-8 stops at the first character it cannot convert.
 */
#include "platform/dos/cp437.hpp"

#include <algorithm>
#include <utility>

namespace ov::dos {


namespace {

// (Unicode, byte) pairs sorted by Unicode, for the reverse look-up: text characters first
// (0-127 identity, 128-255 the table), then the glyphs of 1-31 and 127 for text that was
// copied from a PC screen.
struct ReverseTable {
  std::array<std::pair<char32_t, unsigned char>, 256 + 32> pairs{};
  size_t size = 0;
  // The fills add 256 + 31 + 1 = 288 pairs, exactly the size of the array, so a further entry
  // needs a larger one.
  ReverseTable() {
    for (int i = 0; i < 256; ++i) pairs[size++] = {Cp437ToUnicode(static_cast<unsigned char>(i)), static_cast<unsigned char>(i)};
    for (int i = 1; i < 32; ++i) pairs[size++] = {kCp437Glyph[static_cast<size_t>(i)], static_cast<unsigned char>(i)};
    pairs[size++] = {kCp437Glyph[127], 127};
    // Stable, so that where a glyph shares its code point with a text character, the text byte
    // stays first and is the one lower_bound finds.
    std::stable_sort(pairs.begin(), pairs.begin() + static_cast<long>(size),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
};

const ReverseTable& Reverse() {
  static const ReverseTable table;
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(unsigned char byte) {
  return byte < 128 ? static_cast<char32_t>(byte) : kCp437Glyph[byte];
}

std::optional<unsigned char> UnicodeToCp437(char32_t ch) {
  const ReverseTable& table = Reverse();
  const auto* begin = table.pairs.data();
  const auto* end = begin + table.size;
  const auto* it = std::lower_bound(begin, end, ch, [](const auto& p, char32_t c) { return p.first < c; });
  if (it == end || it->first != ch) return std::nullopt;
  return it->second;
}

std::string EncodeUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

// Returns 0 for a byte that cannot start a character: 0x80-0xBF continue one, 0xC0 and 0xC1 would
// start overlong forms.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) out += EncodeUtf8(Cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// On failure out keeps the part converted so far. badChar may be null; it gets 0xFFFD for broken
// UTF-8, else the valid character that has no byte.
bool Utf8ToCp437(std::string_view utf8, std::string& out, char32_t* badChar) {
  out.clear();
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    char32_t ch = 0;
    size_t extra = 0;
    if (lead < 0x80) { ch = lead; }
    else if ((lead & 0xE0) == 0xC0) { ch = lead & 0x1F; extra = 1; }
    else if ((lead & 0xF0) == 0xE0) { ch = lead & 0x0F; extra = 2; }
    else if ((lead & 0xF8) == 0xF0) { ch = lead & 0x07; extra = 3; }
    else { if (badChar) *badChar = 0xFFFD; return false; }
    for (size_t k = 1; k <= extra; ++k) {
      if (i + k >= utf8.size()) { if (badChar) *badChar = 0xFFFD; return false; }
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) { if (badChar) *badChar = 0xFFFD; return false; }
      ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are broken UTF-8.
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // The bytes 0xC1 0x81 decode to 0x41 with one extra byte, below the least value 0x80, and are
    // refused.
    if (ch < kLeast[extra] || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) {
      if (badChar) *badChar = 0xFFFD;
      return false;
    }
    i += extra + 1;
    const auto byte = UnicodeToCp437(ch);
    if (!byte) { if (badChar) *badChar = ch; return false; }
    out += static_cast<char>(*byte);
  }
  return true;
}

}  // namespace ov::dos
