/*
 * Checks how a report finds its way out: a destination letter selects printer, display or file, a
 * file name may be asked for on the screen, and lines are then written to the opened channel. The
 * cases that open a channel build a ReportRun, whose scripted keys answer the question and whose
 * ProgramState carries the settings in and the results out. Opening a channel also settles the
 * line end, and for files the page length, so a test sets options first, opens, writes, and closes
 * or flushes before it reads the file back. Screen rows, beep counts and the files left in the
 * directory are the evidence.
 */
#include "common/services/report_output.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "common/services/dates.hpp"
#include "common/services/field_editor.hpp"
#include "platform/console/script_console.hpp"
#include "platform/files/file_errors.hpp"
#include "tests/support/test_support.hpp"

namespace fs = std::filesystem;

namespace ov {
namespace {

// Three letters to a month with nothing between them, so December lies at offset (12 - 1) * 3 = 33
// and supplies the "Dec" of 17Dec26.TXT.
constexpr const char* MONTHS = "JanFebMarAprMayJunJulAugSepOctNovDec";
constexpr const char* QUESTION = "Output file name:";
// The 11 characters of the name and 10 spaces make 21, the width at which the state keeps the file
// name.
const std::string DEFAULT_NAME = "17Dec26.TXT" + std::string(10, ' ');

// One program run in a fresh working directory, over a key script, with the start-up values
// the report output reads: the question's message, the default file name from today's date, a
// data directory (which the report file never goes to).
struct ReportRun {
  // The parameter has a name of its own so that profile in the initializer of state means the
  // member, not the argument that was just moved from.
  explicit ReportRun(std::string_view script, ProgramProfile profileIn = {})
      : machine(script), profile(std::move(profileIn)), state(*machine, profile) {
    // The table gets its size before the question is stored under the number the profile names,
    // which is 60 in the heading test.
    state.messages.Resize(320);
    state.messages.Set(profile.reportOutput.fileQuestionMessage, QUESTION);
    // The clock is read while the run is being built, so a {Date ...} in the script already counts
    // here. A test that leaves the date out must not rely on the offered name.
    state.defaultReportFileName =
        MakeStartDates(platform::DateText(machine->clock().Today()), MONTHS, 0, 0).defaultReportFileName;
    // "A" makes file output the starting point; tests of other destinations overwrite it after
    // construction and before they open anything.
    state.outputDestination = "A";
    fs::create_directory(directory.path() / "DATA");
    state.dataPath = "DATA\\";
  }
  // The cast is to a reference, so a console of another type would throw std::bad_cast instead of
  // giving a false count.
  long beeps() { return dynamic_cast<platform::ScriptConsole&>(machine->console()).beepCount(); }
  std::string File(const std::string& name) { return test::ReadFile(directory.path() / name); }
  bool Exists(const std::string& name) { return fs::exists(directory.path() / name); }

  // Members are built in the order declared and destroyed in reverse. The state is constructed
  // from the machine and the profile, so both have to stand before it, and the directory has to
  // exist first and go last.
  test::WorkingDirectory directory;
  test::ScriptMachine machine;
  ProgramProfile profile;
  ProgramState state;
};

TEST(ReportDestination, LettersAndPrinterDevices) {
  EXPECT_EQ(DestinationOf("P"), ReportDestination::Printer);
  EXPECT_EQ(DestinationOf("D"), ReportDestination::Display);
  EXPECT_EQ(DestinationOf("A"), ReportDestination::File);
  EXPECT_EQ(DestinationOf("B"), ReportDestination::PlainFile);
  // Whatever is not one of the known letters falls back to the printer. That covers an empty
  // setting and also "d", since the letters are compared with their case.
  EXPECT_EQ(DestinationOf(""), ReportDestination::Printer);
  EXPECT_EQ(DestinationOf("d"), ReportDestination::Printer);

  struct Case {
    int port;
    PrinterDeviceRule rule;
    const char* device;
  };
  // AnyPort puts the number into the name unchanged, so 12 gives LPT12:. FirstOrSecond keeps 2 and
  // turns the other ports tried here, 3 and 0, into LPT1:.
  for (const Case& c : {Case{1, PrinterDeviceRule::AnyPort, "LPT1:"}, Case{2, PrinterDeviceRule::AnyPort, "LPT2:"},
                        Case{12, PrinterDeviceRule::AnyPort, "LPT12:"}, Case{2, PrinterDeviceRule::FirstOrSecond, "LPT2:"},
                        Case{3, PrinterDeviceRule::FirstOrSecond, "LPT1:"}, Case{0, PrinterDeviceRule::FirstOrSecond, "LPT1:"}}) {
    EXPECT_EQ(PrinterDeviceName(c.port, c.rule), c.device) << "port " << c.port;
  }
}

TEST(ReportDestination, PackageFilesAreKnownByNameInAnyDirectory) {
  struct Case {
    const char* path;
    bool packageFile;
  };
  // Only the last part of the path counts, whether a backslash, a slash or a drive colon comes
  // before it; letter case and trailing spaces make no difference. The extension alone does not
  // decide: MY.DT5 is an ordinary file, and so is REPORT.TXT inside a directory called
  // OVOPTION.DT5.
  for (const Case& c : {Case{"OVOPTION.DT5", true}, Case{"ovoption.dt5", true}, Case{"C:\\DATA\\OvPerson.Dt5", true},
                        Case{"data/LANGUAGE.OVA", true}, Case{"D:ALTKEYS.DT5", true}, Case{"BOTTMESS.DTA   ", true},
                        Case{"LPT2.PRN", true}, Case{"VAZIRURI.RIZ", true}, Case{"OVOPTION.TXT", false},
                        Case{"MY.DT5", false}, Case{"17Dec26.TXT", false}, Case{"OVOPTION", false},
                        Case{"OVOPTION.DT5\\REPORT.TXT", false}}) {
    EXPECT_EQ(IsPackageFileName(c.path), c.packageFile) << c.path;
  }
}

TEST(AskOutputFileName, OfferedNameIsAppendedToInTheCurrentDirectory) {
  ReportRun run("{Date 12-17-2026}{Enter}");
  // LF before CR differs from the CR LF seen in other tests, so finding it in the file proves that
  // the option was taken over. The line count of 7 likewise shows that opening sets it back to 0.
  run.state.options.lineEnd = "\n\r";
  run.state.lineCount = 7;
  ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
  EXPECT_EQ(test::ScreenRow(*run.machine, 1), std::string(80, ' '));
  EXPECT_EQ(Left(test::ScreenRow(*run.machine, 2), 17), QUESTION);
  // The question fills columns 1 to 17 and the answer field starts at column 26, running 21
  // columns to column 46.
  EXPECT_EQ(Mid(test::ScreenRow(*run.machine, 2), 26, 21), DEFAULT_NAME);
  EXPECT_EQ(run.state.defaultReportFileName, DEFAULT_NAME);
  EXPECT_EQ(run.state.lineCount, 0);
  EXPECT_EQ(run.state.linesPerPage, 60);
  EXPECT_EQ(run.state.reportLineEnd, "\n\r");

  EXPECT_EQ(WriteReportLine(run.state, "Anna Berg"), files::FILE_OK);
  // Flushing is enough to make the line readable on disk while the channel stays open.
  EXPECT_EQ(run.state.reportChannel.Flush(), files::FILE_OK);
  EXPECT_EQ(run.File("17Dec26.TXT"), "Anna Berg\n\r");
  run.state.reportChannel.Close();
  // An empty DATA shows that a name without a directory goes to the current directory and not to
  // the data path.
  EXPECT_TRUE(fs::is_empty(run.directory.path() / "DATA"));
  EXPECT_EQ(run.beeps(), 0);
}

TEST(AskOutputFileName, SecondReportFollowsTheFirstAndWhatTheFileHeld) {
  // {Esc} empties the offered name before the new one is typed. The last {Enter} belongs to the
  // second question and accepts what is offered there.
  ReportRun run("{Esc}family.txt{Enter}{Enter}");
  test::WriteFile(run.directory.path() / "family.txt", "old\r\n");
  ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
  // The channel is still open when the next question is asked. This line has to reach the file
  // before the second report is appended, or the order old, first, second would not hold.
  WriteReportLine(run.state, "first");
  // The next report offers the name typed last.
  ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
  EXPECT_EQ(run.state.defaultReportFileName, PadRight("family.txt", 21));
  WriteReportLine(run.state, "second");
  run.state.reportChannel.Close();
  EXPECT_EQ(run.File("family.txt"), "old\r\nfirst\r\nsecond\r\n");
}

// Each of these names beeps and is asked again; the next answer is taken.
TEST(AskOutputFileName, RefusedNamesAreAskedAgain) {
  struct Case {
    const char* what;
    // Typed in the program's spelling, with backslashes and any letter case, while protectedFile
    // is the path as it lies on disk.
    const char* typed;
    std::string protectedFile;  // a file that must keep its bytes, or empty
  };
  const std::vector<Case> cases = {
      {"a directory that does not exist", "NODIR\\X.TXT", ""},
      {"a directory", "SUBDIR", ""},
      {"the option file", "ovoption.dt5", "OVOPTION.DT5"},
      {"a package file in the data directory", "DATA\\ALTKEYS.DT5", "DATA/ALTKEYS.DT5"},
      {"a message file that is not there", "LANGUAGE.OVA", ""},
      {"a FIFO", "PIPE", ""},
      {"a device", "\\DEV\\NULL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The script holds two answers: the refused name, then OK.TXT after a second {Esc} has cleared
    // the field. If the first name were accepted, the later checks on OK.TXT would fail.
    ReportRun run(std::string("{Esc}") + c.typed + "{Enter}{Esc}OK.TXT{Enter}");
    fs::create_directory(run.directory.path() / "SUBDIR");
    // Opening a FIFO for writing normally waits until something reads from it, so this name has to
    // be turned down before an open that could hang the test.
    ASSERT_EQ(::mkfifo((run.directory.path() / "PIPE").c_str(), 0600), 0);
    test::WriteFile(run.directory.path() / "OVOPTION.DT5", "options");
    test::WriteFile(run.directory.path() / "DATA" / "ALTKEYS.DT5", "macros");
    const std::string before = c.protectedFile.empty() ? "" : run.File(c.protectedFile);

    ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
    // One beep for the refused name and none for OK.TXT.
    EXPECT_EQ(run.beeps(), 1);
    EXPECT_EQ(run.state.defaultReportFileName, PadRight("OK.TXT", 21));
    WriteReportLine(run.state, "report");
    run.state.reportChannel.Close();
    EXPECT_EQ(run.File("OK.TXT"), "report\r\n");
    if (!c.protectedFile.empty()) {
      EXPECT_EQ(run.File(c.protectedFile), before);
    }
    // A refusal must have no side effects: the absent directory and message file are not created,
    // and the FIFO is not replaced by a regular file.
    EXPECT_FALSE(run.Exists("NODIR"));
    EXPECT_FALSE(run.Exists("LANGUAGE.OVA"));
    EXPECT_TRUE(fs::is_fifo(run.directory.path() / "PIPE"));
  }
}

TEST(AskOutputFileName, BlankAnswerPrintsNothing) {
  ReportRun run("{Esc}{Enter}");
  // An earlier report's channel is not left open for this one.
  ASSERT_EQ(OpenDisplayChannel(run.state), files::FILE_OK);
  EXPECT_EQ(AskOutputFileName(run.state), ReportOpenResult::Blank);
  // The blank answer is stored too, as 21 spaces, and takes the place of the name offered before.
  EXPECT_EQ(run.state.defaultReportFileName, std::string(21, ' '));
  EXPECT_FALSE(run.state.reportChannel.IsOpen());
  // The display channel opened above was closed by the question, so this line is refused instead
  // of appearing on the screen.
  EXPECT_EQ(WriteReportLine(run.state, "lost"), files::ERROR_BAD_FILE_NUMBER);
  EXPECT_EQ(std::distance(fs::directory_iterator(run.directory.path()), fs::directory_iterator()), 1);  // DATA
}

TEST(AskOutputFileName, ExitCodeSixEndsTheReportWhereTheProgramSaysSo) {
  // {F7} leaves the field with EXIT_ESCAPE in both rounds. The profile decides whether that ends
  // the report or counts as accepting the offered name, in which case the file exists before a
  // line is written.
  for (const bool escapeEnds : {true, false}) {
    SCOPED_TRACE(escapeEnds ? "ends" : "does not end");
    ProgramProfile profile;
    profile.reportOutput.escapeEndsFileQuestion = escapeEnds;
    ReportRun run("{Date 12-17-2026}{F7}", profile);
    const ReportOpenResult result = AskOutputFileName(run.state);
    EXPECT_EQ(run.state.editExitCode, EXIT_ESCAPE);
    EXPECT_EQ(result, escapeEnds ? ReportOpenResult::Escaped : ReportOpenResult::Opened);
    EXPECT_EQ(run.state.reportChannel.IsOpen(), !escapeEnds);
    EXPECT_EQ(run.Exists("17Dec26.TXT"), !escapeEnds);
  }
}

TEST(AskOutputFileName, FileThatCannotBeOpenedIsToldAndNothingPrints) {
  // A name with a wildcard is not asked again like the refused names above: the open itself fails.
  // The user gets one beep and a message on row 4, and the channel stays closed.
  ReportRun run("{Esc}A*.TXT{Enter}");
  EXPECT_EQ(AskOutputFileName(run.state), ReportOpenResult::Failed);
  EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 4)), "Can not open A*.TXT - error 64");
  EXPECT_EQ(run.beeps(), 1);
  EXPECT_FALSE(run.state.reportChannel.IsOpen());
  EXPECT_EQ(WriteReport(run.state, "lost"), files::ERROR_BAD_FILE_NUMBER);
}

TEST(AskOutputFileName, PageLengthsOfTheProgram) {
  struct Case {
    const char* destination;
    int filePageLines;
    int plainFilePageLines;
    int expected;
  };
  // "A" takes the first length and "B" the second. A length of 0 means the profile sets none, so
  // the 22 already in the state survives.
  for (const Case& c : {Case{"A", 60, 5000, 60}, Case{"B", 60, 5000, 5000}, Case{"A", 54, 30000, 54},
                        Case{"B", 54, 30000, 30000}, Case{"A", 0, 0, 22}, Case{"B", 0, 0, 22}}) {
    SCOPED_TRACE(std::string(c.destination) + " " + std::to_string(c.filePageLines));
    ProgramProfile profile;
    profile.reportOutput.filePageLines = c.filePageLines;
    profile.reportOutput.plainFilePageLines = c.plainFilePageLines;
    ReportRun run("{Enter}", profile);
    run.state.outputDestination = c.destination;
    run.state.linesPerPage = 22;
    ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
    EXPECT_EQ(run.state.linesPerPage, c.expected);
  }
}

TEST(AskOutputFileName, HeadingLinePutsTheQuestionOnRowThree) {
  ProgramProfile profile;
  profile.reportOutput.fileQuestionMessage = 60;
  // With a heading, row 1 shows it, row 2 stays empty and the question moves from row 2 to row 3;
  // editRow has to follow.
  profile.reportOutput.fileQuestionHeading = " Tree chart ";
  ReportRun run("{Date 12-17-2026}{Enter}", profile);
  ASSERT_EQ(AskOutputFileName(run.state), ReportOpenResult::Opened);
  EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 1)), " Tree chart");
  EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 2)), "");
  EXPECT_EQ(Left(test::ScreenRow(*run.machine, 3), 17), QUESTION);
  EXPECT_EQ(Mid(test::ScreenRow(*run.machine, 3), 26, 11), "17Dec26.TXT");
  EXPECT_EQ(run.state.editRow, 3);
}

TEST(PrinterChannel, WritesToThePrinterFileOfThePort) {
  struct Case {
    int port;
    PrinterDeviceRule rule;
    const char* printerFile;
  };
  for (const Case& c : {Case{1, PrinterDeviceRule::AnyPort, "LPT1.PRN"}, Case{2, PrinterDeviceRule::AnyPort, "LPT2.PRN"},
                        Case{2, PrinterDeviceRule::FirstOrSecond, "LPT2.PRN"},
                        Case{3, PrinterDeviceRule::FirstOrSecond, "LPT1.PRN"}}) {
    SCOPED_TRACE(c.printerFile + std::string(" from port ") + std::to_string(c.port));
    ProgramProfile profile;
    profile.reportOutput.printerDevice = c.rule;
    ReportRun run("", profile);
    run.state.options.printerPort = c.port;
    // The option and the current line end differ on purpose: opening must replace CR LF with the
    // printer's CR.
    run.state.options.lineEnd = "\r";
    run.state.reportLineEnd = "\r\n";
    ASSERT_EQ(OpenPrinterChannel(run.state), files::FILE_OK);
    EXPECT_EQ(run.state.reportLineEnd, "\r");
    EXPECT_EQ(WriteReportLine(run.state, "Anna Berg"), files::FILE_OK);
    run.state.reportChannel.Close();
    EXPECT_EQ(run.File(c.printerFile), "Anna Berg\r");
    // The two bools add up to 1 only if exactly one of the printer files exists, so nothing went
    // to the other port.
    EXPECT_EQ(run.Exists("LPT1.PRN") + run.Exists("LPT2.PRN"), 1);
  }
}

TEST(PrinterChannel, PortThatNamesNoPrinterIsTold) {
  for (const int port : {0, 4, -1}) {
    SCOPED_TRACE(port);
    ReportRun run("");
    run.state.outputDestination = "P";
    run.state.options.printerPort = port;
    // OpenPrinterChannel only returns the error code. OpenReportChannel goes through the same
    // failure but also shows it on the screen and answers Failed.
    EXPECT_EQ(OpenPrinterChannel(run.state), files::ERROR_BAD_FILE_NAME);
    EXPECT_EQ(OpenReportChannel(run.state), ReportOpenResult::Failed);
    EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 2)), "Can not open LPT" + DigitsText(port) + ": - error 64");
    EXPECT_EQ(WriteReportLine(run.state, "lost"), files::ERROR_BAD_FILE_NUMBER);
    EXPECT_EQ(std::distance(fs::directory_iterator(run.directory.path()), fs::directory_iterator()), 1);  // DATA
  }
}

TEST(PrinterChannel, LongLineReachesThePrinterUnbroken) {
  ReportRun run("");
  run.state.options.printerPort = 1;
  ASSERT_EQ(OpenPrinterChannel(run.state), files::FILE_OK);
  std::string line;
  // The letters run on past the 80 columns of a screen row, so a line end put in on the way, or a
  // lost character, would show in the comparison.
  for (int i = 0; i < 162; ++i) line += static_cast<char>('A' + i % 26);
  EXPECT_EQ(WriteReportLine(run.state, line), files::FILE_OK);
  run.state.reportChannel.Close();
  EXPECT_EQ(run.File("LPT1.PRN"), line + "\r\n");
}

TEST(PrinterChannel, FailingWriteIsTheCallersToRetry) {
  ReportRun run("{LPT1 7F}");
  run.state.options.printerPort = 1;
  ASSERT_EQ(OpenPrinterChannel(run.state), files::FILE_OK);
  // The printer is out of paper from the start, yet opening succeeds; the state of the printer
  // matters only when a line is written. Without a handler the error comes straight back and no
  // printer file is created.
  EXPECT_EQ(WriteReportLine(run.state, "Anna Berg"), files::ERROR_OUT_OF_PAPER);
  EXPECT_FALSE(run.Exists("LPT1.PRN"));

  // A caller that has the user fix the printer writes the same line again, once.
  int retries = 0;
  // Returning true asks for another attempt. The handler makes the printer ready first, at index 0
  // for LPT1, so the second attempt succeeds and the handler is called just once.
  const auto paperLoaded = [&](int error) {
    EXPECT_EQ(error, files::ERROR_OUT_OF_PAPER);
    ++retries;
    run.machine->printers.fixedStatusRegister[0] = platform::PRINTER_REGISTER_READY;
    return true;
  };
  EXPECT_EQ(WriteReportLine(run.state, "Anna Berg", paperLoaded), files::FILE_OK);
  run.state.reportChannel.Close();
  EXPECT_EQ(retries, 1);
  EXPECT_EQ(run.File("LPT1.PRN"), "Anna Berg\r\n");
}

TEST(DisplayChannel, LinesGoToTheScreenAtTheCursorEndingInCarriageReturn) {
  ReportRun run("");
  run.state.machine.screen().Locate(5, 1);
  ASSERT_EQ(OpenDisplayChannel(run.state), files::FILE_OK);
  // Display output ends its lines in CR alone, and the screen takes that as a move to column 1 of
  // the next row: two lines starting on row 5 leave the cursor on row 7.
  EXPECT_EQ(run.state.reportLineEnd, "\r");
  WriteReportLine(run.state, "First line");
  WriteReportLine(run.state, "Second line");
  EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 5)), "First line");
  EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 6)), "Second line");
  EXPECT_EQ(run.state.machine.screen().Row(), 7);
  EXPECT_EQ(run.state.machine.screen().Column(), 1);
}

TEST(ReportChannel, ClosedChannelIsAnErrorForTheCaller) {
  ReportRun run("");
  EXPECT_EQ(WriteReport(run.state, "x"), files::ERROR_BAD_FILE_NUMBER);
  run.state.options.printerPort = 1;
  ASSERT_EQ(OpenPrinterChannel(run.state), files::FILE_OK);
  // The shell closes every channel when the program leaves.
  run.state.channels.CloseAll();
  // The report channel must notice a close made through the channel table, otherwise the next
  // write would go to a channel that is gone.
  EXPECT_FALSE(run.state.reportChannel.IsOpen());
  EXPECT_EQ(WriteReport(run.state, "x"), files::ERROR_BAD_FILE_NUMBER);
  EXPECT_FALSE(run.Exists("LPT1.PRN"));
}

TEST(ReportChannel, OpensForTheDestinationLetter) {
  struct Case {
    const char* destination;
    const char* printerText;  // what LPT1.PRN holds afterwards
    const char* screenRow1;
  };
  // "X" stands for an unknown letter and ends at the printer like "P". The file letters are left
  // out because they would ask for a name first.
  for (const Case& c : {Case{"P", "Anna\r\n", ""}, Case{"X", "Anna\r\n", ""}, Case{"D", "", "Anna"}}) {
    SCOPED_TRACE(c.destination);
    ReportRun run("");
    run.state.outputDestination = c.destination;
    run.state.options.printerPort = 1;
    ASSERT_EQ(OpenReportChannel(run.state), ReportOpenResult::Opened);
    WriteReportLine(run.state, "Anna");
    run.state.reportChannel.Close();
    // A printer file that was never created counts as empty text, which is what the display row
    // expects.
    EXPECT_EQ(run.Exists("LPT1.PRN") ? run.File("LPT1.PRN") : "", c.printerText);
    EXPECT_EQ(RTrim(test::ScreenRow(*run.machine, 1)), c.screenRow1);
  }
}

}  // namespace
}  // namespace ov
