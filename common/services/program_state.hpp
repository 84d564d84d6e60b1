#pragma once
// The block of program-wide values that every program shares. The shell makes one per run;
// a test makes a fresh one per case (over a script machine), so many start-ups fit in one test
// process. Field names are the system's own; each says once here what it holds.
#include <array>
#include <cstdint>
#include <string>

#include "common/base/message_table.hpp"
#include "common/records/record_store.hpp"
#include "common/screen/screen_library.hpp"
#include "common/services/names.hpp"
#include "common/services/option_file.hpp"
#include "common/services/program_profile.hpp"
#include "common/services/report_channel.hpp"
#include "platform/console/machine.hpp"
#include "platform/files/file_channels.hpp"

namespace ov {

inline constexpr int ALT_KEY_MACRO_COUNT = 38;
inline constexpr int ALT_KEY_MACRO_LENGTH = 78;

struct ProgramState {
  ProgramState(platform::Machine& machine, const ProgramProfile& profile);
  ProgramState(const ProgramState&) = delete;
  ProgramState& operator=(const ProgramState&) = delete;

  platform::Machine& machine;
  // What differs between the five programs (message file, message numbers, repeat keys, ...).
  const ProgramProfile& profile;

  // Numbered file channels: 1-6 record buffers and the option file, 2 the report channel,
  // 7 short-lived files, 9 the audit file, 13 OVTEMPN.DTA, 15 SHEETS5's OVINDEXX.DTA.
  files::FileChannels channels;
  // The screen-image library's own state (colour tables, shadow, video information, the file
  // error number of the handle routines).
  screen::ScreenLibrary screenLibrary;

  // The program's message file, message k on line k; filled once at start-up.
  MessageTable messages;
  // Every value of OVOPTION.DT5, read once at start-up.
  Options options;
  // Surname delimiters and the prefix and suffix words, derived once messages and options are in.
  NameRules nameRules;

  // The completed data directory: upper-cased, ending in "\" or ":" (empty: current directory).
  std::string dataPath;
  // The record store over the database in dataPath.
  records::RecordStore store;

  // --- Edit buffer of EditField: the text at the call is as wide as the field; on return it holds
  // the edited text (padded to the width), editColumn the column where the cursor was and
  // editExitCode how the user left.
  std::string editText;
  int editRow = 1;
  int editColumn = 1;
  int editExitCode = 0;
  int editFieldLength = 0;
  // Cursor shapes (scan lines): overwrite and insert; set by the shell for colour or monochrome.
  int overwriteCursorStart = 6;
  int overwriteCursorEnd = 7;
  int insertCursorStart = 0;
  int insertCursorEnd = 7;
  // The 38 Alt-key macros of ALTKEYS.DT5 (78 characters each, ended by "<").
  std::array<std::string, ALT_KEY_MACRO_COUNT> altKeyMacros{};

  // --- Person search and pick list.
  // The typed name that PickPerson searches for (40 characters).
  std::string searchName;
  int searchMode = 0;   // 1 first match, 2 next match
  int searchState = 0;  // 0 none, 1 a match, 2 a match and a further candidate remembered
  int32_t foundPersonNumber = 0;  // 0 = none
  std::string searchCode = std::string(10, ' ');
  int searchEntryExitCode = 0;
  std::array<char, 4> searchPosition{};
  int16_t searchKeyNumber = 0;

  // --- Shell values.
  std::string outputDestination;  // "P", "D", "A" or "B"
  std::string startDestination;   // as it was after start-up
  std::string destinationTitle;
  std::string defaultReportFileName;  // 21 characters: the last file name typed, blank padded
  std::string monthAbbreviations;     // 36 characters, January first
  std::string dayPad = " ";
  std::string reportDate;  // 11 characters
  int32_t nextPersonNumber = 1;  // highest record number + 1 (1 for an empty file)
  int32_t nextMarriageNumber = 1;
  int32_t nextLocationNumber = 1;
  int32_t nextSourceNumber = 1;
  int32_t nextMailNumber = 1;
  int32_t personCount = 0;
  std::string blankLine78 = std::string(78, ' ');
  uint8_t highlightAttribute = 0x0F;   // colour-table entry 1
  uint8_t normalTextAttribute = 0x07;  // colour-table entry 5

  // --- Report output (channel 2).
  // Where report lines go: channel 2 on the printer, the display or a file, opened by each report
  // for outputDestination just before it prints and left open after it (the next report closes
  // it first). A write while it is not open is an error number, never output elsewhere.
  ReportChannel reportChannel{channels};
  std::string reportLineEnd = "\r\n";  // lineEnd, or CR alone on the display
  int linesPerPage = 60;
  int lineCount = 0;
};

}  // namespace ov
