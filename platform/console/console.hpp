#pragma once
// The console the programs run on: it shows the visible part of video memory, gives keys and
// mouse changes, and keeps time. Two implementations sit behind it, chosen once by `Machine`:
// the terminal console and the script console. Nothing above this interface knows which runs.
//
// The screen is brought up to date only where the program waits: every key read, poll and
// pause calls `Refresh` first, so writing cells into video memory costs nothing more.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/keys.hpp"

namespace ov::platform {

struct CalendarDate {
  int year = 1980;
  int month = 1;
  int day = 1;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};
// The date as the programs read the system date: mm-dd-yyyy.
std::string DateText(const CalendarDate& date);
// Parses mm-dd-yyyy (a real calendar day of the years 1980-2099); empty when it is not one.
std::optional<CalendarDate> ParseDateText(std::string_view text);

// Today's date, timed pauses and the beep. The script console fixes the date and never sleeps,
// so that runs repeat exactly.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarDate Today() = 0;
  // A timed pause (after a message, or one step of a reveal effect); the screen is shown first.
  virtual void Pause(std::chrono::milliseconds duration) = 0;
  virtual void Beep() = 0;
};

// One thing the program may react to while it waits: a key, or a change of the mouse (already
// fed to the MouseDriver, where the program reads position and buttons as usual).
struct InputEvent {
  enum class Kind { Key, Mouse };
  Kind kind = Kind::Key;
  Key key{};  // for Kind::Key
};

class Console : public Clock {
 public:
  // Shows video memory as it is now; cheap when nothing changed.
  virtual void Refresh() = 0;
  // Waits for the next key or mouse change. Loops that wait for the keyboard or the mouse (field
  // editor, pick list) call this, never a busy loop of polls: the script console cannot tell a
  // busy loop from work.
  virtual InputEvent WaitInput() = 0;
  // Without waiting: a key or mouse change that is already there. The script console gives here
  // only what the script marks as typed ahead.
  virtual std::optional<InputEvent> PollInput() = 0;
  // Puts the terminal back as it was (before handing over to another program). Idempotent;
  // also done by the destructor and on signals.
  virtual void Shutdown() = 0;

  // Keys only; mouse changes on the way are fed to the driver and passed over.
  Key ReadKey();
  std::optional<Key> PollKey();
};

}  // namespace ov::platform
