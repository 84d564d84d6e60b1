/*
 * Pins down how a block of text is cut into lines, first for each routine alone and then for the
 * whole chain. The chain has a fixed order: drop the unused tail, count the lines, measure each
 * one while an offset moves on, and fill strings already sized to those lengths. All steps must
 * agree on what ends a line, or the strings would not fit the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen/line_routines.hpp"
#include "tests/support/test_files.hpp"

namespace ov::screen {
namespace {

using test::Visible;

TEST(LineRoutines, CountLines) {
  struct Row {
    std::string text;
    long lines;
  };
  // CR LF, a lone LF and a lone CR each end one line, and an end at the very end of the text opens
  // no further line. LF CR is not a pair, so "a\n\r" has 2 lines, the second empty. A 1Ah byte
  // counts as text here.
  const Row rows[] = {
      {"abc", 1},        {"abc\r\n", 1},    {"a\r\nb", 2},       {"", 0},          {"abc\n", 1},
      {"a\nb", 2},       {"a\rb", 2},       {"a\r\n\r\nb", 3},   {"a\n\nb", 3},    {"a\r\n\n", 2},
      {"\r\n", 1},       {"a\r\n\x1A", 2},  {"a\r", 1},          {"a\n\r", 2},     {"a\r\r\n", 2},
  };
  for (const Row& r : rows) EXPECT_EQ(CountLines(r.text), r.lines) << Visible(r.text);
}

TEST(LineRoutines, UsedLength) {
  struct Row {
    std::string text;
    long last;
  };
  // The result is the index of the last used byte, not a length: trailing 0 and 1Ah bytes are
  // dropped, and -1 means nothing is left. Callers add 1 to get the length.
  const Row rows[] = {
      {std::string("abc\0\0", 5), 2}, {std::string("abc\x1A\0", 5), 2}, {"abc", 2},
      {std::string("\0\0", 2), -1},   {"", -1},                          {"a", 0},
      {"\x1A", -1},                   {std::string("ab\x1A\x1A\0", 5), 2},
  };
  for (const Row& r : rows) EXPECT_EQ(UsedLength(r.text), r.last) << Visible(r.text);
}

TEST(LineRoutines, NextLineLength) {
  struct Row {
    std::string text;
    long lastOffset;
    std::vector<long> lengths;  // one call after another until offset passes the end
    std::vector<long> offsets;  // the offset after each call
  };
  const Row rows[] = {
      {"abc\r\nde", 6, {3, 2}, {5, 7}},
      {"abc\nde", 5, {3, 2}, {4, 6}},
      {"ab\rcd", 4, {2, 2}, {3, 5}},
      {"a\r\n\r\nb", 5, {1, 0, 1}, {3, 5, 6}},
      {"abc\r\nde", 99, {3, 2}, {5, 7}},  // a last offset beyond the text
      {"abc\r\nde", 3, {3}, {4}},         // the line feed lies beyond the last offset
      {"x", 0, {1}, {1}},
  };
  for (const Row& r : rows) {
    long offset = 0;
    std::vector<long> lengths, offsets;
    // The guard ends the loop after 10 calls, so an offset that fails to advance gives a failed
    // comparison instead of a hang.
    for (int guard = 0; guard < 10 && offset <= std::min<long>(r.lastOffset, static_cast<long>(r.text.size()) - 1); ++guard) {
      lengths.push_back(NextLineLength(r.text, offset, r.lastOffset));
      offsets.push_back(offset);
    }
    EXPECT_EQ(lengths, r.lengths) << Visible(r.text);
    EXPECT_EQ(offsets, r.offsets) << Visible(r.text);
    // Once the offset has passed the last offset the length is 0, even where text remains: with
    // last offset 3 in "abc\r\nde" the offset stands at 4.
    EXPECT_EQ(NextLineLength(r.text, offset, r.lastOffset), 0) << Visible(r.text);
  }
}

// The message loader's way: used length, line count, the lengths, then the lines.
TEST(LineRoutines, SplitAFileImage) {
  struct Row {
    std::string image;
    std::vector<std::string> lines;
  };
  // In the first image 21 of the 24 bytes are used. In the last one the 1Ah is followed by a line
  // end, so it is not part of the unused tail and becomes a line of its own.
  const Row rows[] = {
      {std::string("one\r\ntwo\nthree\rfour\r\n\x1A\0\0", 24), {"one", "two", "three", "four"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"last line\n", {"last line"}},
      {std::string("\0\0\0", 3), {}},
      {"a\r\n\x1A\r\n", {"a", "\x1A"}},
  };
  for (const Row& r : rows) {
    const std::string_view text = std::string_view(r.image).substr(0, static_cast<size_t>(UsedLength(r.image) + 1));
    const long count = CountLines(text);
    std::vector<std::string> lines(static_cast<size_t>(count));
    long offset = 0;
    // The last offset is the text length less 1. For an image of zero bytes the count is 0, so
    // this loop never runs with a last offset of -1.
    for (std::string& line : lines) line.resize(static_cast<size_t>(NextLineLength(text, offset, static_cast<long>(text.size()) - 1)));
    SplitLines(lines, text);
    EXPECT_EQ(lines, r.lines) << Visible(r.image);
  }
}

TEST(LineRoutines, SplitLinesNeverReadsPastTheText) {
  // The strings' sizes ask for 2, 10 and 3 characters where the text has only "ab" and "cd". The
  // second must shrink to what is there and the third become empty, with none of the '?' filling
  // left.
  std::vector<std::string> lines = {std::string(2, '?'), std::string(10, '?'), std::string(3, '?')};
  SplitLines(lines, "ab\r\ncd");
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", ""}));
}

}  // namespace
}  // namespace ov::screen
