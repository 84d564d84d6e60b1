/*
 * Checks the code page 437 conversions both ways, first for single characters, then for whole
 * UTF-8 strings with their refusals, and last the sequence length that a UTF-8 lead byte
 * announces.
 */
#include "platform/dos/cp437.hpp"

#include <gtest/gtest.h>

namespace ov::dos {
namespace {

TEST(Cp437, TableRowsBothWays) {
  struct Row { unsigned char byte; char32_t ch; };
  const Row rows[] = {{0x41, U'A'}, {0x81, U'ü'}, {0x84, U'ä'}, {0x9A, U'Ü'}, {0xB3, U'│'},
                      {0xC4, U'─'}, {0xDA, U'┌'}, {0xD9, U'┘'}, {0xB0, U'░'}, {0xDB, U'█'},
                      {0xE1, U'ß'}, {0xFF, 0x00A0}};
  for (const Row& r : rows) {
    EXPECT_EQ(Cp437ToUnicode(r.byte), r.ch) << int(r.byte);
    EXPECT_EQ(UnicodeToCp437(r.ch), r.byte) << int(r.byte);
  }
  EXPECT_EQ(kCp437Glyph[1], U'☺');
  EXPECT_EQ(Cp437ToUnicode(1), 1u);  // in text a control byte stays a control
}

TEST(Cp437, Utf8RoundTripAndRefusal) {
  std::string out;
  ASSERT_TRUE(Utf8ToCp437("Müller ┌─┐", out));
  // Each character outside ASCII shrinks to one byte, so ü goes from 0xC3 0xBC to 0x81.
  EXPECT_EQ(out, "M\x81ller \xDA\xC4\xBF");
  EXPECT_EQ(Cp437ToUtf8(out), "Müller ┌─┐");
  char32_t bad = 0;
  EXPECT_FALSE(Utf8ToCp437("Łódź", out, &bad));
  EXPECT_EQ(bad, U'Ł');
  EXPECT_FALSE(Utf8ToCp437("a\xC3", out, &bad));  // cut in the middle of a character
  EXPECT_EQ(bad, 0xFFFDu);
  EXPECT_FALSE(Utf8ToCp437("\xFF", out, &bad));
  EXPECT_FALSE(Utf8ToCp437("\xC0\x80", out, &bad));      // overlong NUL
  EXPECT_FALSE(Utf8ToCp437("\xED\xA0\x80", out, &bad));  // a surrogate
}

TEST(Cp437, Utf8LengthByLeadByte) {
  struct Row { unsigned char lead; size_t length; };
  // Zero marks a byte that cannot begin a character: 0x80 to 0xBF only continue one, 0xC1 could
  // start nothing but an overlong form, and 0xF5 upward would pass U+10FFFF.
  const Row rows[] = {{0x00, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC1, 0}, {0xC2, 2}, {0xDF, 2},
                      {0xE0, 3}, {0xEF, 3}, {0xF0, 4}, {0xF4, 4}, {0xF5, 0}, {0xFF, 0}};
  for (const Row& r : rows) EXPECT_EQ(Utf8Length(r.lead), r.length) << std::hex << int(r.lead);
}

}  // namespace
}  // namespace ov::dos
