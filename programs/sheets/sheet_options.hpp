#pragma once
// The family group sheets' options: the 40 option letters of PARAMETR.DTA read at start-up, the
// option values derived from the letters for a run, the options screen at the start of every
// run (with its save key), and the four lines of the bottom message in BOTTMESS.DTA.
#include <span>
#include <string>
#include <string_view>

#include "common/services/program_state.hpp"
#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class NameIndex;

inline constexpr std::string_view PARAMETER_FILE_NAME = "PARAMETR.DTA";
inline constexpr std::string_view BOTTOM_MESSAGE_FILE_NAME = "BOTTMESS.DTA";
// Records 1 to 22 are read; a shorter file is passed over. All 40 are written.
inline constexpr int PARAMETER_RECORDS_READ = 22;
inline constexpr int BOTTOM_MESSAGE_RECORD_LENGTH = 80;
// The page slots of the name index hold 16-bit page numbers.
inline constexpr int LARGEST_PAGE_NUMBER = 32767;

// Option letter k (1 to 40) of the program values.
inline char& OptionLetter(SheetsProgramValues& program, int k) { return program.sheetOptions.at(static_cast<size_t>(k - 1)); }
inline char OptionLetter(const SheetsProgramValues& program, int k) { return program.sheetOptions.at(static_cast<size_t>(k - 1)); }

// The letters and page lengths the program starts from: options 1, 2, 7, 8 and 11 the yes letter,
// 3, 4, 6, 10, 12, 13, 21 and 22 the no letter, 5 "S", the rest blank; page lengths 20, 60, 60
// and 5000.
void SetDefaultSheetOptions(SheetsProgramValues& program);
// Takes the contents of PARAMETR.DTA over the defaults: nothing from a file of fewer than 22
// bytes; otherwise letters 1 to 22, with 21 and 22 the no letter when 21 is blank (a file of an
// older version), and the page lengths from the codes of letters 17 to 20 (a code above 250 for
// file "B" is 5000).
void TakeParameterBytes(std::string_view bytes, SheetsProgramValues& program);
// SHEETS5's own start-up step: the yes and no letters of the message file (messages 61 and 62),
// the default letters, then PARAMETR.DTA from dataPath (created empty when it is missing).
void ReadSheetParameters(ProgramState& state, SheetsProgramValues& program);
// Writes the 40 letters as the 40 one-byte records of PARAMETR.DTA, the page-length codes of all
// four destinations first brought up to date; 0 or the file error.
int SaveSheetParameters(ProgramState& state, SheetsProgramValues& program);

// The code of a page length in letters 17 to 20: the length, 251 for anything above 250.
char PageLengthCode(int pageLength);

// How a letter's values are derived: as one field of the screen is left, or all at once when
// the first field is left. The two differ for letters 5, 10 and 12.
enum class Derivation { Field, Full };
// The option values of letter k from its letter (k of 1 to 8, 10 to 15, 21, 22).
void DeriveOption(SheetContext& context, int k, Derivation derivation);
// Every option value from every letter, as when the first field of the screen is left.
void DeriveAllOptions(SheetContext& context);

// The options screen of a run: the fields, their values, the save key, the page length, the
// margins and the start page; the page-mark file of the name index is prepared on `index` when
// the run records pages (true then), and the bottom message edited when it is switched on.
bool EditSheetOptions(SheetContext& context, NameIndex& index);

// BOTTMESS.DTA read into the four lines of the bottom message (a file of 5 bytes or fewer is
// passed over; lines not in the file keep their text). False when it cannot be read.
bool ReadBottomMessage(ProgramState& state, SheetsProgramValues& program);
// BOTTMESS.DTA written as four 80-byte records: 78 characters and CR LF. 0 or the file error.
int WriteBottomMessage(ProgramState& state, const SheetsProgramValues& program);

}  // namespace ov::sheets
