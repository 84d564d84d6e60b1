#pragma once
// One run of the family sheet over the fixture family (tests/sheets/fixtures/family.json) in a
// fresh working directory: the messages and options the sheet prints, settings chosen per test,
// the sheet writer over a recording output, and expected files compared with control bytes made
// visible.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/services/program_state.hpp"
#include "common/services/report_channel.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/sheet_context.hpp"
#include "programs/sheets/sheet_writer.hpp"
#include "tests/sheets/sheets_state_fixture.hpp"
#include "tests/support/test_support.hpp"

namespace ov::sheets::test {

inline std::filesystem::path SheetTestDirectory() {
  if (const char* source = std::getenv("OV_SOURCE_DIR")) return std::filesystem::path(source) / "tests" / "sheets";
  return std::filesystem::path(__FILE__).parent_path();
}

inline std::string FixtureFamily() {
  return ov::test::ReadFile(SheetTestDirectory() / "fixtures" / "family.json");
}

// The received bytes, made visible, against tests/sheets/expected/<name>. A mismatch (or a
// missing expected file) writes <name>.received beside it for review and names the first line
// that differs.
inline void ExpectMatchesFile(std::string_view bytes, const std::string& name) {
  const std::filesystem::path expectedPath = SheetTestDirectory() / "expected" / name;
  const std::string received = ov::test::Visible(bytes);
  const std::filesystem::path receivedPath = expectedPath.string() + ".received";
  if (!std::filesystem::exists(expectedPath)) {
    ov::test::WriteFile(receivedPath, received);
    ADD_FAILURE() << "no expected file " << expectedPath << "; received output written to " << receivedPath;
    return;
  }
  const std::string expected = ov::test::ReadFile(expectedPath);
  if (expected == received) {
    std::filesystem::remove(receivedPath);
    return;
  }
  ov::test::WriteFile(receivedPath, received);
  size_t line = 1;
  size_t at = 0;
  while (at < expected.size() && at < received.size() && expected[at] == received[at]) {
    if (expected[at] == '\n') ++line;
    ++at;
  }
  const auto lineOf = [](const std::string& text, size_t position) {
    const size_t begin = text.rfind('\n', position == 0 ? 0 : position - 1);
    const size_t start = begin == std::string::npos || position == 0 ? 0 : begin + 1;
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  ADD_FAILURE() << name << " differs from line " << line << "\n  expected: " << lineOf(expected, at)
                << "\n  received: " << lineOf(received, at) << "\n(received output in " << receivedPath << ")";
}

// The texts of SHEETS5's messages that the sheet and the writer print.
inline void SetSheetMessages(MessageTable& m) {
  m.Resize(232);
  const std::vector<std::pair<int, std::string>> texts = {
      {11, "VAN"}, {25, "JR"}, {44, "Husband: "}, {45, "Wife:    "}, {46, "Married: "}, {47, "Born:    "},
      {48, "Died:    "}, {49, "M"}, {50, "F"}, {60, "Press Enter"}, {63, "*DELETED*"}, {65, "Child"},
      {69, "Include file not found: "}, {72, "@@"}, {73, "This person has no marriage: no family sheet."},
      {74, "Any key: next page  Esc: stop"}, {85, "Family of"}, {86, "(continued)"}, {87, "Page"},
      {94, "Date"}, {95, "Place"}, {96, "FAMILY GROUP SHEET"}, {97, " in "}, {98, " in "}, {99, " in "},
      {100, " in "}, {101, "Father:  "}, {102, "Mother:  "}, {103, "Born: "}, {104, "Born:"}, {105, "Died:"},
      {106, "Spouse:  "}, {125, "Spouse"}, {129, " in "}, {130, " in "}, {131, " in "}, {134, "Age"},
      {135, "Husband"}, {136, "Wife"}, {137, "Also called"}, {138, "Status:"}, {139, "Mark:"},
      {140, "Remark:"}, {227, "  Address:  "}};
  for (const auto& [number, text] : texts) m.Set(number, text);
}

// The settings of the child layout sheets: record numbers and ages, no notes, no sources, no
// mailing address, "=" and "-" rules, page numbers, no new page per family.
inline SheetSettings PlainSettings() {
  SheetSettings s;
  s.refNumberOption = 1;
  s.notesOption = 0;
  s.childNotesOption = 0;
  s.emptyLinesOption = 1;
  s.childLayout = CHILD_LAYOUT_STANDARD;
  s.singlesOption = 0;
  s.dateLineOption = 1;
  s.agesOption = 1;
  s.newPageOption = 0;
  s.pageNumberOption = 1;
  s.indexOption = 1;
  s.ruleStyle = 1;
  s.personNoteIndent = "";
  s.childNoteIndent = "";
  s.coupleSourcesOption = 0;
  s.childSourcesOption = 0;
  s.mailAddressOption = 0;
  return s;
}

struct SheetRun : SheetsState {
  explicit SheetRun(std::string_view script = "", std::string_view database = {})
      : SheetsState(script, SetSheetMessages) {
    ov::test::WriteDatabase(directory.path(), database.empty() ? FixtureFamily() : std::string(database));
    Options& o = state.options;
    o.dateFormat = 1;
    o.verticalBarChar = '|';
    o.extraMarriageEventLabel = "Banns:   ";
    o.addressLineMap = {1, 2, 3, 4, 5, 6};
    state.outputDestination = "A";
    state.reportLineEnd = "\r\n";
    state.reportDate = "17-DEC-2026";
    state.monthAbbreviations = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
    state.nextPersonNumber = 45;
    records::OpenDatabase(state.store);
    EXPECT_EQ(state.store.btrieveStatus, 0);
    context.run.todayDay = 17;
    context.run.todayMonth = 12;
    context.run.todayYear = 2026;
    Use(PlainSettings());
  }

  // Settings with the rule lines they need (the run builds these).
  void Use(const SheetSettings& settings) {
    context.settings = settings;
    context.settings.rules = MakeRuleLines(state.messages, settings.childLayout == CHILD_LAYOUT_WIDE);
    if (context.settings.marginText.empty()) context.settings.marginText = Space(settings.sheetLeftMargin);
  }
  // The labels of the baptism, burial, extra event, reference code and occupation lines, which
  // the options leave blank.
  void UseEventLabels() {
    Options& o = state.options;
    o.baptismLabel = "Baptized:";
    o.burialLabel = "Buried:  ";
    o.extraEventLabel = "Confirmed";
    o.referenceLabel = "Ref. no.:";
    o.occupationLabel = "Occupation:";
  }

  // The sheet of one person, as the selection calls it; what it wrote.
  std::string PrintSheet(int32_t personNumber) {
    const size_t before = output->bytes().size();
    state.store.recordNumberArgument = personNumber;
    records::ReadPersonByNumber(state.store);
    sheet.PrintFamilySheet();
    return output->bytes().substr(before);
  }
  // The empty form, as the selection prints it for BLANK.
  std::string PrintBlankForm() {
    const size_t before = output->bytes().size();
    sheet.ClearRecordBuffers();
    context.run.blankForm = true;
    sheet.SaveSpouseFields();
    sheet.PrintFamilySheet();
    context.run.blankForm = false;
    return output->bytes().substr(before);
  }

  SheetWriter writer{context, nullptr};
  FamilySheet sheet{context, writer};
};

// The lines of an output, split after each LF (line ends kept as they are).
inline std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

}  // namespace ov::sheets::test
