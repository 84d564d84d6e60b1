/*
 * Sets up one run over a terminal or a key script and ends it through the console's Shutdown. The
 * console is made before the text screen, which is built over it.
 */
#include "platform/console/machine.hpp"

#include <unistd.h>

#include <iostream>
#include <iterator>
#include <string>

#include "common/base/program_end.hpp"
#include "platform/console/key_script.hpp"
#include "platform/console/script_console.hpp"
#include "platform/console/terminal_console.hpp"

namespace ov::platform {

Machine::Machine(std::string_view script, std::ostream& out, std::ostream& err) {
  ParsedScript parsed = ParseKeyScript(script);
  if (parsed.error) {
    err << *parsed.error << "\n";
    err.flush();
    throw ProgramEnd{SCRIPT_ERROR, {}};
  }
  console_ = std::make_unique<ScriptConsole>(std::move(parsed.items), video, mouse, printers, out, err);
  screen_ = std::make_unique<TextScreen>(video, *console_);
}

std::unique_ptr<Machine> Machine::ForThisProcess() {
  if (::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
    // make_unique cannot reach the private default constructor, hence the plain new.
    std::unique_ptr<Machine> machine(new Machine());
    machine->console_ = OpenTerminalConsole(machine->video, machine->bios, machine->mouse);
    machine->screen_ = std::make_unique<TextScreen>(machine->video, *machine->console_);
    return machine;
  }
  const std::string script((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  return std::make_unique<Machine>(script, std::cout, std::cerr);
}

Machine::~Machine() {
  // console_ is still null when OpenTerminalConsole throws. Otherwise Shutdown runs here, while
  // video, mouse and printers, which a script's last tokens may use, still exist.
  if (console_) console_->Shutdown();
}

}  // namespace ov::platform
