// The person search and the match-list window over real record files, on a script machine:
// which persons each kind of typed text finds and in which order, and what the window shows
// and returns for keys and the mouse.
#include "common/services/person_search.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/services/program_state.hpp"
#include "platform/console/script_console.hpp"
#include "tests/support/test_support.hpp"

namespace ov {
namespace {

// Case-only duplicate names (1, 2), a search code shared by three (1-3), a reference code used
// twice (1, 3) and once right-justified (4), blank reference codes, a man stored as "1" (4) and
// one as "M" (5), a person whose surname half is blank (7), and a name that starts with "/".
constexpr std::string_view FAMILY = R"({
  "persons": [
    {"personNumber": 1, "nameSearchCode": "BERG ANNA ", "fullName": "Anna Berg", "sex": "F",
     "referenceCode": "A12", "birthDate": "12 Mar 1850", "baptismDate": "14 Mar 1850",
     "deathDate": "2 Feb 1920", "marriageNumbers": [1]},
    {"personNumber": 2, "nameSearchCode": "BERG ANNA ", "fullName": "ANNA BERG", "sex": "F",
     "birthDate": "1 Jan 1851"},
    {"personNumber": 3, "nameSearchCode": "BERG ANNA ", "fullName": "Anna Maria Berg", "sex": "F",
     "referenceCode": "A12"},
    {"personNumber": 4, "nameSearchCode": "BERG ERIK ", "fullName": "Erik Berg", "sex": "1",
     "referenceCode": "            A12", "birthDate": "5 Jun 1845", "marriageNumbers": [1, 3]},
    {"personNumber": 5, "nameSearchCode": "BERG KARL ", "fullName": "Karl Berg", "sex": "M",
     "birthDate": "3 Apr 1875", "parentsMarriageNumber": 1, "marriageNumbers": [2]},
    {"personNumber": 6, "nameSearchCode": "LUND ANNAB", "fullName": "Annabel Lund", "sex": "F",
     "birthDate": "9 Sep 1877", "marriageNumbers": [2]},
    {"personNumber": 7, "nameSearchCode": "     OLGA ", "fullName": "Olga []", "sex": "F",
     "marriageNumbers": [3]},
    {"personNumber": 8, "nameSearchCode": "/Z9  /Z9  ", "fullName": "/Z9", "sex": "M"}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 4, "wifeNumber": 1, "marriageDate": "1 May 1870",
     "childNumbers": [5]},
    {"marriageNumber": 2, "husbandNumber": 5, "wifeNumber": 6},
    {"marriageNumber": 3, "husbandNumber": 4, "wifeNumber": 7}
  ]
})";

// Persons of one search code, "Nils Lind", numbered as given, in that order; person k born in
// 1800 + k.
std::string LindFamily(const std::vector<int>& numbers) {
  std::string json = R"({"persons": [)";
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) json += ",";
    json += R"({"personNumber": )" + std::to_string(numbers[i]) +
            R"(, "nameSearchCode": "LIND NILS ", "fullName": "Nils Lind", "sex": "M", "birthDate": "Jan )" +
            std::to_string(1800 + numbers[i] % 1000) + R"("})";
  }
  return json + "]}";
}

std::string LindFamily(int count) {
  std::vector<int> numbers;
  for (int k = 1; k <= count; ++k) numbers.push_back(k);
  return LindFamily(numbers);
}

// One program run over a database in a fresh working directory, with the messages and options
// the search and the window use; the screen is cleared once the database is open.
struct Program {
  Program(std::string_view database, std::string_view script) : machine(script), state(*machine, profile) {
    test::WriteDatabase(directory.path(), database);
    MessageTable& m = state.messages;
    m.Resize(60);
    m.Set(9, "No person matches that name or code.");
    m.Set(11, "VAN");
    m.Set(20, "Mother:");
    m.Set(21, "Father:");
    m.Set(22, "Spouse:");
    m.Set(25, "JR");
    m.Set(32, "Choose a person");
    m.Set(33, "Up/Down: move  Enter: choose  Esc: cancel");
    m.Set(35, "Married:");
    m.Set(44, "H");
    state.nameRules = MakeNameRules(m, "[", "]");
    Options& o = state.options;
    o.exactNameFirst = 1;
    o.textColour = 7;
    o.backgroundColour = 1;
    o.fieldBackgroundColour = 1;
    o.baptismLabel = "Baptized:";
    o.referenceLabel = "     Ref:";
    state.highlightAttribute = 0x1F;
    records::OpenDatabase(state.store);
    EXPECT_EQ(state.store.btrieveStatus, 0);
    state.machine.screen().Clear();
    state.screenLibrary.ResetMouse();
  }

  // PickPerson for a typed text, as a name field leaves it.
  int32_t Pick(std::string_view text, int exitCode = 0) {
    state.editText = PadRight(text, 40);
    state.searchName = state.editText;
    state.editExitCode = exitCode;
    PickPerson(state);
    return state.foundPersonNumber;
  }

  platform::ScriptConsole& console() { return dynamic_cast<platform::ScriptConsole&>(state.machine.console()); }

  test::WorkingDirectory directory;
  test::ScriptMachine machine;
  ProgramProfile profile;
  ProgramState state;
};

// Every match of a first search and its continuations, with a read of another person between
// two calls; a continuation must never come back empty-handed.
std::vector<int32_t> AllMatches(Program& program, std::string_view text, int exitCode) {
  ProgramState& state = program.state;
  std::vector<int32_t> found;
  state.editText = std::string(text);
  state.searchEntryExitCode = exitCode;
  state.searchMode = 1;
  FindPerson(state);
  if (state.searchState == 0) return found;
  found.push_back(state.foundPersonNumber);
  while (state.searchState == 2 && found.size() < 100) {
    state.store.recordNumberArgument = 5;
    records::ReadPersonByNumber(state.store);
    state.searchMode = 2;
    FindPerson(state);
    EXPECT_NE(state.searchState, 0) << "a continuation after " << found.size() << " matches found nothing";
    if (state.searchState == 0) break;
    found.push_back(state.foundPersonNumber);
  }
  EXPECT_EQ(state.searchState, 1);
  return found;
}

TEST(FindPerson, FindsEveryMatchOnceInKeyOrder) {
  struct Case {
    std::string_view text;
    int exactNameFirst;
    int rightJustifyCodes;
    int exitCode;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      // Exact full name, in any case; the next record of the same name follows.
      {"Anna Berg", 1, 0, 0, {1, 2}},
      {"anna BERG", 1, 0, 0, {1, 2}},
      {"Anna Maria Berg", 1, 0, 0, {3}},
      // F8, or the option off: the search code finds all three.
      {"Anna Berg", 1, 0, 7, {1, 2, 3}},
      {"Anna Berg", 0, 0, 0, {1, 2, 3}},
      // Reference codes after "/" or "\", as typed or right-justified.
      {"/A12", 1, 0, 0, {1, 3}},
      {"\\a12", 1, 0, 0, {1, 3}},
      {"/A12", 1, 1, 0, {4}},
      // No such code: the whole text is tried as a name.
      {"/Z9", 0, 0, 0, {8}},
      // "?" halves: everybody in search-code order, a blank surname, a surname, a given name.
      {"? ?", 1, 0, 0, {7, 8, 1, 2, 3, 4, 5, 6}},
      {"?", 1, 0, 0, {7}},
      {"? Berg", 1, 0, 0, {1, 2, 3, 4, 5}},
      {"? berg", 1, 0, 0, {1, 2, 3, 4, 5}},
      {"Anna ?", 1, 0, 0, {1, 2, 3, 6}},
      // A full search code, with the surname in delimiters too.
      {"Karl Berg", 0, 0, 0, {5}},
      {"Olga []", 0, 0, 0, {7}},
      {"Nobody Here", 1, 0, 0, {}},
  };
  Program program(FAMILY, "");
  for (const Case& c : cases) {
    program.state.options.exactNameFirst = c.exactNameFirst;
    program.state.options.rightJustifyCodes = c.rightJustifyCodes;
    EXPECT_EQ(AllMatches(program, c.text, c.exitCode), c.expected)
        << "text \"" << c.text << "\", exactNameFirst " << c.exactNameFirst << ", rightJustifyCodes "
        << c.rightJustifyCodes << ", exit code " << c.exitCode;
  }
}

TEST(FindPerson, ContinuationThatCannotReturnShowsTheStatusAndEnds) {
  Program program(FAMILY, "");
  ProgramState& state = program.state;
  state.editText = "? Berg";
  state.searchMode = 1;
  FindPerson(state);
  ASSERT_EQ(state.searchState, 2);
  state.searchPosition = {0x7F, 0x7F, 0x7F, 0x7F};  // no record is there
  state.searchMode = 2;
  FindPerson(state);
  EXPECT_EQ(state.searchState, 0);
  EXPECT_EQ(state.foundPersonNumber, 0);
  EXPECT_EQ(Left(test::ScreenRow(*program.machine, 1), 26), "error GET DIRECT STAT= 43 ");
  EXPECT_EQ(program.console().pausedTime(), std::chrono::seconds(3));
}

// --- The window. Screens come from {Screen} tokens; the frame's line characters are shown
// here as "+", "-" and "|". A token in front of the first key would run before the program
// starts, so a screen of the window first has the window ignore a key ("x").
struct Screen {
  std::vector<std::string> rows;        // 1-25 at [0]-[24], 80 characters each
  std::vector<std::string> attributes;  // 160 hex digits each, when asked for
  const std::string& Row(int row) const { return rows.at(static_cast<size_t>(row - 1)); }
  std::string Attribute(int row, int column) const {
    return attributes.at(static_cast<size_t>(row - 1)).substr(static_cast<size_t>(column - 1) * 2, 2);
  }
};

std::string AsciiFrame(std::string line) {
  const std::pair<std::string_view, std::string_view> glyphs[] = {
      {"┌", "+"}, {"┐", "+"}, {"└", "+"}, {"┘", "+"}, {"─", "-"}, {"│", "|"}};
  for (const auto& [glyph, ascii] : glyphs) {
    for (size_t at = line.find(glyph); at != std::string::npos; at = line.find(glyph, at))
      line.replace(at, glyph.size(), ascii);
  }
  return line;
}

std::vector<Screen> Screens(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<Screen> screens;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("--- screen ", 0) != 0 || i + 25 >= lines.size()) continue;
    Screen screen;
    for (size_t k = 1; k <= 25; ++k) screen.rows.push_back(AsciiFrame(lines[i + k]));
    i += 25;
    if (i + 26 < lines.size() && lines[i + 1] == "--- attributes ---") {
      for (size_t k = 2; k <= 26; ++k) screen.attributes.push_back(lines[i + k]);
      i += 26;
    }
    screens.push_back(screen);
  }
  return screens;
}

// The marker and record number at the end of a match row (columns 73-79).
std::string RowNumber(const Screen& screen, int row) { return Trim(screen.Row(row).substr(72, 7)); }

const std::string FRAME_TOP = "+" + std::string(78, '-') + "+";
const std::string FRAME_EMPTY_ROW = "|" + std::string(78, ' ') + "|";
const std::string FRAME_BOTTOM = FRAME_TOP;
const std::string BLANK_ROW(80, ' ');

// A screen row of 80 characters with each text placed at its column (1-based).
std::string Line(std::initializer_list<std::pair<int, std::string_view>> pieces) {
  std::string line(80, ' ');
  for (const auto& [column, text] : pieces) {
    EXPECT_LE(static_cast<size_t>(column - 1) + text.size(), line.size()) << text;
    line.replace(static_cast<size_t>(column - 1), text.size(), text);
  }
  return line;
}

// A match row: the frame, the name from column 3, the dates from 43 and 58, marker and number
// from 73.
std::string MatchRow(std::string_view name, std::string_view birth, std::string_view number) {
  return Line({{1, "|"}, {3, name}, {43, birth}, {73, number}, {80, "|"}});
}

// A person on a detail row: the label, the name from column 11, the birth date from 51, marker
// and number from 66.
std::string PersonLine(std::string_view label, std::string_view name, std::string_view birth,
                       std::string_view number) {
  return Line({{1, label}, {11, name}, {51, birth}, {66, number}});
}

TEST(PickPerson, WindowLayoutForOneMatch) {
  Program program(FAMILY, "x{Screen attributes}{Enter}");
  ProgramState& state = program.state;
  state.options.showPersonDetails = 1;
  const std::vector<uint8_t> before(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());

  EXPECT_EQ(program.Pick("Karl Berg"), 5);

  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 1u);
  const Screen& s = screens[0];
  const std::vector<std::string> expected = {
      /* 5 */ Line({{1, " Choose a person "}}),
      /* 6 */ FRAME_TOP,
      /* 7 */ MatchRow("Karl Berg", "3 Apr 1875", "#5"),
      /* 8 */ FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW,
      /* 13 */ FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW, FRAME_EMPTY_ROW,
      /* 18 */ FRAME_EMPTY_ROW,
      /* 19 */ FRAME_BOTTOM,
      /* 20 */ BLANK_ROW,
      /* 21 */ PersonLine("Father:", "Erik Berg", "5 Jun 1845", "#4"),
      /* 22 */ PersonLine("Mother:", "Anna Berg", "12 Mar 1850", "#1"),
      /* 23 */ PersonLine("Spouse:", "Annabel Lund", "9 Sep 1877", "#6"),
      /* 24 */ BLANK_ROW,
      /* 25 */ Line({{1, " Choose a person"}}),
  };
  for (int row = 5; row <= 25; ++row) {
    EXPECT_EQ(s.Row(row), expected[static_cast<size_t>(row - 5)]) << "row " << row;
  }
  // The title in the highlight colours, the chosen row 7 on 0 from column 2, the other rows 0 on
  // 7, the details in the text colours on the field background, the status row 0 on 7.
  EXPECT_EQ(s.Attribute(5, 2), "1F");
  EXPECT_EQ(s.Attribute(7, 1), "70");
  EXPECT_EQ(s.Attribute(7, 2), "07");
  EXPECT_EQ(s.Attribute(7, 79), "07");
  EXPECT_EQ(s.Attribute(8, 2), "70");
  EXPECT_EQ(s.Attribute(21, 11), "17");
  EXPECT_EQ(s.Attribute(25, 2), "70");

  // Leaving: the screen as it was, the field colours, the match in OVTEMPN.DTA.
  const std::vector<uint8_t> after(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());
  EXPECT_EQ(after, before);
  EXPECT_EQ(state.machine.screen().Attribute(), 0x17);
  EXPECT_EQ(state.editExitCode, 2);
  EXPECT_EQ(test::ReadFile(program.directory.path() / "OVTEMPN.DTA"), "5     ");
  EXPECT_FALSE(state.channels.IsOpen(13));
}

TEST(PickPerson, DetailRows) {
  struct Case {
    std::string_view text;
    int maleLetterMessage;
    std::vector<std::string> rows;  // 20-24
  };
  const Case cases[] = {
      // Baptism and reference code on one row; a woman's spouse is the husband; the date.
      {"Anna Berg", 0,
       {Line({{1, "Baptized:"}, {11, "14 Mar 1850"}, {30, "     Ref: A12"}}), BLANK_ROW, BLANK_ROW,
        PersonLine("Spouse:", "Erik Berg", "5 Jun 1845", "#4"), Line({{1, "Married:"}, {11, "1 May 1870"}})}},
      // A man stored as "1" has a wife; his second wife takes the place of the date.
      {"Erik Berg", 0,
       {Line({{1, "     Ref:"}, {11, "            A12"}}), BLANK_ROW, BLANK_ROW,
        PersonLine("Spouse:", "Anna Berg", "12 Mar 1850", "#1"), PersonLine("Spouse:", "Olga []", "", "#7")}},
      // A reference code without a baptism date.
      {"Anna Maria Berg", 0, {Line({{1, "     Ref:"}, {11, "A12"}}), BLANK_ROW, BLANK_ROW, BLANK_ROW, BLANK_ROW}},
      // The program's own male letter (message 44 here, "H"): "M" no longer means a man.
      {"Karl Berg", 44,
       {BLANK_ROW, PersonLine("Father:", "Erik Berg", "5 Jun 1845", "#4"),
        PersonLine("Mother:", "Anna Berg", "12 Mar 1850", "#1"), PersonLine("Spouse:", "Karl Berg", "3 Apr 1875", "#5"),
        BLANK_ROW}},
  };
  for (const Case& c : cases) {
    Program program(FAMILY, "x{Screen}{Esc}");
    program.profile.maleLetterMessage = c.maleLetterMessage;
    program.state.options.showPersonDetails = 1;
    program.state.options.exactNameFirst = 1;
    EXPECT_EQ(program.Pick(c.text), 0);
    const std::vector<Screen> screens = Screens(program.machine.out.str());
    ASSERT_EQ(screens.size(), 1u) << c.text;
    for (int row = 20; row <= 24; ++row) {
      EXPECT_EQ(screens[0].Row(row), c.rows[static_cast<size_t>(row - 20)]) << c.text << ", row " << row;
    }
  }
}

TEST(PickPerson, KeysOnTheFamily) {
  struct Case {
    std::string_view text;
    int exitCode;
    std::string_view script;
    int32_t expected;
  };
  const Case cases[] = {
      {"Anna Berg", 0, "{Enter}", 1},
      {"Anna Berg", 0, "{Down}{Enter}", 2},
      // Two exact-name matches: the third row is empty and gives 0.
      {"Anna Berg", 0, "{Down}{Down}{Enter}", 0},
      // Left with F8, the name field searches by code: three matches.
      {"Anna Berg", 7, "{Down}{Down}{Enter}", 3},
      {"? ?", 0, "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}", 6},
      {"? ?", 0, "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Enter}", 0},
  };
  for (const Case& c : cases) {
    Program program(FAMILY, c.script);
    EXPECT_EQ(program.Pick(c.text, c.exitCode), c.expected) << c.text << " " << c.script;
  }
}

TEST(PickPerson, KeysAndMouseOnALongList) {
  struct Case {
    std::string script;
    int32_t expected;
  };
  const std::string down11 = "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
  const std::string up11 = "{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}";
  const std::vector<Case> cases = {
      {"{Enter}", 1},
      {"{F1}", 1},
      {"{F10}", 1},
      {"{Esc}", 0},
      {"{Down}{F7}", 0},
      {"x{Left}{Down}{Enter}", 2},
      {"{Tab}{Tab}{Enter}", 3},
      {"{Down}{Down}{Up}{Enter}", 2},
      {"{Down}{Shift-Tab}{Enter}", 1},
      {"{Up}{Enter}", 1},
      // Pages of twelve: from the search, then back; at the end the last twelve.
      {"{PgDn}{Enter}", 13},
      {"{PgDn}{PgDn}{Enter}", 19},
      {"{PgDn}{PgDn}{PgDn}{Enter}", 19},
      {"{PgDn}{PgUp}{Enter}", 1},
      {"{PgDn}{PgDn}{PgUp}{Enter}", 7},
      {"{PgUp}{Enter}", 1},
      {"{Down}{Down}{PgDn}{Enter}", 15},
      {"{End}{Enter}", 13},
      {"{End}{End}{Enter}", 19},
      {"{End}{End}{End}{Enter}", 19},
      {"{End}{Home}{Enter}", 1},
      // Scrolling by one row past the page, and back from the stored matches.
      {down11 + "{Down}{Down}{Enter}", 14},
      {down11 + "{Down}{Down}" + up11 + "{Up}{Enter}", 2},
      {"{PgDn}{PgDn}{Home}" + down11 + "{Down}{Enter}", 13},
      // The mouse: a move one row up or down off the centre, a click chooses the highlighted row.
      {"{Move 14 19}{Move 14 19}{Enter}", 3},
      {"{Down}{Down}{Move 12 19}{Enter}", 2},
      {"{Down}{Click 9 5}", 2},
      {"{Click 20 70}", 1},
  };
  for (const Case& c : cases) {
    Program program(LindFamily(30), c.script);
    EXPECT_EQ(program.Pick("Nils Lind"), c.expected) << c.script;
  }
}

TEST(PickPerson, TwelveMatchesFillThePageAndDownOnTheLastRowDoesNothing) {
  const std::string down11 = "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
  Program program(LindFamily(12), down11 + "{Screen}{Down}{Screen}{Enter}");
  EXPECT_EQ(program.Pick("Nils Lind"), 12);
  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 2u);
  for (const Screen& s : screens) {
    EXPECT_EQ(RowNumber(s, 7), "#1");
    EXPECT_EQ(RowNumber(s, 18), "#12");
  }
  EXPECT_EQ(screens[0].rows, screens[1].rows);
}

TEST(PickPerson, ThirteenMatchesScrollAndScrollBackFromTheStoredMatches) {
  const std::string up11 = "{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}";
  const std::string down11 = "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
  Program program(LindFamily(13), down11 + "{Down}{Screen}{Down}" + up11 + "{Screen}{Up}{Screen}{Enter}");
  EXPECT_EQ(program.Pick("Nils Lind"), 1);
  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 3u);
  // Scrolled by one: 2 to 13, the 13th highlighted; Down at the end changed nothing.
  EXPECT_EQ(RowNumber(screens[0], 7), "#2");
  EXPECT_EQ(RowNumber(screens[0], 18), "#13");
  EXPECT_EQ(screens[0].Row(18).substr(2, 9), "Nils Lind");
  EXPECT_EQ(RowNumber(screens[1], 7), "#2");
  // Up on the first row brings back the first match.
  EXPECT_EQ(RowNumber(screens[2], 7), "#1");
  EXPECT_EQ(RowNumber(screens[2], 8), "#2");
  EXPECT_EQ(RowNumber(screens[2], 18), "#12");
  EXPECT_EQ(screens[2].Row(7).substr(42, 8), "Jan 1801");
  std::string records;
  for (int k = 1; k <= 13; ++k) records += PadRight(std::to_string(k), 6);
  EXPECT_EQ(test::ReadFile(program.directory.path() / "OVTEMPN.DTA"), records);
}

TEST(PickPerson, WithoutAWorkFileScrollingBackShowsAnEmptyRow) {
  const std::string up11 = "{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}{Up}";
  const std::string down11 = "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
  Program program(LindFamily(13), down11 + "{Down}{Screen}" + up11 + "{Up}{Screen}{Enter}");
  std::filesystem::create_directory(program.directory.path() / "OVTEMPN.DTA");
  EXPECT_EQ(program.Pick("Nils Lind"), 0);
  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 2u);
  // The match fetched from the search still shows; the one that had to come back from the
  // file is an empty row, with a beep.
  EXPECT_EQ(RowNumber(screens[0], 18), "#13");
  EXPECT_EQ(screens[1].Row(7), FRAME_EMPTY_ROW);
  EXPECT_EQ(RowNumber(screens[1], 8), "#2");
  EXPECT_GE(program.console().beepCount(), 1);
}

TEST(PickPerson, NumbersTooLongForTheListAreNotListed) {
  Program program(LindFamily({1, 1000000, 2}), "x{Screen}{Down}{Enter}");
  EXPECT_EQ(program.Pick("Nils Lind"), 2);
  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(RowNumber(screens[0], 7), "#1");
  EXPECT_EQ(RowNumber(screens[0], 8), "#2");
  EXPECT_EQ(screens[0].Row(9), FRAME_EMPTY_ROW);
  EXPECT_EQ(test::ReadFile(program.directory.path() / "OVTEMPN.DTA"), "1     2     ");
}

TEST(PickPerson, SpaceTogglesTheDetailsForTheRestOfTheRun) {
  Program program(FAMILY, "x{Screen}{ }{Screen}{Enter}x{Screen}{Enter}");
  ProgramState& state = program.state;
  state.options.showPersonDetails = 1;
  EXPECT_EQ(program.Pick("Karl Berg"), 5);
  EXPECT_EQ(state.options.showPersonDetails, 0);
  EXPECT_EQ(program.Pick("Anna Berg"), 1);
  const std::vector<Screen> screens = Screens(program.machine.out.str());
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0].Row(21).substr(0, 19), "Father:   Erik Berg");
  for (const Screen* s : {&screens[1], &screens[2]}) {
    for (int row = 20; row <= 24; ++row) EXPECT_EQ(s->Row(row), BLANK_ROW) << "row " << row;
  }
}

TEST(PickPerson, ScrollingWithDetailsDropsOneKeyTypedAhead) {
  struct Case {
    int showPersonDetails;
    int32_t expected;
  };
  const std::string down11 = "{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}";
  for (const Case c : {Case{1, 13}, Case{0, 0}}) {
    Program program(LindFamily(13), down11 + "{Down}{~Esc}{Enter}");
    program.state.options.showPersonDetails = c.showPersonDetails;
    EXPECT_EQ(program.Pick("Nils Lind"), c.expected) << "showPersonDetails " << c.showPersonDetails;
  }
}

TEST(PickPerson, BlankTextReturnsAtOnce) {
  Program program(FAMILY, "");
  ProgramState& state = program.state;
  state.foundPersonNumber = 77;
  state.editText = std::string(40, ' ');
  state.searchName = PadRight("Anna Berg", 40);
  state.editExitCode = 6;
  const std::vector<uint8_t> before(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());
  PickPerson(state);
  EXPECT_EQ(state.foundPersonNumber, 77);
  EXPECT_EQ(state.editExitCode, 2);
  const std::vector<uint8_t> after(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());
  EXPECT_EQ(after, before);
  EXPECT_FALSE(std::filesystem::exists(program.directory.path() / "OVTEMPN.DTA"));
}

TEST(PickPerson, NoMatchPausesAndReturnsNobody) {
  Program program(FAMILY, "");
  ProgramState& state = program.state;
  state.foundPersonNumber = 77;
  const std::vector<uint8_t> before(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());
  EXPECT_EQ(program.Pick("Nobody Here"), 0);
  EXPECT_EQ(program.console().pausedTime(), std::chrono::seconds(3));
  const std::vector<uint8_t> after(state.machine.video.Page(0).begin(), state.machine.video.Page(0).end());
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace ov
