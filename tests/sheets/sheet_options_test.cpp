// The family group sheets' options: PARAMETR.DTA, the letters and what they derive, the options
// screen and its fields, and BOTTMESS.DTA.
#include "programs/sheets/sheet_options.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <array>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "programs/sheets/name_index.hpp"
#include "tests/sheets/run_fixture.hpp"

namespace fs = std::filesystem;

namespace ov::sheets {
namespace {

// Follows the sheet options from the bytes of PARAMETR.DTA through the 40 letters and the settings
// derived from them to the options screen, and then the four lines of BOTTMESS.DTA. The file tests
// call the reading and saving functions on a program value. The letter tests change a letter,
// derive it and compare the settings. The screen tests run EditSheetOptions over a key script with
// OptionsScreenRun, which has to write the parameter file before start-up, since start-up reads
// it. Letters and fields are numbered from 1, and a field's place on the screen can differ from
// its letter's number.
constexpr std::string_view FAMILY = R"({"persons": [{"personNumber": 1, "fullName": "Anna Berg", "sex": "F"}]})";

// The 40 default letters: 1, 2, 7, 8, 11 yes; 3, 4, 6, 10, 12, 13, 21, 22 no; 5 "S".
const std::string DEFAULT_LETTERS = "YYNNSNYY NYNN" + Space(7) + "NN" + Space(18);

std::string Letters(const SheetsProgramValues& program) {
  return std::string(program.sheetOptions.begin(), program.sheetOptions.end());
}

// Page lengths are stored as one character whose code is the number of lines; the cast keeps the
// byte of codes above 127, such as 251.
std::string Code(int value) { return std::string(1, static_cast<char>(value)); }

// --- PARAMETR.DTA.

TEST(ParameterFile, ContentsOverTheDefaults) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string letters;
    std::array<int, 4> pageLengths;
  };
  // The first part fills letters 1 to 16, the four codes letters 17 to 20, and the last two
  // characters letters 21 and 22. The blank in 21 overrules the Y in 22, so both end as N.
  const std::string older = "N*+3AYAM #DYY52 " + Code(25) + Code(66) + Code(70) + Code(251) + " Y";
  // 16 letters, four codes, two letters and 18 times Q make 40 bytes. The Qs must not show up in
  // the result, and code 251 gives 251 lines in the second place but 5000 in the fourth.
  const std::string full = "N*+3AYAM #DYY52 " + Code(30) + Code(251) + Code(59) + Code(251) + "=*" + std::string(18, 'Q');
  const Case cases[] = {
      {"no file", "", DEFAULT_LETTERS, {20, 60, 60, 5000}},
      {"20 bytes: passed over", std::string(20, 'A'), DEFAULT_LETTERS, {20, 60, 60, 5000}},
      {"22 bytes with option 21 blank (an older file): 21 and 22 become no",
       older,
       "N*+3AYAM #DYY52 " + Code(25) + Code(66) + Code(70) + Code(251) + "NN" + Space(18),
       {25, 66, 70, 5000}},
      {"40 bytes: only records 1 to 22 are read; 251 is 5000 only for file B",
       full,
       "N*+3AYAM #DYY52 " + Code(30) + Code(251) + Code(59) + Code(251) + "=*" + Space(18),
       {30, 251, 59, 5000}},
      {"page lengths never stored (blank codes) keep their defaults",
       std::string("YYNNSNYY NYNN") + Space(7) + "YY",
       "YYNNSNYY NYNN" + Space(7) + "YY" + Space(18),
       {20, 60, 60, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SheetsProgramValues program;
    // The defaults have to come first: TakeParameterBytes changes nothing for the empty and the
    // 20-byte contents, and letters it does not read keep their defaults.
    SetDefaultSheetOptions(program);
    TakeParameterBytes(c.bytes, program);
    EXPECT_EQ(Letters(program), c.letters);
    EXPECT_EQ(program.storedPageLength, c.pageLengths);
  }
}

TEST(ParameterFile, MissingFileIsCreatedEmptyAndTheDefaultsHold) {
  test::StartedSheets sheets;
  sheets.Start(FAMILY, "");
  EXPECT_EQ(Letters(sheets.program), DEFAULT_LETTERS);
  EXPECT_EQ(sheets.program.yesLetter, 'Y');
  EXPECT_EQ(sheets.program.noLetter, 'N');
  ASSERT_TRUE(fs::exists(sheets.directory.path() / "PARAMETR.DTA"));
  EXPECT_EQ(fs::file_size(sheets.directory.path() / "PARAMETR.DTA"), 0u);
}

TEST(ParameterFile, SaveWritesFortyRecordsAndAllFourPageLengths) {
  struct Case {
    const char* name;
    std::array<int, 4> stored;  // as the run leaves them
    std::array<int, 4> readBack;
  };
  const Case cases[] = {
      {"defaults", {20, 60, 60, 5000}, {20, 60, 60, 5000}},
      {"lengths above 250 are code 251: 251 lines on paper, 5000 in a plain file", {24, 300, 72, 900}, {24, 251, 72, 5000}},
      // A length of 32 has the code of a blank, which reads as never stored.
      {"32 lines read back as not stored", {32, 32, 32, 32}, {20, 60, 60, 5000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::StartedSheets sheets;
    sheets.Start(FAMILY, "");
    SheetsProgramValues& program = sheets.program;
    // Letters 2 and 40 are marked to check both the order and the full length of the file; letter
    // k is byte k - 1, since the records have no line ends between them.
    OptionLetter(program, 2) = '*';
    OptionLetter(program, 40) = 'Z';
    program.storedPageLength = c.stored;
    ASSERT_EQ(SaveSheetParameters(*sheets.state, program), 0);
    const std::string bytes = ov::test::ReadFile(sheets.directory.path() / "PARAMETR.DTA");
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[1], '*');
    EXPECT_EQ(bytes[39], 'Z');

    SheetsProgramValues again;
    // A fresh value is filled from the file, so the result cannot come from the run's memory. A
    // length of 300 is written as code 251 and returns as 251, while 900 in the fourth place
    // returns as 5000.
    ReadSheetParameters(*sheets.state, again);
    EXPECT_EQ(again.storedPageLength, c.readBack);
    // The comparison stops at letter 16: letters 17 to 20 hold page length codes, and records
    // beyond 22 are not read, so the Z in letter 40 does not return.
    EXPECT_EQ(Letters(again).substr(0, 16), Letters(program).substr(0, 16));
  }
}

// --- Letters and what they derive.

using Field = int SheetSettings::*;
// Member pointers let the tables below name a setting as text, which then also appears in the
// failure message. A name missing here makes at() throw and the test fail.
const std::map<std::string, Field> FIELD_NAMES = {
    {"refNumberOption", &SheetSettings::refNumberOption},
    {"notesOption", &SheetSettings::notesOption},
    {"childNotesOption", &SheetSettings::childNotesOption},
    {"emptyLinesOption", &SheetSettings::emptyLinesOption},
    {"childLayout", &SheetSettings::childLayout},
    {"singlesOption", &SheetSettings::singlesOption},
    {"dateLineOption", &SheetSettings::dateLineOption},
    {"agesOption", &SheetSettings::agesOption},
    {"newPageOption", &SheetSettings::newPageOption},
    {"pagePerMarriageOption", &SheetSettings::pagePerMarriageOption},
    {"pageNumberOption", &SheetSettings::pageNumberOption},
    {"indexOption", &SheetSettings::indexOption},
    {"ruleStyle", &SheetSettings::ruleStyle},
    {"compressedNotesOption", &SheetSettings::compressedNotesOption},
    {"bottomMessageOption", &SheetSettings::bottomMessageOption},
    {"sheetLeftMargin", &SheetSettings::sheetLeftMargin},
    {"coupleSourcesOption", &SheetSettings::coupleSourcesOption},
    {"childSourcesOption", &SheetSettings::childSourcesOption},
    {"sourcesLineByLine", &SheetSettings::sourcesLineByLine},
    {"mailAddressOption", &SheetSettings::mailAddressOption},
};

TEST(SheetOptionLetters, DeriveTheirValues) {
  struct Case {
    int letter;
    char value;
    Derivation derivation;
    std::vector<std::pair<std::string, int>> expected;
    // Set before the derivation, to see what a letter leaves unchanged.
    std::vector<std::pair<std::string, int>> before = {};
  };
  const Derivation F = Derivation::Field;
  // A letter can drive several settings, and an unexpected value is treated differently from
  // letter to letter: X is yes for letter 1 and no for letter 3, Q is the standard layout for
  // letter 5, and for letter 7 it changes nothing. That last case starts from the pair 0 and 1,
  // which none of the other rows for letter 7 gives, so an assignment would be noticed.
  const Case cases[] = {
      {1, 'N', F, {{"refNumberOption", 0}}},
      {1, 'X', F, {{"refNumberOption", 1}}},
      {2, 'A', F, {{"notesOption", 1}}},
      {2, '*', F, {{"notesOption", 2}}},
      {2, 'N', F, {{"notesOption", 0}, {"childNotesOption", 0}}, {{"childNotesOption", 1}}},
      {3, 'Y', F, {{"childNotesOption", 1}}},
      {3, '+', F, {{"childNotesOption", 2}}},
      {3, 'X', F, {{"childNotesOption", 0}}},
      {4, 'Y', F, {{"emptyLinesOption", 1}}},
      {4, '4', F, {{"emptyLinesOption", 4}}},
      {4, '2', F, {{"emptyLinesOption", 0}}},
      {5, '1', F, {{"childLayout", CHILD_LAYOUT_FULL}}},
      {5, 'B', F, {{"childLayout", CHILD_LAYOUT_BIRTH_LINE}}},
      {5, '3', F, {{"childLayout", CHILD_LAYOUT_NAME_LINE}}},
      {5, 'D', F, {{"childLayout", CHILD_LAYOUT_BIRTH_DEATH_LINE}}},
      {5, '6', F, {{"childLayout", CHILD_LAYOUT_WIDE}}},
      {5, 'Q', F, {{"childLayout", CHILD_LAYOUT_STANDARD}}},
      {6, 'Y', F, {{"singlesOption", 1}}},
      {7, 'N', F, {{"dateLineOption", 0}, {"agesOption", 0}}},
      {7, 'Y', F, {{"dateLineOption", 1}, {"agesOption", 0}}},
      {7, '3', F, {{"dateLineOption", 1}, {"agesOption", 1}}},
      {7, 'Q', F, {{"dateLineOption", 0}, {"agesOption", 1}}, {{"dateLineOption", 0}, {"agesOption", 1}}},
      {8, 'N', F, {{"newPageOption", 0}, {"pagePerMarriageOption", 0}}},
      {8, 'M', F, {{"newPageOption", 1}, {"pagePerMarriageOption", 1}}},
      {10, 'N', F, {{"pageNumberOption", 0}, {"indexOption", 1}}},
      {10, '*', F, {{"pageNumberOption", 1}, {"indexOption", 0}}},
      {10, '#', F, {{"pageNumberOption", 1}, {"indexOption", 1}}},
      {11, 'D', F, {{"ruleStyle", 2}}},
      {11, '5', F, {{"ruleStyle", 0}}},
      {11, 'G', F, {{"ruleStyle", 3}}},
      {11, 'N', F, {{"ruleStyle", 4}}},
      {11, 'Y', F, {{"ruleStyle", 1}}},
      {12, 'Y', F, {{"compressedNotesOption", 1}}},
      {13, 'Y', F, {{"bottomMessageOption", 1}}},
      {14, '7', F, {{"sheetLeftMargin", 7}}},
      {14, 'x', F, {{"sheetLeftMargin", 0}}},
      {21, 'Y', F, {{"coupleSourcesOption", 1}, {"childSourcesOption", 1}, {"sourcesLineByLine", 0}}},
      {21, '=', F, {{"coupleSourcesOption", 1}, {"childSourcesOption", 1}, {"sourcesLineByLine", 1}}},
      {21, '4', F, {{"coupleSourcesOption", 4}, {"childSourcesOption", 4}, {"sourcesLineByLine", 1}},
       {{"sourcesLineByLine", 1}}},
      {21, '*', F, {{"coupleSourcesOption", 1}, {"childSourcesOption", 0}, {"sourcesLineByLine", 0}}},
      {21, 'N', F, {{"coupleSourcesOption", 0}, {"childSourcesOption", 0}, {"sourcesLineByLine", 1}},
       {{"sourcesLineByLine", 1}}},
      {22, 'Y', F, {{"mailAddressOption", 1}}},
      {22, '*', F, {{"mailAddressOption", 2}}},
      {22, 'N', F, {{"mailAddressOption", 0}}},
  };
  ov::test::ScriptMachine machine("");
  ProgramState state(*machine, ProfileFor(ProgramId::Sheets5));
  state.outputDestination = "P";
  for (const Case& c : cases) {
    SCOPED_TRACE("letter " + std::to_string(c.letter) + " '" + std::string(1, c.value) + "'");
    SheetsProgramValues program;
    SetDefaultSheetOptions(program);
    SheetContext context(state, program);
    // The context comes first, then the earlier values, then the derivation; set any later, they
    // would hide what the letter did.
    for (const auto& [name, value] : c.before) context.settings.*FIELD_NAMES.at(name) = value;
    OptionLetter(program, c.letter) = c.value;
    DeriveOption(context, c.letter, c.derivation);
    for (const auto& [name, value] : c.expected) EXPECT_EQ(context.settings.*FIELD_NAMES.at(name), value) << name;
  }
}

// The field of letters 5, 10 and 12 does more than the derivation of all letters at once.
TEST(SheetOptionLetters, FieldAndFullDerivationDiffer) {
  ov::test::ScriptMachine machine("");
  ProgramState state(*machine, ProfileFor(ProgramId::Sheets5));
  struct Case {
    const char* name;
    std::string destination;
    int letter;
    char value;
    Derivation derivation;
    std::function<void(SheetContext&)> check;
  };
  const std::string indent = Space(18);
  const Case cases[] = {
      {"wide layout on the printer sets the margin to 5", "P", 5, 'C', Derivation::Field,
       [](SheetContext& c) { EXPECT_EQ(OptionLetter(c.program, 14), '5'); }},
      {"wide layout in a plain file leaves the margin", "B", 5, 'C', Derivation::Field,
       [](SheetContext& c) { EXPECT_EQ(OptionLetter(c.program, 14), ' '); }},
      {"all at once, the wide layout leaves the margin", "P", 5, 'C', Derivation::Full,
       [](SheetContext& c) { EXPECT_EQ(OptionLetter(c.program, 14), ' '); }},
      {"the field stores yes for a letter other than no, * and #", "P", 10, 'X', Derivation::Field,
       [](SheetContext& c) { EXPECT_EQ(OptionLetter(c.program, 10), 'Y'); }},
      {"all at once, the letter is kept", "P", 10, 'X', Derivation::Full,
       [](SheetContext& c) { EXPECT_EQ(OptionLetter(c.program, 10), 'X'); }},
      {"the field sets both indents", "P", 12, 'N', Derivation::Field,
       [&](SheetContext& c) {
         EXPECT_EQ(c.settings.personNoteIndent, "");
         EXPECT_EQ(c.settings.childNoteIndent, indent);
       }},
      {"all at once, no leaves the indents", "P", 12, 'N', Derivation::Full,
       [&](SheetContext& c) {
         // The marker text survives, which shows that the full derivation did not assign the
         // indents; starting from an empty text could not tell that from an assignment of an empty
         // one.
         EXPECT_EQ(c.settings.personNoteIndent, "before");
         EXPECT_EQ(c.settings.childNoteIndent, "before");
       }},
      {"all at once, * empties the children's indent only", "P", 12, '*', Derivation::Full,
       [&](SheetContext& c) {
         EXPECT_EQ(c.settings.personNoteIndent, "before");
         EXPECT_EQ(c.settings.childNoteIndent, "");
       }},
      {"on the display both indents are empty", "D", 12, 'Y', Derivation::Field,
       [&](SheetContext& c) {
         EXPECT_EQ(c.settings.compressedNotesOption, 1);
         EXPECT_EQ(c.settings.personNoteIndent, "");
         EXPECT_EQ(c.settings.childNoteIndent, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.outputDestination = c.destination;
    SheetsProgramValues program;
    SetDefaultSheetOptions(program);
    SheetContext context(state, program);
    context.settings.personNoteIndent = "before";
    context.settings.childNoteIndent = "before";
    OptionLetter(program, c.letter) = c.value;
    DeriveOption(context, c.letter, c.derivation);
    c.check(context);
  }
}

// Letter 3 on its own gives childNotesOption 1 for Y. With notes off the result is 0, so the full
// derivation must let letter 2 win over letter 3 while it goes through the letters.
TEST(SheetOptionLetters, NotesOffTurnChildNotesOffWhateverTheirLetter) {
  ov::test::ScriptMachine machine("");
  ProgramState state(*machine, ProfileFor(ProgramId::Sheets5));
  SheetsProgramValues program;
  SetDefaultSheetOptions(program);
  OptionLetter(program, 2) = 'N';
  OptionLetter(program, 3) = 'Y';
  SheetContext context(state, program);
  DeriveAllOptions(context);
  EXPECT_EQ(context.settings.notesOption, 0);
  EXPECT_EQ(context.settings.childNotesOption, 0);
}

// --- The options screen.

struct OptionsScreenRun {
  // Starts SHEETS5 with `parameters` as PARAMETR.DTA (none when empty), then shows the options
  // screen for `destination` over the key script.
  void Run(const std::string& destination, std::string_view script, const std::string& parameters = "",
           const std::vector<std::string>& options = {}) {
    // The file goes into the fixture's directory before Start, whose start-up reads it. With empty
    // parameters none is written and the defaults apply.
    if (!parameters.empty()) ov::test::WriteFile(sheets.directory.path() / "PARAMETR.DTA", parameters);
    sheets.Start(FAMILY, script, options);
    ProgramState& state = *sheets.state;
    SetScreenAttributes(state);
    state.outputDestination = destination;
    // The starting page length is 21 lines for the display, 5000 for a plain file and 60
    // otherwise. The options screen can replace it: for D the stored 20 takes its place.
    state.linesPerPage = destination == "D" ? 21 : destination == "B" ? 5000 : 60;
    context = std::make_unique<SheetContext>(state, sheets.program);
    index = std::make_unique<NameIndex>(*context);
    // A script that is too short ends in ProgramEnd. Catching it gives a failure with the run's
    // output, and indexReady stays false.
    try {
      indexReady = EditSheetOptions(*context, *index);
    } catch (const ProgramEnd&) {
      ADD_FAILURE() << "the options screen wanted more keys\n" << sheets.Out();
    }
  }
  SheetSettings& settings() { return context->settings; }
  char Letter(int k) { return OptionLetter(sheets.program, k); }
  // Row r (1-based) of the screen of the script's first {Screen} token, one character per
  // column: a character beyond ASCII (a line of the frame) shows as "#".
  std::string ShownRow(int row) {
    const std::vector<std::string> rows = sheets.Screen(1);
    // Too few rows, or no screen at all, give an empty text. A caller's substr from a position
    // above 0 then throws out_of_range, which fails the test.
    if (static_cast<size_t>(row) > rows.size()) return {};
    std::string text;
    for (char c : rows[static_cast<size_t>(row - 1)]) {
      const auto byte = static_cast<unsigned char>(c);
      // In UTF-8 the bytes 0x80 to 0xBF continue a character and are dropped here. A frame corner
      // has three bytes, E2 94 8C for the upper left one, and gives a single #, so position n in
      // the text is column n + 1 on the screen.
      if (byte < 0x80) text += c;
      if (byte >= 0xC0) text += '#';  // the first byte of a longer character
    }
    return text;
  }

  // Members are destroyed from the last to the first, so the index goes before the context it was
  // built on, and the context before the state inside sheets.
  test::StartedSheets sheets;
  std::unique_ptr<SheetContext> context;
  std::unique_ptr<NameIndex> index;
  bool indexReady = false;
};

// From field 1, where the screen starts, Downs(n) leads to field n + 1 as long as notes are on;
// with notes off field 3 is skipped.
std::string Downs(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "{Down}";
  return keys;
}

TEST(OptionsScreen, F10AtOnceDerivesEverythingFromTheFile) {
  OptionsScreenRun run;
  // Notes starred only, date line and ages, box lines, a printer page length of 72.
  const std::string file = "Y*NNSNAY NGNN" + Space(3) + Code(20) + Code(72) + Code(60) + Code(251) + "NN";
  // The printer takes the second of the four page codes, 72. The keys type no letter, so the
  // settings come from the file: A in letter 7 gives date line and ages, G in letter 11 rule style
  // 3.
  run.Run("P", "{Down}{Screen}{F10}", file);
  EXPECT_EQ(run.settings().notesOption, 2);
  EXPECT_EQ(run.settings().dateLineOption, 1);
  EXPECT_EQ(run.settings().agesOption, 1);
  EXPECT_EQ(run.settings().ruleStyle, 3);
  EXPECT_EQ(run.sheets.state->linesPerPage, 72);
  EXPECT_FALSE(run.indexReady);  // page numbers are off
  // Margins that are no digit are shown and kept as "0".
  EXPECT_EQ(run.Letter(14), '0');
  EXPECT_EQ(run.ShownRow(11).substr(69, 3), " 72");
  EXPECT_EQ(run.ShownRow(17).substr(71, 1), "0");
}

TEST(OptionsScreen, PageNumberField) {
  struct Case {
    const char* name;
    std::string keys;  // at field 10
    char letter;
    int pageNumber;
  };
  // Enter on # opens a second question for the start page, whose answer is held between 1 and
  // 32767: -4 becomes 1 and 99999 becomes 32767. In the last case * has switched the index off on
  // the way up, and the Y typed on returning must switch it on.
  const Case cases[] = {
      {"another letter is stored as yes", "X{Enter}{F10}", 'Y', 1},
      {"# asks for the start page", "#{Enter}7{Enter}{F10}", '#', 7},
      {"# left with Up does not ask", "#{Up}{F10}", '#', 1},
      {"a start page below 1 is 1", "#{Enter}-4{Enter}{F10}", '#', 1},
      {"a start page beyond the page slots is cut to the largest that fits", "#{Enter}99999{Enter}{F10}", '#',
       32767},
      {"* and then yes in the same visit turns the index on again", "*{Up}{Down}Y{Enter}{F10}", 'Y', 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsScreenRun run;
    run.Run("P", Downs(9) + c.keys);
    EXPECT_EQ(run.Letter(10), c.letter);
    EXPECT_EQ(run.context->run.pageNumber, c.pageNumber);
    EXPECT_EQ(run.settings().pageNumberOption, 1);
    EXPECT_EQ(run.settings().indexOption, 1);
    // The result is true with page numbers and index on, and false in the F10 test above, where
    // the page numbers are off.
    EXPECT_TRUE(run.indexReady);
  }
}

TEST(OptionsScreen, PageLengthField) {
  struct Case {
    const char* name;
    std::string typed;
    int linesPerPage;
    // Held as char, like the letter it is compared with: 251 is negative where char is signed, and
    // comparing it with the int 251 would fail.
    char storedCode;
  };
  const Case cases[] = {
      {"below 10 keeps the previous length", "5   ", 60, 60},
      {"a new length", "72  ", 72, 72},
      {"above 250 is kept for the run and stored as 251", "300 ", 300, static_cast<char>(251)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptionsScreenRun run;
    run.Run("P", Downs(8) + c.typed + "{Enter}{F10}");
    EXPECT_EQ(run.sheets.state->linesPerPage, c.linesPerPage);
    // The stored length keeps 300 for the run, although letter 18, the printer's page code, holds
    // 251.
    EXPECT_EQ(run.sheets.program.storedPageLength[PAGE_PRINTER], c.linesPerPage);
    EXPECT_EQ(run.Letter(18), c.storedCode);
  }
}

TEST(OptionsScreen, NotesOffSkipChildNotesGoingDownButNotUp) {
  OptionsScreenRun run;
  // Field 2 "N": Enter goes to field 4 (compressed notes), where "X" lands; Up from there goes
  // back to field 3, where "+" lands.
  run.Run("P", "{Down}N{Enter}X{Up}+{Enter}{F10}");
  EXPECT_EQ(run.Letter(2), 'N');
  // Field 4 belongs to letter 12, so the X arrives here. Had Enter stopped at field 3, the X would
  // have gone to letter 3 and the + to letter 2.
  EXPECT_EQ(run.Letter(12), 'X');
  EXPECT_EQ(run.Letter(3), '+');
}

TEST(OptionsScreen, WideLayoutOnThePrinterTakesAMarginOf5) {
  OptionsScreenRun run;
  // C chooses the same layout as the digit 6 in the letters table. Leaving the field sets letter
  // 14 to 5, which then gives the margin text and the length of the rules: 5 and 127 make 132
  // columns.
  run.Run("P", Downs(4) + "C{Enter}{Screen}{F10}");
  EXPECT_EQ(run.settings().childLayout, CHILD_LAYOUT_WIDE);
  EXPECT_EQ(run.Letter(14), '5');
  EXPECT_EQ(run.settings().sheetLeftMargin, 5);
  EXPECT_EQ(run.settings().marginText, Space(5));
  EXPECT_EQ(run.settings().rules.ruleEquals, std::string(127, '='));
  EXPECT_EQ(run.ShownRow(17).substr(71, 1), "5");
}

TEST(OptionsScreen, OnTheDisplayTheMarginIsEmpty) {
  OptionsScreenRun run;
  // Downs(14) leads to field 15, the left margin. The digit is kept as the number 4, while
  // marginText stays empty for destination D.
  run.Run("D", Downs(14) + "4{Enter}{F10}");
  EXPECT_EQ(run.settings().sheetLeftMargin, 4);
  EXPECT_EQ(run.settings().marginText, "");
  // The display's stored page length (20) replaces the 21 lines of the display.
  EXPECT_EQ(run.sheets.state->linesPerPage, 20);
}

TEST(OptionsScreen, F5SavesTheLettersAndAccepts) {
  OptionsScreenRun run;
  run.Run("A", "*{Enter}{F5}");
  EXPECT_EQ(run.Letter(1), '*');
  const std::string bytes = ov::test::ReadFile(run.sheets.directory.path() / "PARAMETR.DTA");
  ASSERT_EQ(bytes.size(), 40u);
  // Margins that are no digit are kept as "0".
  const std::string expected = "*YNNSNYY NYNN00 " + Code(20) + Code(60) + Code(60) + Code(251) + "NN" + Space(18);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(run.sheets.console().pausedTime().count(), 1000);
}

TEST(OptionsScreen, TheWipeRevealsTheSameScreen) {
  std::vector<std::vector<std::string>> screens;
  std::vector<long> paused;
  for (const std::string wipes : {"0", "1"}) {
    SCOPED_TRACE("screenWipes " + wipes);
    OptionsScreenRun run;
    run.Run("P", "{Down}{Screen}{F10}", "", {"screenWipes=" + wipes});
    screens.push_back(run.sheets.Screen(1));
    paused.push_back(static_cast<long>(run.sheets.console().pausedTime().count()));
    // The frame from row 2, column 5 to row 20, column 75; the title; a label; the destination;
    // the keys.
    EXPECT_EQ(run.sheets.Screen(1)[1].substr(0, 7), "    ┌");
    EXPECT_EQ(run.sheets.Screen(1)[19].substr(0, 7), "    └");
    // 4 blanks, a frame of 71 columns and 5 blanks fill the 80 columns. In the top line the 9
    // characters of the destination stand between 30 line characters on each side and the two
    // corners.
    EXPECT_EQ(run.ShownRow(2), "    #" + std::string(30, '#') + " Printer " + std::string(30, '#') + "#     ");
    EXPECT_EQ(run.ShownRow(20), "    " + std::string(71, '#') + "     ");
    EXPECT_EQ(run.ShownRow(1).substr(31, 26), "Family group sheet options");
    EXPECT_EQ(run.ShownRow(3).substr(0, 38), "    # Record numbers after names (Y/N)");
    EXPECT_EQ(run.ShownRow(3).substr(71, 5), "Y  # ");
    EXPECT_EQ(run.ShownRow(22).substr(1, 9), "Up/Down: ");
  }
  EXPECT_EQ(screens[0], screens[1]);
  // The wipe takes its steps (11 boxes of 40 delay steps); drawn at once, nothing waits.
  EXPECT_EQ(paused[0], 0);
  EXPECT_GT(paused[1], 0);
}

// --- The bottom message.

TEST(BottomMessage, EditedOnTheScreenSavedAndReadBack) {
  OptionsScreenRun run;
  // Bottom message on (field 17); the four lines: two typed, F10 ends; then saved.
  run.Run("P", Downs(16) + "Y{Enter}" + "First line{Down}Second line{F10}" + "Y{Enter}", "",
          {"lineEndChoice=2"});
  EXPECT_EQ(run.settings().bottomMessageOption, 1);
  // With the bottom message on, the printer's 60 lines shrink by 5.
  EXPECT_EQ(run.sheets.state->linesPerPage, 55);
  const std::string bytes = ov::test::ReadFile(run.sheets.directory.path() / "BOTTMESS.DTA");
  // Whatever the report line end (here CR alone), the records end in CR LF.
  const std::string expected = PadRight("First line", 78) + "\r\n" + PadRight("Second line", 78) + "\r\n" +
                               Space(78) + "\r\n" + Space(78) + "\r\n";
  EXPECT_EQ(bytes, expected);

  SheetsProgramValues again;
  again.bottomMessage.fill("old");
  ASSERT_TRUE(ReadBottomMessage(*run.sheets.state, again));
  EXPECT_EQ(again.bottomMessage[0], PadRight("First line", 78));
  EXPECT_EQ(again.bottomMessage[1], PadRight("Second line", 78));
  EXPECT_EQ(again.bottomMessage[3], Space(78));
}

TEST(BottomMessage, TheSaveQuestionCoversTheEditingHelp) {
  OptionsScreenRun run;
  // The save question is written over the help of the editing on row 24: the question from
  // column 2, its one-letter field at column 52 holding the no letter, and nothing else.
  run.Run("P", Downs(16) + "Y{Enter}" + "{F10}{Screen}{Enter}");
  const std::string row = run.ShownRow(24);
  ASSERT_EQ(row.size(), 80u) << run.sheets.Out();
  // The row starts with a blank in column 1, followed by up to 50 characters of the question;
  // RTrim on both sides makes the length of the message unimportant.
  EXPECT_EQ(RTrim(Left(row, 51)), RTrim(" " + Left(run.sheets.state->messages[81], 50)));
  EXPECT_EQ(row.substr(51, 1), "N");
  EXPECT_EQ(Trim(row.substr(52)), "");
}

TEST(BottomMessage, FileContents) {
  struct Case {
    const char* name;
    std::string bytes;
    std::array<std::string, 4> lines;
  };
  const std::string kept = "kept";
  const Case cases[] = {
      {"3 bytes are passed over", "abc", {kept, kept, kept, kept}},
      {"two text lines fill lines 1 and 2", "Line one\r\nLine two\r\n",
       {PadRight("Line one", 78), PadRight("Line two", 78), kept, kept}},
      {"LF alone ends a line too; a longer line is cut", "Short\n" + std::string(90, 'x') + "\n",
       {PadRight("Short", 78), std::string(78, 'x'), kept, kept}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::StartedSheets sheets;
    sheets.Start(FAMILY, "");
    ov::test::WriteFile(sheets.directory.path() / "BOTTMESS.DTA", c.bytes);
    SheetsProgramValues program;
    program.bottomMessage.fill(kept);
    // True even for the 3 bytes that are passed over, so the result does not tell whether a line
    // changed.
    EXPECT_TRUE(ReadBottomMessage(*sheets.state, program));
    // Lines are filled from the first on: 90 letters are cut to 78, a short text is padded to 78,
    // and lines the file does not reach keep their text.
    EXPECT_EQ(program.bottomMessage, c.lines);
  }
}

}  // namespace
}  // namespace ov::sheets
