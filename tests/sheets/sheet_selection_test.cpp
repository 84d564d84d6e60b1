// The selection of the family group sheets: which persons get a sheet, and in which order, for
// the selection prompt, the range with and without the couple mode, the descendants and the
// ancestors. A recording printer stands in for the sheet, so only the order is seen here.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "common/services/report_channel.hpp"
#include "platform/files/file_errors.hpp"
#include "programs/sheets/name_index.hpp"
#include "programs/sheets/sheet_run.hpp"
#include "programs/sheets/sheet_writer.hpp"
#include "tests/sheets/run_fixture.hpp"

namespace ov::sheets {
namespace {

// Keeps the number of every sheet asked for (0 for the empty form), and checks that the person
// in the person buffer is the one whose number is given.
class RecordingPrinter final : public SheetPrinter {
 public:
  explicit RecordingPrinter(SheetContext& context) : context_(context) {}
  void PrintSheet() override {
    records::RecordStore& store = context_.state.store;
    if (context_.run.blankForm) {
      sheets.push_back(0);
      return;
    }
    EXPECT_EQ(store.person().personNumber().Get(), store.recordNumberArgument)
        << "the person buffer does not hold the person to print";
    sheets.push_back(store.recordNumberArgument);
    if (alsoPrint) alsoPrint();
  }
  void PrepareBlankForm() override { ++blankForms; }

  std::vector<int32_t> sheets;
  int blankForms = 0;
  // Output of the sheet, where a test wants some.
  std::function<void()> alsoPrint;

 private:
  SheetContext& context_;
};

// A started SHEETS5 and a run of the selection with the recording printer, printing to a
// recording output on the printer destination.
struct SelectionRun {
  SelectionRun(std::string_view family, std::string_view script, int singles = 0) {
    sheets.Start(family, script);
    ProgramState& state = *sheets.state;
    state.outputDestination = "P";
    auto output = std::make_unique<RecordingOutput>();
    recording = output.get();
    state.reportChannel.Attach(std::move(output));
    context = std::make_unique<SheetContext>(state, sheets.program);
    context->settings.singlesOption = singles;
    writer = std::make_unique<SheetWriter>(*context, nullptr);
    index = std::make_unique<NameIndex>(*context);
    printer = std::make_unique<RecordingPrinter>(*context);
    run = std::make_unique<FamilyGroupSheets>(*context, *writer, *printer, *index);
  }
  // The whole run from the selection prompt; false when the script ran out first.
  bool Run() {
    try {
      run->Run();
      return true;
    } catch (const ProgramEnd&) {
      ADD_FAILURE() << "the run wanted more keys\n" << sheets.Out();
      return false;
    }
  }
  const std::vector<int32_t>& Sheets() const { return printer->sheets; }

  test::StartedSheets sheets;
  std::unique_ptr<SheetContext> context;
  std::unique_ptr<SheetWriter> writer;
  std::unique_ptr<NameIndex> index;
  std::unique_ptr<RecordingPrinter> printer;
  std::unique_ptr<FamilyGroupSheets> run;
  RecordingOutput* recording = nullptr;  // owned by the report channel
};

using Numbers = std::vector<int32_t>;

// Two couples and a man married twice (5: first to 3, then to 7), a single woman (4), a deleted
// person (6), no person 8, a father without a wife (9) and his daughter (10).
constexpr std::string_view RANGE_FAMILY = R"({
  "persons": [
    {"personNumber": 1, "fullName": "Adam Berg", "sex": "M", "marriageNumbers": [1]},
    {"personNumber": 2, "fullName": "Berta Berg", "sex": "F", "marriageNumbers": [1]},
    {"personNumber": 3, "fullName": "Clara Lund", "sex": "F", "marriageNumbers": [2]},
    {"personNumber": 4, "fullName": "Dora Lund", "sex": "F"},
    {"personNumber": 5, "fullName": "Emil Lund", "sex": "M", "marriageNumbers": [2, 3]},
    {"personNumber": 6, "fullName": "*DELETED*", "sex": "M", "marriageNumbers": [4]},
    {"personNumber": 7, "fullName": "Gerda Moss", "sex": "F", "marriageNumbers": [3]},
    {"personNumber": 9, "fullName": "Hans Rask", "sex": "M", "marriageNumbers": [5]},
    {"personNumber": 10, "fullName": "Ida Rask", "sex": "F", "parentsMarriageNumber": 5}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 1, "wifeNumber": 2},
    {"marriageNumber": 2, "husbandNumber": 5, "wifeNumber": 3},
    {"marriageNumber": 3, "husbandNumber": 5, "wifeNumber": 7},
    {"marriageNumber": 4, "husbandNumber": 6, "wifeNumber": 0},
    {"marriageNumber": 5, "husbandNumber": 9, "wifeNumber": 0, "childNumbers": [10]}
  ]
})";

TEST(RangeSelection, PrintsInNumberOrder) {
  struct Case {
    const char* name;
    int32_t first;
    int32_t last;
    int coupleMode;
    int singles;
    Numbers expected;
  };
  const Case cases[] = {
      {"every person with a marriage; deleted and missing numbers are passed over", 1, 10, 0, 0, {1, 2, 3, 5, 7, 9}},
      {"with singles", 1, 10, 0, 1, {1, 2, 3, 4, 5, 7, 9, 10}},
      // 2 and 7 are on their husbands' sheets. Emil (5) is printed although his first wife (3)
      // has a lower number: his marriage to Gerda (7) would be on no sheet otherwise. Hans (9)
      // has no wife, so his family is on no other sheet.
      {"couple mode prints every marriage at least once", 1, 10, 1, 0, {1, 3, 5, 9}},
      {"couple mode with singles", 1, 10, 1, 1, {1, 3, 4, 5, 9, 10}},
      {"a spouse below the range: the person is printed", 5, 10, 1, 0, {5, 9}},
      {"the range 5 to 5", 5, 5, 1, 0, {5}},
      {"the range past the highest number", 9, 11, 0, 0, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionRun run(RANGE_FAMILY, "", c.singles);
    run.run->PrintRange(c.first, c.last, c.coupleMode);
    EXPECT_EQ(run.Sheets(), c.expected);
  }
}

TEST(RangeSelection, ThroughItsQuestions) {
  struct Case {
    const char* name;
    std::string keys;
    Numbers expected;
    int beeps;
  };
  const Case cases[] = {
      // Couple mode 1, first 1 and last 10 are the defaults.
      {"the defaults", "R{Enter}{Enter}{Enter}{Enter}", {1, 3, 5, 9}, 0},
      {"couple mode 0 from 3 to 5", "R{Enter}0{Enter}3{Enter}5 {Enter}", {3, 5}, 0},
      {"a first number of 0 beeps and ends the run", "R{Enter}{Enter}0{Enter}{Enter}", {}, 1},
      {"a last number below the first beeps", "R{Enter}{Enter}5{Enter}3 {Enter}", {}, 1},
      {"a last number past the next number beeps", "R{Enter}{Enter}{Enter}12{Enter}", {}, 1},
      {"Esc at the couple mode ends the run", "R{Enter}{Esc}", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionRun run(RANGE_FAMILY, c.keys);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Sheets(), c.expected);
    EXPECT_EQ(run.sheets.console().beepCount(), c.beeps);
  }
}

TEST(PromptSelection, AnswersOfTheSelectionPrompt) {
  struct Case {
    const char* name;
    std::string keys;
    Numbers expected;
    int blankForms;
  };
  const Case cases[] = {
      {"a number", "3{Enter}{Enter}", {3}, 0},
      {"two numbers, one after the other", "5{Enter}1{Enter}{Enter}", {5, 1}, 0},
      {"blank in lower case prints the empty form", "blank{Enter}{Enter}", {0}, 1},
      {"a number without a record is no person", "8{Enter}99{Enter}{Enter}", {}, 0},
      {"a deleted person is no person", "6{Enter}{Enter}", {}, 0},
      {"0 and one letter are record number 0, not a name", "0{Enter}x{Enter}{Enter}", {}, 0},
      {"a full name chosen from the pick list", "Emil Lund{Enter}{Enter}{Enter}", {5}, 0},
      {"the pick list left with Esc: asked again", "Emil Lund{Enter}{Esc}{Enter}", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionRun run(RANGE_FAMILY, c.keys);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Sheets(), c.expected);
    EXPECT_EQ(run.printer->blankForms, c.blankForms);
  }
}

TEST(PromptSelection, NoPersonIsTold) {
  SelectionRun run(RANGE_FAMILY, "99{Enter}{Enter}");
  ASSERT_TRUE(run.Run());
  // A beep, and the message on row 21 for two seconds.
  EXPECT_EQ(run.sheets.console().pausedTime().count(), 2000);
  EXPECT_EQ(run.sheets.console().beepCount(), 1);
}

// --- Descendants.

// The root (1) has two marriages: to 2 with children 3, 11 (deleted) and 4, and to 5 with
// children 4 (again) and 6. Child 3 has a daughter 8, whose son is 10.
constexpr std::string_view DESCENDANT_FAMILY = R"({
  "persons": [
    {"personNumber": 1, "fullName": "Root Berg", "sex": "M", "marriageNumbers": [1, 2]},
    {"personNumber": 2, "fullName": "Anna Berg", "sex": "F", "marriageNumbers": [1]},
    {"personNumber": 3, "fullName": "Carl Berg", "sex": "M", "marriageNumbers": [3]},
    {"personNumber": 4, "fullName": "Dora Berg", "sex": "F"},
    {"personNumber": 5, "fullName": "Eva Berg", "sex": "F", "marriageNumbers": [2]},
    {"personNumber": 6, "fullName": "Finn Berg", "sex": "M"},
    {"personNumber": 7, "fullName": "Greta Berg", "sex": "F", "marriageNumbers": [3]},
    {"personNumber": 8, "fullName": "Hanna Moss", "sex": "F", "marriageNumbers": [4]},
    {"personNumber": 9, "fullName": "Ivar Moss", "sex": "M", "marriageNumbers": [4]},
    {"personNumber": 10, "fullName": "Jon Moss", "sex": "M"},
    {"personNumber": 11, "fullName": "*DELETED*", "sex": "M", "marriageNumbers": [5]},
    {"personNumber": 12, "fullName": "Kurt Vik", "sex": "M", "marriageNumbers": [5]}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 1, "wifeNumber": 2, "childNumbers": [3, 11, 4]},
    {"marriageNumber": 2, "husbandNumber": 1, "wifeNumber": 5, "childNumbers": [4, 6]},
    {"marriageNumber": 3, "husbandNumber": 3, "wifeNumber": 7, "childNumbers": [8]},
    {"marriageNumber": 4, "husbandNumber": 9, "wifeNumber": 8, "childNumbers": [10]},
    {"marriageNumber": 5, "husbandNumber": 11, "wifeNumber": 0, "childNumbers": [12]}
  ]
})";

TEST(DescendantSelection, GenerationsByTheAnswer) {
  struct Case {
    const char* answer;  // typed over "30"
    Numbers expected;
  };
  // Depth first: a person, then their descendants, then the next of their generation. The
  // deleted child and his son are left out; the child of both marriages is printed once.
  const Case cases[] = {
      {"1 ", {1, 3, 4, 6}},
      {"2 ", {1, 3, 4, 6}},
      {"3 ", {1, 3, 8, 4, 6}},
      {"", {1, 3, 8, 10, 4, 6}},
      // Outside 1 to 29: as 30.
      {"0 ", {1, 3, 8, 10, 4, 6}},
      {"45", {1, 3, 8, 10, 4, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    SelectionRun run(DESCENDANT_FAMILY, std::string("D{Enter}1{Enter}") + c.answer + "{Enter}{Enter}");
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Sheets(), c.expected);
  }
}

TEST(DescendantSelection, RootsThatCannotBeWalked) {
  struct Case {
    const char* name;
    std::string keys;
    long pause;
  };
  const Case cases[] = {
      {"a number beyond the highest", "D{Enter}13{Enter}", 2000},
      {"a deleted root", "D{Enter}11{Enter}", 2000},
      {"a root without a marriage", "D{Enter}4{Enter}", 4000},
      {"an empty answer", "D{Enter}{Enter}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each of them leaves the run: no prompt follows.
    SelectionRun run(DESCENDANT_FAMILY, c.keys);
    ASSERT_TRUE(run.Run());
    EXPECT_TRUE(run.Sheets().empty());
    EXPECT_EQ(run.sheets.console().pausedTime().count(), c.pause);
  }
}

// A line of persons, each the only child of the one before: person k's marriage k has the
// child k + 1.
std::string LineOfDescent(int persons) {
  std::string json = R"({"persons": [)";
  for (int k = 1; k <= persons; ++k) {
    if (k > 1) json += ",";
    json += R"({"personNumber": )" + std::to_string(k) + R"(, "fullName": "Person )" + std::to_string(k) +
            R"( Line", "sex": "M")";
    if (k < persons) json += R"(, "marriageNumbers": [)" + std::to_string(k) + "]";
    json += "}";
  }
  json += R"(], "marriages": [)";
  for (int k = 1; k < persons; ++k) {
    if (k > 1) json += ",";
    json += R"({"marriageNumber": )" + std::to_string(k) + R"(, "husbandNumber": )" + std::to_string(k) +
            R"(, "childNumbers": [)" + std::to_string(k + 1) + "]}";
  }
  return json + "]}";
}

TEST(DescendantSelection, AtMost29Generations) {
  struct Case {
    int bound;  // the answer plus one
    int generations;
  };
  const Case cases[] = {{2, 2}, {3, 2}, {4, 3}, {29, 28}, {30, 29}};
  const std::string family = LineOfDescent(32);
  for (const Case& c : cases) {
    SCOPED_TRACE("bound " + std::to_string(c.bound));
    SelectionRun run(family, "");
    run.run->PrintDescendants(1, c.bound);
    Numbers expected;
    for (int k = 1; k <= c.generations; ++k) expected.push_back(k);
    EXPECT_EQ(run.Sheets(), expected);
  }
}

TEST(DescendantSelection, TheRootTakesAll24ChildrenOfAMarriageAndAGenerationHolds30) {
  // The root's first marriage has 24 children (2 to 25), the second 24 more (26 to 49).
  std::string json = R"({"persons": [{"personNumber": 1, "fullName": "Root Many", "sex": "M", "marriageNumbers": [1, 2]})";
  for (int k = 2; k <= 49; ++k) json += R"(, {"personNumber": )" + std::to_string(k) + R"(, "fullName": "Child )" +
                                        std::to_string(k) + R"( Many", "sex": "F"})";
  std::string first;
  std::string second;
  for (int k = 2; k <= 25; ++k) first += (k > 2 ? "," : "") + std::to_string(k);
  for (int k = 26; k <= 49; ++k) second += (k > 26 ? "," : "") + std::to_string(k);
  json += R"(], "marriages": [{"marriageNumber": 1, "husbandNumber": 1, "childNumbers": [)" + first +
          R"(]}, {"marriageNumber": 2, "husbandNumber": 1, "childNumbers": [)" + second + "]}]}";
  SelectionRun run(json, "");
  run.run->PrintDescendants(1, 3);
  Numbers expected{1};
  for (int k = 2; k <= 31; ++k) expected.push_back(k);
  EXPECT_EQ(run.Sheets(), expected);
}

// 1 and 2 have the son 3, who with 4 has the son 1: a person among their own descendants.
constexpr std::string_view CYCLIC_FAMILY = R"({
  "persons": [
    {"personNumber": 1, "fullName": "Adam Loop", "sex": "M", "marriageNumbers": [1], "parentsMarriageNumber": 2},
    {"personNumber": 2, "fullName": "Berta Loop", "sex": "F", "marriageNumbers": [1]},
    {"personNumber": 3, "fullName": "Carl Loop", "sex": "M", "marriageNumbers": [2], "parentsMarriageNumber": 1},
    {"personNumber": 4, "fullName": "Dora Loop", "sex": "F", "marriageNumbers": [2]}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 1, "wifeNumber": 2, "childNumbers": [3]},
    {"marriageNumber": 2, "husbandNumber": 3, "wifeNumber": 4, "childNumbers": [1]}
  ]
})";

TEST(CyclicData, WalksEndAndExpandEachPersonOncePerPath) {
  SelectionRun descendants(CYCLIC_FAMILY, "");
  descendants.run->PrintDescendants(1, 30);
  // 1 comes round again as his son's son: printed, not expanded.
  EXPECT_EQ(descendants.Sheets(), (Numbers{1, 3, 1}));

  SelectionRun ancestors(CYCLIC_FAMILY, "");
  ancestors.run->PrintAncestors(1, 30);
  // Father 3 (ancestor 2), and 1 again as the father's father (ancestor 4); the mothers are
  // on their husbands' sheets.
  EXPECT_EQ(ancestors.Sheets(), (Numbers{3, 1}));
}

// --- Ancestors.

// The root 1 has the parents 2 and 3; 2 has the parents 4 and 5, 5 the parents 8 and 9; 3 has
// only a mother, 7 (her father is not recorded).
constexpr std::string_view ANCESTOR_FAMILY = R"({
  "persons": [
    {"personNumber": 1, "fullName": "Root Tree", "sex": "M", "parentsMarriageNumber": 1},
    {"personNumber": 2, "fullName": "Father Tree", "sex": "M", "marriageNumbers": [1], "parentsMarriageNumber": 2},
    {"personNumber": 3, "fullName": "Mother Tree", "sex": "F", "marriageNumbers": [1], "parentsMarriageNumber": 3},
    {"personNumber": 4, "fullName": "Grandfather Tree", "sex": "M", "marriageNumbers": [2]},
    {"personNumber": 5, "fullName": "Grandmother Tree", "sex": "F", "marriageNumbers": [2], "parentsMarriageNumber": 4},
    {"personNumber": 7, "fullName": "Widow Tree", "sex": "F", "marriageNumbers": [3]},
    {"personNumber": 8, "fullName": "Old Tree", "sex": "1", "marriageNumbers": [4]},
    {"personNumber": 9, "fullName": "Old Wife Tree", "sex": "2", "marriageNumbers": [4]}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 2, "wifeNumber": 3, "childNumbers": [1]},
    {"marriageNumber": 2, "husbandNumber": 4, "wifeNumber": 5, "childNumbers": [2]},
    {"marriageNumber": 3, "husbandNumber": 0, "wifeNumber": 7, "childNumbers": [3]},
    {"marriageNumber": 4, "husbandNumber": 8, "wifeNumber": 9, "childNumbers": [5]}
  ]
})";

TEST(AncestorSelection, FathersAndTheMotherWithoutAHusband) {
  struct Case {
    const char* answer;  // typed over "30"
    Numbers expected;
  };
  const Case cases[] = {
      // Ancestors 1 to 3: the father's sheet shows the couple.
      {"2 ", {2}},
      // 1 to 7: the grandfather 4, and the mother's mother 7, who has no husband (ancestor 6).
      {"3 ", {2, 4, 7}},
      {"", {2, 4, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    SelectionRun run(ANCESTOR_FAMILY, std::string("A{Enter}1{Enter}") + c.answer + "{Enter}{Enter}");
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Sheets(), c.expected);
  }
}

TEST(AncestorSelection, ARootOutsideTheNumbersBeepsAndEndsTheRun) {
  SelectionRun run(ANCESTOR_FAMILY, "A{Enter}10{Enter}");
  ASSERT_TRUE(run.Run());
  EXPECT_TRUE(run.Sheets().empty());
  EXPECT_EQ(run.sheets.console().beepCount(), 1);
}

// --- What the questions show.

TEST(SelectionScreen, QuestionsCoverWhatTheirRowHeld) {
  // Each question is written over the prompt's row, whose answer field began at column 36; the
  // root's field begins at column 40. The row holds the question and nothing of the prompt.
  struct Case {
    const char* name;
    std::string keys;
    int message;
  };
  const Case cases[] = {
      {"the range", "R{Enter}{Screen}{Esc}", 88},
      {"the root of the descendants", "D{Enter}{Screen}{Enter}", 92},
      {"the root of the ancestors", "A{Enter}{Screen}{Enter}", 93},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectionRun run(RANGE_FAMILY, c.keys);
    ASSERT_TRUE(run.Run());
    const std::vector<std::string> screen = run.sheets.Screen(1);
    ASSERT_EQ(screen.size(), 25u) << run.sheets.Out();
    EXPECT_EQ(RTrim(screen[19]), RTrim(" " + run.sheets.state->messages[c.message]));
  }
}

TEST(SelectionScreen, ThePrintingErrorDialogueCoversThePromptsHelp) {
  // The sheet's first write fails: the dialogue comes below the prompt, on the rows of its help.
  SelectionRun run(RANGE_FAMILY, "1{Enter}{Screen}{Enter}{Enter}");
  run.printer->alsoPrint = [&run] { run.writer->Write("a sheet line\r\n"); };
  run.recording->FailWrites(0, 1, files::ERROR_OUT_OF_PAPER);
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.recording->bytes(), "a sheet line\r\n");
  const MessageTable& messages = run.sheets.state->messages;
  const std::vector<std::string> screen = run.sheets.Screen(1);
  ASSERT_EQ(screen.size(), 25u) << run.sheets.Out();
  EXPECT_EQ(screen[20], PadRight("Error 27  " + messages[230] + "    ", 80));
  // Message 231 and the prompt of the answer, and nothing of the help row under them.
  EXPECT_EQ(RTrim(screen[21]), RTrim(messages[231]));
}

// --- The end of a run.

TEST(RunEnd, EscBetweenPersonsSendsTheCancelNoteToThePrinter) {
  // Esc typed ahead: the keyboard poll before the first person of the range sees it.
  SelectionRun run(RANGE_FAMILY, "R{Enter}0{Enter}{Enter}{Enter}{~Esc}");
  ASSERT_TRUE(run.Run());
  EXPECT_EQ(run.Sheets(), (Numbers{}));
  EXPECT_EQ(ov::test::Visible(run.recording->bytes()), ov::test::Visible("\r\nPrinting cancelled.\r\n\f"));
}

}  // namespace
}  // namespace ov::sheets
