#pragma once
// What differs between the five programs in the program shell: the message file's checks, the
// option file's messages, the data path line, the destination titles, the highest numbers read
// at start-up, the end prompt with its repeat keys and the leaving message. One of these sits
// in each program's ProgramProfile; the defaults are FORBEAR5's. Numbers are messages of the
// program's own file.
#include <string>

#include "common/services/option_file.hpp"

namespace ov {

struct ShellProfile {
  // --- Message file.
  // The tool named by the text for a message file under 200 bytes.
  std::string messageToolName = "DEVEVED.EXE";
  // Fewer messages than this: the warning text (a beep first when asked), a pause, and the
  // start-up goes on. 0: no test.
  int minimumMessageCount = 0;
  std::string tooFewMessagesText{};
  bool beepOnTooFewMessages = false;
  int tooFewMessagesPause = 0;  // milliseconds
  // The month message is copied to monthAbbreviations and emptied, and upper-cased there when
  // mixedCaseMonths is 0; OVNEW keeps the message and its spelling.
  bool keepMonthMessage = false;
  // Messages first..last lose their outer blanks, and a colon when that leaves three characters
  // ending in one (ROSTER5's 515 to 521). 0: none.
  int firstTrimmedMessage = 0;
  int lastTrimmedMessage = 0;

  // --- Option file.
  int optionFileMissingMessage = 41;
  // OVNEW waits in a one-character field at row 24 column 78 instead of a line input.
  bool optionFileMissingField = false;
  // A bad option file: this message, or badOptionFileText when the number is 0.
  int badOptionFileMessage = 60;
  std::string badOptionFileText{};
  bool beepOnBadOptionFile = true;
  int badOptionFilePause = 2000;  // milliseconds
  OptionReading optionReading = OptionReading::Forbear;
  // ROSTER5: runMode is option record 179, "N" when blank; the end prompt's run-mode keys
  // (W, L, N) set it, and while a report leaves it "X" the report runs again at once as "O".
  std::string runModeKeys{};

  // --- Data path line on row 25: the label message without its trailing blanks, then the path.
  int dataPathMessage = 42;
  // OVNEW's form: shown in colour 7 on 0 even for an empty path, a blank after the label, and
  // a path without OVPERSON.DT5 ends the program (messages 52, 54 and 60 of its file).
  bool dataPathCheckedForDatabase = false;
  int dataPathHelpMessage1 = 0;
  int dataPathHelpMessage2 = 0;
  int dataPathEnterMessage = 0;

  // BRANCH5's one-word title at row 8 column 38 of the first screen; empty: none.
  std::string startUpTitle{};
  // destinationTitle at start-up and after each report (the second of each pair for "D").
  int startTitleMessage = 58;
  int startDisplayTitleMessage = 59;
  int panelTitleMessage = 66;
  int panelDisplayTitleMessage = 67;

  // Highest record numbers read after the database is opened: persons always.
  bool readLastMarriageNumber = false;
  bool readOtherLastNumbers = false;  // locations, sources and mail
  bool countPersons = false;          // personCount
  // Shown at row 25 column 34 while the Alt-key macros load.
  int altKeysMessage = 43;
  // OVNEW fills the colour table before the database opens and again after the macros load.
  bool colourTableAtStartUp = false;

  // --- Run loop.
  // OVNEW's report procedure is its menu, which ends the program itself: no end prompt.
  bool hasEndPrompt = true;
  int endPromptMessage = 97;
  // Used when the end prompt's message is "-" (ROSTER5); empty: the message as it is.
  std::string builtInEndPrompt{};
  // Upper-cased answers that run the report again.
  std::string repeatKeys = "AC";
  // Printed before the program hands over to DO5VERE.
  int leavingMessage = 46;
  // BRANCH5 sets textColour on backgroundColour before every report.
  bool reportInTextColours = false;
};

}  // namespace ov
