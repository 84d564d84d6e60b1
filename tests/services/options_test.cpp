/*
 * Builds option file images in memory, has them decoded into Options, and checks the decoded
 * fields, the substitutes for blank values and the changes made to the message table. Image
 * supplies the bytes and Read passes them to ReadOptionFile with a fresh message table, so one
 * case cannot affect the next. Tests that look at messages, cut the image short or go through the
 * disk call ReadOptionFile or LoadOptionFile directly. Expected offsets are literal numbers, so an
 * error in the reader's own layout arithmetic cannot cancel itself out here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/services/option_file.hpp"
#include "tests/support/test_files.hpp"

namespace ov {
namespace {

// An option file image of blanks; values are placed at byte offsets worked out by hand from
// the record layout (record n of a view of length L starts at (n - 1) x L, the value 6 bytes on).
class Image {
 public:
  // 1980 bytes hold 180 records of 11, so record 180 starts at 1969 and its value at 1975.
  Image() : bytes_(1980, ' ') {}
  Image& At(size_t offset, std::string_view text) {
    // Overwrites in place, so later offsets stay put. Text must end by byte 1980, because replace
    // would lengthen the string beyond that, and an offset past the end throws.
    bytes_.replace(offset, text.size(), text);
    return *this;
  }
  // Value field of 11-byte record n.
  Image& Record(int n, std::string_view value) { return At(static_cast<size_t>(n - 1) * 11 + 6, value); }
  // The reference is valid only as long as the Image. On a temporary Image, use it within the same
  // expression or copy it into a string.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The table is never resized and is dropped on return, so this helper suits only tests that ignore
// message rewriting.
Options Read(const Image& image, OptionReading reading = OptionReading::Standard) {
  MessageTable messages;
  return ReadOptionFile(image.Bytes(), messages, reading);
}

TEST(OptionFile, BlankFileReadsAsTheDefaults) {
  // Every substitute for a 0 or blank value, and nothing else.
  EXPECT_EQ(Read(Image()), Options{});
  // Equality with Options{} alone would still hold if a default member value changed by mistake,
  // so the substitutes are also pinned as literals.
  const Options o = Read(Image());
  EXPECT_EQ(o.recordMarkerChar, 35);
  EXPECT_EQ(o.surnameOpenDelimiter, "[");
  EXPECT_EQ(o.surnameCloseDelimiter, "]");
  EXPECT_EQ(o.privateNoteMark, "#");
  // The outer parentheses are required: the preprocessor would otherwise split the macro arguments
  // at the commas in the array type and its braces.
  EXPECT_EQ(o.printerAttentionStatuses, (std::array<int, 2>{999, 999}));
  EXPECT_EQ(o.lineEnd, "\r\n");
  EXPECT_EQ(o.outputDestination, "");
  EXPECT_EQ(o.dataPath, std::string(42, ' '));
}

// The predicate lets one table check fields of different types, or two fields set by the same
// record.
struct FieldCase {
  const char* what;
  size_t offset;  // by hand: see Image
  const char* text;
  std::function<bool(const Options&)> holds;
};

// Offsets depend on the record length of the view. Record 4 of 11 bytes gives 3 x 11 + 6 = 39,
// text record 28 of 22 bytes gives 27 x 22 + 6 = 600, and long text record 13 of 66 bytes gives 12
// x 66 + 6 = 798. The views share the same bytes, so a value placed for one can also show up in
// another.
TEST(OptionFile, ValuesAndTheirSubstitutes) {
  const FieldCase cases[] = {
      {"highlight colour, record 1", 6, " 14", [](const Options& o) { return o.highlightColour == 14; }},
      {"background also the field background", 17, "  3",
       [](const Options& o) { return o.backgroundColour == 3 && o.fieldBackgroundColour == 3; }},
      {"date format 3, record 4", 39, "  3", [](const Options& o) { return o.dateFormat == 3; }},
      {"date format outside 0-11 is kept", 39, " 42", [](const Options& o) { return o.dateFormat == 42; }},
      {"printer port 2, record 47", 512, "  2", [](const Options& o) { return o.printerPort == 2; }},
      {"record marker 0 becomes #", 589, "  0", [](const Options& o) { return o.recordMarkerChar == 35; }},
      {"record marker 42 stays *", 589, " 42", [](const Options& o) { return o.recordMarkerChar == 42; }},
      {"record marker not a number", 589, "abc", [](const Options& o) { return o.recordMarkerChar == 35; }},
      {"baptism label, text record 28: first 9 characters", 600, "Christened!",
       [](const Options& o) { return o.baptismLabel == "Christene"; }},
      {"occupation label, text record 32: all 11", 688, "Occupation:",
       [](const Options& o) { return o.occupationLabel == "Occupation:"; }},
      {"extra marriage event label, text record 33", 710, "Divorced:",
       [](const Options& o) { return o.extraMarriageEventLabel == "Divorced:"; }},
      {"data path, long text record 13: raw 42 characters", 798, "c:\\data",
       [](const Options& o) { return o.dataPath == "c:\\data" + std::string(35, ' '); }},
      {"open delimiter blank becomes [", 1128, "   ", [](const Options& o) { return o.surnameOpenDelimiter == "["; }},
      {"open delimiter: leading blanks removed", 1128, "  (",
       [](const Options& o) { return o.surnameOpenDelimiter == "("; }},
      {"open delimiter: trailing blanks kept", 1128, "(  ",
       [](const Options& o) { return o.surnameOpenDelimiter == "(  "; }},
      {"close delimiter, record 104", 1139, "  )", [](const Options& o) { return o.surnameCloseDelimiter == ")"; }},
      {"private note mark, record 113", 1238, "  *", [](const Options& o) { return o.privateNoteMark == "*"; }},
      {"address line map entry 6, record 111", 1216, "  4", [](const Options& o) { return o.addressLineMap[5] == 4; }},
      {"use F10 for help, record 133", 1458, "  1", [](const Options& o) { return o.useF10ForHelp == 1; }},
      {"ready status 2, record 138", 1513, "144", [](const Options& o) { return o.printerReadyStatuses[1] == 144; }},
      {"attention status 0 becomes 999", 1524, "  0",
       [](const Options& o) { return o.printerAttentionStatuses[0] == 999; }},
      {"attention status 176 stays", 1535, "176", [](const Options& o) {
         // Record 140 is the second entry. The first, left blank, must still get its own 999.
         return o.printerAttentionStatuses == std::array<int, 2>{999, 176};
       }},
      {"printer kind, record 141", 1546, " 13", [](const Options& o) { return o.printerKind == 13; }},
      {"run mode, record 179: both sides trimmed", 1964, " W ", [](const Options& o) { return o.runMode == "W"; }},
      {"destination, record 180 left-aligned", 1975, "D  ", [](const Options& o) { return o.outputDestination == "D"; }},
      {"destination right-aligned", 1975, "  P", [](const Options& o) { return o.outputDestination == "P"; }},
  };
  for (const FieldCase& c : cases) {
    // Each row starts from a new blank image, so every other field is blank while one value is
    // tested.
    const Options o = Read(Image().At(c.offset, c.text));
    EXPECT_TRUE(c.holds(o)) << c.what << " (\"" << c.text << "\" at " << c.offset << ")";
  }
}

// The sets are not stored in numeric order: set 1 starts at record 13 and set 2 at record 6. For
// set 2 and i = 3, the value 23 goes into record 9, at offset 94.
TEST(OptionFile, PrinterCodeSetsComeFromTheirRecords) {
  // Set s, code i gets 10 x s + i, written into the set's own records.
  const int firstRecord[6] = {13, 6, 20, 27, 114, 121};
  Image image;
  for (int s = 1; s <= 6; ++s) {
    for (int i = 0; i < 7; ++i) image.Record(firstRecord[s - 1] + i, std::to_string(10 * s + i));
  }
  // One read after all sets are filled: the 42 values differ, so a code taken from another set's
  // record shows up as a wrong number.
  const Options o = Read(image);
  for (int s = 1; s <= 6; ++s) {
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(o.printerCodeSets[static_cast<size_t>(s - 1)][static_cast<size_t>(i)], 10 * s + i)
          << "set " << s << " code " << i + 1;
    }
  }
}

// Choices 1 to 3 select the other line ends. 0, numbers outside that range, text that is no number
// and blanks all give carriage return plus line feed.
TEST(OptionFile, LineEndFromTheChoice) {
  const struct {
    const char* value;
    const char* lineEnd;
  } cases[] = {
      {"  0", "\r\n"}, {"  1", "\n\r"}, {"  2", "\r"}, {"  3", "\n"}, {"  4", "\r\n"}, {" -1", "\r\n"},
      {"  x", "\r\n"}, {"   ", "\r\n"},
  };
  for (const auto& c : cases) {
    const Options o = Read(Image().Record(40, c.value));
    EXPECT_EQ(o.lineEnd, c.lineEnd) << "lineEndChoice \"" << c.value << "\"";
  }
}

// The three characters "F1 " become "F10", so the message keeps its length and the following blank
// is lost. Only the first "F1" with a blank on both sides changes, which spares one at the start
// or end of the text. The option must be exactly 1; 2 leaves the text alone.
TEST(OptionFile, HelpKeyRewrittenToF10InEveryMessageBut466) {
  const struct {
    int message;
    const char* useF10;
    const char* text;
    const char* expected;
  } cases[] = {
      {1, "  1", "Press F1 for help", "Press F10for help"},
      {2, "  1", "F1 first, F1 then", "F1 first, F10then"},
      {3, "  1", "Keys: F1 help, F1 again", "Keys: F10help, F1 again"},
      {4, "  1", "ends with F1", "ends with F1"},
      {5, "  1", "F10 already", "F10 already"},
      {466, "  1", "Press F1 or F10 for help", "Press F1 or F10 for help"},
      {467, "  1", "Press F1 or F10 for help", "Press F10or F10 for help"},
      {1, "  0", "Press F1 for help", "Press F1 for help"},
      {1, "  2", "Press F1 for help", "Press F1 for help"},
  };
  for (const auto& c : cases) {
    MessageTable messages;
    // 500 leaves room for both 466, the exempt message, and 467, which shows that the exemption
    // stops there.
    messages.Resize(500);
    messages.Set(c.message, c.text);
    ReadOptionFile(Image().Record(133, c.useF10).Bytes(), messages);
    EXPECT_EQ(messages[c.message], c.expected) << "message " << c.message << " \"" << c.text << "\", useF10ForHelp "
                                               << c.useF10;
  }
}

// The same image is read both ways. The standard reading must leave these fields at their defaults
// although the bytes are filled in; the longer one must return them.
TEST(OptionFile, LongerReadingOnlyForForbear) {
  Image image;
  // Text records 35 and 36 start their values at 34 x 22 + 6 = 754 and 35 x 22 + 6 = 776; long
  // text record 17 starts its value at 16 x 66 + 6 = 1062.
  image.At(754, " 35").At(776, "thirty-six ").At(1062, "seventeen");
  for (int r = 143; r <= 151; ++r) image.Record(r, std::to_string(r - 100));
  const Options standard = Read(image);
  EXPECT_EQ(standard.unused, Options{}.unused);
  const Options forbear = Read(image, OptionReading::Forbear);
  EXPECT_EQ(forbear.unused.textRecord35, 35);
  EXPECT_EQ(forbear.unused.textRecord36, "thirty-six ");
  EXPECT_EQ(forbear.unused.longTextRecord17, "seventeen" + std::string(33, ' '));
  EXPECT_EQ(forbear.unused.records143To151, (std::array<int, 9>{43, 44, 45, 46, 47, 48, 49, 50, 51}));
}

TEST(OptionFile, ShortOrEmptyImageReadsOnlyWhatIsThere) {
  // A damaged file shorter than its records: the missing fields read as blank.
  const std::string full = Image().Record(1, " 14").Record(179, "N").Record(180, "P").Bytes();
  MessageTable messages;
  const Options cut = ReadOptionFile(std::string_view(full).substr(0, 8), messages);
  EXPECT_EQ(cut.highlightColour, 1);  // " 14" cut after its first digit
  EXPECT_EQ(cut.outputDestination, "");
  EXPECT_EQ(cut.surnameOpenDelimiter, "[");
  const Options none = ReadOptionFile("", messages);
  EXPECT_EQ(none, Options{});
  // 1976 bytes end just after offset 1975, so only the first character of the destination
  // survives. That is enough for a left-aligned "P".
  const Options upToDestination = ReadOptionFile(std::string_view(full).substr(0, 1976), messages);
  EXPECT_EQ(upToDestination.outputDestination, "P");
  EXPECT_EQ(upToDestination.runMode, "N");
}

TEST(OptionFileOnDisk, ReadsARegularFileOnly) {
  const test::WorkingDirectory directory;
  const std::filesystem::path path = directory.path() / "OVOPTION.DT5";
  // The bytes after the last record must not disturb the reading of those before them.
  test::WriteFile(path, Image().Record(4, "  9").Bytes() + "extra bytes past the end");
  MessageTable messages;
  const std::optional<Options> read = LoadOptionFile(path, messages);
  // Stops the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->dateFormat, 9);
  EXPECT_FALSE(LoadOptionFile(directory.path() / "MISSING.DT5", messages).has_value());
  // A directory exists under that path but is no regular file, so it gives an empty result just as
  // a missing file does.
  EXPECT_FALSE(LoadOptionFile(directory.path(), messages).has_value());
}

}  // namespace
}  // namespace ov
