/*
 * Checks a sort command from its text to its files: the command line is parsed into two paths, a
 * key column and a direction, the lines of a buffer are ordered by the bytes of their keys, and
 * RunSortCommand does both on real files. The rules held throughout are that equal keys keep their
 * input order in either direction, that output lines end in CR LF, and that a failed run leaves
 * the previous output as it was. Parsing and sorting are tested on strings alone, while the file
 * tests work in a directory of their own and compare its contents afterwards.
 */
#include "common/services/sort_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/base/text.hpp"
#include "tests/support/test_files.hpp"

namespace fs = std::filesystem;

namespace ov {
namespace {

using test::ReadFile;
using test::Visible;
using test::WriteFile;

// ---------------------------------------------------------------------------------------
// The command line

TEST(ParseSortCommand, TheCallersCommandLinesNameTheirFilesAndOptions) {
  struct Row {
    std::string line, input, output;
    size_t column;
    bool descending;
  };
  std::vector<Row> rows;
  // One prefix with a drive, one empty and one absolute host path. The slashes of the last must be
  // read as part of the file name and not as the start of an option.
  for (const std::string dataPath : {"C:\\OV\\", "", "/home/ann/ov/"}) {
    const std::string p = dataPath;
    // The column is 1 and the order ascending unless /+n or /R says otherwise. Trailing and
    // doubled spaces are part of these lines and must do no harm.
    const std::vector<Row> callers = {
        {"LINSORT < " + p + "ALPHA1.DTA > " + p + "ALPHA2.DTA ", p + "ALPHA1.DTA", p + "ALPHA2.DTA", 1, false},
        {"LINSORT < " + p + "BIRTH1.DTA > " + p + "BIRTH2.DTA  /+50", p + "BIRTH1.DTA", p + "BIRTH2.DTA", 50, false},
        {"LINSORT < " + p + "OVINDEX1.DTA > " + p + "OVINDEX2.DTA ", p + "OVINDEX1.DTA", p + "OVINDEX2.DTA", 1, false},
        {"LINSORT < " + p + "OVLEVNT1.DTA > " + p + "OVLEVNT2.DTA ", p + "OVLEVNT1.DTA", p + "OVLEVNT2.DTA", 1, false},
        {"LINSORT < " + p + "OVLAST1.DTA > " + p + "OVLAST2.DTA ", p + "OVLAST1.DTA", p + "OVLAST2.DTA", 1, false},
        {"LINSORT < " + p + "OVLAST1.DTA > " + p + "OVLAST2.DTA  /+21 /R ", p + "OVLAST1.DTA", p + "OVLAST2.DTA", 21,
         true},
    };
    rows.insert(rows.end(), callers.begin(), callers.end());
  }
  // Spellings the command processor accepts as well.
  rows.push_back({"  linsort<in.dta>out.dta /r /+3", "in.dta", "out.dta", 3, true});
  // Tabs separate words as spaces do, and leading zeros do not change the number: /+007 is column
  // 7.
  rows.push_back({"LinSort\t<\tA\t>\tB\t/+007\t", "A", "B", 7, false});
  // Options may stand before the redirections, and the next row shows that the two redirections
  // may come in either order.
  rows.push_back({"LINSORT /R < A > B", "A", "B", 1, true});
  rows.push_back({"LINSORT > B < A", "A", "B", 1, false});
  // The length of 19 counts 15 characters of command, the NUL and the 3 of " /Q"; without it the
  // string would already stop at the NUL. Reading past the NUL would meet /Q and refuse the line.
  rows.push_back({std::string("LINSORT < A > B\0 /Q", 19), "A", "B", 1, false});  // the text ends at NUL
  // The column has no limit tied to the length of a line; a key that starts beyond every line is
  // simply empty.
  rows.push_back({"LINSORT < A > B /+99999", "A", "B", 99999, false});

  for (const Row& r : rows) {
    std::string error;
    const std::optional<SortCommand> got = ParseSortCommand(r.line, error);
    ASSERT_TRUE(got.has_value()) << Visible(r.line) << ": " << error;
    EXPECT_EQ(got->inputPath, r.input) << Visible(r.line);
    EXPECT_EQ(got->outputPath, r.output) << Visible(r.line);
    EXPECT_EQ(got->keyColumn, r.column) << Visible(r.line);
    EXPECT_EQ(got->descending, r.descending) << Visible(r.line);
  }
}

TEST(ParseSortCommand, AnythingElseIsMalformedNeverGuessed) {
  // The program name has to be the bare word, each redirection has to appear once with a file, and
  // options need a space between them and may not be repeated. Columns count from 1, so /+0 is
  // refused, and a number too large to hold is refused instead of wrapping round to some other
  // column.
  const char* const rows[] = {
      "",
      "   ",
      "LINSORT",
      "SORT < A > B",
      "LINSORT.EXE < A > B",
      "C:\\LINSORT < A > B",
      "LINSORTX < A > B",
      "LINSORT < A",
      "LINSORT > B",
      "LINSORT < > B",
      "LINSORT < A >",
      "LINSORT < A < C > B",
      "LINSORT < A > B > C",
      "LINSORT < A >> B",
      "LINSORT < A > B | MORE",
      "LINSORT < A > B & DEL A",
      "LINSORT < A > B EXTRA",
      "LINSORT < A > B /X",
      "LINSORT < A > B /",
      "LINSORT < A > B /+",
      "LINSORT < A > B /+0",
      "LINSORT < A > B /+-5",
      "LINSORT < A > B /+5X",
      "LINSORT < A > B /+ 5",
      "LINSORT < A > B /R5",
      "LINSORT < A > B /R/+5",
      "LINSORT < A > B /R /R",
      "LINSORT < A > B /+5 /+6",
      "LINSORT < A > B /+99999999999999999999999",
      "LIN\0SORT < A > B",
  };
  for (const char* row : rows) {
    // The copy ends at the first NUL, so the last row reaches the parser as "LIN".
    const std::string line(row);
    std::string error;
    EXPECT_FALSE(ParseSortCommand(line, error).has_value()) << Visible(line);
    // A refusal has to come with a text, since that is what tells the user what went wrong.
    EXPECT_FALSE(error.empty()) << Visible(line);
  }
}

// ---------------------------------------------------------------------------------------
// The order of the lines

// A line of the alphabetical and birthday work files: name in columns 1-41, number in 42-49,
// date or birthday key in 50-64.
std::string WorkLine(std::string_view name, std::string_view number, std::string_view date) {
  // The widths 41 and 8 add up to 49, which is why /+50 sorts by the last field alone.
  return PadRight(name, 41) + PadRight(number, 8) + PadRight(date, 15) + "\r\n";
}

// A line of the surname count file: surname in 1-20, person count in 21-26, male count in 27-32.
std::string SurnameLine(std::string_view surname, long persons, long males) {
  // The counts are padded on the left to a fixed width so that byte order is also number order: a
  // space sorts before a digit, so "     3" comes before "    12", which unpadded text would
  // reverse.
  return PadRight(surname, 20) + PadLeft(std::to_string(persons), 6) + PadLeft(std::to_string(males), 6) + "\r\n";
}

TEST(SortLines, OrdersByTheBytesFromTheKeyColumn) {
  struct Row {
    const char* what;
    std::string input;
    // Counted from 1. The key runs from here to the end of the line, not just to the end of one
    // field.
    size_t column;
    bool descending;
    std::string expected;
  };
  // Moss and Lund share the key 03151890, so their places show whether equal keys keep the input
  // order. Dahl's 03151877 sorts before them and Berg's 11021901 after.
  const std::string moss = WorkLine("Moss, Kari", "12", "03151890");
  const std::string berg = WorkLine("Berg, Anna", "7", "11021901");
  const std::string dahl = WorkLine("Dahl, Per", "3", "03151877");
  const std::string lund = WorkLine("Lund, Eva", "0", "03151890");
  // In the surname rows the key from column 21 covers both counts: Adams leads with 12, Cole's 3
  // and 2 beat the 3 and 1 of Berg and Dahl, and those two stay in input order. Literals such as
  // "\x8E" "berg" are split because a hex escape would otherwise take the following b and e as
  // more digits. Rows with a NUL inside give their length, as a plain literal would end there.
  const Row rows[] = {
      {"whole lines", "PEAR\r\nAPPLE\r\nFIG\r\n", 1, false, "APPLE\r\nFIG\r\nPEAR\r\n"},
      {"whole lines descending", "PEAR\r\nAPPLE\r\nFIG\r\n", 1, true, "PEAR\r\nFIG\r\nAPPLE\r\n"},
      {"names", moss + berg + dahl, 1, false, berg + dahl + moss},
      {"birthday key from column 50, equal keys in input order", moss + berg + dahl + lund, 50, false,
       dahl + moss + lund + berg},
      {"birthday key descending, equal keys in input order", moss + berg + dahl + lund, 50, true,
       berg + moss + lund + dahl},
      {"surname counts from column 21, largest first",
       SurnameLine("Berg", 3, 1) + SurnameLine("Adams", 12, 5) + SurnameLine("Cole", 3, 2) + SurnameLine("Dahl", 3, 1),
       21, true,
       SurnameLine("Adams", 12, 5) + SurnameLine("Cole", 3, 2) + SurnameLine("Berg", 3, 1) + SurnameLine("Dahl", 3, 1)},
      {"equal keys keep input order", "1 K\r\n2 J\r\n3 K\r\n4 J\r\n", 3, false, "2 J\r\n4 J\r\n1 K\r\n3 K\r\n"},
      {"equal keys keep input order descending", "1 K\r\n2 J\r\n3 K\r\n4 J\r\n", 3, true,
       "1 K\r\n3 K\r\n2 J\r\n4 J\r\n"},
      {"column beyond every line: input order", "B\r\nA\r\nC\r\n", 5, false, "B\r\nA\r\nC\r\n"},
      {"column beyond every line descending: input order", "B\r\nA\r\nC\r\n", 5, true, "B\r\nA\r\nC\r\n"},
      {"a short line has an empty key, first", "xxB\r\nx\r\nxxA\r\n", 3, false, "x\r\nxxA\r\nxxB\r\n"},
      {"a short line has an empty key, last descending", "xxB\r\nx\r\nxxA\r\n", 3, true, "xxB\r\nxxA\r\nx\r\n"},
      {"bytes above 127 after Z and z", "\x8E" "berg\r\nZorn\r\nabel\r\n\x99" "rn\r\n", 1, false,
       "Zorn\r\nabel\r\n\x8E" "berg\r\n\x99" "rn\r\n"},
      {"a prefix sorts first", "AB\r\nA\r\nABC\r\n", 1, false, "A\r\nAB\r\nABC\r\n"},
      {"a byte above 127 inside the key", "AC\r\nAB\xFF\r\nAB\x8E\r\n", 1, false, "AB\x8E\r\nAB\xFF\r\nAC\r\n"},
      {"keys alike in their first 16 bytes", "ABCDEFGHIJKLMNOPz\r\nABCDEFGHIJKLMNOPa\r\nABCDEFGHIJKLMNOP\r\n", 1,
       false, "ABCDEFGHIJKLMNOP\r\nABCDEFGHIJKLMNOPa\r\nABCDEFGHIJKLMNOPz\r\n"},
      {"a NUL byte sorts after the end of a key", std::string("A\0\r\nA\r\n", 7), 1, false,
       std::string("A\r\nA\0\r\n", 7)},
      {"the line end is not part of the key", "A\t\r\nA\r\n", 1, false, "A\r\nA\t\r\n"},
      {"an empty line sorts first", "B\r\n\r\nA\r\n", 1, false, "\r\nA\r\nB\r\n"},
      {"mixed line ends in, CR LF out; the last line needs no end", "C\nA\r\nB\rD", 1, false,
       "A\r\nB\r\nC\r\nD\r\n"},
      {"LF then CR are two line ends", "B\n\rA", 1, false, "\r\nA\r\nB\r\n"},
      {"a trailing Ctrl-Z is not a line", "B\r\nA\r\n\x1A", 1, false, "A\r\nB\r\n"},
      {"a Ctrl-Z ending the last line", "B\r\nA\x1A", 1, false, "A\r\nB\r\n"},
      {"a Ctrl-Z inside a line is a byte like any other", "B\x1A\r\nA\r\n", 1, false, "A\r\nB\x1A\r\n"},
      {"empty input", "", 1, false, ""},
      {"a Ctrl-Z alone", "\x1A", 1, false, ""},
  };
  for (const Row& r : rows) {
    // Old text in the result string shows that SortLines replaces it instead of appending.
    std::string sorted = "stale";
    const size_t count = SortLines(r.input, r.column, r.descending, sorted);
    EXPECT_EQ(Visible(sorted), Visible(r.expected)) << r.what;
    size_t lineEnds = 0;
    // The expected count is taken from the expected text, one for each CR LF, so empty lines count
    // and empty input gives 0.
    for (size_t at = r.expected.find("\r\n"); at != std::string::npos; at = r.expected.find("\r\n", at + 2)) ++lineEnds;
    EXPECT_EQ(count, lineEnds) << r.what;
  }
}

// Enough lines that a sort which is stable only for short runs would show it.
TEST(SortLines, ManyEqualKeysKeepTheirInputOrder) {
  // The letters repeat every three lines, which gives each of them 100 of the 300 lines, spread
  // evenly through the input.
  const char keys[] = {'K', 'J', 'L'};
  std::string input, ascending, descending;
  for (const char want : {'J', 'K', 'L'}) {
    for (int i = 0; i < 300; ++i) {
      // Collecting the line numbers in rising order under each letter writes the stable result
      // down directly: the J lines are 1, 4, 7 and so on.
      if (keys[i % 3] == want) ascending += PadLeft(std::to_string(i), 4) + " " + want + "\r\n";
    }
  }
  // Descending turns round the order of the letters only; within a letter the numbers still rise.
  for (const char want : {'L', 'K', 'J'}) {
    for (int i = 0; i < 300; ++i) {
      if (keys[i % 3] == want) descending += PadLeft(std::to_string(i), 4) + " " + want + "\r\n";
    }
  }
  for (int i = 0; i < 300; ++i) input += PadLeft(std::to_string(i), 4) + " " + keys[i % 3] + "\r\n";
  std::string sorted;
  // Four digits and a space fill columns 1 to 5, so the letter is the whole key from column 6. The
  // number in front is not compared and shows where a line came from.
  EXPECT_EQ(SortLines(input, 6, false, sorted), 300u);
  EXPECT_EQ(sorted, ascending);
  EXPECT_EQ(SortLines(input, 6, true, sorted), 300u);
  EXPECT_EQ(sorted, descending);
}

// Lines that share long starts, hold NUL and bytes above 127 and end at any length, against
// the rule itself: a stable sort of the keys compared as unsigned bytes.
TEST(SortLines, AgreesWithAPlainStableSortOfTheKeys) {
  // The fixed seed gives the same lines on every run, so a failure can be repeated.
  std::mt19937 random(1901);
  // The length is given because the first character is a NUL, which would otherwise make the
  // string empty.
  const std::string alphabet("\0 AB\x8E\xFF", 6);
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i) {
    // Up to 19 equal letters and then up to 11 mixed bytes give lines of 0 to 30 characters, many
    // of them alike well beyond their first 16 bytes.
    std::string line = std::string(random() % 20, 'A');
    for (size_t n = random() % 12; n > 0; --n) line += alphabet[random() % alphabet.size()];
    lines.push_back(line);
  }
  std::string input;
  // The alphabet holds no CR, LF or Ctrl-Z, so each generated line stays one line in the input. LF
  // alone goes in and CR LF is expected back.
  for (const std::string& line : lines) input += line + "\n";
  // Columns 16 to 18 move the start of the key through the area where the run of equal letters may
  // end, and column 40 lies beyond every line, so that all keys are empty and the input order must
  // come back.
  for (const size_t column : {1, 3, 16, 17, 18, 25, 40}) {
    for (const bool descending : {false, true}) {
      const auto key = [&](const std::string& line) {
        // A line exactly as long as the column still has a key of one character; a shorter one has
        // an empty key.
        return line.size() >= column ? std::string_view(line).substr(column - 1) : std::string_view();
      };
      const auto bytesLess = [](std::string_view a, std::string_view b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
          // Plain char may be signed, and then 0x8E would sort before A. The casts make the order
          // that of unsigned bytes on every platform.
          return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
      };
      std::vector<std::string> expectedLines = lines;
      std::stable_sort(expectedLines.begin(), expectedLines.end(), [&](const std::string& a, const std::string& b) {
        // Descending swaps the operands instead of reversing the sorted list, because a reversal
        // would also turn round the lines with equal keys.
        return descending ? bytesLess(key(b), key(a)) : bytesLess(key(a), key(b));
      });
      std::string expected;
      for (const std::string& line : expectedLines) expected += line + "\r\n";
      std::string sorted;
      EXPECT_EQ(SortLines(input, column, descending, sorted), lines.size());
      // Comparing inside EXPECT_TRUE keeps 3000 lines of raw bytes out of the failure text; the
      // column and the direction are enough to find the case.
      EXPECT_TRUE(sorted == expected) << "column " << column << (descending ? " descending" : "");
    }
  }
}

// ---------------------------------------------------------------------------------------
// Files

class SortFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories("Data/Sub"); }

  // A set makes the comparison independent of the order in which the directory lists its entries.
  // Comparing all names, not just the expected ones, is what exposes a temporary file left behind.
  static std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
  }

  test::WorkingDirectory directory_;
};

TEST_F(SortFiles, SortsIntoANewFileNamedAsWritten) {
  WriteFile("Data/alpha1.dta", "Moss\r\nBerg\nDahl");
  // The input is found although the drive prefix and the letter case differ from the name on disk.
  // The output does not exist yet, so it takes its case from the command: Alpha2.DTA, inside the
  // directory already there as Data.
  const SortResult got = RunSortCommand("LINSORT < c:DATA\\ALPHA1.DTA > data\\Alpha2.DTA ");
  ASSERT_TRUE(got.ok) << got.message;
  EXPECT_EQ(got.status, SortStatus::Ok);
  EXPECT_EQ(got.message, "");
  EXPECT_EQ(got.lineCount, 3u);
  EXPECT_EQ(Visible(ReadFile("Data/Alpha2.DTA")), Visible("Berg\r\nDahl\r\nMoss\r\n"));
  EXPECT_EQ(Names("Data"), (std::set<std::string>{"alpha1.dta", "Alpha2.DTA", "Sub"}));
}

TEST_F(SortFiles, ReplacesTheExistingOutputAndKeepsItsPermissions) {
  WriteFile("Data/birth1.dta", "B 2\r\nA 1\r\nC 3\r\n");
  // The old text is longer than the new one, so writing over it without cutting it off would leave
  // a tail.
  WriteFile("Data/birth2.dta", "OLD CONTENT, LONGER THAN THE NEW\r\n");
  fs::permissions("Data/birth2.dta", fs::perms(0640));
  const SortResult got =
      RunSortCommand("LINSORT < " + directory_.path().string() + "/DATA/BIRTH1.DTA > " + directory_.path().string() + "/DATA/BIRTH2.DTA  /+3 /R");
  ASSERT_TRUE(got.ok) << got.message;
  EXPECT_EQ(got.lineCount, 3u);
  EXPECT_EQ(Visible(ReadFile("Data/birth2.dta")), Visible("C 3\r\nB 2\r\nA 1\r\n"));
  // The mode of the old file has to carry over even if the new content comes from a freshly
  // created file.
  EXPECT_EQ(fs::status("Data/birth2.dta").permissions(), fs::perms(0640));
  EXPECT_EQ(Names("Data"), (std::set<std::string>{"birth1.dta", "birth2.dta", "Sub"}));
}

TEST_F(SortFiles, AFileSortsOntoItself) {
  WriteFile("Data/OVLAST1.DTA", "b\r\na\r\n");
  // Input and output are the same file, so all of it has to be read before the output is replaced;
  // emptying the output first would lose the lines.
  const SortResult got = RunSortCommand("LINSORT < DATA\\OVLAST1.DTA > DATA\\OVLAST1.DTA ");
  ASSERT_TRUE(got.ok) << got.message;
  EXPECT_EQ(ReadFile("Data/OVLAST1.DTA"), "a\r\nb\r\n");
}

TEST_F(SortFiles, AnEmptyInputGivesAnEmptyOutput) {
  WriteFile("Data/OVINDEX1.DTA", "");
  WriteFile("Data/OVINDEX2.DTA", "OLD\r\n");
  // No lines is a success and not an error: the old output has to be replaced by an empty file, or
  // a caller would read stale lines.
  const SortResult got = RunSortCommand("LINSORT < DATA\\OVINDEX1.DTA > DATA\\OVINDEX2.DTA ");
  ASSERT_TRUE(got.ok) << got.message;
  EXPECT_EQ(got.lineCount, 0u);
  EXPECT_EQ(ReadFile("Data/OVINDEX2.DTA"), "");
}

// Every failure leaves the old output as it was, leaves no temporary file behind and names
// the file concerned for the user.
TEST_F(SortFiles, AFailureLeavesTheOutputUntouched) {
  struct Row {
    const char* line;
    SortStatus status;
    const char* named;  // the text the message must show
  };
  // The rows cover a missing input, inputs and outputs that are a directory or a FIFO, an output
  // path with no file name, a missing output directory and two malformed commands. The message has
  // to show the path as it was typed, and for the command without an output the missing ">".
  const Row rows[] = {
      {"LINSORT < DATA\\NONE.DTA > DATA\\OUT.DTA ", SortStatus::InputMissing, "DATA\\NONE.DTA"},
      {"LINSORT < NODIR\\IN.DTA > DATA\\OUT.DTA ", SortStatus::InputMissing, "NODIR\\IN.DTA"},
      {"LINSORT < DATA\\SUB > DATA\\OUT.DTA ", SortStatus::InputUnreadable, "DATA\\SUB"},
      {"LINSORT < DATA\\PIPE > DATA\\OUT.DTA ", SortStatus::InputUnreadable, "DATA\\PIPE"},
      {"LINSORT < DATA\\IN.DTA > DATA\\SUB ", SortStatus::OutputUnwritable, "DATA\\SUB"},
      {"LINSORT < DATA\\IN.DTA > DATA\\PIPE ", SortStatus::OutputUnwritable, "DATA\\PIPE"},
      {"LINSORT < DATA\\IN.DTA > DATA\\ ", SortStatus::OutputUnwritable, "DATA\\"},
      {"LINSORT < DATA\\IN.DTA > NODIR\\OUT.DTA ", SortStatus::OutputUnwritable, "NODIR\\OUT.DTA"},
      {"LINSORT < DATA\\IN.DTA > DATA\\OUT.DTA /X", SortStatus::BadCommand, "/X"},
      {"LINSORT < DATA\\IN.DTA", SortStatus::BadCommand, ">"},
  };
  WriteFile("Data/IN.DTA", "B\r\nA\r\n");
  // Opening a FIFO can wait for a partner at the other end, so both FIFO rows would hang if it
  // were opened like an ordinary file.
  ASSERT_EQ(::mkfifo("Data/PIPE", 0600), 0);
  for (const Row& r : rows) {
    // Written anew for each row, so that damage done by one row cannot hide or cause a failure in
    // the next. The names are collected after this, so they include OUT.DTA.
    WriteFile("Data/OUT.DTA", "OLD\r\n");
    const std::set<std::string> before = Names("Data");
    const SortResult got = RunSortCommand(r.line);
    EXPECT_FALSE(got.ok) << r.line;
    EXPECT_EQ(got.status, r.status) << r.line;
    EXPECT_NE(got.message.find(r.named), std::string::npos) << r.line << " -> " << got.message;
    EXPECT_EQ(got.lineCount, 0u) << r.line;
    EXPECT_EQ(ReadFile("Data/OUT.DTA"), "OLD\r\n") << r.line;
    EXPECT_EQ(Names("Data"), before) << r.line;
  }
  // The checks above compare names only; these make sure that the FIFO and the directory were not
  // replaced by regular files of the same name.
  EXPECT_TRUE(fs::is_fifo("Data/PIPE"));
  EXPECT_TRUE(fs::is_directory("Data/Sub"));
}

TEST_F(SortFiles, AWriteThatFailsHalfwayLeavesTheOutputUntouched) {
  std::string input;
  // A line takes 20 + 6 + 6 characters and CR LF, 34 bytes in all, so 400 lines make 13600 bytes,
  // well over the limit of 4096 set below.
  for (int i = 0; i < 400; ++i) input += SurnameLine("Name" + std::to_string(i % 37), i, 0);
  WriteFile("Data/OVLAST1.DTA", input);
  WriteFile("Data/OVLAST2.DTA", "OLD\r\n");

  // A file size limit stands in for a full disk: the write fails after the first block.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error, and that is the path under test.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered; a process without privileges could not raise the hard limit
  // again. It is set after the test's own files are written, since it applies to the whole
  // process.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const SortResult got = RunSortCommand("LINSORT < DATA\\OVLAST1.DTA > DATA\\OVLAST2.DTA  /+21 /R ");
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Limit and handler belong to the process and not to this test, so both are put back before
  // anything is checked, or later tests would run under them.
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.status, SortStatus::OutputUnwritable);
  EXPECT_NE(got.message.find("DATA\\OVLAST2.DTA"), std::string::npos) << got.message;
  EXPECT_EQ(ReadFile("Data/OVLAST2.DTA"), "OLD\r\n");
  // The partly written data must be gone as well: a leftover temporary file would appear as a
  // fourth name.
  EXPECT_EQ(Names("Data"), (std::set<std::string>{"OVLAST1.DTA", "OVLAST2.DTA", "Sub"}));
}

TEST_F(SortFiles, AnUnreadableInputIsAFailure) {
  // The superuser can read the file whatever its mode, so the sort would succeed and the test
  // would say nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
  WriteFile("Data/IN.DTA", "B\r\nA\r\n");
  WriteFile("Data/OUT.DTA", "OLD\r\n");
  fs::permissions("Data/IN.DTA", fs::perms::none);
  const SortResult got = RunSortCommand("LINSORT < DATA\\IN.DTA > DATA\\OUT.DTA ");
  // The file exists but cannot be opened, and that has to be told apart from InputMissing.
  EXPECT_EQ(got.status, SortStatus::InputUnreadable);
  EXPECT_EQ(ReadFile("Data/OUT.DTA"), "OLD\r\n");
}

}  // namespace
}  // namespace ov
