// The one-line field editor and the Alt-key text macros of ALTKEYS.DT5.
#include "common/services/field_editor.hpp"

#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/base/text.hpp"

namespace ov {

namespace {

using platform::Key;
namespace scan = platform::scan;

// ALTKEYS.DT5: record r (1-38) holds macro r: 78 characters of text ended by "<" and blank
// padded, then "*" and CR LF. These values are the file's layout, shared by every program.
constexpr std::string_view ALT_KEY_FILE_NAME = "ALTKEYS.DT5";
constexpr int ALT_KEY_RECORD_LENGTH = 81;
constexpr int ALT_KEY_FILE_SIZE = ALT_KEY_MACRO_COUNT * ALT_KEY_RECORD_LENGTH;
static_assert(ALT_KEY_FILE_SIZE == 3078);
static_assert(ALT_KEY_MACRO_LENGTH + 3 == ALT_KEY_RECORD_LENGTH);
constexpr char MACRO_END_MARK = '<';
constexpr int MACRO_CHANNEL = 7;

// The mouse pointer is parked on this pixel; its cell is the reference that moves are read
// against.
constexpr int POINTER_HOME = 100;
// Rows the pointer may move up or down inside a field before it leaves the field from any
// cursor position.
constexpr int MOUSE_LEAVE_ROWS = 4;
constexpr int MOUSE_LEFT_BUTTON = 1;
constexpr int MOUSE_RIGHT_BUTTON = 2;

constexpr int SCREEN_SAVE_BYTES = platform::SCREEN_BYTES;  // 4000: the whole 80 x 25 screen
constexpr uint8_t CHART_SHADOW_ATTRIBUTE = 0x08;
constexpr int STATUS_ROW = 25;

constexpr uint8_t F5 = scan::F1 + 4;
constexpr uint8_t F6 = scan::F1 + 5;
constexpr uint8_t F7 = scan::F1 + 6;
constexpr uint8_t F8 = scan::F1 + 7;
constexpr uint8_t F9 = scan::F1 + 8;
constexpr uint8_t CTRL_A = 1;
constexpr uint8_t BACKSPACE = 8;
constexpr uint8_t TAB = 9;
constexpr uint8_t ENTER = 13;
constexpr uint8_t ESC = 27;

std::string EmptyMacroText() { return PadRight(std::string(1, MACRO_END_MARK), ALT_KEY_MACRO_LENGTH); }

// The macro an extended key selects, 1-38, or 0. The digit row's Alt codes are moved next to
// the letter rows first: Alt+1-4 follow Alt+P, Alt+5-9 follow Alt+L, Alt+0, - and = follow Alt+M.
int MacroNumber(Key key) {
  if (!key.Extended()) return 0;
  int code = key.scan;
  if (code >= 120 && code <= 123) {
    code -= 94;  // 26-29
  } else if (code >= 124 && code <= 128) {
    code -= 85;  // 39-43
  } else if (code >= 129 && code <= 131) {
    code -= 78;  // 51-53
  }
  return code >= 16 && code <= 53 ? code - 15 : 0;
}

// Enter, Esc and Alt+F2 only take the character chart down; every other key also acts.
bool ClosesChartOnly(Key key) {
  if (key.Extended()) return key.scan == scan::ALT_F2;
  return key.character == ENTER || key.character == ESC;
}

std::string AltKeyFileName(const ProgramState& state) { return state.dataPath + std::string(ALT_KEY_FILE_NAME); }

// Puts record r of the open macro channel: the 78 characters of text, "*", CR LF.
int PutMacroRecord(files::FileChannels& channels, int record, std::string_view text) {
  const std::span<char> buffer = channels.RecordBuffer(MACRO_CHANNEL);
  if (buffer.size() != static_cast<size_t>(ALT_KEY_RECORD_LENGTH)) return files::ERROR_BAD_FILE_MODE;
  const std::string bytes = PadRight(text, ALT_KEY_MACRO_LENGTH) + "*\r\n";
  std::copy(bytes.begin(), bytes.end(), buffer.begin());
  return channels.Put(MACRO_CHANNEL, record);
}

// One call of EditField: its locals are the members, its steps the member functions.
class FieldEditor {
 public:
  explicit FieldEditor(ProgramState& state)
      : state_(state),
        options_(state.options),
        screen_(state.machine.screen()),
        video_(state.machine.video),
        console_(state.machine.console()),
        library_(state.screenLibrary),
        text_(state.editText),
        row_(state.editRow),
        column_(state.editColumn),
        width_(static_cast<long>(state.editText.size())) {}

  void Run() {
    state_.editExitCode = 0;
    state_.editFieldLength = static_cast<int>(width_);
    UseEditingColours();
    screen_.Locate(row_, column_);
    screen_.ShowCursor(true);
    ShowFrom(1);
    TakeMouseReference();
    for (;;) {
      PlaceCursor();
      // The mouse is read on every turn, so that a pointer already above or below the field
      // leaves as soon as the cursor comes to the first position.
      FollowMouse();
      if (exitCode_) break;
      const std::optional<Key> key = NextInput();
      if (!key) continue;  // a mouse change: read at the top of the loop
      if (chartShowing_) {
        CloseChart();
        if (ClosesChartOnly(*key)) continue;
      }
      HandleKey(*key);
      if (exitCode_) break;
    }
    Leave();
  }

 private:
  // --- Screen.
  void UseEditingColours() {
    if (row_ == STATUS_ROW) {
      screen_.SetColour(options_.highlightColour, options_.backgroundColour);
    } else {
      screen_.SetColour(options_.fieldBackgroundColour, options_.textColour);
    }
  }
  void UseLeavingColours() {
    if (row_ == STATUS_ROW) {
      screen_.SetColour(options_.backgroundColour, options_.highlightColour);
    } else {
      screen_.SetColour(options_.textColour, options_.fieldBackgroundColour);
    }
  }
  // The field is written as cells in the current colours: a character of the text is shown by
  // its glyph whatever its code, and cells beyond column 80 are left out (never wrapped).
  void ShowFrom(long position) {
    for (long i = position < 1 ? 1 : position; i <= width_; ++i) ShowCell(i);
  }
  void ShowCell(long position) {
    const long screenColumn = column_ + position - 1;
    if (position < 1 || position > width_ || screenColumn < 1 || screenColumn > platform::SCREEN_COLUMNS) return;
    video_.Put(video_.activePage, row_, static_cast<int>(screenColumn),
               static_cast<uint8_t>(text_[static_cast<size_t>(position - 1)]), screen_.Attribute());
  }
  void PlaceCursor() {
    const long screenColumn = column_ + cursor_ - 1;
    screen_.Locate(row_, static_cast<int>(screenColumn > platform::SCREEN_COLUMNS ? platform::SCREEN_COLUMNS
                                                                                 : screenColumn));
    video_.cursorStartLine = insertMode_ ? state_.insertCursorStart : state_.overwriteCursorStart;
    video_.cursorEndLine = insertMode_ ? state_.insertCursorEnd : state_.overwriteCursorEnd;
    screen_.ShowCursor(true);
  }
  void Leave() {
    // Mended: a field left by the mouse while the character chart was up left the chart on the
    // caller's screen; it is taken down like it is for a key.
    if (chartShowing_) CloseChart();
    screen_.Locate(row_, column_);
    screen_.ShowCursor(false);
    UseLeavingColours();
    ShowFrom(1);
    const long leftAt = column_ + cursor_ - 1;
    state_.editColumn = static_cast<int>(leftAt);
    state_.editExitCode = *exitCode_;
  }

  // --- Input.
  std::optional<Key> NextInput() {
    if (!pendingKeys_.empty()) {
      const Key key = pendingKeys_.front();
      pendingKeys_.pop_front();
      return key;
    }
    const platform::InputEvent event = console_.WaitInput();
    if (event.kind == platform::InputEvent::Kind::Key) return event.key;
    return std::nullopt;
  }
  // Parks the pointer, waits until no button is held (keys typed meanwhile are kept for the
  // field), then takes the pointer's cell as the reference.
  void TakeMouseReference() {
    library_.SetMousePosition(POINTER_HOME, POINTER_HOME);
    while (library_.GetMouseCell().buttons != 0) {
      const platform::InputEvent event = console_.WaitInput();
      if (event.kind == platform::InputEvent::Kind::Key) pendingKeys_.push_back(event.key);
    }
    reference_ = library_.GetMouseCell();
  }
  void RecentrePointer() {
    library_.SetMousePosition(POINTER_HOME, POINTER_HOME);
    reference_ = library_.GetMouseCell();
  }
  void FollowMouse() {
    const screen::MouseCell cell = library_.GetMouseCell();
    if (cell.column < reference_.column) {
      MoveLeft();
      RecentrePointer();
    } else if (cell.column > reference_.column) {
      MoveRight();
      RecentrePointer();
    }
    const int up = reference_.row - cell.row;
    const int down = cell.row - reference_.row;
    if (up > 0 && (cursor_ == 1 || up > MOUSE_LEAVE_ROWS)) return SetExit(EXIT_UP);
    if (down > 0 && (cursor_ == 1 || down > MOUSE_LEAVE_ROWS)) return SetExit(EXIT_DOWN);
    if (cell.buttons & MOUSE_LEFT_BUTTON) return SetExit(EXIT_DOWN);
    if (cell.buttons & MOUSE_RIGHT_BUTTON) return SetExit(EXIT_UP);
  }
  void SetExit(int code) { exitCode_ = code; }
  void Beep() { state_.machine.clock().Beep(); }

  void HandleKey(Key key) {
    if (!key.Extended()) {
      if (key.character >= 32) return TypeCharacter(static_cast<char>(key.character));
      return HandleControlCharacter(key.character);
    }
    switch (key.scan) {
      case scan::DOWN: return SetExit(EXIT_DOWN);
      case scan::UP:
      case scan::SHIFT_TAB: return SetExit(EXIT_UP);
      case scan::HOME: cursor_ = 1; return;
      case scan::END: return MoveToEnd();
      case scan::F10: return SetExit(EXIT_HELP);
      case scan::F1:
        if (options_.useF10ForHelp == 0) SetExit(EXIT_HELP);
        return;
      case scan::CTRL_F3: return ToggleBlank();
      case scan::LEFT: return MoveLeft();
      case scan::RIGHT: return MoveRight();
      case F5: return SetExit(EXIT_F5);
      case F9: return SetExit(EXIT_F9);
      case scan::PGDN: return SetExit(EXIT_PGDN);
      case scan::PGUP: return SetExit(EXIT_PGUP);
      case F7: return SetExit(EXIT_ESCAPE);
      case F8: return SetExit(EXIT_F8);
      case scan::ALT_F2: return ShowChart();
      case scan::INS: insertMode_ = !insertMode_; return;
      case scan::DEL: return DeleteAtCursor();
      case scan::ALT_F10: return RecordMacro();
      case F6: return SetExit(EXIT_F6);
      default:
        if (const int macro = MacroNumber(key)) InsertMacro(macro);
        return;
    }
  }

  void HandleControlCharacter(uint8_t character) {
    screen_.ShowCursor(false);
    switch (character) {
      case ENTER: return SetExit(EXIT_ENTER);
      case BACKSPACE: return DeleteBeforeCursor();
      case ESC:
        if (options_.escapeLeavesField == 1) return SetExit(EXIT_ESCAPE);
        return ToggleBlank();
      case TAB: return SetExit(EXIT_DOWN);
      case CTRL_A: return SetExit(EXIT_CTRL_A);
      default: return;
    }
  }

  // --- Editing.
  char& At(long position) { return text_[static_cast<size_t>(position - 1)]; }

  void TypeCharacter(char character) {
    if (cursor_ > width_) return Beep();
    if (!insertMode_) {
      At(cursor_) = character;
      ShowCell(cursor_);
      ++cursor_;
      if (options_.acceptSingleKey == 0 && width_ == 1 && cursor_ == 2) SetExit(EXIT_ENTER);
      return;
    }
    if (text_.back() != ' ' || cursor_ >= width_) return Beep();
    text_.insert(static_cast<size_t>(cursor_ - 1), 1, character);
    text_.pop_back();
    ShowFrom(cursor_);
    ++cursor_;
  }
  void DeleteBeforeCursor() {
    if (cursor_ <= 1) return;
    --cursor_;
    if (IsBlank(Mid(text_, cursor_ + 1))) {
      At(cursor_) = ' ';
    } else {
      text_.erase(static_cast<size_t>(cursor_ - 1), 1);
      text_.push_back(' ');
    }
    ShowFrom(cursor_);
  }
  void DeleteAtCursor() {
    if (cursor_ < 1 || cursor_ > width_) return;
    text_.erase(static_cast<size_t>(cursor_ - 1), 1);
    text_.push_back(' ');
    ShowFrom(cursor_);
  }
  void MoveLeft() {
    if (cursor_ > 1) --cursor_;
  }
  void MoveRight() {
    if (cursor_ <= width_) ++cursor_;
  }
  void MoveToEnd() {
    const long used = static_cast<long>(RTrim(text_).size());
    if (used == 0) {
      cursor_ = 1;
    } else if (used == width_) {
      cursor_ = width_;
    } else {
      cursor_ = used + 1;
    }
  }
  // Esc (when it does not leave) and Ctrl+F3: blank the field, keeping its text; on a blank
  // field with a text kept, bring the text back.
  void ToggleBlank() {
    if (remembered_.empty() || !IsBlank(text_)) {
      remembered_ = text_;
      text_.assign(static_cast<size_t>(width_), ' ');
    } else {
      text_ = remembered_;
      remembered_.clear();
    }
    ShowFrom(1);
    cursor_ = 1;
  }

  // --- Character chart.
  void ShowChart() {
    library_.SaveScreen(savedScreen_, SCREEN_SAVE_BYTES);
    library_.EnableShadow(0, CHART_SHADOW_ATTRIBUTE);
    library_.ShowCharacterChart(1, column_ > 40 ? 5 : 47);
    library_.DisableShadow();
    chartShowing_ = true;
  }
  void CloseChart() {
    library_.RestoreScreen(savedScreen_, SCREEN_SAVE_BYTES);
    chartShowing_ = false;
  }

  // --- Macros.
  // Types the macro's text in overwrite mode from the cursor on, up to its end mark; running
  // into the end of the field beeps.
  void InsertMacro(int macro) {
    const std::string text = RTrim(state_.altKeyMacros[static_cast<size_t>(macro - 1)]);
    for (const char character : text) {
      if (character == MACRO_END_MARK) break;
      if (cursor_ > width_) return Beep();
      At(cursor_) = character;
      ShowCell(cursor_);
      ++cursor_;
    }
  }
  void RecordMacro() {
    constexpr int BLINK = 16;
    screen_.SetColour((options_.fieldBackgroundColour & 15) | BLINK, options_.textColour);
    ShowFrom(1);
    const Key key = console_.ReadKey();
    UseEditingColours();
    ShowFrom(1);
    const int macro = MacroNumber(key);
    if (macro == 0) return Beep();

    std::string text = RTrim(text_);
    if (cursor_ - 1 > static_cast<long>(text.size())) text = Left(text_, cursor_ - 1);
    // Mended: a text as long as the record (a field of 78 characters or more) ran over the
    // "*" and the line end; it is cut so that the end mark still fits.
    if (text.size() > static_cast<size_t>(ALT_KEY_MACRO_LENGTH - 1)) {
      text.resize(static_cast<size_t>(ALT_KEY_MACRO_LENGTH - 1));
      Beep();
    }
    const std::string record = PadRight(text + MACRO_END_MARK, ALT_KEY_MACRO_LENGTH);
    state_.altKeyMacros[static_cast<size_t>(macro - 1)] = record;

    // Mended: a file that cannot be written stopped the program; the macro still works for
    // this run and the beep tells that it was not kept.
    files::FileChannels& channels = state_.channels;
    if (channels.Open(AltKeyFileName(state_), files::FileMode::Random, MACRO_CHANNEL, ALT_KEY_RECORD_LENGTH) != 0)
      return Beep();
    const int putError = PutMacroRecord(channels, macro, record);
    const int closeError = channels.Close(MACRO_CHANNEL);
    if (putError != 0 || closeError != 0) Beep();
  }

  ProgramState& state_;
  const Options& options_;
  platform::TextScreen& screen_;
  platform::VideoMemory& video_;
  platform::Console& console_;
  screen::ScreenLibrary& library_;

  std::string& text_;  // editText: always exactly width_ characters while editing
  const int row_;
  const int column_;   // the field's first column
  const long width_;
  long cursor_ = 1;    // position in the field, 1 to width_ + 1
  bool insertMode_ = false;
  std::string remembered_;  // the text the Esc toggle took away; empty: none
  bool chartShowing_ = false;
  std::array<uint8_t, SCREEN_SAVE_BYTES> savedScreen_{};
  screen::MouseCell reference_;
  std::deque<Key> pendingKeys_;  // keys that came while a mouse button was still held
  std::optional<int> exitCode_;
};

}  // namespace

void EditField(ProgramState& state) { FieldEditor(state).Run(); }

void LoadAltKeyMacros(ProgramState& state) {
  for (std::string& macro : state.altKeyMacros) macro = EmptyMacroText();
  files::FileChannels& channels = state.channels;
  // Mended: a data directory where the file cannot be made or written stopped the program;
  // the macros then stay empty and the program goes on.
  if (channels.Open(AltKeyFileName(state), files::FileMode::Random, MACRO_CHANNEL, ALT_KEY_RECORD_LENGTH) != 0)
    return;
  bool usable = true;
  if (channels.Lof(MACRO_CHANNEL) < ALT_KEY_FILE_SIZE) {
    for (int record = 1; record <= ALT_KEY_MACRO_COUNT && usable; ++record)
      usable = PutMacroRecord(channels, record, EmptyMacroText()) == 0;
  }
  for (int record = 1; record <= ALT_KEY_MACRO_COUNT && usable; ++record) {
    if (channels.Get(MACRO_CHANNEL, record) != 0) break;
    const std::span<const char> buffer = channels.RecordBuffer(MACRO_CHANNEL);
    state.altKeyMacros[static_cast<size_t>(record - 1)].assign(buffer.data(), ALT_KEY_MACRO_LENGTH);
  }
  channels.Close(MACRO_CHANNEL);
}

}  // namespace ov
