// The option letters of PARAMETR.DTA, the option values derived from them, and the bottom
// message file BOTTMESS.DTA.
#include <algorithm>
#include <array>
#include <string>

#include "common/base/text.hpp"
#include "common/screen/text_routines.hpp"
#include "platform/files/file_channels.hpp"
#include "programs/sheets/sheet_options.hpp"

namespace ov::sheets {
namespace {

// Short-lived files go through channel 7.
constexpr int FILE_CHANNEL = 7;
constexpr int YES_MESSAGE = 61;
constexpr int NO_MESSAGE = 62;
// Letters 17 to 20 hold the page lengths of the display, the printer, file "A" and file "B".
constexpr int FIRST_PAGE_LENGTH_LETTER = 17;
constexpr int PLAIN_FILE_PAGE_LINES = 5000;
constexpr int LARGEST_PAGE_LENGTH_CODE = 251;
constexpr size_t NOTE_INDENT = 18;
constexpr std::array<int, 4> DEFAULT_PAGE_LENGTHS = {20, 60, 60, 5000};

// The first letter of a message, upper-cased, or `fallback` when the message is empty.
char LetterOfMessage(const MessageTable& messages, int k, char fallback) {
  const std::string text = UCase(Trim(messages[k]));
  return text.empty() ? fallback : text.front();
}

bool IsOneOf(char letter, std::string_view letters) { return letters.find(letter) != std::string_view::npos; }

int DigitValue(char letter) { return screen::FastIntValue(std::string_view(&letter, 1)); }

}  // namespace

void SetDefaultSheetOptions(SheetsProgramValues& program) {
  const char yes = program.yesLetter;
  const char no = program.noLetter;
  program.sheetOptions.fill(' ');
  for (int k : {1, 2, 7, 8, 11}) OptionLetter(program, k) = yes;
  for (int k : {3, 4, 6, 10, 12, 13, 21, 22}) OptionLetter(program, k) = no;
  OptionLetter(program, 5) = 'S';
  std::copy(DEFAULT_PAGE_LENGTHS.begin(), DEFAULT_PAGE_LENGTHS.end(), program.storedPageLength.begin());
}

void TakeParameterBytes(std::string_view bytes, SheetsProgramValues& program) {
  if (bytes.size() < static_cast<size_t>(PARAMETER_RECORDS_READ)) return;
  for (int k = 1; k <= PARAMETER_RECORDS_READ; ++k) OptionLetter(program, k) = bytes[static_cast<size_t>(k - 1)];
  // A file of an older version has no letters 21 and 22.
  if (OptionLetter(program, 21) == ' ') {
    OptionLetter(program, 21) = program.noLetter;
    OptionLetter(program, 22) = program.noLetter;
  }
  for (int slot = PAGE_DISPLAY; slot <= PAGE_FILE_B; ++slot) {
    const char letter = OptionLetter(program, FIRST_PAGE_LENGTH_LETTER + slot);
    // Mended: a blank letter (a page length never stored) read back as 32 lines; it now leaves
    // the default. A page length of 32 itself therefore is not kept across program runs.
    if (letter == ' ') continue;
    int length = static_cast<unsigned char>(letter);
    if (slot == PAGE_FILE_B && length > 250) length = PLAIN_FILE_PAGE_LINES;
    program.storedPageLength[static_cast<size_t>(slot)] = length;
  }
}

void ReadSheetParameters(ProgramState& state, SheetsProgramValues& program) {
  program.yesLetter = LetterOfMessage(state.messages, YES_MESSAGE, 'Y');
  program.noLetter = LetterOfMessage(state.messages, NO_MESSAGE, 'N');
  SetDefaultSheetOptions(program);

  files::FileChannels& channels = state.channels;
  channels.Close(FILE_CHANNEL);
  // Opened as a file of one-byte records, which creates it when it is missing.
  if (channels.Open(state.dataPath + std::string(PARAMETER_FILE_NAME), files::FileMode::Random, FILE_CHANNEL, 1) !=
      files::FILE_OK) {
    return;
  }
  std::string bytes;
  const int64_t length = channels.Lof(FILE_CHANNEL);
  for (int k = 1; k <= PARAMETER_RECORDS_READ && k <= length; ++k) {
    if (channels.Get(FILE_CHANNEL, k) != files::FILE_OK) break;
    bytes += channels.RecordBuffer(FILE_CHANNEL)[0];
  }
  channels.Close(FILE_CHANNEL);
  TakeParameterBytes(bytes, program);
}

char PageLengthCode(int pageLength) {
  return static_cast<char>(static_cast<unsigned char>(std::clamp(pageLength, 0, LARGEST_PAGE_LENGTH_CODE)));
}

int SaveSheetParameters(ProgramState& state, SheetsProgramValues& program) {
  // Mended: only the current destination's page length was brought into its letter, and the
  // blank letters of the others read back as 32 lines; a save now writes all four lengths.
  for (int slot = PAGE_DISPLAY; slot <= PAGE_FILE_B; ++slot) {
    OptionLetter(program, FIRST_PAGE_LENGTH_LETTER + slot) =
        PageLengthCode(program.storedPageLength[static_cast<size_t>(slot)]);
  }
  files::FileChannels& channels = state.channels;
  channels.Close(FILE_CHANNEL);
  int error = channels.Open(state.dataPath + std::string(PARAMETER_FILE_NAME), files::FileMode::Random, FILE_CHANNEL, 1);
  if (error != files::FILE_OK) return error;
  for (int k = 1; k <= SHEET_OPTION_COUNT && error == files::FILE_OK; ++k) {
    channels.RecordBuffer(FILE_CHANNEL)[0] = OptionLetter(program, k);
    error = channels.Put(FILE_CHANNEL, k);
  }
  const int closeError = channels.Close(FILE_CHANNEL);
  return error != files::FILE_OK ? error : closeError;
}

void DeriveOption(SheetContext& context, int k, Derivation derivation) {
  const SheetsProgramValues& program = context.program;
  SheetSettings& s = context.settings;
  const char c = OptionLetter(program, k);
  const char yes = program.yesLetter;
  const char no = program.noLetter;
  const bool full = derivation == Derivation::Full;
  switch (k) {
    case 1:
      s.refNumberOption = c == no ? 0 : 1;
      break;
    case 2:
      s.notesOption = (c == yes || c == 'A') ? 1 : c == '*' ? 2 : 0;
      if (s.notesOption == 0) s.childNotesOption = 0;
      break;
    case 3:
      s.childNotesOption = c == yes ? 1 : c == '+' ? 2 : 0;
      break;
    case 4:
      s.emptyLinesOption = c == yes ? 1 : IsOneOf(c, "345") ? c - '0' : 0;
      break;
    case 5:
      s.childLayout = IsOneOf(c, "A1")   ? CHILD_LAYOUT_FULL
                      : IsOneOf(c, "B4") ? CHILD_LAYOUT_BIRTH_LINE
                      : IsOneOf(c, "N3") ? CHILD_LAYOUT_NAME_LINE
                      : IsOneOf(c, "D5") ? CHILD_LAYOUT_BIRTH_DEATH_LINE
                      : IsOneOf(c, "C6") ? CHILD_LAYOUT_WIDE
                                         : CHILD_LAYOUT_STANDARD;
      // Compressed print of the wide table leaves room for a margin of 5 on paper.
      if (!full && s.childLayout == CHILD_LAYOUT_WIDE && !context.OnDisplay() && !context.OnPlainFile()) {
        OptionLetter(context.program, 14) = '5';
      }
      break;
    case 6:
      s.singlesOption = c == yes ? 1 : 0;
      break;
    case 7:
      if (c == no) {
        s.dateLineOption = 0;
        s.agesOption = 0;
      } else if (c == yes) {
        s.dateLineOption = 1;
        s.agesOption = 0;
      } else if (IsOneOf(c, "A3")) {
        s.dateLineOption = 1;
        s.agesOption = 1;
      }
      break;
    case 8:
      s.newPageOption = c == no ? 0 : 1;
      s.pagePerMarriageOption = IsOneOf(c, "M3") ? 1 : 0;
      break;
    case 10:
      // The screen's field keeps only the no letter, "*" and "#"; every other letter becomes yes.
      if (!full && c != no && c != '*' && c != '#') OptionLetter(context.program, 10) = yes;
      s.pageNumberOption = c == no ? 0 : 1;
      s.indexOption = c == '*' ? 0 : 1;
      break;
    case 11:
      s.ruleStyle = IsOneOf(c, "D3") ? 2 : IsOneOf(c, "S5") ? 0 : IsOneOf(c, "G4") ? 3 : c == no ? 4 : 1;
      break;
    case 12:
      s.compressedNotesOption = c == yes ? 1 : 0;
      if (full) {
        // All at once, the indents are only ever set, never taken back.
        if (c == yes) s.personNoteIndent = Space(NOTE_INDENT);
        if (c == '*') s.childNoteIndent.clear();
      } else {
        s.personNoteIndent = c == yes ? Space(NOTE_INDENT) : std::string();
        s.childNoteIndent = c == '*' ? std::string() : Space(NOTE_INDENT);
      }
      if (context.OnDisplay()) {
        s.personNoteIndent.clear();
        s.childNoteIndent.clear();
      }
      break;
    case 13:
      s.bottomMessageOption = c == yes ? 1 : 0;
      break;
    case 14:
      s.sheetLeftMargin = DigitValue(c);
      break;
    case 15:
      s.sheetTopMargin = DigitValue(c);
      break;
    case 21:
      if (c == yes) {
        s.coupleSourcesOption = 1;
        s.childSourcesOption = 1;
        s.sourcesLineByLine = 0;
      } else if (c == '=') {
        s.coupleSourcesOption = 1;
        s.childSourcesOption = 1;
        s.sourcesLineByLine = 1;
      } else if (c == '4') {
        s.coupleSourcesOption = 4;
        s.childSourcesOption = 4;
      } else if (c == '*') {
        s.coupleSourcesOption = 1;
        s.childSourcesOption = 0;
        s.sourcesLineByLine = 0;
      } else {
        s.coupleSourcesOption = 0;
        s.childSourcesOption = 0;
      }
      break;
    case 22:
      s.mailAddressOption = c == yes ? 1 : c == '*' ? 2 : 0;
      break;
    default:
      break;
  }
}

void DeriveAllOptions(SheetContext& context) {
  // Letter 3 before letter 2, whose notes off also turn the children's notes off.
  for (int k : {1, 3, 2, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 21, 22}) DeriveOption(context, k, Derivation::Full);
}

bool ReadBottomMessage(ProgramState& state, SheetsProgramValues& program) {
  const std::string name = state.dataPath + std::string(BOTTOM_MESSAGE_FILE_NAME);
  files::FileChannels& channels = state.channels;
  channels.Close(FILE_CHANNEL);
  // Opened as a file of 80-byte records first, which creates it when it is missing.
  if (channels.Open(name, files::FileMode::Random, FILE_CHANNEL, BOTTOM_MESSAGE_RECORD_LENGTH) != files::FILE_OK) {
    return false;
  }
  const int64_t length = channels.Lof(FILE_CHANNEL);
  channels.Close(FILE_CHANNEL);
  if (length <= 5) return true;
  if (channels.Open(name, files::FileMode::Input, FILE_CHANNEL) != files::FILE_OK) return false;
  for (std::string& line : program.bottomMessage) {
    if (channels.Eof(FILE_CHANNEL)) break;
    std::string text;
    if (channels.LineInput(FILE_CHANNEL, text) != files::FILE_OK) break;
    line = PadRight(text, BOTTOM_MESSAGE_WIDTH);
  }
  channels.Close(FILE_CHANNEL);
  return true;
}

int WriteBottomMessage(ProgramState& state, const SheetsProgramValues& program) {
  files::FileChannels& channels = state.channels;
  channels.Close(FILE_CHANNEL);
  int error = channels.Open(state.dataPath + std::string(BOTTOM_MESSAGE_FILE_NAME), files::FileMode::Random,
                            FILE_CHANNEL, BOTTOM_MESSAGE_RECORD_LENGTH);
  if (error != files::FILE_OK) return error;
  int record = 1;
  for (const std::string& line : program.bottomMessage) {
    // Mended: the records ended in the report line end padded with a blank, and a line end other
    // than CR LF read back as different lines; the file is read as text, so CR LF it is.
    const std::string bytes = PadRight(line, BOTTOM_MESSAGE_WIDTH) + "\r\n";
    const std::span<char> buffer = channels.RecordBuffer(FILE_CHANNEL);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    error = channels.Put(FILE_CHANNEL, record++);
    if (error != files::FILE_OK) break;
  }
  const int closeError = channels.Close(FILE_CHANNEL);
  return error != files::FILE_OK ? error : closeError;
}

}  // namespace ov::sheets
