// SHEETS5 as a process: the sheets5 binary runs over a key script in a fresh directory with the
// fixture family, an option file, the message file and a PARAMETR.DTA, and the test compares
// what it printed (the printer file, the report file, the screens) with expected files, one run
// per destination, and a run cancelled with Esc and started again with G.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_process.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace ov {
namespace {

const fs::path SOURCE_DIRECTORY = OV_SHEETS_E2E_DIR;

// The option letters of the runs: the defaults (record numbers, all notes, standard children,
// date line, a new page for every family, "=" and "-" rules, no page numbers), but empty
// optional lines left out (letter 4), so that the sheets are short. No page length stored.
const std::string PARAMETERS = "YYNYSNYY NYNN00" + std::string(7, ' ') + "NN";

using test::ProcessResult;

// A working directory with the family as the database, the message file, an option file with
// `options` and PARAMETR.DTA; the run of sheets5 there over `script`.
struct SheetsProcess {
  explicit SheetsProcess(const std::vector<std::string>& options) {
    test::CopyMessageFile(directory.path(), "VAZIRURI.RIZ");
    test::WriteOptionFile(directory.path() / "OVOPTION.DT5", options);
    test::WriteDatabase(directory.path(), test::ReadFile(SOURCE_DIRECTORY / "family.json"));
    test::WriteFile(directory.path() / "PARAMETR.DTA", PARAMETERS);
  }

  ProcessResult Run(const std::string& script) { return test::RunProcess(OV_SHEETS5, {}, directory.path(), script); }

  std::string File(const std::string& name) const {
    const fs::path path = directory.path() / name;
    return fs::exists(path) ? test::ReadFile(path) : std::string();
  }

  test::WorkingDirectory directory;
};

// `received` against tests/e2e/sheets/expected/<name>. A mismatch, or a missing expected file,
// writes <name>.received beside it for review and names the first line that differs.
void ExpectMatchesFile(const std::string& received, const std::string& name) {
  const fs::path expectedPath = SOURCE_DIRECTORY / "expected" / name;
  const fs::path receivedPath = expectedPath.string() + ".received";
  if (!fs::exists(expectedPath)) {
    test::WriteFile(receivedPath, received);
    ADD_FAILURE() << "no expected file " << expectedPath << "; received output written to " << receivedPath;
    return;
  }
  const std::string expected = test::ReadFile(expectedPath);
  if (expected == received) {
    fs::remove(receivedPath);
    return;
  }
  test::WriteFile(receivedPath, received);
  size_t line = 1;
  size_t at = 0;
  while (at < expected.size() && at < received.size() && expected[at] == received[at]) {
    if (expected[at] == '\n') ++line;
    ++at;
  }
  ADD_FAILURE() << name << " differs from line " << line << " (received output in " << receivedPath << ")";
}

// The screens the script asked for, as the script console wrote them.
std::string Screens(const std::string& out) {
  const size_t first = out.find("--- screen 1");
  return first == std::string::npos ? std::string() : out.substr(first);
}

constexpr const char* TODAY = "{Date 12-17-2026}";

TEST(SheetsProcess, OneSheetToThePrinter) {
  SheetsProcess run({"outputDestination=P"});
  // The options as they are (F10), person 1, the end of the run, and S at the end prompt.
  const ProcessResult result = run.Run(std::string(TODAY) + "{F10}1{Enter}{Enter}S{Enter}");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  ExpectMatchesFile(test::Visible(run.File("LPT1.PRN")), "printer_one_sheet.txt");
}

TEST(SheetsProcess, RangeInCoupleModeToAFileLaidOutForPrinting) {
  SheetsProcess run({"outputDestination=A"});
  // The offered file name, the options, the range 1 to 5 in couple mode: John Smith (1) and
  // his son Peter (3), whose wives are on their sheets; Lisa (5) has no marriage.
  const ProcessResult result = run.Run(std::string(TODAY) + "{Enter}{F10}R{Enter}{Enter}{Enter}{Enter}S{Enter}");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  ExpectMatchesFile(test::Visible(run.File("17Dec26.TXT")), "file_a_range.txt");
}

TEST(SheetsProcess, DescendantsToAPlainFile) {
  SheetsProcess run({"outputDestination=B"});
  // Descendants of 1 for 30 generations: 1 and 3 (5 has no family of her own).
  const ProcessResult result =
      run.Run(std::string(TODAY) + "{Enter}{F10}D{Enter}1{Enter}{Enter}{Enter}S{Enter}");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  ExpectMatchesFile(test::Visible(run.File("17Dec26.TXT")), "file_b_descendants.txt");
}

TEST(SheetsProcess, OneSheetOnTheDisplay) {
  SheetsProcess run({"outputDestination=D"});
  // Person 3 on the display: the screen at each page pause (any key goes on), then the end.
  const ProcessResult result =
      run.Run(std::string(TODAY) + "{F10}3{Enter}{Screen}x{Screen}x{Enter}S{Enter}");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  ExpectMatchesFile(Screens(result.out), "display_one_sheet.txt");
}

TEST(SheetsProcess, EscCancelsTheRunAndGRunsItAgain) {
  SheetsProcess run({"outputDestination=P", "pauseBetweenPages=1"});
  // The range 1 to 5 without the couple mode: after John Smith's sheet the printer pauses for
  // the next sheet; Esc typed ahead then cancels before Mary Brown's. G runs the report again:
  // Peter Smith's sheet, the pause, the end of the run, S.
  const ProcessResult result = run.Run(std::string(TODAY) + "{F10}R{Enter}0{Enter}{Enter}{Enter}x{~Esc}" +
                                       "G{Enter}{F10}3{Enter}x{Enter}S{Enter}");
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  ExpectMatchesFile(test::Visible(run.File("LPT1.PRN")), "printer_cancel_and_again.txt");
}

}  // namespace
}  // namespace ov
