#include "programs/sheets/sheet_writer.hpp"

#include <chrono>
#include <optional>
#include <string>

#include "common/base/text.hpp"
#include "common/services/names.hpp"
#include "common/services/printer_codes.hpp"
#include "platform/console/keys.hpp"
#include "platform/files/file_errors.hpp"
#include "programs/printer_status/printer_status.hpp"
#include "programs/sheets/name_index.hpp"
#include "programs/sheets/printing_errors.hpp"

namespace ov::sheets {

namespace {

constexpr int PRESS_ENTER_MESSAGE = 60;
constexpr int NEXT_PAGE_MESSAGE = 74;
constexpr int CONTINUED_FAMILY_MESSAGE = 85;
constexpr int CONTINUED_MESSAGE = 86;
constexpr int PAGE_MESSAGE = 87;
constexpr int PAUSED_MESSAGE = 215;
constexpr int PRINTER_NOT_READY_MESSAGE = 225;
constexpr int PRINTER_ATTENTION_MESSAGE = 232;

constexpr int STATUS_ROW = 24;
constexpr int STATUS_COLUMN = 40;
constexpr int STATUS_WIDTH = 40;
constexpr int PAUSE_BLANK_WIDTH = 40;

// A printer that is on line and idle; 0 (nothing set) passes as ready too.
constexpr int PRINTER_IDLE_STATUS = 16;
constexpr std::chrono::milliseconds ATTENTION_PAUSE{2000};
// Between two looks at a printer that is not ready: one tick of the PC clock, so that the wait
// does not keep the processor busy (the script console does not sleep).
constexpr std::chrono::milliseconds PRINTER_POLL_INTERVAL{55};

// The heading of a continued page leaves this many columns for its texts and padding.
constexpr long CONTINUATION_LINE_WIDTH = 69;
constexpr int FITTED_NAME_WIDTH = 40;

bool IsEscape(const platform::Key& key) { return key.character == platform::KEY_ESC.character; }
bool IsPauseKey(const platform::Key& key) { return key.character == 'P' || key.character == 'p'; }

}  // namespace

SheetWriter::SheetWriter(SheetContext& context, NameIndex* index) : context_(context), index_(index) {}

// --- Output.

void SheetWriter::Output(std::string_view bytes) {
  for (;;) {
    const int error = context_.state.reportChannel.Write(bytes);
    if (error == files::FILE_OK) return;
    RetryAfterWriteError(error, false);
  }
}

bool SheetWriter::RetryAfterWriteError(int error, bool printerCodes) {
  ProgramState& state = context_.state;
  if (!IsPrinterWriteError(state.outputDestination, error)) EndRunAfterOutputError(error);
  if (printerCodes) {
    PrintErrorTrap(state, error);
  } else {
    HandlePrinterError(state, error);
  }
  return true;
}

void SheetWriter::EndRunAfterOutputError(int error) {
  TellOutputError(context_.state, error);
  throw SheetRunEnded{false};
}

void SheetWriter::Write(std::string_view text) {
  WaitForPrinter();
  Output(text);
}

void SheetWriter::WriteWithoutWait(std::string_view text) { Output(text); }

void SheetWriter::LineEnd() { Write(context_.state.reportLineEnd + context_.settings.marginText); }

void SheetWriter::LineEndAlone() { Write(context_.state.reportLineEnd); }

void SheetWriter::ReturnToLineStart() {
  if (!context_.settings.marginText.empty()) Write("\r");
}

void SheetWriter::FlushOutput() {
  for (;;) {
    const int error = context_.state.reportChannel.Flush();
    if (error == files::FILE_OK) return;
    RetryAfterWriteError(error, false);
  }
}

// --- Printer codes.

void SheetWriter::SendCodeSet(int set) {
  WaitForPrinter();
  SendCodesWithoutWait(set);
}

void SheetWriter::SendCodesWithoutWait(int set) {
  ProgramState& state = context_.state;
  if (set < 1 || set > PRINTER_CODE_SET_COUNT) return;
  if (state.options.printerCodeSets[static_cast<size_t>(set - 1)][0] <= 0) return;
  // Each code is a write of its own, so a failed one is retried alone.
  const int error = SendPrinterCodes(state, set, [this](int e) { return RetryAfterWriteError(e, true); });
  if (error != files::FILE_OK) EndRunAfterOutputError(error);
}

// --- The printer wait.

bool SheetWriter::PrinterReady(int status) const {
  const auto& ready = context_.state.options.printerReadyStatuses;
  return status == 0 || status == PRINTER_IDLE_STATUS || status == ready[0] || status == ready[1];
}

bool SheetWriter::PrinterNeedsAttention(int status) const {
  const auto& attention = context_.state.options.printerAttentionStatuses;
  return status == attention[0] || status == attention[1];
}

uint8_t SheetWriter::PauseForKey() {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  screen.PrintLine();
  screen.Print(state.messages[PAUSED_MESSAGE]);
  for (;;) {
    const platform::Key key = state.machine.console().ReadKey();
    if (!IsPauseKey(key)) return key.character;
  }
}

void SheetWriter::WaitUntilPrinterReady(bool keyboardJustPolled, int& status, bool& keyRead, bool& escapePressed) {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  bool skipPoll = keyboardJustPolled;
  for (;;) {
    bool shown = false;
    int cursorRow = 0;
    int cursorColumn = 0;
    std::optional<platform::Key> key;
    for (;;) {
      status = GetPrinterStatus(state.machine.printers, state.channels, state.options.printerPort);
      key = skipPoll ? std::nullopt : state.machine.console().PollKey();
      skipPoll = false;
      const bool ready = PrinterReady(status);
      // P keeps the wait going; any other key ends it, ready or not.
      if (!((!ready && !key) || (key && IsPauseKey(*key)))) break;
      if (!shown) {
        cursorRow = screen.Row();
        cursorColumn = screen.Column();
        screen.Locate(STATUS_ROW, STATUS_COLUMN);
        screen.Print(state.messages[PRINTER_NOT_READY_MESSAGE] + NumberText(status));
        screen.Locate(cursorRow, cursorColumn);
        shown = true;
      }
      if (!ready) state.machine.clock().Pause(PRINTER_POLL_INTERVAL);
    }
    if (shown) {
      screen.Locate(STATUS_ROW, STATUS_COLUMN);
      screen.Print(Space(STATUS_WIDTH));
      screen.Locate(cursorRow, cursorColumn);
      // The printer became ready by itself: its status is looked at once more.
      if (!key) continue;
    }
    keyRead = key.has_value();
    escapePressed = key && IsEscape(*key);
    return;
  }
}

void SheetWriter::WaitForPrinter() {
  if (!context_.OnPrinter()) return;
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  for (;;) {
    bool polledNothing = false;
    if (const std::optional<platform::Key> key = state.machine.console().PollKey()) {
      if (IsEscape(*key)) throw SheetRunEnded{true};
      if (IsPauseKey(*key)) {
        PauseForKey();  // the key that ends the pause is used up
        screen.Locate(screen.Row(), 1);
        screen.Print(Space(PAUSE_BLANK_WIDTH));
        screen.Locate(screen.Row(), 1);
      }
    } else {
      polledNothing = true;
    }
    int status = 0;
    bool keyRead = false;
    bool escapePressed = false;
    WaitUntilPrinterReady(polledNothing, status, keyRead, escapePressed);
    if (escapePressed) throw SheetRunEnded{false};
    if (PrinterNeedsAttention(status)) {
      screen.Locate(STATUS_ROW, STATUS_COLUMN);
      screen.Print(state.messages[PRINTER_ATTENTION_MESSAGE]);
      state.machine.clock().Pause(ATTENTION_PAUSE);
      continue;
    }
    return;
  }
}

// --- Keyboard between persons, page pauses.

void SheetWriter::CheckKeyboard() {
  ProgramState& state = context_.state;
  const std::optional<platform::Key> key = state.machine.console().PollKey();
  if (!key) return;
  if (IsEscape(*key)) throw SheetRunEnded{true};
  if (!IsPauseKey(*key)) return;
  if (PauseForKey() == platform::KEY_ESC.character) throw SheetRunEnded{true};
  platform::TextScreen& screen = state.machine.screen();
  screen.Locate(screen.Row(), 1);
  screen.Print(Space(PAUSE_BLANK_WIDTH));
  screen.Locate(screen.Row(), 1);
}

void SheetWriter::WaitScreenPage() {
  ProgramState& state = context_.state;
  platform::TextScreen& screen = state.machine.screen();
  const int row = screen.Row();
  const int column = screen.Column();
  screen.Locate(25, 40);
  screen.Print(state.messages[NEXT_PAGE_MESSAGE]);
  if (IsEscape(state.machine.console().ReadKey())) throw SheetRunEnded{false};
  screen.Locate(25, 39);
  screen.Print(Space(40));
  screen.Locate(row, column);
}

// --- Pages.

void SheetWriter::OpenPageAfterLastPage() {
  if (!lastPageClosed_) return;
  // Mended: after a descendant or ancestor walk had ended its last page, the next sheet of the
  // same run began a new sheet of paper with the old page number and no top margin, so two
  // pages carried one number; the page is counted here, once output follows.
  lastPageClosed_ = false;
  context_.run.pageNumber += 1;
  context_.run.topMarginDue = true;
}

void SheetWriter::PrintTopMargin() {
  OpenPageAfterLastPage();
  SheetRunState& run = context_.run;
  if (run.topMarginDue && context_.settings.sheetTopMargin > 0 && !context_.OnDisplay()) {
    for (int line = 0; line < context_.settings.sheetTopMargin; ++line) Write(context_.state.reportLineEnd);
  }
  run.topMarginDue = false;
}

// The bottom message at a page end: an empty line, then the four lines, each as a sheet line.
void SheetWriter::PrintBottomMessage() {
  if (context_.settings.bottomMessageOption != 1) return;
  const std::string lineEnd = context_.state.reportLineEnd + context_.settings.marginText;
  Output(lineEnd);
  for (const std::string& line : context_.program.bottomMessage) Output(RTrim(line) + lineEnd);
}

void SheetWriter::EndPage() {
  ProgramState& state = context_.state;
  WaitForPrinter();
  PrintBottomMessage();
  state.lineCount = 0;
  context_.run.pageNumber += 1;
  context_.run.topMarginDue = true;
  lastPageClosed_ = false;
  if (!context_.OnDisplay()) Output(state.reportLineEnd + "\f");
  if (context_.OnDisplay() || (context_.OnPrinter() && state.options.pauseBetweenPages == 1)) WaitScreenPage();
}

void SheetWriter::EndLastPage() {
  ProgramState& state = context_.state;
  WaitForPrinter();
  PrintBottomMessage();
  state.lineCount = 0;
  if (!context_.OnDisplay()) {
    // The form feed alone, and the page is not counted: the run may be over.
    Output("\f");
    lastPageClosed_ = true;
    return;
  }
  platform::TextScreen& screen = state.machine.screen();
  screen.Locate(25, 65);
  screen.Print(state.messages[PRESS_ENTER_MESSAGE]);
  screen.LineInput("");
  screen.Clear();
}

void SheetWriter::PrintContinuationHeading() {
  ProgramState& state = context_.state;
  const SheetSettings& settings = context_.settings;
  const SheetRunState& run = context_.run;
  PrintTopMargin();
  const bool codesForPrint = !context_.OnDisplay() && !context_.OnPlainFile();
  if (context_.WideLayout() && codesForPrint) SendCodeSet(1);

  std::string name = run.mainPersonName;
  std::string fitted;
  FitName(state.nameRules, name, fitted, FITTED_NAME_WIDTH);
  fitted = RTrim(fitted);
  const std::string family = RTrim(state.messages[CONTINUED_FAMILY_MESSAGE]);
  const std::string continued = RTrim(state.messages[CONTINUED_MESSAGE]);
  const bool withNumber = settings.refNumberOption == 1;

  std::string line = settings.marginText + family + " " + fitted;
  if (withNumber) {
    line += " ";
    line += static_cast<char>(state.options.recordMarkerChar);
    line += run.mainPersonNumberText + " ";
  }
  // Without the number, message 86 follows the name directly, as the heading has always been
  // laid out (a message that wants a blank there begins with one).
  line += continued;
  if (settings.pageNumberOption == 1) {
    long padding = CONTINUATION_LINE_WIDTH - static_cast<long>(fitted.size()) - static_cast<long>(family.size()) -
                   static_cast<long>(continued.size()) - settings.sheetLeftMargin;
    if (withNumber) padding -= static_cast<long>(run.mainPersonNumberText.size()) + 3;
    // A three-digit page number takes one column more.
    if (run.pageNumber > 99) padding -= 1;
    if (padding > 0) line += Space(padding);
    line += RTrim(state.messages[PAGE_MESSAGE]) + NumberText(run.pageNumber) + " ";
  }
  Write(line);

  if (context_.WideLayout() && codesForPrint) SendCodeSet(2);
  Write(state.reportLineEnd + state.reportLineEnd + settings.marginText);
  state.lineCount += 2;
}

void SheetWriter::EndSheet() {
  ProgramState& state = context_.state;
  if (state.lineCount > state.linesPerPage - 11 || context_.settings.newPageOption == 1) {
    EndPage();
    if (context_.OnDisplay() || context_.OnPlainFile()) LineEnd();
    return;
  }
  Write(state.reportLineEnd + state.reportLineEnd + state.reportLineEnd + context_.settings.marginText);
  state.lineCount += 3;
  if (context_.OnDisplay()) {
    WaitScreenPage();
    state.lineCount = 0;
  }
}

void SheetWriter::MarkIndexPage(int32_t personNumber, bool asParent) {
  if (index_) index_->MarkPage(personNumber, asParent);
}

}  // namespace ov::sheets
