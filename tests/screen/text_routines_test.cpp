/*
 * Runs small text helpers over tables of inputs and results: reading a number, replacing one
 * character by another, and changing case with a table of letter pairs. The last two change a
 * string in place, so each test works on a copy and keeps the original for its failure message.
 * The tables fix what happens with malformed numbers, overflow and incomplete tables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/screen/text_routines.hpp"

namespace ov::screen {
namespace {

TEST(FastIntValue, Texts) {
  struct Row {
    std::string text;
    int32_t value;
  };
  // Blanks are skipped before and between digits, so "1 2" is 12, but a tab or another character
  // ends the number. One sign is accepted; a second one leaves 0. Overflow wraps to 32 bits:
  // 99999999999 less 23 times 4294967296 is 1215752191, and 4294967295 reads as -1.
  const Row rows[] = {
      {"  -12", -12},      {"- 5", -5},        {"+", 0},           {"12.5", 12},       {"", 0},
      {"   ", 0},          {"1 2", 12},        {" 1 2 3 ", 123},   {"12abc", 12},      {"abc", 0},
      {"+7", 7},           {"--5", 0},         {"-+5", 0},         {"1\t2", 1},        {"007", 7},
      {"2147483647", INT32_MAX},               {"2147483648", INT32_MIN},              {"-2147483648", INT32_MIN},
      {"4294967295", -1},  {"4294967296", 0},  {"99999999999", 1215752191},            {"-4294967297", -1},
  };
  for (const Row& r : rows) EXPECT_EQ(FastIntValue(r.text), r.value) << '"' << r.text << '"';
}

TEST(ReplaceCharacter, FirstCharactersOnly) {
  struct Row {
    std::string text, from, to, result;
  };
  // An empty from or to leaves the text alone, so this cannot delete characters. With "bz" and
  // "yq" only b to y counts, and every b in "abcb" changes.
  const Row rows[] = {
      {"a-b-c", "-", "+", "a+b+c"}, {"abc", "", "x", "abc"}, {"abc", "b", "", "abc"},
      {"", "a", "b", ""},           {"abcb", "bz", "yq", "aycy"}, {"aaa", "a", "a", "aaa"},
  };
  for (Row r : rows) {
    std::string text = r.text;
    ReplaceCharacter(text, r.from, r.to);
    EXPECT_EQ(text, r.result) << r.text << " " << r.from << " " << r.to;
  }
}

// Code page 437: a-umlaut 84h, A-umlaut 8Eh, o-umlaut 94h, O-umlaut 99h, e-acute 82h, E-acute 90h.
TEST(CaseWithTable, UpperCase) {
  struct Row {
    std::string text, pairs, result;
  };
  // Pairs hold the lower-case letter first, then its capital. The literals are split before B and
  // b because C++ would otherwise read those letters as further hex digits of the escape.
  const Row rows[] = {
      {"abc xyz \x84\x94", "  ", "ABC XYZ \x84\x94"},          // blanks only: a-z alone
      {"\x84" "b\x94", "\x84\x8E\x94\x99", "\x8E" "B\x99"},
      {"a", "aXaY", "Y"},                                         // the later pair wins
      {"\x94", "\x84\x8E\x94", "\x94"},                           // an unpaired last character
      {"a", "xa", "A"},                                           // a capital is not a lower-case letter
      {"ABC1", "", "ABC1"},
      {"\x82t\x82", "\x82\x90", "\x90T\x90"},
  };
  for (Row r : rows) {
    std::string text = r.text;
    UpperCaseWithTable(text, r.pairs);
    EXPECT_EQ(text, r.result) << r.text << " with " << r.pairs;
  }
}

TEST(CaseWithTable, LowerCase) {
  struct Row {
    std::string text, pairs, result;
  };
  // The same pair order is read backwards here: the second character is looked up and the first
  // one written. In "xAyA" both pairs have the capital A, and the result is y.
  const Row rows[] = {
      {"ABC XYZ \x8E", "  ", "abc xyz \x8E"},
      {"\x8E" "B\x99", "\x84\x8E\x94\x99", "\x84" "b\x94"},
      {"A", "xAyA", "y"},                                         // the later pair wins
      {"\x99", "\x84\x8E\x99", "\x99"},                           // an unpaired last character
      {"x", "xa", "x"},
      {"\x90T", "\x82\x90", "\x82t"},
  };
  for (Row r : rows) {
    std::string text = r.text;
    LowerCaseWithTable(text, r.pairs);
    EXPECT_EQ(text, r.result) << r.text << " with " << r.pairs;
  }
}

}  // namespace
}  // namespace ov::screen
