// Note lines on the sheet: all lines or starred lines only, private lines, include files (found,
// a picture, missing, a directory, a FIFO, wildcards, a device), an include file that runs past
// a page end, and compressed print for the couple's and the children's notes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sheets/family_sheet_fixture.hpp"

namespace ov::sheets {
namespace {

using test::PlainSettings;
using test::SheetRun;
using test::SplitLines;

constexpr int32_t ERIK = 1;
constexpr int32_t ANNA = 2;
constexpr int32_t OLA = 16;

SheetSettings NoteSettings(int notesOption) {
  SheetSettings s = PlainSettings();
  s.notesOption = notesOption;
  s.singlesOption = 1;
  return s;
}

// The lines printed between a person's parent lines and the rule after the block.
std::vector<std::string> NoteLinesAfter(const std::string& printed, std::string_view lastParentLine) {
  std::vector<std::string> notes;
  bool inside = false;
  for (std::string line : SplitLines(printed)) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) line.resize(line.size() - 2);
    if (inside && line.rfind("=====", 0) == 0) break;
    if (inside) notes.push_back(line);
    if (line.rfind(lastParentLine, 0) == 0) inside = true;
  }
  return notes;
}

// The sheet of `person` with note line 1 replaced (the rest blank), as the selection calls it.
std::string PrintWithNoteLine(SheetRun& run, int32_t person, const std::string& noteLine) {
  const size_t before = run.output->bytes().size();
  run.state.store.recordNumberArgument = person;
  records::ReadPersonByNumber(run.state.store);
  for (int k = 1; k <= 7; ++k) run.state.store.person().noteLines().Set(k, k == 1 ? noteLine : "");
  run.sheet.PrintFamilySheet();
  return run.output->bytes().substr(before);
}

bool ScreenShows(SheetRun& run, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (ov::test::ScreenRow(*run.machine, row).find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(SheetNotes, AllLinesOrStarredLinesOnly) {
  struct Row {
    int notesOption;
    std::vector<std::string> printed;
  };
  const std::vector<Row> rows = {
      // Plain and starred lines (without the star), the include file's lines but its private
      // one; the private note line, the picture, the missing file and the blank line print nothing.
      {1, {"Farmer at the Berg farm from 1870.", "Church warden for thirty years.", "Included line"}},
      // Starred lines only, and include lines are not followed.
      {2, {"Church warden for thirty years."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("notes option " + std::to_string(row.notesOption));
    SheetRun run;
    run.Use(NoteSettings(row.notesOption));
    std::filesystem::create_directory(run.directory.path() / "NOTES");
    ov::test::WriteFile(run.directory.path() / "NOTES" / "ERIK.TXT", "Included line\r\n#Private included line\r\n");
    const std::string printed = run.PrintSheet(ERIK);
    EXPECT_EQ(NoteLinesAfter(printed, "Mother:   Kari Berg"), row.printed) << ov::test::Visible(printed);
    EXPECT_EQ(printed.find("owed"), std::string::npos);
    EXPECT_EQ(ScreenShows(run, "Include file not found: MISSING.TXT"), row.notesOption == 1);
  }
}

TEST(SheetNotes, IncludeFiles) {
  struct Row {
    const char* what;
    std::string noteLine;
    std::vector<std::string> printed;
    bool told;  // the screen names the file as not found
  };
  const std::vector<Row> rows = {
      {"found, its private line passed over", "@@incl.txt", {"first line", "  second line"}, false},
      {"found through a DOS path in any case", "@@C:Sub\\Incl.Txt", {"first line", "  second line"}, false},
      {"a picture, even one that is there", "@@FAMILY.PCX", {}, false},
      {"missing", "@@NONE.TXT", {}, true},
      {"a directory", "@@SUB", {}, true},
      {"a FIFO", "@@PIPE.TXT", {}, true},
      {"wildcards", "@@*.TXT", {}, true},
      {"a device, though a file has its name", "@@NUL", {}, true},
      {"no name", "@@", {}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SheetRun run;
    run.Use(NoteSettings(1));
    const std::filesystem::path dir = run.directory.path();
    const std::string text = "first line\r\n#private line\r\n  second line   \r\n";
    ov::test::WriteFile(dir / "INCL.TXT", text);
    std::filesystem::create_directory(dir / "sub");
    ov::test::WriteFile(dir / "sub" / "incl.txt", text);
    ov::test::WriteFile(dir / "FAMILY.PCX", text);
    ov::test::WriteFile(dir / "NUL", text);  // a file under a device's name: the device is meant
    ASSERT_EQ(::mkfifo((dir / "PIPE.TXT").c_str(), 0600), 0);
    const std::string printed = PrintWithNoteLine(run, OLA, row.noteLine);
    EXPECT_EQ(NoteLinesAfter(printed, "Died:"), row.printed) << ov::test::Visible(printed);
    EXPECT_EQ(ScreenShows(run, "Include file not found: "), row.told);
  }
}

// A 30-line include file with 20 lines left on the page: the page ends before line 21, the
// continuation heading follows, and the lines after it count on the new page.
TEST(SheetNotes, IncludeFileAcrossAPageEnd) {
  SheetRun run;
  run.Use(NoteSettings(1));
  std::string text;
  for (int k = 1; k <= 30; ++k) text += "Line " + std::to_string(k) + "\r\n";
  ov::test::WriteFile(run.directory.path() / "LONG.TXT", text);
  // Ola's sheet reaches its notes at line 9 (heading 2, person block 7).
  run.state.linesPerPage = 29;
  const std::string printed = PrintWithNoteLine(run, OLA, "@@LONG.TXT");
  const std::string pageEnd =
      "Line 20\r\n\r\n\f" "Family of Ola Aas #16 (continued)" + Space(37) + "Page 2 \r\n\r\nLine 21\r\n";
  EXPECT_NE(printed.find(pageEnd), std::string::npos) << ov::test::Visible(printed);
  EXPECT_NE(printed.find("Line 30\r\n"), std::string::npos);
  EXPECT_EQ(run.context.run.pageNumber, 2);
  // The heading's 2 lines, lines 21 to 30, the sheet end's 3.
  EXPECT_EQ(run.state.lineCount, 2 + 10 + 3);
}

// The couple's notes are compressed (set 2 before, set 1 after) only with the compressed-notes
// option; the children's whenever their indent is not empty, and set 1 follows them anyway.
TEST(SheetNotes, CompressedNotes) {
  struct Row {
    const char* what;
    int compressed;
    std::string personIndent;
    std::string childIndent;
    std::string erikNote;
    std::string karlNote;
  };
  const std::string indent(18, ' ');
  const std::vector<Row> rows = {
      {"both compressed", 1, indent, indent, "\x0F" + indent + "Farmer at the Berg farm from 1870.\r\n",
       "\x0F" + indent + "Moved to Bergen in 1894.\r\n\x12"},
      {"children only", 0, "", indent, "\r\nFarmer at the Berg farm from 1870.\r\n",
       "\x0F" + indent + "Moved to Bergen in 1894.\r\n\x12"},
      {"children not indented", 0, "", "", "\r\nFarmer at the Berg farm from 1870.\r\n",
       "\r\nMoved to Bergen in 1894.\r\n\x12"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SheetRun run;
    SheetSettings settings = NoteSettings(1);
    settings.childNotesOption = 1;
    settings.compressedNotesOption = row.compressed;
    settings.personNoteIndent = row.personIndent;
    settings.childNoteIndent = row.childIndent;
    run.Use(settings);
    run.SetCodes(1, {18, 256, 256, 256, 256, 256, 256});
    run.SetCodes(2, {15, 256, 256, 256, 256, 256, 256});
    const std::string printed = run.PrintSheet(ANNA);
    EXPECT_NE(printed.find(row.erikNote), std::string::npos) << ov::test::Visible(printed);
    EXPECT_NE(printed.find(row.karlNote), std::string::npos) << ov::test::Visible(printed);
    EXPECT_EQ(printed.find("\x0F" + indent + "Farmer") != std::string::npos, row.compressed == 1);
  }
}

}  // namespace
}  // namespace ov::sheets
