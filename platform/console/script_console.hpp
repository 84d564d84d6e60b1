#pragma once
// The console of tests and unattended runs: keys, mouse, date and printer status come from a key
// script (syntax in key_script.hpp), screens go to an output stream, pauses do not sleep.
#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/console/key_script.hpp"
#include "platform/console/mouse_driver.hpp"
#include "platform/console/printer_ports.hpp"
#include "platform/console/video_memory.hpp"

namespace ov::platform {

// The screen as the consoles show it (the 2000 cells from the display start): 25 lines of 80
// characters in UTF-8 (code page 437 glyphs, byte 0 as a blank), each ended by "\n".
std::string ScreenText(const VideoMemory& video);
// 25 lines of 80 attribute bytes as 2 hex digits each (upper case), each ended by "\n".
std::string ScreenAttributes(const VideoMemory& video);

class ScriptConsole final : public Console {
 public:
  // Polls in a row that find nothing typed ahead, after which the program is taken to wait for a
  // key the script does not hold (the run ends as for a used-up script).
  static constexpr long POLL_LIMIT = 10'000'000;

  // Runs the tokens in front of the first key at once (date, printer, ...).
  ScriptConsole(std::vector<ScriptItem> items, VideoMemory& video, MouseDriver& mouse, PrinterPorts& printers,
                std::ostream& out, std::ostream& err);

  void Refresh() override {}
  InputEvent WaitInput() override;
  std::optional<InputEvent> PollInput() override;
  // The run ends: runs the tokens after the last key (a final {Screen}); keys left unread are
  // told on the error stream.
  void Shutdown() override;

  CalendarDate Today() override { return today_; }
  void Pause(std::chrono::milliseconds duration) override;
  void Beep() override { ++beepCount_; }

  long beepCount() const { return beepCount_; }
  std::chrono::milliseconds pausedTime() const { return pausedTime_; }

 private:
  void RunTokensBefore(size_t end);
  InputEvent Take(size_t at);
  void ReleaseButtons();
  [[noreturn]] void EndRun(const std::string& why);
  void WriteScreen(bool withAttributes, const char* note);

  std::vector<ScriptItem> items_;
  size_t next_ = 0;  // the next item not yet taken
  VideoMemory& video_;
  MouseDriver& mouse_;
  PrinterPorts& printers_;
  std::ostream& out_;
  std::ostream& err_;
  CalendarDate today_;
  long beepCount_ = 0;
  std::chrono::milliseconds pausedTime_{0};
  int screenCount_ = 0;
  int heldButtons_ = 0;  // bits of buttons a click holds down until the next input call
  long emptyPolls_ = 0;
  int lastLine_ = 0;  // line of the last item taken
  bool shutDown_ = false;
};

}  // namespace ov::platform
