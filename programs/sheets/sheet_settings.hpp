#pragma once
// The values SHEETS5 keeps for the whole program run (the option letters of PARAMETR.DTA, the
// stored page lengths, the bottom message) and the sheet option values derived from the letters
// for one run of the family group sheets, with the defaults the program starts from.
#include <array>
#include <string>

namespace ov::sheets {

inline constexpr int SHEET_OPTION_COUNT = 40;
inline constexpr int BOTTOM_MESSAGE_LINES = 4;
inline constexpr int BOTTOM_MESSAGE_WIDTH = 78;

// Page lengths by destination, in the order of PARAMETR.DTA records 17-20.
enum PageLengthSlot { PAGE_DISPLAY = 0, PAGE_PRINTER = 1, PAGE_FILE_A = 2, PAGE_FILE_B = 3 };

// Lives for the whole program run: the options screen changes it, later runs keep the changes
// even when they are not saved.
struct SheetsProgramValues {
  // Element k - 1 is option letter k (record k of PARAMETR.DTA); one character each.
  std::array<char, SHEET_OPTION_COUNT> sheetOptions{};
  std::array<int, 4> storedPageLength{20, 60, 60, 5000};
  // The yes and no letters (messages 61 and 62), upper-cased as typed answers are.
  char yesLetter = 'Y';
  char noLetter = 'N';
  // BOTTMESS.DTA's four lines, 78 characters each; empty until first used.
  std::array<std::string, BOTTOM_MESSAGE_LINES> bottomMessage{};
};

// The five rule lines of a sheet: 76 characters (127 in the wide child layout), cut to 80 minus
// the left margin where the run says so.
struct RuleLines {
  std::string ruleEquals;
  std::string ruleDashes;
  std::string ruleCaptioned;
  std::string ruleDouble;
  std::string ruleSingle;
};

// Child layouts.
inline constexpr int CHILD_LAYOUT_STANDARD = 0;
inline constexpr int CHILD_LAYOUT_FULL = 1;
inline constexpr int CHILD_LAYOUT_BIRTH_LINE = 2;
inline constexpr int CHILD_LAYOUT_NAME_LINE = 3;
inline constexpr int CHILD_LAYOUT_BIRTH_DEATH_LINE = 4;
inline constexpr int CHILD_LAYOUT_WIDE = 5;

// The option values the sheet code reads, derived from the letters by the options screen.
// The defaults are what the default letters derive to (options 1, 2, 7, 8, 11 yes; 3, 4, 6, 10,
// 12, 13, 21, 22 no; 5 "S").
struct SheetSettings {
  int refNumberOption = 1;
  int notesOption = 1;        // 1 all note lines, 2 starred lines only, 0 none
  int childNotesOption = 0;   // 1 yes, 2 only children without a marriage, 0 none
  int emptyLinesOption = 0;   // 1, 3, 4, 5 or 0
  int childLayout = CHILD_LAYOUT_STANDARD;
  int singlesOption = 0;
  int dateLineOption = 1;
  int agesOption = 0;
  int newPageOption = 1;
  int pagePerMarriageOption = 0;
  int pageNumberOption = 0;
  int indexOption = 1;
  int ruleStyle = 1;          // 0 none, 1 "=" and "-", 2 captioned, 3 box lines, 4 none and no separators
  int compressedNotesOption = 0;
  std::string personNoteIndent;
  std::string childNoteIndent = std::string(18, ' ');
  int bottomMessageOption = 0;
  int sheetLeftMargin = 0;
  int sheetTopMargin = 0;
  int coupleSourcesOption = 0;  // 1 numbered marks, 4 citation fragments, 0 none
  int childSourcesOption = 0;
  int sourcesLineByLine = 0;
  int mailAddressOption = 0;  // 1 printed, 2 stored but prints nothing, 0 none
  // sheetLeftMargin blanks; empty on the display.
  std::string marginText;
  RuleLines rules;
};

}  // namespace ov::sheets
