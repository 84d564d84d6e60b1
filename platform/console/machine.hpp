#pragma once
// One run's platform state: video memory, BIOS values, mouse driver, printer ports, the console
// (terminal or script) with its clock, and the text screen over them. `main` makes one with
// `ForThisProcess`; a test makes a fresh one per case over a script text, so many runs fit in
// one process.
#include <iosfwd>
#include <memory>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/console/mouse_driver.hpp"
#include "platform/console/printer_ports.hpp"
#include "platform/console/text_screen.hpp"
#include "platform/console/video_memory.hpp"

namespace ov::platform {

class Machine {
 public:
  // A run driven by a key script (key_script.hpp) given as text; screens go to `out`, messages
  // to `err`. A bad script: the message goes to `err` and ProgramEnd{SCRIPT_ERROR} is thrown.
  Machine(std::string_view script, std::ostream& out, std::ostream& err);
  // The one seam: the terminal console when standard input and output are both terminals,
  // otherwise the script console over standard input (screens to standard output). Throws
  // ProgramEnd after a message when neither can start.
  static std::unique_ptr<Machine> ForThisProcess();
  // Ends the run: the terminal is put back, a script's last tokens run.
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  VideoMemory video;
  BiosData bios;
  MouseDriver mouse;
  PrinterPorts printers;

  Console& console() { return *console_; }
  Clock& clock() { return *console_; }
  TextScreen& screen() { return *screen_; }

 private:
  Machine() = default;

  std::unique_ptr<Console> console_;
  std::unique_ptr<TextScreen> screen_;
};

}  // namespace ov::platform
