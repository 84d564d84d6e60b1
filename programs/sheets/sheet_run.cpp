// The run frame of the family group sheets: the report output for the destination, the options
// screen, the selection prompt with one person, a name or the empty form, the end of the run
// with the name index, and the cancel.
#include "programs/sheets/sheet_run.hpp"

#include <chrono>
#include <string>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/field_editor.hpp"
#include "common/services/person_search.hpp"
#include "common/services/report_output.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/name_index.hpp"
#include "programs/sheets/sheet_options.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {
namespace {

constexpr int PERSON_NOT_FOUND_MESSAGE = 64;
constexpr int NO_MARRIAGE_MESSAGE = 73;
constexpr int CANCEL_NOTE_MESSAGE = 76;
constexpr int PROMPT_HELP_MESSAGE_1 = 82;
constexpr int PROMPT_HELP_MESSAGE_2 = 83;
constexpr int PROMPT_MESSAGE = 84;
constexpr int INCLUDE_FILE_CHANNEL = 7;
constexpr int PROMPT_ROW = 20;
constexpr int NAME_FIELD_WIDTH = 40;

// The program prints each chosen family on a FamilySheet.
class FamilySheetPrinter final : public SheetPrinter {
 public:
  // Holds a reference only, so the FamilySheet must outlive the printer; both are locals of
  // PrintFamilyGroupSheets and last until Run returns.
  explicit FamilySheetPrinter(FamilySheet& sheet) : sheet_(sheet) {}
  void PrintSheet() override { sheet_.PrintFamilySheet(); }
  void PrepareBlankForm() override {
    sheet_.ClearRecordBuffers();
    sheet_.SaveSpouseFields();
  }

 private:
  FamilySheet& sheet_;
};

}  // namespace

// Sets up one run from start to end. The order matters: the output channel is opened before the
// options screen, the options are settled before the rule lines are cut, and index, writer, sheet
// and printer are built so that each exists before the object that refers to it.
void PrintFamilyGroupSheets(ProgramState& state, SheetsProgramValues& program) {
  SheetContext context(state, program);
  const platform::CalendarDate today = state.machine.clock().Today();
  context.run.todayMonth = today.month;
  context.run.todayDay = today.day;
  context.run.todayYear = today.year;
  context.run.topMarginDue = true;
  context.run.pageNumber = 1;
  context.settings.rules = MakeRuleLines(state.messages, false);
  // These two indents must stand before the options are derived: a full derivation of letter 12
  // only changes them for the yes letter or "*", so any other letter keeps no indent for persons
  // and 18 blanks for children.
  context.settings.personNoteIndent.clear();
  context.settings.childNoteIndent = Space(18);

  // Without an output channel the run ends here, before the options screen is shown.
  if (OpenReportChannel(state) != ReportOpenResult::Opened) return;
  if (context.OnDisplay()) state.linesPerPage = SCREEN_PAGE_LINES;
  if (context.OnPrinter()) state.linesPerPage = PRINTER_PAGE_LINES;

  NameIndex index(context);
  const bool indexReady = EditSheetOptions(context, index);
  // Read only after EditSheetOptions, which settles the margin and the layout.
  const int margin = context.settings.sheetLeftMargin;
  // A margin of 5 to 69 shortens the rule lines so that margin and rule together stay within 80
  // columns: a margin of 8 leaves 72 characters. Smaller margins and the wide layout keep the full
  // rules.
  if (!context.WideLayout() && margin >= 5 && margin <= 69) {
    RuleLines& rules = context.settings.rules;
    for (std::string* rule : {&rules.ruleEquals, &rules.ruleDashes, &rules.ruleCaptioned, &rules.ruleDouble,
                              &rules.ruleSingle}) {
      *rule = Left(*rule, 80 - margin);
    }
  }

  // A null index tells the writer that this run records no pages.
  SheetWriter writer(context, indexReady ? &index : nullptr);
  FamilySheet sheet(context, writer);
  FamilySheetPrinter printer(sheet);
  FamilyGroupSheets(context, writer, printer, index, indexReady).Run();
}

FamilyGroupSheets::FamilyGroupSheets(SheetContext& context, SheetWriter& writer, SheetPrinter& printer,
                                     NameIndex& index, bool indexReady)
    : context_(context),
      state_(context.state),
      writer_(writer),
      printer_(printer),
      index_(index),
      indexReady_(indexReady) {}

// SheetRunEnded thrown anywhere below unwinds to here. The flush stays inside the try because
// writing the rest can also end the run, and the two closes stand after it so that they happen on
// both ways out. EndOfRun follows only when AskPerson returns Next::EndOfRun.
void FamilyGroupSheets::Run() {
  try {
    BlankRows(19, 25);
    if (AskPerson() == Next::EndOfRun) EndOfRun();
    // A file keeps output back; a full disk shows only when the rest is written.
    writer_.FlushOutput();
  } catch (const SheetRunEnded& ended) {
    if (ended.sendCancelNote) SendCancelNote();
  }
  index_.Close();
  state_.channels.Close(INCLUDE_FILE_CHANNEL);
}

FamilyGroupSheets::Next FamilyGroupSheets::AskPerson() {
  platform::TextScreen& screen = state_.machine.screen();
  for (;;) {
    // Reset on every turn, or a person chosen after an empty form would still be treated as one.
    context_.run.blankForm = false;
    ShowMessage(22, 2, PROMPT_HELP_MESSAGE_1);
    ShowMessage(23, 2, PROMPT_HELP_MESSAGE_2);
    BlankRows(PROMPT_ROW, PROMPT_ROW);
    screen.Locate(PROMPT_ROW, 3);
    screen.Print(state_.destinationTitle + " " + state_.messages[PROMPT_MESSAGE]);
    state_.editText = Space(NAME_FIELD_WIDTH);
    state_.editRow = PROMPT_ROW;
    state_.editColumn = 36;
    EditField(state_);
    // The upper-cased answer is compared with the commands, while the search gets the text as
    // typed. Only trailing blanks are cut, so a field of blanks counts as empty and ends the run.
    const std::string typed = RTrim(state_.editText);
    const std::string answer = UCase(typed);

    Next next = Next::AskAgain;
    if (answer.empty()) {
      return Next::EndOfRun;
    } else if (answer == "R") {
      next = SelectRange();
    } else if (answer == "D") {
      next = SelectDescendants();
    } else if (answer == "A") {
      next = SelectAncestors();
    } else if (answer == "BLANK") {
      printer_.PrepareBlankForm();
      context_.run.blankForm = true;
      state_.store.recordNumberArgument = 0;
      PrintOneSheet();
    } else {
      PrintOnePerson(answer, typed);
    }
    if (next != Next::AskAgain) return next;
  }
}

// Number 0 has two meanings. After a name search it means no choice and returns silently; after
// any other answer, such as "0" or a single letter that is no command, it goes on to the not-found
// message.
void FamilyGroupSheets::PrintOnePerson(const std::string& answer, const std::string& typed) {
  const int32_t number = PersonOfAnswer(answer, typed);
  if (number == 0 && IsName(answer)) return;  // nothing chosen from the pick list
  // Mended: a number without a record, or a deleted person, printed a sheet of whatever the
  // buffers held; it is no person now, and the prompt comes again.
  if (!ReadPrintablePerson(number)) {
    state_.machine.clock().Beep();
    ShowMessage(21, 2, PERSON_NOT_FOUND_MESSAGE);
    Pause(2000);
    BlankRows(21, 21);
    return;
  }
  const records::PersonRecord person = state_.store.person();
  // Only the display turns away a person whose first marriage number is empty; on paper or in a
  // file the sheet is printed even with the singles option off.
  if (context_.settings.singlesOption == 0 && context_.OnDisplay() && person.marriageNumbers().At(1).IsEmpty()) {
    ShowMessage(21, 2, NO_MARRIAGE_MESSAGE);
    Pause(3000);
    BlankRows(21, 21);
    return;
  }
  // The sheet takes its person from this shared field, not from a parameter, so it is set right
  // before printing.
  state_.store.recordNumberArgument = number;
  PrintOneSheet();
}

void FamilyGroupSheets::PrintOneSheet() {
  platform::TextScreen& screen = state_.machine.screen();
  if (context_.OnDisplay()) {
    screen.Locate(24, 1);
    for (int k = 0; k < 4; ++k) screen.PrintLine();
  }
  printer_.PrintSheet();
  if (context_.OnDisplay()) screen.Clear();
  BlankRows(19, 25);
}

// One character is never a name, and text with a numeric value is taken as a record number. "00"
// has the value 0 and two characters, so it is searched as a name.
bool FamilyGroupSheets::IsName(const std::string& answer) {
  return screen::FastIntValue(answer) == 0 && answer.size() > 1;
}

int32_t FamilyGroupSheets::PersonOfAnswer(const std::string& answer, const std::string& typed) {
  if (!IsName(answer)) return screen::FastIntValue(answer);
  // A name, a search code or a reference code.
  state_.searchName = PadRight(typed, NAME_FIELD_WIDTH);
  state_.editText = state_.searchName;
  // Cleared first, so that leaving the pick list without a choice returns 0 and not the person
  // found before.
  state_.foundPersonNumber = 0;
  PickPerson(state_);
  return state_.foundPersonNumber;
}

// Besides the check, this leaves the person's record in the store, where PrintOnePerson reads the
// marriage numbers next.
bool FamilyGroupSheets::ReadPrintablePerson(int32_t number) {
  records::RecordStore& store = state_.store;
  if (number < 1) return false;
  store.recordNumberArgument = number;
  records::ReadPersonByNumber(store);
  if (store.btrieveStatus != 0) return false;
  return !records::IsDeletedPerson(store.person(), state_.messages[state_.profile.deletedMarkerMessage]);
}

// Unlike PrintOneSheet it leaves the screen alone, so sheets can follow one another; EndOfWalk
// tidies the screen once.
void FamilyGroupSheets::PrintSheetOf(int32_t number) {
  state_.store.recordNumberArgument = number;
  printer_.PrintSheet();
}

void FamilyGroupSheets::EndOfRun() {
  const SheetSettings& settings = context_.settings;
  if (state_.lineCount > 0 && settings.newPageOption == 0 && !context_.OnDisplay()) writer_.EndLastPage();
  // Both options are tested because letter 10 sets them apart: "*" gives page numbers without an
  // index, and the no letter turns page numbers off but leaves indexOption at 1. A page number of
  // 1 or 2 prints no index.
  if (settings.pageNumberOption == 1 && context_.run.pageNumber > 2 && settings.indexOption == 1 &&
      !context_.OnDisplay() && indexReady_) {
    index_.PrintNameIndex(writer_);
  }
}

void FamilyGroupSheets::SendCancelNote() {
  if (!context_.OnPrinter()) return;
  const std::string& lineEnd = state_.reportLineEnd;
  // Called from the catch block of Run, so an exception leaving here would skip the closing of the
  // index and the channel.
  try {
    writer_.Write(lineEnd + state_.messages[CANCEL_NOTE_MESSAGE] + lineEnd + "\f");
  } catch (const SheetRunEnded&) {
    // Esc again while the note waits for the printer: the run is over anyway.
  }
}

// Completes a partly filled page as EndOfRun does, but prints no name index.
void FamilyGroupSheets::EndOfWalk() {
  if (state_.lineCount > 0 && context_.settings.newPageOption == 0 && !context_.OnDisplay()) writer_.EndLastPage();
  if (context_.OnDisplay()) state_.machine.screen().Clear();
  BlankRows(19, 25);
}

// Both rows are included, and column 1 is left as it is.
void FamilyGroupSheets::BlankRows(int first, int last) {
  platform::TextScreen& screen = state_.machine.screen();
  for (int row = first; row <= last; ++row) {
    screen.Locate(row, 2);
    screen.Print(state_.blankLine78);
  }
}

void FamilyGroupSheets::ShowMessage(int row, int column, int message) {
  platform::TextScreen& screen = state_.machine.screen();
  screen.Locate(row, column);
  screen.Print(state_.messages[message]);
}

// The name comes from the record now in the store, not from the number, so that person must have
// been read first.
void FamilyGroupSheets::ShowProgress(int column, int32_t number) {
  platform::TextScreen& screen = state_.machine.screen();
  screen.Locate(PROMPT_ROW, column);
  screen.Print(NumberText(number) + " " + state_.store.person().fullName().Get());
}

void FamilyGroupSheets::Pause(int milliseconds) {
  state_.machine.clock().Pause(std::chrono::milliseconds(milliseconds));
}

}  // namespace ov::sheets
