#pragma once
// Opening the report channel for outputDestination, the question for the name of a text file,
// and writes to the channel. The four destinations:
//   "P" the printer device ("LPT" + printerPort + ":"), line width 255, codes sent
//   "D" the display "SCRN:" at the cursor, lines ending in CR alone, no codes
//   "A" a text file laid out as printed pages, codes sent
//   "B" a plain text file, no codes
// Files are always appended to, so a second report to the same name follows the first.
#include <functional>
#include <string>
#include <string_view>

#include "common/services/program_state.hpp"

namespace ov {

enum class ReportDestination { Printer, Display, File, PlainFile };

// "D", "A" and "B" by their letters; every other letter, a blank one too, is the printer.
ReportDestination DestinationOf(std::string_view outputDestination);

// The printer device for printerPort under the program's rule: "LPT2:" for 2 (the number is
// written as digits, without blanks, whatever its value).
std::string PrinterDeviceName(int printerPort, PrinterDeviceRule rule);

enum class ReportOpenResult {
  Opened,   // channel 2 is open; the report prints
  Blank,    // the file name was left blank: nothing is printed
  Escaped,  // the file question was left with exit code 6 where the program ends the report so
  Failed,   // the output could not be opened; the screen told the user, nothing is printed
};

// "P": closes channel 2 and opens the printer device with line width 255, so that lines of any
// length reach the printer unbroken; reportLineEnd := lineEnd, lineCount := 0. 0 or the error
// (a port other than 1 to 3 names no printer: ERROR_BAD_FILE_NAME).
int OpenPrinterChannel(ProgramState& state);
// "D": closes channel 2 and opens "SCRN:"; reportLineEnd := CR, lineCount := 0. 0 or the error.
int OpenDisplayChannel(ProgramState& state);

// "A" and "B": asks for the file name (the program's message, the field at column 26 on the
// message's row, offering defaultReportFileName, 21 characters) and opens channel 2 on it for
// appending. Every answer becomes defaultReportFileName. A directory that does not exist, and a
// name that is not a plain file or that names one of the package's own files, beep and ask
// again. On Opened: lineCount := 0, reportLineEnd := lineEnd, linesPerPage := the program's
// page length for "A" or "B" (where it has one).
ReportOpenResult AskOutputFileName(ProgramState& state);

// Opens channel 2 for outputDestination: the display, the file question, or the printer. A
// device that cannot be opened is told on the screen (Failed).
ReportOpenResult OpenReportChannel(ProgramState& state);

// Whether the file-name part of a DOS path names a file of the package (the option file, the
// message files, ALTKEYS.DT5, the database and the work files, the printer files): a report
// appended to one would destroy it.
bool IsPackageFileName(std::string_view dosPath);

// Called when a write to the report channel fails with `error`: true writes the same bytes again
// (the user has seen to the printer), false gives up and the write answers with the error.
using WriteErrorHandler = std::function<bool(int error)>;

// The bytes unchanged to the report channel; 0 or the error number of the last try.
int WriteReport(ProgramState& state, std::string_view bytes, const WriteErrorHandler& onError = {});
// The text followed by reportLineEnd, in one write.
int WriteReportLine(ProgramState& state, std::string_view text, const WriteErrorHandler& onError = {});

}  // namespace ov
