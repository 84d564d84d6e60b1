/*
 * Plays a parsed key script to the program as its keyboard, mouse, clock and printer status. One
 * index, next_, walks the items: WaitInput and PollInput look ahead from it to the next input
 * item, and Take runs the tokens in between before handing that item over. Mouse and printer items
 * change objects shared with the program. A run ends through Shutdown, or through EndRun, which
 * throws when the script has no key to give.
 */
#include "platform/console/script_console.hpp"

#include <ctime>

#include "common/base/program_end.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::platform {

namespace {

CalendarDate RealToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become January 2024.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The port addresses the BIOS table holds when a port is there.
constexpr uint16_t DEFAULT_PORT_ADDRESS[3] = {0x378, 0x278, 0x3BC};

}  // namespace

std::string ScreenText(const VideoMemory& video) {
  std::string text;
  text.reserve(SCREEN_ROWS * (SCREEN_COLUMNS * 3 + 1));
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
    const uint8_t character = video.ShownCell(i).first;
    text += dos::EncodeUtf8(dos::CellGlyph(character));
    if (i % SCREEN_COLUMNS == SCREEN_COLUMNS - 1) text += '\n';
  }
  return text;
}

std::string ScreenAttributes(const VideoMemory& video) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(SCREEN_ROWS * (SCREEN_COLUMNS * 2 + 1));
  for (int i = 0; i < SCREEN_ROWS * SCREEN_COLUMNS; ++i) {
    const uint8_t attribute = video.ShownCell(i).second;
    text += hex[attribute >> 4];
    text += hex[attribute & 15];
    if (i % SCREEN_COLUMNS == SCREEN_COLUMNS - 1) text += '\n';
  }
  return text;
}

ScriptConsole::ScriptConsole(std::vector<ScriptItem> items, VideoMemory& video, MouseDriver& mouse,
                             PrinterPorts& printers, std::ostream& out, std::ostream& err)
    : items_(std::move(items)), video_(video), mouse_(mouse), printers_(printers), out_(out), err_(err),
      today_(RealToday()) {
  mouse_.installed = true;
  size_t firstInput = 0;
  while (firstInput < items_.size() && !items_[firstInput].IsInput()) ++firstInput;
  // today_ already holds the real date here, so a leading {Date} token replaces it.
  RunTokensBefore(firstInput);
}

// Runs the tokens from next_ up to, but not including, end, and moves next_ along so that none
// runs twice. Input items in that range would be dropped without effect, so callers stop at the
// first one.
void ScriptConsole::RunTokensBefore(size_t end) {
  for (; next_ < end; ++next_) {
    const ScriptItem& item = items_[next_];
    lastLine_ = item.line;
    switch (item.kind) {
      case ScriptItem::Kind::Screen:
        WriteScreen(item.withAttributes, nullptr);
        break;
      case ScriptItem::Kind::Date:
        today_ = item.date;
        break;
      case ScriptItem::Kind::Printer: {
        const size_t port = static_cast<size_t>(item.port - 1);
        if (item.printerSetting == ScriptItem::PrinterSetting::Absent) {
          printers_.baseAddress[port] = 0;
          printers_.fixedStatusRegister[port].reset();
          break;
        }
        // An absent port gets its usual address back: {LPT3 ready} turns entry 2 from 0 into
        // 0x3BC. A nonzero address stays as it is.
        if (printers_.baseAddress[port] == 0) printers_.baseAddress[port] = DEFAULT_PORT_ADDRESS[port];
        if (item.printerSetting == ScriptItem::PrinterSetting::Device) {
          printers_.fixedStatusRegister[port].reset();
        } else {
          printers_.fixedStatusRegister[port] = item.statusRegister;
        }
        break;
      }
      case ScriptItem::Kind::Key:
      case ScriptItem::Kind::Click:
      case ScriptItem::Kind::Move:
        break;
    }
  }
}

void ScriptConsole::ReleaseButtons() {
  for (int button = 0; button < 3; ++button) {
    if (heldButtons_ & (1 << button)) mouse_.Release(button);
  }
  heldButtons_ = 0;
}

InputEvent ScriptConsole::Take(size_t at) {
  // The tokens run before the item is given out, so a {Screen} in front of a key shows what the
  // program had drawn before it got that key.
  RunTokensBefore(at);
  const ScriptItem& item = items_[at];
  next_ = at + 1;
  lastLine_ = item.line;
  emptyPolls_ = 0;
  if (item.kind == ScriptItem::Kind::Key) return InputEvent{InputEvent::Kind::Key, item.key};
  // The pointer moves first because Press records where it is: {Click 7 3} counts a press at x 16,
  // y 48.
  mouse_.MoveToCell(item.row, item.column);
  if (item.kind == ScriptItem::Kind::Click) {
    mouse_.Press(item.button);
    heldButtons_ |= 1 << item.button;
  }
  return InputEvent{InputEvent::Kind::Mouse, Key{}};
}

InputEvent ScriptConsole::WaitInput() {
  ReleaseButtons();
  size_t at = next_;
  while (at < items_.size() && !items_[at].IsInput()) ++at;
  if (at == items_.size()) {
    // Must come before EndRun, which sets shutDown_ and so keeps Shutdown from running these
    // tokens.
    RunTokensBefore(at);
    EndRun("the program waits for a key after the last one of the script");
  }
  return Take(at);
}

std::optional<InputEvent> ScriptConsole::PollInput() {
  ReleaseButtons();
  size_t at = next_;
  while (at < items_.size() && !items_[at].IsInput()) ++at;
  // Tokens in front of a key that is not typed ahead stay unrun, and typed-ahead keys behind it
  // stay unseen.
  if (at < items_.size() && items_[at].typedAhead) return Take(at);
  // Take sets the count back to 0, so only polls with no item taken in between add up.
  if (++emptyPolls_ >= POLL_LIMIT) {
    EndRun("the program keeps checking the keyboard, and the script holds no typed-ahead key ({~...}) for it");
  }
  return std::nullopt;
}

void ScriptConsole::Pause(std::chrono::milliseconds duration) {
  if (duration.count() > 0) pausedTime_ += duration;
}

void ScriptConsole::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  size_t at = next_;
  while (at < items_.size() && !items_[at].IsInput()) ++at;
  if (at == items_.size()) {
    RunTokensBefore(at);
    return;
  }
  size_t unread = 0;
  for (size_t i = at; i < items_.size(); ++i) unread += items_[i].IsInput() ? 1 : 0;
  err_ << "key script: the program ended with " << unread << (unread == 1 ? " key" : " keys")
       << " of the script unread, from line " << items_[at].line << "\n";
}

void ScriptConsole::WriteScreen(bool withAttributes, const char* note) {
  ++screenCount_;
  out_ << "--- screen " << screenCount_ << ", cursor ";
  if (video_.cursorVisible) {
    out_ << video_.cursorRow << "," << video_.cursorColumn;
  } else {
    out_ << "hidden";
  }
  if (note) out_ << ", " << note;
  out_ << " ---\n" << ScreenText(video_);
  if (withAttributes) out_ << "--- attributes ---\n" << ScreenAttributes(video_);
  out_.flush();
}

void ScriptConsole::EndRun(const std::string& why) {
  WriteScreen(false, "script used up");
  err_ << "key script: " << why;
  if (lastLine_ > 0) err_ << " (line " << lastLine_ << ")";
  err_ << "; the run ends.\n";
  err_.flush();
  // Set before the throw, so that Shutdown returns at once when ~Machine calls it later.
  shutDown_ = true;
  throw ProgramEnd{SCRIPT_USED_UP, {}};
}

}  // namespace ov::platform
