/*
 * Checks five message files against their text sources, and also the parser, the builder and the
 * tool that make such files. ParseMessageSource turns UTF-8 text into code page 437 messages, with
 * message k at index k - 1, and BuildMessageFile joins them with CR LF. The tests of the data
 * files rely on the same numbering: CrLfLines splits a file into lines, which are then compared
 * with the parsed source or with texts and counts that the programs depend on.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/test_files.hpp"
#include "tools/messages/message_source.hpp"

namespace ov::tools {
namespace {

const char* const kFiles[] = {"LANGUAGE.OVC", "VAZIRURI.RIZ", "LANGUAGE.OVN", "LANGUAGE.OVA", "LANGUAGE.OVT"};

using test::ReadFile;

// The lines of a message file, each checked to end in CR LF.
std::vector<std::string> CrLfLines(const std::string& bytes, const std::string& name) {
  std::vector<std::string> lines;
  size_t start = 0;
  // An empty file gives no lines. A lone LF stays inside its line, where the control byte check of
  // the first test finds it. An unfinished last line is reported and left out.
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": the last line does not end in CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(MessageFiles, EveryFileIsCodePage437WithMessageKOnLineK) {
  for (const char* name : kFiles) {
    const std::string bytes = ReadFile(std::filesystem::path(OV_DATA_DIR) / name);
    EXPECT_GE(bytes.size(), 200u) << name;
    const std::vector<std::string> lines = CrLfLines(bytes, name);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (char c : lines[i]) {
        // Code page 437 bytes above 127 can be negative in a plain char, so without the cast they
        // would fail the comparison with 32.
        EXPECT_GE(static_cast<unsigned char>(c), 32) << name << " line " << i + 1 << " holds a control byte";
      }
    }
    SourceError error;
    const std::string source = ReadFile(std::filesystem::path(OV_MESSAGE_SOURCES) / (std::string(name) + ".txt"));
    const std::optional<MessageSource> parsed = ParseMessageSource(source, error);
    ASSERT_TRUE(parsed.has_value()) << name << ":" << error.line << ": " << error.text;
    // Comparing whole lists catches a missing or added line as well as a wrong text, since one
    // extra line moves the messages after it to other numbers.
    EXPECT_EQ(lines, parsed->messages) << name;
  }
}

TEST(MessageFiles, TextsTheProgramsCompareOrCount) {
  struct Expect {
    const char* file;
    int number;
    const char* text;
  };
  // Twelve names of three letters make 36 characters with no separators. This string and the
  // marker are variables that outlive the table, because the table keeps only pointers to their
  // text.
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // Padded to ten characters when compared with the first ten of a full name; typed as it
  // stands to accept SHEETS5's create offer.
  const std::string marker = "*DELETED*";
  const Expect cases[] = {
      {"LANGUAGE.OVC", 50, months.c_str()}, {"VAZIRURI.RIZ", 51, months.c_str()},
      {"LANGUAGE.OVN", 50, months.c_str()}, {"LANGUAGE.OVA", 45, months.c_str()},
      {"LANGUAGE.OVT", 45, months.c_str()},
      {"LANGUAGE.OVC", 88, marker.c_str()}, {"VAZIRURI.RIZ", 63, marker.c_str()},
      {"LANGUAGE.OVN", 65, marker.c_str()}, {"LANGUAGE.OVA", 56, marker.c_str()},
      {"LANGUAGE.OVT", 56, marker.c_str()},
      // The answers that accept the create offer, compared with upper-cased typing.
      {"LANGUAGE.OVC", 63, "Y"}, {"LANGUAGE.OVN", 63, "Y"}, {"LANGUAGE.OVA", 63, "CONTINUE"},
      {"LANGUAGE.OVT", 63, "NO FAMILY"},
      {"LANGUAGE.OVC", 466, "Press F1 or F10 for help."},
      {"LANGUAGE.OVA", 34, "Creating "}, {"LANGUAGE.OVA", 11, "VAN"}, {"LANGUAGE.OVA", 25, "JR"},
      {"LANGUAGE.OVA", 12, "VON"},
  };
  std::map<std::string, std::vector<std::string>> files;
  for (const char* name : kFiles) files[name] = CrLfLines(ReadFile(std::filesystem::path(OV_DATA_DIR) / name), name);
  for (const Expect& e : cases) {
    // A file name that is not in the map would give an empty list here, and the size check then
    // ends the test before the index is used.
    const std::vector<std::string>& lines = files[e.file];
    ASSERT_GE(lines.size(), static_cast<size_t>(e.number)) << e.file;
    EXPECT_EQ(lines[static_cast<size_t>(e.number - 1)], e.text) << e.file << " message " << e.number;
  }
  // The counts below which a program warns, and the highest numbers the programs use.
  EXPECT_GE(files["LANGUAGE.OVC"].size(), 1058u);
  EXPECT_GE(files["VAZIRURI.RIZ"].size(), 232u);
  EXPECT_GE(files["LANGUAGE.OVN"].size(), 214u);
  EXPECT_GE(files["LANGUAGE.OVA"].size(), 113u);
  EXPECT_GE(files["LANGUAGE.OVT"].size(), 145u);
  // SHEETS5's name index compares whole name words with 11-22 and three-letter word starts with
  // 25-33: its labels and window texts must never equal a name word.
  const std::vector<std::string>& sheets = files["VAZIRURI.RIZ"];
  // Messages 20 to 22 lie in the range compared as whole words, 32 and 33 in the range compared as
  // word starts. Each must be longer than three characters and hold a colon or a blank.
  for (int k : {20, 21, 22, 32, 33}) {
    const std::string& text = sheets[static_cast<size_t>(k - 1)];
    EXPECT_TRUE(text.size() > 3 && text.find_first_of(": ") != std::string::npos) << "message " << k << ": " << text;
  }
}

TEST(MessageSource, WhatASourceSays) {
  SourceError error;
  // The source mixes a byte order mark, comments, blank lines and both line ends, and its last
  // line has no end. One outer pair of quotes is removed, so message 3 keeps its blanks and
  // message 4 its inner quotes. Message 2 has no text and message 7 is not given; both become
  // empty.
  const std::optional<MessageSource> source = ParseMessageSource(
      "\xEF\xBB\xBF# a comment\r\n"
      "\r\n"
      "lines 8\r\n"
      "0001 plain text, trimmed   \r\n"
      "2\r\n"
      "   3 \"  kept blanks  \"\r\n"
      "0004 \"\"quoted\"\"\n"
      "0005 \xC3\x84rger \xE2\x94\x80 \xC2\xBD\n"
      "0006 a \"quote\" inside\n"
      "    # an indented comment\n"
      "0008 last",
      error);
  ASSERT_TRUE(source.has_value()) << error.line << ": " << error.text;
  EXPECT_EQ(source->lineCount, 8);
  EXPECT_EQ(source->messages, (std::vector<std::string>{"plain text, trimmed", "", "  kept blanks  ", "\"quoted\"",
                                                        "\x8Erger \xC4 \xAB", "a \"quote\" inside", "", "last"}));
  std::string expected;
  for (const std::string& m : source->messages) expected += m + "\r\n";
  error = {};
  // The eight messages hold 71 characters and need 16 bytes of line ends, 87 in all, so the
  // builder refuses them.
  EXPECT_FALSE(BuildMessageFile(*source, error).has_value()) << "a file below 200 bytes";
  EXPECT_NE(error.text.find("would be " + std::to_string(expected.size()) + " bytes"), std::string::npos) << error.text;

  const std::optional<MessageSource> large = ParseMessageSource("lines 100\n0002 two\n0100 hundred\n", error);
  ASSERT_TRUE(large.has_value());
  const std::optional<std::string> bytes = BuildMessageFile(*large, error);
  ASSERT_TRUE(bytes.has_value()) << error.text;
  // Messages 3 to 99 are not given and become 97 empty lines between the two texts.
  EXPECT_EQ(*bytes, "\r\ntwo\r\n" + [] {
    std::string blank;
    for (int k = 3; k < 100; ++k) blank += "\r\n";
    return blank;
  }() + "hundred\r\n");
}

TEST(MessageSource, ErrorsNameTheLine) {
  const struct {
    const char* source;
    int line;
    const char* error;
  } cases[] = {
      {"lines 10\n0011 eleven\n", 2, "message 11 is above the declared 10 lines"},
      {"lines 10\n0003 a\n# c\n0003 b\n", 4, "message 3 is already given on line 2"},
      {"lines 10\n0003 price \xE2\x82\xAC\n", 2, "U+20AC (\xE2\x82\xAC) is not in code page 437"},
      {"lines 10\n0003 a\tb\n", 2, "a control character (code page 437 byte 9) cannot be in a message"},
      {"lines 10\n0003 \xE2\x86\x90 arrow\n", 2, "code page 437 byte 27"},
      {"lines 10\n0003 \xFF\n", 2, "not valid UTF-8"},
      {"0001 a\nlines 10\n", 1, "must come before the first message"},
      {"lines 10\nlines 12\n", 2, "the number of lines is given twice"},
      {"lines ten\n", 1, "expected \"lines\" and a number"},
      {"lines 0\n", 1, "expected \"lines\" and a number"},
      {"lines 10\nhello\n", 2, "expected a message number"},
      {"lines 10\n0000 nothing\n", 2, "message numbers start at 1"},
      {"lines 10\n12x\n", 2, "expected a blank after the message number"},
      {"lines 10\n000001 a\n", 2, "more than 5 digits"},
      {"# only a comment\n", 0, "no number of lines"},
  };
  for (const auto& c : cases) {
    SourceError error;
    EXPECT_FALSE(ParseMessageSource(c.source, error).has_value()) << c.source;
    EXPECT_EQ(error.line, c.line) << c.source;
    EXPECT_NE(error.text.find(c.error), std::string::npos) << c.source << "-> " << error.text;
  }
}

TEST(MessageSource, ToolFailsOnABadSourceAndKeepsTheOldFile) {
  const test::WorkingDirectory directory;
  const std::filesystem::path good = directory.path() / "good.txt";
  const std::filesystem::path bad = directory.path() / "bad.txt";
  const std::filesystem::path output = directory.path() / "LANGUAGE.TST";
  const std::filesystem::path messages = directory.path() / "stderr.txt";
  // The temporary stream closes at the end of its statement, so the source is on disk before the
  // tool starts.
  std::ofstream(good) << "lines 120\n0001 one\n";
  std::ofstream(bad) << "lines 120\n0001 one\n0001 again\n";
  const std::string tool = OV_MESSAGES_TOOL;
  auto run = [&](const std::filesystem::path& source) {
    const std::string command = "'" + tool + "' '" + source.string() + "' '" + output.string() + "' 2>'" +
                                messages.string() + "'";
    return std::system(command.c_str());
  };
  EXPECT_EQ(run(good), 0);
  // The word "one" is 3 bytes and the 120 line ends are 240, which makes 243.
  EXPECT_EQ(std::filesystem::file_size(output), 3u + 2u * 120u);
  EXPECT_NE(run(bad), 0);
  EXPECT_EQ(std::filesystem::file_size(output), 3u + 2u * 120u) << "the old file stays";
  EXPECT_NE(ReadFile(messages).find(bad.string() + ":3: error: message 1 is already given on line 2"),
            std::string::npos)
      << ReadFile(messages);
}

}  // namespace
}  // namespace ov::tools
