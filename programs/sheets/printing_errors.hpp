#pragma once
// SHEETS5's answers to a failed write of the report: the dialogue that lets the user see to the
// printer and retry the same bytes, or quit the program; and the note for every other output
// error, which ends the run instead (a file that cannot be written is not a printer problem and
// retrying it cannot help).
#include <string>
#include <string_view>

#include "common/services/program_state.hpp"

namespace ov::sheets {

// Exit status when the user quits the program from the printing-error dialogue: the report was
// not printed whole, which a run from a script should be able to tell from a normal stop.
inline constexpr int EXIT_PRINTING_QUIT = 1;

// Whether a failed write on the report channel is a printer problem the user can put right and
// retry: only while the output goes to the printer, and not for the channel's own faults (not
// open, wrong mode, a bad device name), which no retry mends.
bool IsPrinterWriteError(std::string_view outputDestination, int error);

// The two dialogues. Both show "Error nn" and ask for a line; any answer but Q returns (the
// caller writes the same bytes again), Q ends the program: channels closed, database closed, the
// record manager stopped, ProgramEnd{EXIT_PRINTING_QUIT}.
// The report's own dialogue: messages 230 and 231; the line is read with the prompt " " and the
// cursor stays on that row, which is blanked before the retry.
void HandlePrinterError(ProgramState& state, int error);
// The printer-code dialogue: fixed texts; the row after the answer is blanked before the retry.
void PrintErrorTrap(ProgramState& state, int error);

// A short English description of a file error number ("disk full"); empty when none is known.
std::string FileErrorDescription(int error);

// Tells a file error on the screen after an empty line: "Error 61 (disk full)" followed by
// `what` ("writing the report: the run ends."), a beep and a pause for the user to read it.
void TellFileError(ProgramState& state, int error, std::string_view what);
// An output error that is not a printer problem: told, and the report channel closed. The
// caller then ends the run.
void TellOutputError(ProgramState& state, int error);

}  // namespace ov::sheets
