// PickPerson: the match list over the current screen. The matches of FindPerson are listed
// twelve at a time in the frame of image 1; every match listed is kept as a 6-byte record of
// OVTEMPN.DTA, so that the list scrolls back without searching again. The user chooses with
// Enter (or the left button), cancels with Esc, and may look at the highlighted person's
// parents and spouses on the detail rows.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/records/record_store.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/person_search.hpp"
#include "platform/console/keys.hpp"
#include "platform/console/text_screen.hpp"
#include "platform/files/file_channels.hpp"

namespace ov {
namespace {

// The window: match rows 7-18 inside the frame of rows 6-19, detail rows 20-24.
constexpr int FRAME_ROW = 6;
constexpr int FIRST_ROW = 7;
constexpr int LAST_ROW = 18;
constexpr int PAGE_ROWS = LAST_ROW - FIRST_ROW + 1;
constexpr int TITLE_ROW = 5;
constexpr int STATUS_ROW = 25;
constexpr int FIRST_DETAIL_ROW = 20;
constexpr int LAST_DETAIL_ROW = 24;
constexpr int HELP_ROW = 23;
constexpr int DETAIL_TEXT_COLUMN = 11;
constexpr int REFERENCE_AFTER_BAPTISM_COLUMN = 30;
constexpr int LAST_COLUMN_IN_FRAME = 79;

// A match row from column 3: fullName (40), birthDate (15), deathDate (15), the marker and the
// record number in the last 6 characters.
constexpr int ROW_COLUMN = 3;
constexpr long ROW_LENGTH = 77;
constexpr long NUMBER_START = 72;
constexpr long NUMBER_WIDTH = 6;
// The row and the 6-byte records of OVTEMPN.DTA hold six digits.
constexpr int32_t LARGEST_LISTED_NUMBER = 999999;

constexpr uint8_t LIST_ATTRIBUTE = 0x70;       // colour 0 on 7
constexpr uint8_t HIGHLIGHT_ATTRIBUTE = 0x07;  // colour 7 on 0

constexpr int PICK_LIST_CHANNEL = 13;
constexpr std::string_view PICK_LIST_FILE = "OVTEMPN.DTA";
constexpr int SCREEN_SAVE_BYTES = 4000;

// The mouse pointer is put here before each key; a move by one text row off it is Up or Down.
constexpr int MOUSE_CENTRE_X = 150;
constexpr int MOUSE_CENTRE_Y = 100;

constexpr int NO_MATCH_MESSAGE = 9;
constexpr int MOTHER_MESSAGE = 20;
constexpr int FATHER_MESSAGE = 21;
constexpr int SPOUSE_MESSAGE = 22;
constexpr int TITLE_MESSAGE = 32;
constexpr int KEY_HELP_MESSAGE = 33;
constexpr int MARRIED_MESSAGE = 35;

// The exit code left for the caller, whatever key ended the name field.
constexpr int PICK_LIST_EXIT_CODE = 2;
constexpr auto NO_MATCH_PAUSE = std::chrono::seconds(3);

enum class Action { None, Choose, Cancel, ToggleDetails, Down, Up, PageDown, PageUp, Home, End };

Action ActionOfKey(platform::Key key) {
  namespace scan = platform::scan;
  if (!key.Extended()) {
    switch (key.character) {
      case 13: return Action::Choose;
      case 27: return Action::Cancel;
      case ' ': return Action::ToggleDetails;
      case 9: return Action::Down;  // Tab
      default: return Action::None;
    }
  }
  switch (key.scan) {
    case scan::F1:
    case scan::F10: return Action::Choose;
    case scan::F1 + 6: return Action::Cancel;  // F7
    case scan::DOWN: return Action::Down;
    case scan::UP:
    case scan::SHIFT_TAB: return Action::Up;
    case scan::PGDN: return Action::PageDown;
    case scan::PGUP: return Action::PageUp;
    case scan::HOME: return Action::Home;
    case scan::END: return Action::End;
    default: return Action::None;
  }
}

bool Listable(int32_t number) { return number >= 1 && number <= LARGEST_LISTED_NUMBER; }

class PickList {
 public:
  explicit PickList(ProgramState& state)
      : state_(state),
        store_(state.store),
        library_(state.screenLibrary),
        detailAttribute_(
            platform::TextAttribute(state.options.textColour & 31, state.options.fieldBackgroundColour & 7)),
        marker_(static_cast<char>(state.options.recordMarkerChar & 0xFF)) {}

  void Run() {
    state_.store.personKeyBuffer = UCase(state_.editText);
    state_.editText = state_.searchName;
    state_.searchMode = 1;
    FindPerson(state_);
    const int32_t first = ListableMatch();

    library_.SaveScreen(savedScreen_, SCREEN_SAVE_BYTES);
    library_.DetectVideoAdapter();
    DrawWindow();
    if (first == 0) {
      ShowNoMatch();
      return;
    }

    state_.channels.Close(PICK_LIST_CHANNEL);
    state_.channels.Open(PICK_LIST_FILE, files::FileMode::Random, PICK_LIST_CHANNEL, NUMBER_WIDTH);
    StoreMatch(first);
    DrawRow(FIRST_ROW, PersonRowText(first), false);
    while (storedCount_ < PAGE_ROWS) {
      const int32_t number = FetchMatch();
      if (number == 0) break;
      DrawRow(FIRST_ROW + storedCount_ - 1, PersonRowText(number), false);
    }

    Highlight(row_);
    for (;;) {
      switch (WaitAction()) {
        case Action::Choose:
          state_.foundPersonNumber = RowNumber(row_);
          Leave();
          return;
        case Action::Cancel:
          state_.foundPersonNumber = 0;
          Leave();
          return;
        case Action::ToggleDetails:
          // The option stays changed for the rest of the run.
          state_.options.showPersonDetails = state_.options.showPersonDetails == 1 ? 0 : 1;
          ShowDetailsOf(RowNumber(row_));
          break;
        case Action::Down: MoveDown(); break;
        case Action::Up: MoveUp(); break;
        case Action::PageDown: {
          const int next = top_ + PAGE_ROWS;
          EnsureStored(next + PAGE_ROWS - 1);
          ShowPageFrom(std::min(next, LastPageTop()));
          break;
        }
        case Action::PageUp: ShowPageFrom(top_ - PAGE_ROWS); break;
        case Action::Home: ShowPageFrom(1); break;
        case Action::End:
          if (SearchPending()) EnsureStored(storedCount_ + PAGE_ROWS);
          ShowPageFrom(LastPageTop());
          break;
        case Action::None: break;
      }
    }
  }

 private:
  // --- The search and the stored matches.
  bool SearchPending() const { return state_.searchState == 2; }

  // The match FindPerson left, passing over numbers the list cannot hold (0 = none): a number
  // of more than six digits would be cut in the 6-byte record and in the row, and then stand
  // for another person, so such a match is not listed (it can still be given by its number).
  int32_t ListableMatch() {
    while (state_.searchState != 0 && !Listable(state_.foundPersonNumber)) {
      if (!SearchPending()) return 0;
      state_.searchMode = 2;
      FindPerson(state_);
    }
    return state_.searchState != 0 ? state_.foundPersonNumber : 0;
  }

  // The next match of the search, stored after the others; 0 when the search has no more
  // (a continuation that fails keeps what is listed).
  int32_t FetchMatch() {
    if (!SearchPending()) return 0;
    state_.searchMode = 2;
    FindPerson(state_);
    const int32_t number = ListableMatch();
    if (number != 0) StoreMatch(number);
    return number;
  }

  // Fetches from the search until match `index` is stored or the search has no more.
  bool EnsureStored(int index) {
    while (storedCount_ < index && FetchMatch() != 0) {
    }
    return storedCount_ >= index;
  }

  // Record k of OVTEMPN.DTA: the k-th match's number, left-aligned and blank padded.
  void StoreMatch(int32_t number) {
    ++storedCount_;
    const std::span<char> record = state_.channels.RecordBuffer(PICK_LIST_CHANNEL);
    if (record.size() != static_cast<size_t>(NUMBER_WIDTH)) return;
    const std::string text = PadRight(DigitsText(number), NUMBER_WIDTH);
    std::memcpy(record.data(), text.data(), record.size());
    state_.channels.Put(PICK_LIST_CHANNEL, storedCount_);
  }

  // The number in record `index`; 0 when it cannot be read back.
  int32_t StoredMatch(int index) {
    if (state_.channels.Get(PICK_LIST_CHANNEL, index) != 0) return 0;
    const std::span<char> record = state_.channels.RecordBuffer(PICK_LIST_CHANNEL);
    return screen::FastIntValue(std::string_view(record.data(), record.size()));
  }

  int LastPageTop() const { return std::max(1, storedCount_ - PAGE_ROWS + 1); }

  // --- Rows.
  // The row of a person read by number. Mended: a person that cannot be read (gone since the
  // search) used to show whatever the buffer held; the row is now blank and a beep says so.
  std::string PersonRowText(int32_t number) {
    if (!ReadPerson(number)) {
      state_.machine.clock().Beep();
      return Space(ROW_LENGTH);
    }
    const records::PersonRecord person = store_.person();
    return person.fullName().Get() + person.birthDate().Get() + person.deathDate().Get() + marker_ +
           PadRight(DigitsText(number), NUMBER_WIDTH);
  }

  std::string StoredRowText(int index) {
    if (index < 1 || index > storedCount_) return Space(ROW_LENGTH);
    return PersonRowText(StoredMatch(index));
  }

  // A row is drawn from column 2, its text from column 3.
  void DrawRow(int row, std::string_view text, bool highlighted) {
    PutText(row, ROW_COLUMN - 1, " " + PadRight(text, ROW_LENGTH),
            highlighted ? HIGHLIGHT_ATTRIBUTE : LIST_ATTRIBUTE);
  }

  std::string RowText(int row) {
    std::string text(static_cast<size_t>(ROW_LENGTH), ' ');
    library_.ReadScreenText(row, ROW_COLUMN, text);
    return text;
  }

  // The number in the last six characters of the row (0 for an empty row).
  int32_t RowNumber(int row) { return screen::FastIntValue(Mid(RowText(row), NUMBER_START, NUMBER_WIDTH)); }

  void Highlight(int row) {
    DrawRow(row, RowText(row), true);
    ShowDetailsOf(RowNumber(row));
  }

  void Unhighlight(int row) { DrawRow(row, RowText(row), false); }

  void MoveDown() {
    if (row_ < LAST_ROW) {
      Unhighlight(row_);
      Highlight(++row_);
      return;
    }
    const int index = top_ + PAGE_ROWS;
    const int32_t number = index <= storedCount_ ? StoredMatch(index) : FetchMatch();
    if (index > storedCount_) return;
    DiscardKeyWhileDetailsShown();
    ++top_;
    for (int row = FIRST_ROW; row < LAST_ROW; ++row) DrawRow(row, RowText(row + 1), false);
    DrawRow(LAST_ROW, PersonRowText(number), false);
    Highlight(row_);
  }

  void MoveUp() {
    if (row_ > FIRST_ROW) {
      Unhighlight(row_);
      Highlight(--row_);
      return;
    }
    if (top_ <= 1) return;
    DiscardKeyWhileDetailsShown();
    --top_;
    for (int row = LAST_ROW; row > FIRST_ROW; --row) DrawRow(row, RowText(row - 1), false);
    DrawRow(FIRST_ROW, StoredRowText(top_), false);
    Highlight(row_);
  }

  // With the details on, a one-row scroll first drops one key typed ahead, so that a held
  // arrow key does not run on after it is let go.
  void DiscardKeyWhileDetailsShown() {
    if (state_.options.showPersonDetails == 1) state_.machine.console().PollKey();
  }

  void ShowPageFrom(int top) {
    top = std::max(1, top);
    if (top == top_) return;
    top_ = top;
    for (int i = 0; i < PAGE_ROWS; ++i) DrawRow(FIRST_ROW + i, StoredRowText(top_ + i), false);
    Highlight(row_);
  }

  // --- Keys and mouse.
  Action WaitAction() {
    library_.SetMousePosition(MOUSE_CENTRE_X, MOUSE_CENTRE_Y);
    const int centreRow = library_.GetMouseCell().row;
    const platform::InputEvent event = state_.machine.console().WaitInput();
    if (event.kind == platform::InputEvent::Kind::Key) return ActionOfKey(event.key);
    const screen::MouseCell cell = library_.GetMouseCell();
    if ((cell.buttons & 1) != 0) return Action::Choose;
    if (cell.row < centreRow) return Action::Up;
    if (cell.row > centreRow) return Action::Down;
    return Action::None;
  }

  // --- Detail rows.
  void ShowDetailsOf(int32_t number) {
    BlankRows(FIRST_DETAIL_ROW, LAST_DETAIL_ROW);
    if (state_.options.showPersonDetails != 1 || number <= 0 || !ReadPerson(number)) return;
    const records::PersonRecord person = store_.person();
    const std::string baptismDate = person.baptismDate().Get();
    const std::string referenceCode = person.referenceCode().Get();
    const int32_t parentsMarriage = person.parentsMarriageNumber().Get();
    const std::vector<int32_t> marriages = records::OwnMarriageNumbers(person);
    const bool male = records::IsMale(person, MaleLetter());

    const int row = FIRST_DETAIL_ROW;
    const bool baptism = !IsBlank(baptismDate);
    if (baptism) {
      PutDetail(row, 1, LTrim(state_.options.baptismLabel));
      PutDetail(row, DETAIL_TEXT_COLUMN, baptismDate);
    }
    if (!IsBlank(referenceCode)) {
      if (baptism) {
        PutDetail(row, REFERENCE_AFTER_BAPTISM_COLUMN, state_.options.referenceLabel + " " + referenceCode);
      } else {
        PutDetail(row, 1, state_.options.referenceLabel);
        PutDetail(row, DETAIL_TEXT_COLUMN, referenceCode);
      }
    }

    if (parentsMarriage != 0 && ReadMarriage(parentsMarriage)) {
      const records::Parents parents = records::ParentsOf(store_.marriage());
      PersonLine(row + 1, state_.messages[FATHER_MESSAGE], parents.fatherNumber);
      PersonLine(row + 2, state_.messages[MOTHER_MESSAGE], parents.motherNumber);
    }

    if (!marriages.empty() && ReadMarriage(marriages[0])) {
      const int32_t spouse = records::SpouseNumber(store_.marriage(), male);
      const std::string marriageDate = store_.marriage().marriageDate().Get();
      PersonLine(row + 3, state_.messages[SPOUSE_MESSAGE], spouse);
      if (!IsBlank(marriageDate)) {
        PutDetail(row + 4, 1, state_.messages[MARRIED_MESSAGE]);
        PutDetail(row + 4, DETAIL_TEXT_COLUMN, marriageDate);
      }
    }
    if (marriages.size() >= 2 && ReadMarriage(marriages[1])) {
      const int32_t spouse = records::SpouseNumber(store_.marriage(), male);
      // The second spouse takes the place of the first marriage's date.
      if (spouse > 0 && ReadPerson(spouse)) {
        BlankRows(row + 4, row + 4);
        PersonLine(row + 4, state_.messages[SPOUSE_MESSAGE], spouse);
      }
    }
  }

  // A label at column 1 and the person from column 11: name, birth date, marker and number.
  // Nothing when there is no such person.
  void PersonLine(int row, std::string_view label, int32_t number) {
    if (number <= 0 || !ReadPerson(number)) return;
    const records::PersonRecord person = store_.person();
    PutDetail(row, 1, label);
    PutDetail(row, DETAIL_TEXT_COLUMN,
              person.fullName().Get() + person.birthDate().Get() + marker_ + DigitsText(number));
  }

  // Mended: the pick list took only "M" for a man, so a man stored as "1" was shown with his
  // husband; it now asks the rule every report uses.
  std::string MaleLetter() const {
    const int message = state_.profile.maleLetterMessage;
    const std::string letter = message > 0 ? Left(Trim(state_.messages[message]), 1) : std::string();
    return letter.empty() ? "M" : letter;
  }

  // --- Reads.
  bool ReadPerson(int32_t number) {
    if (number <= 0) return false;
    store_.recordNumberArgument = number;
    records::ReadPersonByNumber(store_);
    return store_.btrieveStatus == 0 && store_.person().personNumber().Get() == number;
  }

  bool ReadMarriage(int32_t number) {
    if (number <= 0) return false;
    store_.recordNumberArgument = number;
    records::ReadMarriageByNumber(store_);
    return store_.btrieveStatus == 0 && store_.marriage().marriageNumber().Get() == number;
  }

  // --- The window.
  void DrawWindow() {
    library_.ShowFrameScreen(FRAME_ROW, 1);
    const std::string& title = state_.messages[TITLE_MESSAGE];
    PutText(TITLE_ROW, 1, " " + title + " ", state_.highlightAttribute);
    PutText(STATUS_ROW, 1, " " + title, LIST_ATTRIBUTE);
    BlankRows(22, 22);
    PutDetail(HELP_ROW, 2, state_.messages[KEY_HELP_MESSAGE]);
  }

  void ShowNoMatch() {
    const int column = 5;
    PutText(FIRST_ROW + 1, column, Left(state_.messages[NO_MATCH_MESSAGE], LAST_COLUMN_IN_FRAME - column + 1),
            LIST_ATTRIBUTE);
    BlankRows(HELP_ROW, HELP_ROW);
    state_.machine.clock().Pause(NO_MATCH_PAUSE);
    state_.foundPersonNumber = 0;
    Leave();
  }

  void Leave() {
    library_.RestoreScreen(savedScreen_, SCREEN_SAVE_BYTES);
    state_.machine.screen().SetColour(state_.options.textColour, state_.options.fieldBackgroundColour);
    state_.channels.Close(PICK_LIST_CHANNEL);
  }

  void BlankRows(int first, int last) {
    for (int row = first; row <= last; ++row) PutDetail(row, 1, Space(platform::SCREEN_COLUMNS));
  }

  void PutDetail(int row, int column, std::string_view text) { PutText(row, column, text, detailAttribute_); }

  // Cells written as they are, clipped to the row: a name holding a control byte must not move
  // the cursor, scroll or beep, and a long text must not run into the next row. They go to the
  // first page, where the screen library draws the frame, saves the screen and reads the rows
  // back.
  void PutText(int row, int column, std::string_view text, uint8_t attribute) {
    for (char c : text) {
      if (column > platform::SCREEN_COLUMNS) break;
      state_.machine.video.Put(0, row, column++, static_cast<uint8_t>(c), attribute);
    }
  }

  ProgramState& state_;
  records::RecordStore& store_;
  screen::ScreenLibrary& library_;
  const uint8_t detailAttribute_;
  const char marker_;
  std::array<uint8_t, SCREEN_SAVE_BYTES> savedScreen_{};

  int storedCount_ = 0;   // records of OVTEMPN.DTA written in this call
  int top_ = 1;           // the match shown on the first row
  int row_ = FIRST_ROW;   // the highlighted row
};

}  // namespace

void PickPerson(ProgramState& state) {
  state.searchEntryExitCode = state.editExitCode;
  state.editExitCode = PICK_LIST_EXIT_CODE;
  if (IsBlank(state.editText)) return;
  PickList(state).Run();
}

}  // namespace ov
