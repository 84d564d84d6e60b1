/*
 * Tests the option file writer by reading its output back. DefaultOptionFile applies name=value
 * overrides to built-in defaults and returns the bytes or an error, and WriteOptionFile puts such
 * bytes on disk. ReadOptionFile and LoadOptionFile turn them into Options, whose values can differ
 * from the assignments because some are trimmed, cut or replaced on the way.
 * ParseOptionDefinitions is tested apart on small tables of record definitions, where errors must
 * name the line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/services/option_file.hpp"
#include "tests/support/test_files.hpp"
#include "tools/optionfile/option_writer.hpp"

namespace ov::tools {
namespace {

// A failure is recorded and an empty string returned, so the caller goes on and a check of the
// size fails as well.
std::string DefaultFile(std::vector<std::string> overrides = {}) {
  std::string error;
  const std::optional<std::string> bytes = DefaultOptionFile(overrides, error);
  EXPECT_TRUE(bytes.has_value()) << error;
  return bytes.value_or(std::string());
}

Options ReadBack(const std::string& bytes) {
  MessageTable messages;
  return ReadOptionFile(bytes, messages);
}

TEST(OptionFileWriter, DefaultFileIsLinesOfTheThreeRecordLengths) {
  const std::string bytes = DefaultFile();
  ASSERT_EQ(bytes.size(), 1980u);
  // Records 1-54 (11 bytes), text records 28-36 (22), long text records 13-17 (66), records
  // 103-180 (11): every line ends in CR LF, with no other CR or LF.
  std::vector<size_t> lengths;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "after byte " << start;
    lengths.push_back(end + 2 - start);
    start = end + 2;
  }
  // The four groups take 594, 198, 330 and 858 bytes, 1980 in all. The offsets used below follow
  // from these sums: the first text record starts at 594 and the last record at 1980 - 11 = 1969.
  std::vector<size_t> expected;
  expected.insert(expected.end(), 54, 11);
  expected.insert(expected.end(), 9, 22);
  expected.insert(expected.end(), 5, 66);
  expected.insert(expected.end(), 78, 11);
  EXPECT_EQ(lengths, expected);
  // A short record is a five-character label, an equals sign, a three-character value and CR LF,
  // so the first CR is at offset 9.
  EXPECT_EQ(bytes.find_first_of("\r\n", 0), 9u);
  EXPECT_EQ(bytes.substr(0, 11), "HICOL= 15\r\n");
  EXPECT_EQ(bytes.substr(594, 22), "BAPTL=Baptized:     \r\n");
  EXPECT_EQ(bytes.substr(1969, 11), "DEST =D  \r\n");
  EXPECT_EQ(bytes.substr(35 * 11, 11), "         \r\n") << "record 36 is written blank";
}

TEST(OptionFileWriter, DefaultsReadBackAsANewUserNeedsThem) {
  // Blanks are treated differently by option: baptismLabel comes back without the padding it has
  // in the file, dataPath as 42 blanks and runMode as an empty string.
  const Options o = ReadBack(DefaultFile());
  EXPECT_EQ(o.highlightColour, 15);
  EXPECT_EQ(o.backgroundColour, 1);
  EXPECT_EQ(o.fieldBackgroundColour, 1);
  EXPECT_EQ(o.textColour, 7);
  EXPECT_EQ(o.dateFormat, 1);
  using Codes = std::array<int16_t, 7>;
  EXPECT_EQ(o.printerCodeSets[0], (Codes{18, 256, 256, 256, 256, 256, 256}));
  EXPECT_EQ(o.printerCodeSets[1], (Codes{27, 15, 256, 256, 256, 256, 256}));
  EXPECT_EQ(o.printerCodeSets[2], (Codes{27, 69, 256, 256, 256, 256, 256}));
  EXPECT_EQ(o.printerCodeSets[3], (Codes{27, 70, 256, 256, 256, 256, 256}));
  EXPECT_EQ(o.printerCodeSets[4], (Codes{27, 83, 0, 256, 256, 256, 256}));
  EXPECT_EQ(o.printerCodeSets[5], (Codes{27, 84, 256, 256, 256, 256, 256}));
  EXPECT_EQ(o.lineEnd, "\r\n");
  EXPECT_EQ(o.lineDrawingCodes, (std::array<int, 5>{'-', '|', '+', '+', '+'}));
  EXPECT_EQ(o.printerPort, 1);
  EXPECT_EQ(o.blankMeansDisplay, 2);
  EXPECT_EQ(o.mixedCaseMonths, 1);
  EXPECT_EQ(o.recordMarkerChar, '#');
  EXPECT_EQ(o.baptismLabel, "Baptized:");
  EXPECT_EQ(o.burialLabel, "  Buried:");
  EXPECT_EQ(o.referenceLabel, "     Ref:");
  EXPECT_EQ(o.occupationLabel, "Occupation:");
  EXPECT_EQ(o.dataPath, std::string(42, ' '));
  EXPECT_EQ(o.surnameOpenDelimiter, "[");
  EXPECT_EQ(o.surnameCloseDelimiter, "]");
  EXPECT_EQ(o.addressLineMap, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(o.verticalBarChar, '|');
  EXPECT_EQ(o.privateNoteMark, "#");
  EXPECT_EQ(o.printerReadyStatuses, (std::array<int, 2>{144, 0}));
  EXPECT_EQ(o.printerAttentionStatuses, (std::array<int, 2>{176, 999}));
  EXPECT_EQ(o.runMode, "");
  EXPECT_EQ(o.outputDestination, "D");
}

// What is read back need not be what was given. recordMarkerChar=0 returns 35, the # character,
// and an empty surnameCloseDelimiter returns the closing bracket. Christened has ten letters and
// comes back as its first nine, while Beruf is padded to eleven. List items may have a blank after
// the comma.
TEST(OptionFileWriter, OverridesReadBack) {
  const struct {
    const char* assignment;
    // A predicate instead of an expected value, because the options differ in type.
    std::function<bool(const Options&)> holds;
  } cases[] = {
      {"dateFormat=3", [](const Options& o) { return o.dateFormat == 3; }},
      {"dateFormat=-99", [](const Options& o) { return o.dateFormat == -99; }},
      {"outputDestination=P", [](const Options& o) { return o.outputDestination == "P"; }},
      {"outputDestination=", [](const Options& o) { return o.outputDestination.empty(); }},
      {"runMode=W", [](const Options& o) { return o.runMode == "W"; }},
      {"surnameOpenDelimiter=(", [](const Options& o) { return o.surnameOpenDelimiter == "("; }},
      {"surnameCloseDelimiter=", [](const Options& o) { return o.surnameCloseDelimiter == "]"; }},
      {"privateNoteMark=*", [](const Options& o) { return o.privateNoteMark == "*"; }},
      {"recordMarkerChar=42", [](const Options& o) { return o.recordMarkerChar == 42; }},
      {"recordMarkerChar=0", [](const Options& o) { return o.recordMarkerChar == 35; }},
      {"lineEndChoice=3", [](const Options& o) { return o.lineEnd == "\n"; }},
      {"useF10ForHelp=1", [](const Options& o) { return o.useF10ForHelp == 1; }},
      {"printerPort=2", [](const Options& o) { return o.printerPort == 2; }},
      {"dataPath=C:\\DATA", [](const Options& o) { return o.dataPath == "C:\\DATA" + std::string(35, ' '); }},
      {"baptismLabel=Christened", [](const Options& o) { return o.baptismLabel == "Christene"; }},
      {"occupationLabel=Beruf", [](const Options& o) { return o.occupationLabel == "Beruf      "; }},
      {"printerCodeSet1=27,64,256,256,256,256,256",
       [](const Options& o) { return o.printerCodeSets[0] == std::array<int16_t, 7>{27, 64, 256, 256, 256, 256, 256}; }},
      {"printerAttentionStatuses=0,0",
       [](const Options& o) { return o.printerAttentionStatuses == std::array<int, 2>{999, 999}; }},
      {"addressLineMap=1, 2, 0, 3, 0, 0",
       [](const Options& o) { return o.addressLineMap == std::array<int, 6>{1, 2, 0, 3, 0, 0}; }},
      {"extraEventLabel=Emigrated", [](const Options& o) { return o.extraEventLabel == "Emigrated"; }},
  };
  for (const auto& c : cases) {
    const std::string bytes = DefaultFile({c.assignment});
    // Records have fixed widths, so an override must not change the size; one extra byte would
    // shift the records after it.
    EXPECT_EQ(bytes.size(), 1980u) << c.assignment;
    EXPECT_TRUE(c.holds(ReadBack(bytes))) << c.assignment;
  }
}

TEST(OptionFileWriter, DestinationLetterCanBeWrittenBackInPlace) {
  // The program shell writes the destination letter over offset 1975 alone.
  std::string bytes = DefaultFile({"outputDestination=D"});
  // The last record starts at 1969 and its label and equals sign take six characters, which puts
  // the letter at 1975. Replacing that one byte leaves the other records where they are.
  ASSERT_EQ(bytes[1975], 'D');
  bytes[1975] = 'A';
  EXPECT_EQ(ReadBack(bytes).outputDestination, "A");
  bytes[1975] = ' ';
  EXPECT_EQ(ReadBack(bytes).outputDestination, "");
}

// The sign counts towards the width: -99 fits in three characters, -100 does not. Option names are
// case-sensitive, and a single number may not start with a blank although list items may. In the
// label with two special characters only € is refused, since å has a code page 437 byte.
TEST(OptionFileWriter, BadOverridesAreClearErrors) {
  const struct {
    std::string assignment;
    const char* error;
  } cases[] = {
      {"dateFormat=1234", "dateFormat: 1234 does not fit in 3 characters"},
      {"dateFormat=-100", "dateFormat: -100 does not fit in 3 characters"},
      {"dateFormat=x", "dateFormat: \"x\" is not a whole number"},
      {"dateFormat= 3", "dateFormat: \" 3\" is not a whole number"},
      {"dateFormat", "expected name=value"},
      {"dateformat=3", "unknown option \"dateformat\""},
      {"printerCodeSet2=27,15", "printerCodeSet2: needs 7 comma-separated values"},
      {"baptismLabel=123456789012", "baptismLabel: \"123456789012\" is longer than 11 characters"},
      {"dataPath=" + std::string(43, 'D'), "is longer than 42 characters"},
      {"outputDestination=ABCD", "is longer than 3 characters"},
      {"baptismLabel=Dåb€", "the character € is not in code page 437"},
      {"baptismLabel=a\tb", "control character"},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::vector<std::string> overrides{c.assignment};
    EXPECT_FALSE(DefaultOptionFile(overrides, error).has_value()) << c.assignment;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.assignment << ": " << error;
  }
}

TEST(OptionFileWriter, DefinitionErrorsNameTheLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"# comment\n\n1 | number | A | a | 1\n", "line 3: expected six columns"},
      {"1 | number | A | a | 1 | m\n1 | number | B | b | 2 | m\n", "line 2: record 1 is defined twice"},
      {"1 | number | A | a | 1 | m\n2 | number | B | a | 2 | m\n", "line 2: option a is defined twice"},
      {"60 | number | A | a | 1 | m\n", "line 1: record 60 of that kind is not in the option file"},
      {"37 | text | A | a | x | m\n", "line 1: record 37 of that kind"},
      {"1 | numeral | A | a | 1 | m\n", "line 1: unknown kind"},
      {"1 | number | LONGER | a | 1 | m\n", "line 1: label \"LONGER\" is too long"},
      {"1-2 | number | FIVE5 | a | 1,2 | m\n", "line 1: label \"FIVE5\" is too long"},
      {"1-2 | number | A | a | 1 | m\n", "line 1: a: needs 2 comma-separated values"},
      {"2-1 | number | A | a | 1 | m\n", "line 1: bad record number"},
      {"1 | number | A | a b | 1 | m\n", "line 1: bad option name"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseOptionDefinitions(c.text, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "-> " << error;
  }
  std::string error;
  // Quotes keep the leading blanks of a value. A bar inside the last column belongs to the
  // meaning, but the quotes around it do not keep its spacing: it comes back with a blank on each
  // side.
  const auto quoted = ParseOptionDefinitions("28 | text | B | b | \"  x:\" | a \"|\" in the meaning\n", error);
  ASSERT_TRUE(quoted.has_value()) << error;
  EXPECT_EQ((*quoted)[0].values, std::vector<std::string>{"  x:"});
  EXPECT_EQ((*quoted)[0].meaning, "a \" | \" in the meaning");
}

TEST(OptionFileWriter, WritesTheFileWhole) {
  const test::WorkingDirectory directory;
  const std::filesystem::path path = directory.path() / "OVOPTION.DT5";
  std::string error;
  ASSERT_TRUE(WriteOptionFile(path, std::vector<std::string>{"dateFormat=9"}, error)) << error;
  EXPECT_EQ(std::filesystem::file_size(path), 1980u);
  MessageTable messages;
  // If the file could not be loaded, value() throws and the test fails.
  EXPECT_EQ(LoadOptionFile(path, messages).value().dateFormat, 9);

  // A bad override leaves the file as it was.
  EXPECT_FALSE(WriteOptionFile(path, std::vector<std::string>{"dateFormat=1000"}, error));
  EXPECT_EQ(LoadOptionFile(path, messages).value().dateFormat, 9);
  // Writing into a missing directory must fail without creating that directory.
  EXPECT_FALSE(WriteOptionFile(directory.path() / "missing" / "OVOPTION.DT5", {}, error));
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "missing"));
}

}  // namespace
}  // namespace ov::tools
