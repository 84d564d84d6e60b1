/*
 * Checks the edges of the 1-based text helpers and the message table: a position or number out of
 * range yields an empty or shortened result, not an error.
 */
#include "common/base/message_table.hpp"
#include "common/base/text.hpp"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(Text, OutOfRangePositionsGiveWhatExists) {
  struct Row { std::string got, want; };
  // PadRight and PadLeft also cut: PadLeft("abcdef", 3) keeps the last three characters.
  // NumberText puts a blank where a minus sign would stand, and UCase leaves byte 0x84 alone.
  const Row rows[] = {
      {Mid("abcdef", 2, 3), "bcd"}, {Mid("abcdef", 5), "ef"},     {Mid("abcdef", 7), ""},
      {Mid("abcdef", 0, 2), ""},    {Mid("abcdef", 4, 99), "def"}, {Left("abc", 5), "abc"},
      {Left("abc", -1), ""},        {Right("abc", 2), "bc"},       {Right("abc", 9), "abc"},
      {PadRight("ab", 4), "ab  "},  {PadRight("abcdef", 3), "abc"}, {PadLeft("ab", 4), "  ab"},
      {PadLeft("abcdef", 3), "def"}, {RTrim("  a b  "), "  a b"},   {LTrim("  a b  "), "a b  "},
      {UCase("a\x84z{"), "A\x84Z{"}, {NumberText(12), " 12"},       {NumberText(-3), "-3"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.got, r.want);
}

TEST(Text, InStrAndMidAssignKeepLength) {
  EXPECT_EQ(InStr("abcabc", "c"), 3);
  // The result counts from the start of the text, not from the search position, hence 6 and not 3.
  EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
  EXPECT_EQ(InStr(7, "abcabc", "c"), 0);
  EXPECT_EQ(InStr("abc", "x"), 0);
  std::string t = "abcdef";
  // Only positions 5 and 6 exist, so Z is dropped.
  MidAssign(t, 5, "XYZ");
  EXPECT_EQ(t, "abcdXY");
  MidAssign(t, 9, "Q");
  EXPECT_EQ(t, "abcdXY");
}

TEST(MessageTable, NumbersBeyondTheTableAreEmpty) {
  MessageTable m;
  m.Resize(3);
  m.Set(2, "two");
  m.Set(4, "ignored");
  EXPECT_EQ(m[2], "two");
  EXPECT_EQ(m[0], "");
  EXPECT_EQ(m[4], "");
  EXPECT_EQ(m[-5], "");
}

}  // namespace
}  // namespace ov
