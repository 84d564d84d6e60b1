// Failed writes of the report: a printer write is retried with the same bytes after the
// dialogue, Q ends the program with everything put away; any other error is told and ends the
// run with the output closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/services/report_output.hpp"
#include "platform/files/file_errors.hpp"
#include "programs/sheets/printing_errors.hpp"
#include "tests/sheets/writer_fixture.hpp"

namespace ov::sheets {
namespace {

using test::WriterRun;

// Makes report writes fail on purpose and checks which of two ways the writer takes. FailWrites
// arms the test output before Write or SendCodeSet is called; a printer problem on destination P
// leads to a question, answered from the key script, and then to a retry or a ProgramEnd. Other
// errors close the report channel and throw SheetRunEnded without touching the keys.
// IsPrinterWriteError, which tells the two groups apart, is tested first on its own. One test
// leaves FailWrites out and lets the scripted printer port cause the failure.
constexpr const char* FAMILY = R"({"persons":[{"personNumber":1,"fullName":"Anna Berg","sex":"F"}]})";

TEST(PrintingErrors, WhichErrorsArePrinterProblems) {
  struct Case {
    const char* destination;
    int error;
    bool printerProblem;
  };
  // Destination and error both count: a device fault is a printer problem for P but not for A or
  // D, and P with a bad file number, error 52, is not one either.
  for (const Case& c : {Case{"P", files::ERROR_DEVICE_FAULT, true}, Case{"P", files::ERROR_OUT_OF_PAPER, true},
                        Case{"P", files::ERROR_DEVICE_TIMEOUT, true}, Case{"P", files::ERROR_DEVICE_IO, true},
                        Case{"P", files::ERROR_BAD_FILE_NUMBER, false}, Case{"P", files::ERROR_BAD_FILE_MODE, false},
                        Case{"A", files::ERROR_DEVICE_FAULT, false}, Case{"A", files::ERROR_DISK_FULL, false},
                        Case{"B", files::ERROR_DISK_FULL, false}, Case{"D", files::ERROR_DEVICE_FAULT, false}}) {
    EXPECT_EQ(IsPrinterWriteError(c.destination, c.error), c.printerProblem) << c.destination << " " << c.error;
  }
}

TEST(PrintingErrors, AFailedPrinterWriteIsRetriedAfterEnter) {
  for (const char* answer : {"{Enter}", "again{Enter}"}) {
    SCOPED_TRACE(answer);
    WriterRun run(answer, "P");
    // The arguments are how many writes to let through first, how many to fail after that, and the
    // error.
    run.output->FailWrites(0, 1, files::ERROR_DEVICE_FAULT);
    run.state.machine.screen().Locate(10, 1);
    run.writer.Write("a sheet line");
    EXPECT_EQ(run.output->writes(), std::vector<std::string>{"a sheet line"});
    EXPECT_EQ(run.output->failedWrites(), 1);
    // The question goes on the row below the cursor's row 10, and the answer on row 12. Padding to
    // 80 makes the comparison cover the whole row, so leftover text would be noticed.
    EXPECT_EQ(run.Row(11), PadRight("Error 25  Check the printer.    ", 80));
    // The answer row is blanked and the cursor stays on it.
    EXPECT_EQ(Trim(run.Row(12)), "");
    EXPECT_EQ(run.state.machine.screen().Row(), 12);
  }
}

TEST(PrintingErrors, APrinterThatRunsOutOfPaperAndIsFilledAgain) {
  // The printer is out of paper; a key forces the output, the write fails, the paper goes in and
  // Enter writes the same bytes once.
  WriterRun run("{LPT1 7F}{~x}{~y}{LPT1 DF}{Enter}", "P");
  // This opens the program's own printer channel, so the failure comes from register 7F and not
  // from FailWrites.
  ASSERT_EQ(OpenPrinterChannel(run.state), files::FILE_OK);
  run.state.machine.screen().Locate(10, 1);
  run.writer.Write("a sheet line\r\n");
  run.state.reportChannel.Close();
  // Equality with a single copy of the line shows that the failed try left no bytes behind.
  EXPECT_EQ(ov::test::ReadFile(run.directory.path() / "LPT1.PRN"), "a sheet line\r\n");
  EXPECT_EQ(Left(run.Row(11), 10), "Error 27  ");
}

TEST(PrintingErrors, QEndsTheProgramWithEverythingPutAway) {
  WriterRun run("q{Enter}", "P");
  run.OpenFamily(FAMILY);
  run.context.settings.pageNumberOption = 1;
  run.context.settings.indexOption = 1;
  // An open family and a prepared index give the quit more to put away than the report channel
  // alone.
  ASSERT_TRUE(run.index.Prepare());
  run.output->FailWrites(0, 1, files::ERROR_DEVICE_FAULT);
  try {
    run.writer.Write("a sheet line");
    ADD_FAILURE() << "Q did not end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exitStatus, EXIT_PRINTING_QUIT);
    EXPECT_EQ(end.handOverTo, "");
  }
  EXPECT_FALSE(run.state.reportChannel.IsOpen());
  EXPECT_FALSE(run.state.channels.IsOpen(15));
  EXPECT_TRUE(run.state.store.recordManager.Stopped());
}

TEST(PrintingErrors, PrinterCodesHaveTheirOwnDialogue) {
  WriterRun run("{Enter}", "P");
  // 27 and 69 are Esc and the letter E; 256 lies outside a byte, and the writes below show that it
  // sends nothing.
  run.SetCodes(3, {27, 69, 256, 256, 256, 256, 256});
  // Here one write passes first, so Esc gets through and E is the one that fails.
  run.output->FailWrites(1, 1, files::ERROR_DEVICE_TIMEOUT);
  run.state.machine.screen().Locate(10, 1);
  run.writer.SendCodeSet(3);
  // Each code is a write of its own: only the failed one is written again.
  EXPECT_EQ(run.output->writes(), (std::vector<std::string>{"\x1b", "E"}));
  EXPECT_EQ(run.Row(11),
            PadRight("Error 24  Check printer or other problem. Enter to continue or Q to quit ", 80));
  EXPECT_EQ(Trim(run.Row(12)), "");

  WriterRun quit("Q{Enter}", "P");
  quit.SetCodes(3, {27, 69, 256, 256, 256, 256, 256});
  quit.output->FailWrites(0, 1, files::ERROR_DEVICE_TIMEOUT);
  EXPECT_THROW(quit.writer.SendCodeSet(3), ProgramEnd);
  EXPECT_FALSE(quit.state.reportChannel.IsOpen());
}

TEST(PrintingErrors, OtherErrorsEndTheRunAndAreToldForWhatTheyAre) {
  struct Case {
    const char* what;
    const char* destination;
    int error;
    // True sends a code set, false a line of text; both must end the run in the same way.
    bool codes;
    const char* told;
  };
  const Case cases[] = {
      {"a full disk on a file", "A", files::ERROR_DISK_FULL, false,
       "Error 61 (disk full) writing the report: the run ends."},
      {"a write-protected plain file", "B", files::ERROR_PERMISSION_DENIED, false,
       "Error 70 (permission denied) writing the report: the run ends."},
      {"a printer channel that is not open", "P", files::ERROR_BAD_FILE_NUMBER, false,
       "Error 52 (the output is not open) writing the report: the run ends."},
      {"printer codes into a full file", "A", files::ERROR_DISK_FULL, true,
       "Error 61 (disk full) writing the report: the run ends."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run("q{Enter}", c.destination);
    run.SetCodes(2, {27, 15, 256, 256, 256, 256, 256});
    run.output->FailWrites(0, 1, c.error);
    run.state.machine.screen().Locate(10, 1);
    try {
      if (c.codes) {
        run.writer.SendCodeSet(2);
      } else {
        run.writer.Write("a sheet line");
      }
      ADD_FAILURE() << "the run did not end";
    } catch (const SheetRunEnded& ended) {
      EXPECT_FALSE(ended.sendCancelNote);
    }
    EXPECT_EQ(Trim(run.Row(11)), c.told);
    EXPECT_FALSE(run.state.reportChannel.IsOpen());
    EXPECT_EQ(run.Beeps(), 1);
    EXPECT_EQ(run.Paused().count(), 3000);
    // No dialogue: the keys are still there.
    EXPECT_EQ(run.machine->console().ReadKey().character, 'q');
  }
}

TEST(PrintingErrors, ErrorDescriptions) {
  EXPECT_EQ(FileErrorDescription(files::ERROR_DISK_FULL), "disk full");
  EXPECT_EQ(FileErrorDescription(files::ERROR_OUT_OF_PAPER), "out of paper");
  // A number without a description gives an empty text, not an exception.
  EXPECT_EQ(FileErrorDescription(12345), "");
}

}  // namespace
}  // namespace ov::sheets
