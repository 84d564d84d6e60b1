/*
 * Runs the programs from start-up to their end over scripted keys and checks what they leave
 * behind: exit status, the program handed over to, screen, option file and database. ShellRun
 * prepares the files, then builds machine and state, calls StartProgram and RunReportLoop, and
 * catches the ProgramEnd that finishes a run. Tests look inside through two hooks, a step just
 * before the database is opened and the report itself; a hook that throws status 77 marks the stop
 * as the test's own. Files must be written before Run, and the state exists only from Run on. A
 * few tests call a single function without such a run.
 */
#include "common/services/program_shell.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/base/text.hpp"
#include "platform/console/script_console.hpp"
#include "tests/services/pick_and_print_name.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Highest numbers 7, 4, 6, 9 and 11, so that each next number tells which file it came from.
constexpr std::string_view FAMILY = R"({
  "persons": [
    {"personNumber": 1, "nameSearchCode": "BERG ANNA ", "fullName": "Anna Berg", "sex": "F",
     "marriageNumbers": [4]},
    {"personNumber": 2, "nameSearchCode": "BERG JOHN ", "fullName": "John Berg", "sex": "M",
     "marriageNumbers": [4]},
    {"personNumber": 7, "nameSearchCode": "LUNDCARL  ", "fullName": "Carl Lund", "sex": "M"}
  ],
  "marriages": [{"marriageNumber": 4, "husbandNumber": 2, "wifeNumber": 1}],
  "locations": [{"locationNumber": 6, "placeName": "Bern"}],
  "sources": [{"sourceNumber": 9, "sourceText": "Parish book of Bern"}],
  "mail": [{"mailNumber": 11, "addressLines": ["Anna Berg", "Bern"]}]
})";

// Listed by hand: a program not named here is left out of the test that goes over them all.
constexpr ProgramId ALL_PROGRAMS[] = {ProgramId::Roster5, ProgramId::Sheets5, ProgramId::Ovnew,
                                      ProgramId::Forbear5, ProgramId::Branch5};

const ProgramProfile& Forbear() { return ProfileFor(ProgramId::Forbear5); }

// One program run in a fresh working directory: the machine over a key script, the state, and
// how the run ended.
struct ShellRun {
  explicit ShellRun(const ProgramProfile& profileIn) : profile(profileIn) {}

  // The program's message file, an option file with `overrides` and the family as the database
  // in `databaseFolder` (the working directory when empty).
  void WriteFiles(const std::vector<std::string>& overrides = {}, const std::string& databaseFolder = "") {
    test::CopyMessageFile(directory.path(), profile.messageFileName);
    test::WriteOptionFile(OptionFile(), overrides);
    // With an empty folder name this is the working directory itself, which create_directories
    // accepts as already there.
    fs::create_directories(directory.path() / databaseFolder);
    test::WriteDatabase(directory.path() / databaseFolder, FAMILY);
  }
  fs::path OptionFile() const { return directory.path() / OPTION_FILE_NAME; }

  // Start-up and run loop until the program ends; the report counts its calls.
  void Run(std::string_view script, const ReportProcedure& reportIn = {}, const StartUpStep& step = {},
           const std::function<void(platform::Machine&)>& machineSetUp = {}) {
    machine = std::make_unique<test::ScriptMachine>(script);
    // Changes to the machine come before the state is built and before start-up, so that both find
    // them in place.
    if (machineSetUp) machineSetUp(**machine);
    state = std::make_unique<ProgramState>(**machine, profile);
    // Counts the call and notes the run mode before the test's own procedure runs. A report that
    // throws is therefore still counted, and a mode it sets shows up only at the next call.
    const ReportProcedure report = [&](ProgramState& s) {
      ++reports;
      runModes.push_back(s.options.runMode);
      if (reportIn) reportIn(s);
    };
    // Only ProgramEnd is caught; any other exception fails the test. If the loop returned
    // normally, `ended` would stay false, which is why tests assert it.
    try {
      StartProgram(*state, step);
      RunReportLoop(*state, report);
    } catch (const ProgramEnd& programEnd) {
      end = programEnd;
      ended = true;
    }
  }

  // The cast to a reference throws if the machine has another kind of console, so it never yields
  // a null.
  platform::ScriptConsole& console() { return dynamic_cast<platform::ScriptConsole&>((*machine)->console()); }
  std::string Row(int row) { return test::ScreenRow(**machine, row); }
  std::string Out() const { return machine->out.str(); }
  // How the run ended, for failure messages.
  std::string Why() const {
    return "status " + std::to_string(end.exitStatus) + " to '" + end.handOverTo + "'\n" + machine->out.str() +
           machine->err.str();
  }

  test::WorkingDirectory directory;
  ProgramProfile profile;
  // Empty until Run. It stands before the state, which is built over it, so that the state is
  // destroyed first.
  std::unique_ptr<test::ScriptMachine> machine;
  std::unique_ptr<ProgramState> state;
  // Meaningful only when `ended` is true; before that it holds its default values.
  ProgramEnd end;
  bool ended = false;
  // Not reset by Run, so one ShellRun serves for one run.
  int reports = 0;
  std::vector<std::string> runModes;
};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Throws out of the start-up just before the database is opened, with what it had set.
[[noreturn]] void StopBeforeDatabase(ProgramState&) { throw ProgramEnd{77, {}}; }

// --- Start-up failures.

TEST(ProgramShellStartUp, FailuresEndWithTheirMessageAndNonZeroStatus) {
  struct Case {
    const char* name;
    ProgramId program;
    std::function<void(ShellRun&)> prepare;
    const char* script;
    const char* text;     // on the final screen
    int pauseMilliseconds;
  };
  // Writes a file of the given size without any line end in it; the cases use sizes that are to be
  // refused.
  const auto messageBytes = [](ShellRun& run, long size) {
    test::WriteFile(run.directory.path() / run.profile.messageFileName, std::string(size, 'x'));
  };
  const Case cases[] = {
      {"message file missing", ProgramId::Forbear5, [](ShellRun&) {}, "{Enter}",
       "Can not find LANGUAGE.OVA  file", 3000},
      {"message file of 199 bytes", ProgramId::Forbear5, [&](ShellRun& run) { messageBytes(run, 199); }, "",
       "Invalid LANGUAGE.OVA  file - use DEVEVED.EXE ", 0},
      {"BRANCH5 names its own tool", ProgramId::Branch5, [&](ShellRun& run) { messageBytes(run, 10); }, "",
       "Invalid LANGUAGE.OVT  file - use VI5VIZIV.EXE ", 0},
      {"message file that is a directory", ProgramId::Sheets5,
       [](ShellRun& run) { fs::create_directory(run.directory.path() / "VAZIRURI.RIZ"); }, "",
       "Invalid VAZIRURI.RIZ  file - use DEVEVED.EXE ", 0},
      {"option file missing", ProgramId::Forbear5,
       [](ShellRun& run) { test::CopyMessageFile(run.directory.path(), "LANGUAGE.OVA"); }, "{Enter}",
       "OVOPTION.DT5 is not a valid option file", 2000},
      {"OVNEW: option file missing", ProgramId::Ovnew,
       [](ShellRun& run) { test::CopyMessageFile(run.directory.path(), "LANGUAGE.OVN"); }, "x",
       "Invalid option file.  Run RU5 to create.", 5000},
      {"option file of 1979 bytes", ProgramId::Sheets5,
       [](ShellRun& run) {
         // A whole option file is written first and then cut, so that its length is the only thing
         // wrong. The sizes 1979 and 1981 are both refused: the length has to match exactly, not
         // just reach a minimum.
         run.WriteFiles();
         fs::resize_file(run.OptionFile(), 1979);
       },
       "", "OVOPTION.DT5 is not a valid option file", 2000},
      {"option file of 1981 bytes", ProgramId::Branch5,
       [](ShellRun& run) {
         run.WriteFiles();
         fs::resize_file(run.OptionFile(), 1981);
       },
       "", "OVOPTION.DT5 is not a valid option file", 2000},
      {"empty option file", ProgramId::Roster5,
       [](ShellRun& run) {
         run.WriteFiles();
         fs::resize_file(run.OptionFile(), 0);
       },
       "", "OVOPTION.DT5 is not a valid option file", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun run(ProfileFor(c.program));
    c.prepare(run);
    // Taken after the preparation and before the run, to be compared afterwards. The size is asked
    // only for an existing file, as file_size throws for a missing one.
    const bool optionFileThere = fs::exists(run.OptionFile());
    const uintmax_t optionFileSize = optionFileThere ? fs::file_size(run.OptionFile()) : 0;
    run.Run(c.script);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.end.exitStatus, EXIT_START_UP_FAILED) << run.Why();
    EXPECT_TRUE(run.end.handOverTo.empty());
    EXPECT_EQ(run.reports, 0);
    EXPECT_TRUE(Contains(platform::ScreenText((*run.machine)->video), c.text)) << run.Why()
        << platform::ScreenText((*run.machine)->video);
    // The total must match exactly, so a pause too many fails as well as one too few. A missing
    // message file, for instance, has 3000 ms and a damaged one none.
    EXPECT_EQ(run.console().pausedTime().count(), c.pauseMilliseconds);
    // Nothing is created or changed in the option file.
    EXPECT_EQ(fs::exists(run.OptionFile()), optionFileThere);
    if (optionFileThere) {
      EXPECT_EQ(fs::file_size(run.OptionFile()), optionFileSize);
    }
  }
}

TEST(ProgramShellStartUp, MissingMessageFileAsksForTheDisketteOnRow18) {
  ShellRun run(Forbear());
  // A key typed before the screen is taken: tokens before the first key run at the start.
  run.Run("x{Screen}{Enter}");
  const std::string out = run.Out();
  ASSERT_TRUE(Contains(out, "--- screen 1")) << run.Why();
  // Row 18 of the first screen: 12 blanks, then the question.
  EXPECT_TRUE(Contains(out, "\n            Insert diskette with LANGUAGE.OVA file and press Enter x")) << out;
  // The whole row is compared: 31 characters of message, then 49 blanks. The question reached
  // beyond column 31, so any rest of it would show here.
  EXPECT_EQ(run.Row(18), Space(80).replace(0, 31, "Can not find LANGUAGE.OVA  file"));
}

TEST(ProgramShellStartUp, MissingOptionFileShowsMessage41OnRow24AndWaitsForEnter) {
  ShellRun run(Forbear());
  test::CopyMessageFile(run.directory.path(), "LANGUAGE.OVA");
  run.Run("x{Screen}{Enter}");
  EXPECT_TRUE(Contains(run.Out(), "\nThe option file OVOPTION.DT5 is missing. Press Enter.")) << run.Why();
  // One beep for the missing file; the wait for Enter adds none.
  EXPECT_EQ(run.console().beepCount(), 1);
  EXPECT_FALSE(fs::exists(run.OptionFile()));
}

TEST(ProgramShellStartUp, TooFewMessagesWarnAndTheStartGoesOn) {
  struct Case {
    ProgramId program;
    int lines;
    const char* text;  // on row 16, empty: no warning
    int beeps;
    int pauseMilliseconds;
  };
  // The limits are tested on both sides: ROSTER5 warns at 1052 messages but not at 1053, SHEETS5
  // at 149 but not at 150. FORBEAR5 takes 100 without a warning.
  const Case cases[] = {
      {ProgramId::Roster5, 1052, "You need a newer version of the Language files.", 1, 6000},
      {ProgramId::Roster5, 1053, "", 0, 0},
      {ProgramId::Sheets5, 149, "You need the new VAZIRURI.RIZ file ", 0, 3000},
      {ProgramId::Sheets5, 150, "", 0, 0},
      {ProgramId::Forbear5, 100, "", 0, 0},
  };
  for (const Case& c : cases) {
    const ProgramProfile& profile = ProfileFor(c.program);
    SCOPED_TRACE(profile.name + " with " + std::to_string(c.lines) + " messages");
    ShellRun run(profile);
    // The first `lines` lines of the built file, and no option file: the start-up goes on to
    // the option file question, where the screen is taken.
    const std::string built = test::ReadFile(test::BuiltMessageFile(profile.messageFileName));
    size_t end = 0;
    // Each pass moves `end` just behind the next line end, so after c.lines passes it is the
    // length of that many whole lines. The built file must have at least that many: a failed
    // search would give npos, and adding 2 wraps round to 1.
    for (int line = 0; line < c.lines; ++line) end = built.find("\r\n", end) + 2;
    test::WriteFile(run.directory.path() / profile.messageFileName, built.substr(0, end));
    run.Run("x{Screen}{Enter}");
    EXPECT_EQ(run.end.exitStatus, EXIT_START_UP_FAILED) << run.Why();
    // The short file is loaded as it is, not padded to the number the program wants.
    EXPECT_EQ(run.state->messages.Size(), c.lines);
    const std::string out = run.Out();
    // An empty text means that no warning is expected. A warning has to fill its row to 80
    // columns, so nothing else may stand beside it.
    if (*c.text) {
      EXPECT_TRUE(Contains(out, "\n" + PadRight(c.text, 80) + "\n")) << out;
    } else {
      EXPECT_FALSE(Contains(out, "You need")) << out;
    }
    EXPECT_TRUE(Contains(out, "\nThe option file OVOPTION.DT5 is missing. Press Enter.")) << out;
    // The bad option file beeps once more and pauses 2 seconds.
    EXPECT_EQ(run.console().beepCount(), c.beeps + 1);
    EXPECT_EQ(run.console().pausedTime().count(), c.pauseMilliseconds + 2000);
  }
}

// --- Start-up values.

TEST(ProgramShellStartUp, DataPathIsCompletedAndShownOnRow25) {
  struct Case {
    const char* stored;
    const char* dataPath;
  };
  // A single letter is a drive and gets a colon, a drive with its colon stays, and a folder gets a
  // closing backslash unless it has one. Lower case becomes upper case, as in "data" to "DATA\",
  // and an empty path stays empty.
  const Case cases[] = {
      {"D", "D:"},           {"D:", "D:"},           {"D:\\DATA", "D:\\DATA\\"},
      {"D:\\DATA\\", "D:\\DATA\\"}, {"data", "DATA\\"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("dataPath ") + c.stored);
    ShellRun run(Forbear());
    run.WriteFiles({std::string("dataPath=") + c.stored});
    std::string row25;
    // The checks run inside the step, when path and row 25 are set but no database has been looked
    // for. Throwing there spares the test a database under D: or the other paths.
    run.Run("", {}, [&](ProgramState& state) {
      EXPECT_EQ(state.dataPath, c.dataPath);
      row25 = test::ScreenRow(**run.machine, 25);
      StopBeforeDatabase(state);
    });
    // Status 77 proves that the step was reached; without this the checks inside it could be
    // skipped unnoticed.
    ASSERT_EQ(run.end.exitStatus, 77) << run.Why();
    // FORBEAR5 writes message 42 without its trailing blanks directly before the path.
    const std::string shown = *c.dataPath ? " Data path:" + std::string(c.dataPath) : "";
    EXPECT_EQ(row25, PadRight(shown, 80));
  }
}

TEST(ProgramShellStartUp, DestinationTitleAndDatesAtStartUp) {
  struct Case {
    ProgramId program;
    std::vector<std::string> overrides;
    const char* destination;
    const char* title;
    const char* months;
    const char* dayPad;
  };
  const char* mixed = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* upper = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
  // An empty destination is settled by blankMeansDisplay: 2 gives D and 0 gives P here. Only D has
  // the title "Show"; A, B and P print. Switching mixed-case months off also changes the day pad
  // from a blank to "0", except in OVNEW.
  const Case cases[] = {
      {ProgramId::Forbear5, {"outputDestination=", "blankMeansDisplay=2"}, "D", "Show", mixed, " "},
      {ProgramId::Forbear5, {"outputDestination=", "blankMeansDisplay=0", "mixedCaseMonths=0"}, "P", "Print",
       upper, "0"},
      {ProgramId::Branch5, {"outputDestination=A", "mixedCaseMonths=0"}, "A", "Print", upper, "0"},
      {ProgramId::Sheets5, {"outputDestination=D"}, "D", "Show", mixed, " "},
      // OVNEW keeps the month names as spelled.
      {ProgramId::Ovnew, {"outputDestination=B", "mixedCaseMonths=0"}, "B", "Print", mixed, " "},
      {ProgramId::Roster5, {"outputDestination=D", "mixedCaseMonths=0"}, "D", "Show", upper, "0"},
  };
  for (const Case& c : cases) {
    const ProgramProfile& profile = ProfileFor(c.program);
    SCOPED_TRACE(profile.name + " " + c.destination);
    ShellRun run(profile);
    run.WriteFiles(c.overrides);
    // The script's date token sets the clock before start-up, which makes the report date and file
    // name predictable.
    run.Run("{Date 12-17-2026}", {}, [&](ProgramState& state) {
      EXPECT_EQ(state.outputDestination, c.destination);
      EXPECT_EQ(state.startDestination, c.destination);
      EXPECT_EQ(state.destinationTitle, c.title);
      // The file name takes the month as the message file spells it.
      EXPECT_EQ(state.defaultReportFileName, "17Dec26.TXT" + Space(10));
      EXPECT_EQ(state.monthAbbreviations, c.months);
      EXPECT_EQ(state.dayPad, c.dayPad);
      // Twelve names of three letters take 36 characters, so December starts at offset 33. The
      // result is "17-Dec-2026" or "17-DEC-2026", depending on the case of the table.
      EXPECT_EQ(state.reportDate, "17-" + std::string(c.months).substr(33) + "-2026");
      // The month message is emptied once its names have been taken over; OVNEW leaves it filled.
      EXPECT_EQ(state.messages[profile.monthMessage].empty(), c.program != ProgramId::Ovnew);
      StopBeforeDatabase(state);
    });
    EXPECT_EQ(run.end.exitStatus, 77) << run.Why();
  }
}

TEST(ProgramShellStartUp, MonochromeAdapterGetsTheMonochromeCursorShapes) {
  for (const bool monochrome : {false, true}) {
    SCOPED_TRACE(monochrome ? "monochrome" : "colour");
    ShellRun run(Forbear());
    run.WriteFiles();
    std::array<int, 4> shapes{};
    run.Run(
        "", {},
        [&](ProgramState& state) {
          // Copied out by value in the step, and compared after the run has ended.
          shapes = {state.overwriteCursorStart, state.overwriteCursorEnd, state.insertCursorStart,
                    state.insertCursorEnd};
          StopBeforeDatabase(state);
        },
        [&](platform::Machine& machine) {
          // Has to happen before start-up, which picks the cursor shapes by the adapter it finds.
          if (monochrome) machine.bios.MakeMonochrome();
        });
    EXPECT_EQ(run.end.exitStatus, 77) << run.Why();
    // Start and end line of the overwrite cursor, then of the insert cursor. Both end on the same
    // line, 13 or 7, but the insert cursor starts at 0.
    const std::array<int, 4> expected = monochrome ? std::array<int, 4>{12, 13, 0, 13} : std::array<int, 4>{6, 7, 0, 7};
    EXPECT_EQ(shapes, expected);
  }
}

TEST(ProgramShellStartUp, ScreenAttributesFromTheOptionColours) {
  struct Case {
    int highlight, background, text;
    uint8_t highlightAttribute, normalAttribute;
  };
  // The background is the high hex digit and the foreground the low one: 15 on 1 is 0x1F.
  // Background 9 counts as 1, so 14 on 9 gives 0x1E and text colour 3 gives 0x13.
  const Case cases[] = {
      {15, 1, 7, 0x1F, 0x17},
      // A background of 8 or more is taken 8 lower.
      {14, 9, 3, 0x1E, 0x13},
      {7, 0, 2, 0x07, 0x02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.highlight) + " on " + std::to_string(c.background));
    test::ScriptMachine machine("");
    ProgramState state(*machine, Forbear());
    state.options.highlightColour = c.highlight;
    state.options.backgroundColour = c.background;
    state.options.textColour = c.text;
    // Called directly on options set by hand, so neither an option file nor a start-up is
    // involved.
    SetScreenAttributes(state);
    EXPECT_EQ(state.highlightAttribute, c.highlightAttribute);
    EXPECT_EQ(state.normalTextAttribute, c.normalAttribute);
  }
}

// --- The database at start-up.

TEST(ProgramShellStartUp, EachProgramReadsItsHighestNumbers) {
  struct Case {
    ProgramId program;
    int32_t persons, marriages, locations, sources, mail, count;
  };
  // Each number is the highest in its file plus one: person 7 gives 8, mail 11 gives 12. A 1
  // stands where the program does not take the number from the file, as FORBEAR5 does for
  // marriages. Only OVNEW counts the three persons.
  const Case cases[] = {
      {ProgramId::Forbear5, 8, 1, 1, 1, 1, 0}, {ProgramId::Sheets5, 8, 1, 1, 1, 1, 0},
      {ProgramId::Branch5, 8, 5, 1, 1, 1, 0},  {ProgramId::Roster5, 8, 5, 7, 10, 12, 0},
      {ProgramId::Ovnew, 8, 5, 7, 10, 12, 3},
  };
  for (const Case& c : cases) {
    const ProgramProfile& profile = ProfileFor(c.program);
    SCOPED_TRACE(profile.name);
    ShellRun run(profile);
    run.WriteFiles();
    std::vector<int32_t> numbers;
    // Read in the report, the first point a test can reach after the database is open. The throw
    // then ends the run before an end prompt would ask for keys.
    run.Run("", [&](ProgramState& state) {
      numbers = {state.nextPersonNumber, state.nextMarriageNumber, state.nextLocationNumber,
                 state.nextSourceNumber, state.nextMailNumber, state.personCount};
      throw ProgramEnd{77, {}};
    });
    EXPECT_EQ(run.end.exitStatus, 77) << run.Why();
    EXPECT_EQ(numbers, (std::vector<int32_t>{c.persons, c.marriages, c.locations, c.sources, c.mail, c.count}));
    // The empty macro file was made in the data directory, and the macros loaded from it.
    EXPECT_EQ(fs::file_size(run.directory.path() / "ALTKEYS.DT5"), 3078u);
  }
}

TEST(ProgramShellStartUp, MissingPersonFileOffersToCreateTheDatabase) {
  struct Case {
    const char* answer;
    bool created;
  };
  // FORBEAR5's accepting text is CONTINUE: the answer is upper-cased before the comparison.
  const Case cases[] = {{"continue", true}, {"no", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ShellRun run(Forbear());
    test::CopyMessageFile(run.directory.path(), "LANGUAGE.OVA");
    // Only the message and option files are written; no database, so that start-up has to ask.
    test::WriteOptionFile(run.OptionFile(), {"outputDestination=P"});
    // The keys after the answer serve the end prompt, which is reached only when the database was
    // created.
    run.Run(std::string(c.answer) + "{Enter}S{Enter}");
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(fs::exists(run.directory.path() / "OVPERSON.DT5"), c.created);
    if (c.created) {
      EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
      EXPECT_EQ(run.reports, 1);
      // A new database is empty, so numbering starts at 1.
      EXPECT_EQ(run.state->nextPersonNumber, 1);
    } else {
      EXPECT_NE(run.end.exitStatus, 0) << run.Why();
      EXPECT_EQ(run.reports, 0);
    }
  }
}

TEST(ProgramShellStartUp, DamagedPersonFileIsReportedAndTheProgramGoesOn) {
  ShellRun run(Forbear());
  run.WriteFiles({"outputDestination=P"});
  // Replaces the good person file by 4096 equal bytes. The other files of the family stay as they
  // were.
  test::WriteFile(run.directory.path() / "OVPERSON.DT5", std::string(4096, '\x5a'));
  std::string screen;
  // The screen is kept during the report, because the end prompt draws on it later.
  run.Run("S{Enter}", [&](ProgramState& state) { screen = platform::ScreenText(state.machine.video); });
  EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
  EXPECT_EQ(run.reports, 1);
  EXPECT_TRUE(Contains(screen, "ERROR opening OVPERSON.DT5")) << screen;
  // The family's highest person number is 7, yet the next is 1: nothing was taken from the damaged
  // file.
  EXPECT_EQ(run.state->nextPersonNumber, 1);
}

TEST(ProgramShellStartUp, OvnewEndsWhenTheDataPathHoldsNoPersonFile) {
  ShellRun run(ProfileFor(ProgramId::Ovnew));
  run.WriteFiles({"dataPath=ELSEWHERE"});
  // The directory exists but is empty, while a full database lies in the working directory. OVNEW
  // must neither fall back on that one nor create files in the new place.
  fs::create_directory(run.directory.path() / "ELSEWHERE");
  run.Run("{Enter}");
  EXPECT_EQ(run.end.exitStatus, EXIT_START_UP_FAILED) << run.Why();
  const std::string screen = platform::ScreenText((*run.machine)->video);
  EXPECT_TRUE(Contains(screen, "Directory or path does not exist or does not contain data files.")) << screen;
  EXPECT_TRUE(Contains(screen, "Please correct PATH line on option screen 1 in RU5 program. ")) << screen;
  EXPECT_TRUE(Contains(screen, "Press Enter.")) << screen;
  EXPECT_FALSE(fs::exists(run.directory.path() / "ELSEWHERE" / "OVPERSON.DT5"));
}

// --- End prompt.

// The destination byte of the option file (offset 1975).
char DestinationByte(const ShellRun& run) { return test::ReadFile(run.OptionFile()).at(1975); }

TEST(ProgramShellEndPrompt, F9CyclesTheDestinationAndLeavingWritesOnlyAChange) {
  struct Case {
    const char* script;
    const char* shownLast;  // the destination name on row 23 when the run ended
    char byte;
  };
  // The cycle is P, D, A, B. The x in the last case is no repeat key of FORBEAR5, so the run goes
  // to the main program just as with Enter alone.
  const Case cases[] = {
      // P, D, A, B and back to P: the byte is not rewritten.
      {"{F9}{F9}{F9}{F9}{Enter}", "Printer", 'P'},
      {"{F9}{Enter}", "Screen", 'D'},
      {"{F9}{F9}{Enter}", "Text file for printing", 'A'},
      {"{F9}{F9}{F9}x{Enter}", "Plain text file", 'B'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ShellRun run(Forbear());
    run.WriteFiles({"outputDestination=P"});
    const std::string before = test::ReadFile(run.OptionFile());
    run.Run(c.script);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
    EXPECT_EQ(run.end.handOverTo, "DO5VERE");
    EXPECT_EQ(run.reports, 1);
    // The name starts at column 55, which is offset 54. Only its own length is compared, so what
    // follows it on the row does not matter.
    EXPECT_EQ(run.Row(23).substr(54, std::string(c.shownLast).size()), c.shownLast);
    // The whole file is compared with one byte exchanged, so a change anywhere else in the options
    // would fail too.
    std::string expected = before;
    expected[1975] = c.byte;
    EXPECT_EQ(test::ReadFile(run.OptionFile()), expected);
  }
}

TEST(ProgramShellEndPrompt, PanelAndPromptLayout) {
  ShellRun run(Forbear());
  run.WriteFiles({"outputDestination=D"});
  // {Home} is there so that the screen is taken at the prompt: a token before the first key would
  // run at the start.
  run.Run("{Home}{Screen}{Enter}");
  const std::string out = run.Out();
  const std::vector<std::string> rows = [&] {
    std::vector<std::string> lines;
    // Skips the heading line of the screen dump, then takes 25 lines. The list counts from 0, so
    // rows[1] is screen row 2 and rows[21] is row 22.
    size_t at = out.find('\n') + 1;
    for (int row = 1; row <= 25; ++row) {
      const size_t end = out.find('\n', at);
      lines.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }();
  EXPECT_EQ(rows[1], PadRight("Enter: main program   A or C: another chart   S: stop", 80)) << out;
  // Each panel line is blank up to its own start column and padded to the edge: 52 + 28, 54 + 26
  // and 50 + 30 all make 80.
  EXPECT_EQ(rows[21], Space(52) + PadRight("Output goes to:", 28)) << out;
  EXPECT_EQ(rows[22], Space(54) + PadRight("Screen", 26)) << out;
  EXPECT_EQ(rows[23], Space(50) + PadRight("F9 changes the output", 30)) << out;
  // After each report FORBEAR5's title is message 67 for the display.
  EXPECT_EQ(run.state->destinationTitle, "Show");
  EXPECT_EQ(run.end.handOverTo, "DO5VERE");
  EXPECT_TRUE(Contains(platform::ScreenText((*run.machine)->video), "Returning to the main program ..."));
}

TEST(ProgramShellEndPrompt, StopBlanksTheDestinationByteAndEndsWithStatus0) {
  // The third script switches to A first, yet the byte still becomes blank: stopping discards the
  // chosen destination as well as the stored one.
  for (const char* script : {"S{Enter}", "s{Enter}", "{F9}{F9}s{Enter}"}) {
    SCOPED_TRACE(script);
    ShellRun run(Forbear());
    run.WriteFiles({"outputDestination=P"});
    const std::string before = test::ReadFile(run.OptionFile());
    run.Run(script);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
    EXPECT_TRUE(run.end.handOverTo.empty());
    std::string expected = before;
    expected[1975] = ' ';
    EXPECT_EQ(test::ReadFile(run.OptionFile()), expected);
    // The destination panel is wiped on leaving, so no part of it remains on rows 22 to 24.
    for (int row = 22; row <= 24; ++row) EXPECT_TRUE(IsBlank(run.Row(row))) << row << ": " << run.Row(row);
    EXPECT_EQ((*run.machine)->video.cursorRow, 5);
    EXPECT_EQ((*run.machine)->video.cursorColumn, 1);
  }
}

TEST(ProgramShellEndPrompt, DestinationByteGoesOnlyIntoAWholeOptionFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;  // done to the option file during the report
    bool exists;
    uintmax_t size;
  };
  // The file has to be whole for start-up to accept it, so it is changed only during the report. A
  // missing file must not be created again, and one of the wrong length keeps its size.
  const Case cases[] = {
      {"removed", [](const fs::path& file) { fs::remove(file); }, false, 0},
      {"cut short", [](const fs::path& file) { fs::resize_file(file, 1000); }, true, 1000},
      {"grown", [](const fs::path& file) { fs::resize_file(file, 2000); }, true, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellRun run(Forbear());
    run.WriteFiles({"outputDestination=P"});
    // F9 moves the destination from P to D, so on leaving there is a change that would be written
    // into a whole file.
    run.Run("{F9}{Enter}", [&](ProgramState&) { c.change(run.OptionFile()); });
    EXPECT_EQ(run.end.handOverTo, "DO5VERE") << run.Why();
    ASSERT_EQ(fs::exists(run.OptionFile()), c.exists);
    if (c.exists) {
      EXPECT_EQ(fs::file_size(run.OptionFile()), c.size);
      // DestinationByte throws when the file ends before offset 1975, so the file cut to 1000
      // bytes is checked by its size alone.
      if (c.size > 1975) {
        EXPECT_NE(DestinationByte(run), 'D');
      }
    }
  }
}

TEST(ProgramShellEndPrompt, RepeatKeysRunTheReportAgain) {
  struct Case {
    ProgramId program;
    const char* script;
    int reports;
    const char* handOverTo;
  };
  // Every repeat key in either case adds one report to the first: A, c and then S makes three. A
  // letter that repeats in one program may not in another: G does in SHEETS5, but in FORBEAR5 it
  // leaves for the main program. S ends without a hand-over.
  const Case cases[] = {
      {ProgramId::Forbear5, "A{Enter}c{Enter}S{Enter}", 3, ""},
      {ProgramId::Forbear5, "a{Enter}G{Enter}", 2, "DO5VERE"},
      {ProgramId::Sheets5, "g{Enter}G{Enter}{Enter}", 3, "DO5VERE"},
      {ProgramId::Sheets5, "A{Enter}", 1, "DO5VERE"},
      {ProgramId::Branch5, "t{Enter}s{Enter}", 2, ""},
      {ProgramId::Roster5, "r{Enter}T{Enter}", 2, "DO5VERE"},
      // F9 never leaves the prompt; the repeat after it runs with the new destination.
      {ProgramId::Branch5, "{F9}{F9}T{Enter}S{Enter}", 2, ""},
  };
  for (const Case& c : cases) {
    const ProgramProfile& profile = ProfileFor(c.program);
    SCOPED_TRACE(profile.name + " " + c.script);
    ShellRun run(profile);
    run.WriteFiles({"outputDestination=P"});
    std::vector<std::string> destinations;
    // Noted at every report, so that the list shows which destination each repeat ran with.
    run.Run(c.script, [&](ProgramState& state) { destinations.push_back(state.outputDestination); });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
    EXPECT_EQ(run.reports, c.reports);
    EXPECT_EQ(run.end.handOverTo, c.handOverTo);
    // Two F9 presses lead from P over D to A, so the first report saw P and the repeat A.
    if (Contains(c.script, "{F9}{F9}T")) {
      EXPECT_EQ(destinations, (std::vector<std::string>{"P", "A"}));
    }
  }
}

TEST(ProgramShellEndPrompt, RosterRunModes) {
  struct Case {
    const char* stored;  // option record 179
    const char* script;
    std::vector<std::string> runModes;  // at each call of the report
  };
  // An empty stored mode becomes N. In the second case r repeats in the mode in force, L, while w,
  // N and l each set their own mode first; with the first report that makes five calls.
  const Case cases[] = {
      {"", "S{Enter}", {"N"}},
      {"L", "r{Enter}w{Enter}N{Enter}l{Enter}S{Enter}", {"L", "L", "W", "N", "L"}},
      {"O", "S{Enter}", {"O"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ShellRun run(ProfileFor(ProgramId::Roster5));
    run.WriteFiles({std::string("runMode=") + c.stored});
    run.Run(c.script);
    EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
    EXPECT_EQ(run.runModes, c.runModes);
  }
}

TEST(ProgramShellEndPrompt, RosterReportLeavingRunModeXIsFollowedAtOnceByModeO) {
  ShellRun run(ProfileFor(ProgramId::Roster5));
  run.WriteFiles({"runMode=W"});
  // A single S is enough for two reports, because no prompt comes between them.
  run.Run("S{Enter}", [&](ProgramState& state) {
    // Changes the mode in the first call only; the second arrives with O and is left alone. X
    // itself is never recorded, as the mode is noted when a report begins.
    if (state.options.runMode == "W") state.options.runMode = "X";
  });
  EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
  EXPECT_EQ(run.runModes, (std::vector<std::string>{"W", "O"}));
}

TEST(ProgramShellEndPrompt, RosterBuiltInEndPromptStandsInForADash) {
  ShellRun run(ProfileFor(ProgramId::Roster5));
  run.WriteFiles();
  std::string file = test::ReadFile(test::BuiltMessageFile("LANGUAGE.OVC"));
  // Line 630 becomes "-".
  size_t at = 0;
  for (int line = 1; line < 630; ++line) at = file.find("\r\n", at) + 2;
  // Only the text up to the line end is exchanged. The line itself stays, so the numbers of the
  // later messages do not shift.
  file.replace(at, file.find("\r\n", at) - at, "-");
  test::WriteFile(run.directory.path() / "LANGUAGE.OVC", file);
  run.Run("{Home}{Screen}S{Enter}");
  EXPECT_TRUE(Contains(run.Out(), "\nPress enter to run RU5.EXE or R to Repeat this report or S to stop "))
      << run.Out();
}

// --- Every program from start-up to the end prompt.

TEST(ProgramShellPrograms, EachProgramRunsTheReportAndReachesItsEnd) {
  for (const ProgramId program : ALL_PROGRAMS) {
    const ProgramProfile& profile = ProfileFor(program);
    SCOPED_TRACE(profile.name);
    ShellRun run(profile);
    // The data path is written in capitals; the directory is not.
    run.WriteFiles({"outputDestination=P", "printerPort=1", "dataPath=Data"}, "data");
    // A program without an end prompt never asks for S, so its report has to end the run itself.
    const bool menu = !profile.shell.hasEndPrompt;
    // OVNEW's menu goes back to the main program itself once its report is done.
    run.Run(std::string("Anna Berg{Enter}{Enter}") + (menu ? "" : "{Screen}S{Enter}"), [&](ProgramState& state) {
      test::PickAndPrintName(state);
      if (menu) ReturnToMainProgram(state);
    });
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
    EXPECT_EQ(run.reports, 1);
    // Printer port 1 ends up in this file, and the single line shows that the name was found and
    // printed once.
    EXPECT_EQ(test::ReadFile(run.directory.path() / "LPT1.PRN"), "Anna Berg\r\n");
    if (menu) {
      EXPECT_EQ(run.end.handOverTo, "DO5VERE");
      const std::string leaving = run.state->messages[profile.shell.leavingMessage];
      // The leaving message starts at column 31 of row 21, which is offset 30.
      EXPECT_EQ(run.Row(21).substr(30, leaving.size()), leaving);
    } else {
      EXPECT_TRUE(run.end.handOverTo.empty());
      // The end prompt of the program's own message file was on row 2.
      const std::string prompt = run.state->messages[profile.shell.endPromptMessage];
      EXPECT_TRUE(Contains(run.Out(), "\n" + prompt)) << run.Out();
    }
  }
}

TEST(ProgramShellPrograms, OvnewLeavesToDosWithABlankDestinationByte) {
  ShellRun run(ProfileFor(ProgramId::Ovnew));
  run.WriteFiles({"outputDestination=P"});
  run.Run("", [&](ProgramState& state) {
    // Makes the destination D, so a blank byte afterwards shows that leaving to DOS writes neither
    // the old nor the new letter.
    CycleOutputDestination(state);
    LeaveToDos(state);
  });
  EXPECT_EQ(run.end.exitStatus, 0) << run.Why();
  EXPECT_TRUE(run.end.handOverTo.empty());
  EXPECT_EQ(DestinationByte(run), ' ');
  EXPECT_EQ((*run.machine)->video.cursorRow, 24);
}

TEST(ProgramShellPrograms, OvnewReturnWritesTheChangedDestination) {
  ShellRun run(ProfileFor(ProgramId::Ovnew));
  run.WriteFiles({"outputDestination=P"});
  run.Run("", [&](ProgramState& state) {
    // Two steps, from P over D to A, which is the letter found in the file afterwards.
    CycleOutputDestination(state);
    CycleOutputDestination(state);
    ReturnToMainProgram(state);
  });
  EXPECT_EQ(run.end.handOverTo, "DO5VERE") << run.Why();
  EXPECT_EQ(DestinationByte(run), 'A');
}

// --- Hand-over lookup.

TEST(ProgramShellHandOver, FindsTheProgramBesideThisOneThenOnPath) {
  test::WorkingDirectory directory;
  const fs::path own = directory.path() / "own";
  const fs::path first = directory.path() / "first";
  const fs::path second = directory.path() / "second";
  for (const fs::path& folder : {own, first, second}) fs::create_directory(folder);
  // Gives the owner every permission including execute, which the lookup asks for; a file merely
  // written is passed over.
  const auto executable = [](const fs::path& path) {
    test::WriteFile(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
  };
  const std::string path = first.string() + ":" + second.string();

  // All three folders are still empty, so there is nothing to find.
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), std::nullopt);
  // Not executable, or a directory: passed over.
  test::WriteFile(first / "do5vere", "#!/bin/sh\n");
  fs::create_directory(second / "do5vere");
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), std::nullopt);
  // The copies are added from the last place searched to the first: second, first, own. Each new
  // one must win over those already there, which proves the order step by step.
  executable(second / "DO5VERE");
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), second / "DO5VERE");
  executable(first / "DO5VERE");
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), first / "DO5VERE");
  executable(own / "DO5VERE");
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), own / "DO5VERE");
  // Lower case first.
  executable(own / "do5vere");
  EXPECT_EQ(FindProgramToStart("DO5VERE", own, path), own / "do5vere");
  // With an empty path only the program's own folder is left to search, and it holds no such name.
  // The lookup after this one names an executable file that does exist, so its refusal is due to
  // the slash alone.
  EXPECT_EQ(FindProgramToStart("DEROZ5", own, ""), std::nullopt);
  // A name with a directory in it is no program name.
  EXPECT_EQ(FindProgramToStart("own/do5vere", directory.path(), ""), std::nullopt);
}

}  // namespace
}  // namespace ov
