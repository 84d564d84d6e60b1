/*
 * Tells the user about file and printer errors and, in the two printer dialogues, lets the user
 * choose between going on and ending the program. IsPrinterWriteError separates troubles the user
 * can put right from the rest. The dialogues return when the user goes on, and leave by a
 * ProgramEnd exception on Q. TellFileError and TellOutputError ask nothing and return, so what
 * happens to the run is up to their caller.
 */
#include "programs/sheets/printing_errors.hpp"

#include <algorithm>
#include <array>
#include <chrono>

#include "common/base/program_end.hpp"
#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "platform/files/file_errors.hpp"

namespace ov::sheets {

namespace {

constexpr int PRINTER_TROUBLE_MESSAGE = 230;
constexpr int RETRY_OR_QUIT_MESSAGE = 231;
constexpr std::chrono::milliseconds FILE_ERROR_PAUSE{3000};

// Errors of a write to the printer device that the user can put right at the printer (or at the
// file or device that LPTn.PRN leads to) before trying again.
constexpr std::array<int, 9> PRINTER_PROBLEMS = {
    files::ERROR_DEVICE_TIMEOUT,     files::ERROR_DEVICE_FAULT,     files::ERROR_OUT_OF_PAPER,
    files::ERROR_DEVICE_IO,          files::ERROR_DISK_FULL,        files::ERROR_DEVICE_UNAVAILABLE,
    files::ERROR_PERMISSION_DENIED,  files::ERROR_DISK_NOT_READY,   files::ERROR_PATH_FILE_ACCESS,
};

struct ErrorDescription {
  int error;
  const char* text;
};

// Searched from the top by error number; an error missing here is still reported, but by its
// number alone.
constexpr ErrorDescription ERROR_DESCRIPTIONS[] = {
    {files::ERROR_ILLEGAL_FUNCTION_CALL, "illegal function call"},
    {files::ERROR_DEVICE_TIMEOUT, "device timeout"},
    {files::ERROR_DEVICE_FAULT, "device fault"},
    {files::ERROR_OUT_OF_PAPER, "out of paper"},
    {files::ERROR_BAD_FILE_NUMBER, "the output is not open"},
    {files::ERROR_FILE_NOT_FOUND, "file not found"},
    {files::ERROR_BAD_FILE_MODE, "bad file mode"},
    {files::ERROR_FILE_ALREADY_OPEN, "file already open"},
    {files::ERROR_DEVICE_IO, "device I/O error"},
    {files::ERROR_DISK_FULL, "disk full"},
    {files::ERROR_INPUT_PAST_END, "input past end"},
    {files::ERROR_BAD_RECORD_NUMBER, "bad record number"},
    {files::ERROR_BAD_FILE_NAME, "bad file name"},
    {files::ERROR_TOO_MANY_FILES, "too many files"},
    {files::ERROR_DEVICE_UNAVAILABLE, "device unavailable"},
    {files::ERROR_PERMISSION_DENIED, "permission denied"},
    {files::ERROR_DISK_NOT_READY, "disk not ready"},
    {files::ERROR_PATH_FILE_ACCESS, "path/file access error"},
    {files::ERROR_PATH_NOT_FOUND, "path not found"},
};

// "Error" and the number with a blank before and after it, as the dialogues show it.
std::string ErrorNumberText(int error) { return "Error" + NumberText(error) + " "; }

// Q: everything is put away in order and the program ends.
[[noreturn]] void QuitProgram(ProgramState& state) {
  // The report and the channels are closed before the record manager is stopped. Leaving by
  // exception lets the callers' objects be destroyed on the way out, and the dialogues rely on
  // this function not returning.
  state.reportChannel.Close();
  state.channels.CloseAll();
  // Stopping the record manager closes the record files.
  records::StopRecordManager(state.store);
  throw ProgramEnd{EXIT_PRINTING_QUIT, {}};
}

// Just the single letter counts, in either case; "quit" or an empty answer means going on.
bool IsQuit(std::string_view answer) { return UCase(answer) == "Q"; }

// The cursor's row is blanked from column 1 (the dialogue's answer line), no line end.
void BlankCursorRow(ProgramState& state) {
  platform::TextScreen& screen = state.machine.screen();
  screen.Locate(screen.Row(), 1);
  screen.Print(state.blankLine78);
}

}  // namespace

bool IsPrinterWriteError(std::string_view outputDestination, int error) {
  // These three destinations are ruled out before the error is looked at, so even a full disk is
  // not a printer problem there.
  if (outputDestination == "D" || outputDestination == "A" || outputDestination == "B") return false;
  return std::find(PRINTER_PROBLEMS.begin(), PRINTER_PROBLEMS.end(), error) != PRINTER_PROBLEMS.end();
}

void HandlePrinterError(ProgramState& state, int error) {
  platform::TextScreen& screen = state.machine.screen();
  screen.PrintLine();
  // The number already ends in a blank, so two blanks stand between it and the message.
  screen.PrintLine(ErrorNumberText(error) + " " + state.messages[PRINTER_TROUBLE_MESSAGE] + "    ");
  screen.Print(state.messages[RETRY_OR_QUIT_MESSAGE]);
  const std::string answer = screen.LineInput(" ", false);
  // Any answer but Q returns to the caller, and the answer line is blanked so that the next output
  // does not mix with it.
  if (IsQuit(answer)) QuitProgram(state);
  BlankCursorRow(state);
}

// The same choice as HandlePrinterError, but with a fixed text that leaves the cause open, for
// errors that need not come from the printer.
void PrintErrorTrap(ProgramState& state, int error) {
  platform::TextScreen& screen = state.machine.screen();
  screen.PrintLine();
  screen.Print(ErrorNumberText(error) + " Check printer or other problem. ");
  const std::string answer = screen.LineInput("Enter to continue or Q to quit ");
  if (IsQuit(answer)) QuitProgram(state);
  BlankCursorRow(state);
}

std::string FileErrorDescription(int error) {
  for (const ErrorDescription& row : ERROR_DESCRIPTIONS) {
    if (row.error == error) return row.text;
  }
  // An empty text means that the number is unknown; TellFileError then leaves out the parentheses.
  return {};
}

void TellFileError(ProgramState& state, int error, std::string_view what) {
  platform::TextScreen& screen = state.machine.screen();
  const std::string description = FileErrorDescription(error);
  screen.PrintLine();
  // `what` follows the number directly, so callers pass the action and its consequence as one
  // phrase, such as "opening OVINDEX2.DTA: no name index.".
  screen.PrintLine("Error " + DigitsText(error) + (description.empty() ? "" : " (" + description + ")") + " " +
                   std::string(what));
  state.machine.clock().Beep();
  // The pause keeps the message readable, since no key is asked for and the caller may write over
  // it at once.
  state.machine.clock().Pause(FILE_ERROR_PAUSE);
}

void TellOutputError(ProgramState& state, int error) {
  // The text announces the end of the run, but this function returns after closing the report; the
  // caller has to end the run itself.
  TellFileError(state, error, "writing the report: the run ends.");
  state.reportChannel.Close();
}

}  // namespace ov::sheets
