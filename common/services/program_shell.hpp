#pragma once
// The program shell every program runs: the start-up (screen, message file, option file, data
// path, output destination, dates, database, Alt-key macros), then the run loop of the
// program's report procedure and the end prompt with the output-destination panel, and at the
// end either the stop (back to the command line) or the hand-over to the main program DO5VERE.
// What differs between the programs comes from the profile's `shell` values.
//
// A program's main is one line:
//
//   int main() { return ov::RunProgram(ov::ProfileFor(ov::ProgramId::Forbear5), RunChart); }
//
// The program ends by throwing ProgramEnd (a start-up failure with a non-zero status, the stop
// with 0, the hand-over with handOverTo set); RunProgram catches it once. A test runs the same
// pieces over a script machine: StartProgram, then RunReportLoop, catching ProgramEnd.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/services/program_state.hpp"

namespace ov {

// The program's report procedure: called with the program-wide state, returns when the user
// has left the report (the end prompt follows).
using ReportProcedure = std::function<void(ProgramState&)>;
// A program's own step of the start-up, run once today's dates are set and before the database
// is opened (SHEETS5 reads PARAMETR.DTA there). May be empty.
using StartUpStep = std::function<void(ProgramState&)>;

inline constexpr const char* MAIN_PROGRAM = "DO5VERE";
inline constexpr const char* OPTION_FILE_NAME = "OVOPTION.DT5";
inline constexpr long OPTION_FILE_SIZE = 1980;
// Record 1976 of 1-byte records: the first character of option record 180's value.
inline constexpr long DEVICE_OPTION_BYTE = 1976;
// Exit status of a start-up that ends on a missing or bad message file or option file.
inline constexpr int EXIT_START_UP_FAILED = 1;

// The whole run of a program: makes the machine for this process and the program-wide state,
// runs the start-up and the run loop, and when the program ends puts the terminal back and, for
// a hand-over, starts that program in place of this one (FindProgramToStart). Returns the exit
// status; 0 when the program to hand over to is not there.
int RunProgram(const ProgramProfile& profile, const ReportProcedure& report,
               const StartUpStep& programStartUp = {});

// The start-up, in its order; ends the program (ProgramEnd) on a fatal condition.
void StartProgram(ProgramState& state, const StartUpStep& programStartUp = {});

// SetScreenAttributes, then the report procedure and AskEndOfRun until the user stops or leaves.
// A profile without an end prompt (OVNEW, whose report procedure is its menu) goes back to the
// main program should the procedure ever return.
[[noreturn]] void RunReportLoop(ProgramState& state, const ReportProcedure& report);

// Fills the program colour table from the option colours and hands it to the screen library;
// also sets highlightAttribute and normalTextAttribute.
void SetScreenAttributes(ProgramState& state);

// The end of one run: the cleared screen with the end prompt on row 2, the destination panel,
// and the one-character answer at row 2 column 77. F9 cycles the destination; a repeat key
// (or a run-mode key, which also sets runMode) returns so that the report runs again; "S"
// stops; any other answer leaves for the main program.
void AskEndOfRun(ProgramState& state);

// The destination panel at rows 22 to 24; sets destinationTitle to the panel's title.
void ShowOutputDestination(ProgramState& state);
// P to D, D to A, A to B, anything else to P.
void CycleOutputDestination(ProgramState& state);

// Closing steps once the database is closed and every channel is shut. The stop: the record
// manager is stopped, rows 22 to 24 blanked, the destination byte blanked, the cursor at row 5
// column 1, exit 0.
[[noreturn]] void StopProgram(ProgramState& state);
// Leaving: the leaving message, the destination byte written when the destination changed,
// the hand-over to DO5VERE.
[[noreturn]] void LeaveForMainProgram(ProgramState& state);

// OVNEW's two exits from its menu, each closing the database and every channel itself:
// to the command line (the destination byte blanked), and back to DO5VERE (rows 22 to 24
// blanked, the leaving message at row 21 column 31, the byte written when it changed).
[[noreturn]] void LeaveToDos(ProgramState& state);
[[noreturn]] void ReturnToMainProgram(ProgramState& state);

// Writes `letter` into DEVICE_OPTION_BYTE of OVOPTION.DT5 in the current directory, on file
// channel 1, only when that file exists and is exactly OPTION_FILE_SIZE bytes long; nothing is
// ever created. Channel 1 must be free.
void WriteDestinationByte(ProgramState& state, char letter);

// Where a program to hand over to is found: in `ownDirectory` (the running program's), then in
// each directory of `pathVariable` (a PATH value), as the name in lower case and then in upper
// case; an executable regular file. Nothing when there is none.
std::optional<std::filesystem::path> FindProgramToStart(std::string_view name,
                                                        const std::filesystem::path& ownDirectory,
                                                        std::string_view pathVariable);

}  // namespace ov
