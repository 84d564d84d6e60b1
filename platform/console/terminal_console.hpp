#pragma once
// The console on a real terminal (ncursesw): draws the visible cells with code page 437 shown as
// Unicode, 16 colours on 8 (bright as bold where the terminal has 8), blink as blink or
// underline; reads keys and mouse reports itself (key_decoder.hpp); restores the terminal at
// the end, on exit(), on an uncaught exception and on SIGINT, SIGTERM, SIGHUP and SIGQUIT. A
// terminal smaller than 80 x 25 shows a message until it is made larger; keys typed meanwhile
// are dropped. A terminal without colours makes the BIOS values monochrome (mode 7); one
// without a mouse leaves the mouse driver "not installed".
#include <memory>

#include "platform/console/console.hpp"
#include "platform/console/mouse_driver.hpp"
#include "platform/console/video_memory.hpp"

namespace ov::platform {

// Takes over the terminal on standard input and output. Only one can be open at a time. When the
// terminal cannot be used (unknown TERM), writes a message to standard error and throws
// ProgramEnd with status 1.
std::unique_ptr<Console> OpenTerminalConsole(VideoMemory& video, BiosData& bios, MouseDriver& mouse);

}  // namespace ov::platform
