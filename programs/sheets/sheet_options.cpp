// The options screen at the start of every run of the family group sheets: SHEETS5's frame
// image with its labels (revealed by the box wipe when the options ask for it), the 17 fields,
// the save key, the start page, the page-mark file of the name index and the bottom message.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "common/base/text.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/field_editor.hpp"
#include "platform/console/video_memory.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/name_index.hpp"
#include "programs/sheets/sheet_images.hpp"
#include "programs/sheets/sheet_options.hpp"

namespace ov::sheets {
namespace {

constexpr int TITLE_MESSAGE = 107;
constexpr int KEY_HELP_MESSAGE = 123;
constexpr int START_PAGE_MESSAGE = 78;
constexpr int SAVING_MESSAGE = 79;
constexpr int BOTTOM_HELP_MESSAGE = 80;
constexpr int BOTTOM_SAVE_MESSAGE = 81;
constexpr int DISPLAY_NAME_MESSAGE = 126;
constexpr int PRINTER_NAME_MESSAGE = 127;
constexpr int FILE_NAME_MESSAGE = 128;

constexpr int LETTER_COLUMN = 72;
constexpr int LABEL_COLUMN = 7;
constexpr int PAGE_LENGTH_ROW = 11;
constexpr int PAGE_LENGTH_COLUMN = 70;
constexpr int PAGE_LENGTH_WIDTH = 4;
constexpr int MINIMUM_PAGE_LENGTH = 10;
constexpr int WIPE_DELAY = 240;
constexpr int BOTTOM_LINES_ROW = 19;
constexpr int BOTTOM_MESSAGE_LINES_ON_PAGE = 5;

// The fields in their order on the screen: the row and the letter it edits (0: the page length).
struct OptionField {
  int row;
  int letter;
  int labelMessage;
};
constexpr std::array<OptionField, 17> FIELDS = {{
    {3, 1, 108},  {4, 2, 109},   {5, 3, 110},   {6, 12, 119},  {7, 5, 112},   {8, 6, 113},
    {9, 7, 114},  {10, 8, 115},  {11, 0, 116},  {12, 10, 117}, {13, 11, 118}, {14, 4, 111},
    {15, 21, 132}, {16, 22, 133}, {17, 14, 120}, {18, 15, 121}, {19, 13, 122},
}};
constexpr size_t NOTES_FIELD = 1;
constexpr size_t CHILD_NOTES_FIELD = 2;
constexpr size_t LAST_FIELD = FIELDS.size() - 1;

int PageLengthSlot(const SheetContext& context) {
  const std::string& destination = context.state.outputDestination;
  if (destination == "D") return PAGE_DISPLAY;
  if (destination == "A") return PAGE_FILE_A;
  if (destination == "B") return PAGE_FILE_B;
  return PAGE_PRINTER;
}

class OptionsScreen {
 public:
  OptionsScreen(SheetContext& context, NameIndex& index)
      : context_(context), state_(context.state), program_(context.program), settings_(context.settings),
        screen_(context.state.machine.screen()), index_(index) {}

  bool Run() {
    DrawScreen();
    ShowValues();
    const bool save = EditFields();
    if (save) Save();
    return Accept();
  }

 private:
  // --- The screen.

  void DrawScreen() {
    screen::ScreenLibrary& library = state_.screenLibrary;
    const screen::MachineInfo machine = library.DetectMachine();
    const bool wipe = state_.options.screenWipes != 0;
    // With the wipe the screen is composed off the screen first and then revealed.
    const screen::Segment target = wipe ? screen::Segment::Buffer(composed_) : machine.videoSegment;
    library.InitVideo(wipe ? target : screen::Segment{});
    library.ShowScreenImage(SheetOptionsImage(), 0, 0);
    library.SetDirectWriteSegment(target);
    const uint8_t attribute = state_.normalTextAttribute;
    const MessageTable& messages = state_.messages;
    library.WriteStringDirect(messages[TITLE_MESSAGE], 0, 1, 32, attribute);
    for (const OptionField& field : FIELDS) {
      library.WriteStringDirect(messages[field.labelMessage], 0, field.row, LABEL_COLUMN, attribute);
    }
    library.WriteStringDirect(messages[KEY_HELP_MESSAGE], 0, 22, 2, attribute);
    if (wipe) {
      library.SetDirectWriteSegment(machine.videoSegment);
      library.InitVideo(screen::Segment{});
      library.RestoreScreenWipe(composed_, WIPE_DELAY);
    }
  }

  void LetterColours() { screen_.SetColour(state_.options.textColour, state_.options.fieldBackgroundColour); }

  void ShowLetter(int row, int letter) {
    LetterColours();
    screen_.Locate(row, LETTER_COLUMN);
    screen_.Print(std::string(1, OptionLetter(program_, letter)));
  }

  // Margins that are no number become "0".
  void NormaliseMargin(int letter) {
    char& c = OptionLetter(program_, letter);
    if (screen::FastIntValue(std::string_view(&c, 1)) == 0) c = '0';
  }

  void ShowPageLength() {
    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(PAGE_LENGTH_ROW, PAGE_LENGTH_COLUMN);
    // Wide enough to cover the digits of a longer length shown before.
    screen_.Print(PadRight(NumberText(state_.linesPerPage), PAGE_LENGTH_WIDTH + 1));
  }

  void ShowValues() {
    NormaliseMargin(14);
    NormaliseMargin(15);
    for (const OptionField& field : FIELDS) {
      if (field.letter != 0) ShowLetter(field.row, field.letter);
    }
    if (context_.OnDisplay()) settings_.marginText.clear();
    const std::string& destination = state_.outputDestination;
    const int nameMessage = destination == "D" ? DISPLAY_NAME_MESSAGE
                            : (destination == "A" || destination == "B") ? FILE_NAME_MESSAGE
                                                                         : PRINTER_NAME_MESSAGE;
    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(2, 36);
    screen_.Print(state_.messages[nameMessage]);
    const int stored = program_.storedPageLength[static_cast<size_t>(PageLengthSlot(context_))];
    if (stored > 10) state_.linesPerPage = stored;
    ShowPageLength();
  }

  // --- The fields.

  // Edits field `index`; leaves the exit code in editExitCode.
  void EditOne(size_t index) {
    const OptionField& field = FIELDS[index];
    if (field.letter == 0) {
      state_.editText = PadRight(Mid(NumberText(state_.linesPerPage), 2), PAGE_LENGTH_WIDTH);
      state_.editRow = field.row;
      state_.editColumn = PAGE_LENGTH_COLUMN + 1;
      EditField(state_);
      return;
    }
    state_.editText = std::string(1, OptionLetter(program_, field.letter));
    state_.editRow = field.row;
    state_.editColumn = LETTER_COLUMN;
    EditField(state_);
    const std::string typed = PadRight(state_.editText, 1);
    // Letters are kept upper-cased; the margins as typed.
    const bool margin = field.letter == 14 || field.letter == 15;
    OptionLetter(program_, field.letter) = margin ? typed[0] : UCase(typed)[0];
  }

  // What leaving field `index` sets, before the exit code is followed.
  void LeaveField(size_t index, int exitCode) {
    const OptionField& field = FIELDS[index];
    switch (field.letter) {
      case 0:
        TakePageLength();
        return;
      case 1:
        DeriveAllOptions(context_);
        return;
      case 5:
        DeriveOption(context_, 5, Derivation::Field);
        if (settings_.childLayout == CHILD_LAYOUT_WIDE) ShowLetter(17, 14);
        return;
      case 10:
        DeriveOption(context_, 10, Derivation::Field);
        ShowLetter(field.row, 10);
        if (OptionLetter(program_, 10) == '#' && exitCode != EXIT_UP) AskStartPage();
        return;
      case 14:
      case 15:
        NormaliseMargin(field.letter);
        ShowLetter(field.row, field.letter);
        return;
      case 13:
        return;  // taken when the screen is accepted
      default:
        DeriveOption(context_, field.letter, Derivation::Field);
        return;
    }
  }

  void TakePageLength() {
    int length = screen::FastIntValue(state_.editText);
    if (length < MINIMUM_PAGE_LENGTH) length = state_.linesPerPage;
    if (length < MINIMUM_PAGE_LENGTH) length = MINIMUM_PAGE_LENGTH;
    state_.linesPerPage = length;
    ShowPageLength();
  }

  void AskStartPage() {
    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(23, 2);
    screen_.Print(state_.messages[START_PAGE_MESSAGE]);
    const long page = screen::FastIntValue(screen_.LineInput(" "));
    // Mended: a start page beyond the page slots of the name index (16-bit numbers) is cut to
    // the largest that fits, instead of being stored wrapped round as a negative page.
    run().pageNumber = static_cast<int>(std::clamp<long>(page, 1, LARGEST_PAGE_NUMBER));
  }

  SheetRunState& run() { return context_.run; }

  // The fields one after the other until the screen is accepted; true when it is to be saved.
  bool EditFields() {
    size_t index = 0;
    for (;;) {
      EditOne(index);
      const int exitCode = state_.editExitCode;
      LeaveField(index, exitCode);
      if (exitCode == EXIT_F5) return true;
      if (exitCode == EXIT_HELP) return false;
      if (exitCode == EXIT_UP) {
        if (index > 0) --index;
        continue;
      }
      if (index == LAST_FIELD) return false;
      ++index;
      const bool forward = exitCode == EXIT_DOWN || exitCode == EXIT_ENTER;
      if (index == CHILD_NOTES_FIELD && forward && settings_.notesOption == 0) ++index;
    }
  }

  // --- Save and accept.

  void StorePageLength() {
    const int slot = PageLengthSlot(context_);
    program_.storedPageLength[static_cast<size_t>(slot)] = state_.linesPerPage;
    OptionLetter(program_, 17 + slot) = PageLengthCode(state_.linesPerPage);
  }

  void Save() {
    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(22, 1);
    screen_.Print(state_.blankLine78);
    screen_.Locate(22, 4);
    screen_.Print(state_.messages[SAVING_MESSAGE] + Space(20));
    state_.machine.clock().Pause(std::chrono::seconds(1));
    StorePageLength();
    if (const int error = SaveSheetParameters(state_, program_); error != files::FILE_OK) {
      TellFileError(22, PARAMETER_FILE_NAME, error);
    }
  }

  // A file that cannot be written is told, so that the user does not take it as saved.
  void TellFileError(int row, std::string_view name, int error) {
    screen_.Locate(row, 1);
    screen_.Print(state_.blankLine78);
    screen_.Locate(row, 4);
    screen_.Print("Can not write " + std::string(name) + " - error " + DigitsText(error));
    state_.machine.clock().Beep();
    state_.machine.clock().Pause(std::chrono::seconds(3));
  }

  bool Accept() {
    StorePageLength();
    settings_.sheetLeftMargin = screen::FastIntValue(std::string(1, OptionLetter(program_, 14)));
    settings_.sheetTopMargin = screen::FastIntValue(std::string(1, OptionLetter(program_, 15)));
    if (context_.WideLayout()) settings_.rules = MakeRuleLines(state_.messages, true);
    if (!context_.OnDisplay()) settings_.marginText = Space(settings_.sheetLeftMargin);
    DeriveOption(context_, 13, Derivation::Full);
    if (context_.OnDisplay()) {
      settings_.personNoteIndent.clear();
      settings_.childNoteIndent.clear();
    }
    // The page-mark file, when the index is on, page numbers are on and the output is not the
    // display.
    const bool indexReady = index_.Prepare();
    screen_.Locate(24, 1);
    screen_.PrintLine();
    screen_.PrintLine();
    if (settings_.bottomMessageOption == 1) EditBottomMessage();
    return indexReady;
  }

  // --- The bottom message.

  void EditBottomMessage() {
    auto& lines = program_.bottomMessage;
    if (lines[0].empty()) lines.fill(Space(BOTTOM_MESSAGE_WIDTH));
    ReadBottomMessage(state_, program_);
    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(24, 2);
    screen_.Print(state_.messages[BOTTOM_HELP_MESSAGE]);
    for (int k = 0; k < BOTTOM_MESSAGE_LINES; ++k) {
      screen_.Locate(BOTTOM_LINES_ROW + k, 2);
      screen_.Print(lines[static_cast<size_t>(k)]);
    }
    int k = 0;
    for (;;) {
      state_.editText = PadRight(lines[static_cast<size_t>(k)], BOTTOM_MESSAGE_WIDTH);
      state_.editRow = BOTTOM_LINES_ROW + k;
      state_.editColumn = 2;
      EditField(state_);
      lines[static_cast<size_t>(k)] = PadRight(state_.editText, BOTTOM_MESSAGE_WIDTH);
      const int exitCode = state_.editExitCode;
      if (exitCode == EXIT_UP) {
        if (k > 0) --k;
        continue;
      }
      if (exitCode == EXIT_HELP || k == BOTTOM_MESSAGE_LINES - 1) break;
      ++k;
    }
    state_.linesPerPage -= BOTTOM_MESSAGE_LINES_ON_PAGE;

    screen_.SetColour(state_.options.textColour, state_.options.backgroundColour);
    screen_.Locate(24, 2);
    screen_.Print(state_.messages[BOTTOM_SAVE_MESSAGE]);
    state_.editText = std::string(1, program_.noLetter);
    state_.editRow = 24;
    state_.editColumn = 52;
    EditField(state_);
    if (UCase(Left(state_.editText, 1)) == std::string(1, program_.yesLetter)) {
      if (const int error = WriteBottomMessage(state_, program_); error != files::FILE_OK) {
        TellFileError(23, BOTTOM_MESSAGE_FILE_NAME, error);
      }
    }
  }

  SheetContext& context_;
  ProgramState& state_;
  SheetsProgramValues& program_;
  SheetSettings& settings_;
  platform::TextScreen& screen_;
  NameIndex& index_;
  // The screen composed for the wipe, in the layout of video memory.
  std::array<uint8_t, platform::SCREEN_BYTES> composed_{};
};

}  // namespace

bool EditSheetOptions(SheetContext& context, NameIndex& index) { return OptionsScreen(context, index).Run(); }

}  // namespace ov::sheets
