#pragma once
// Terminal input bytes to keyboard BIOS keys and mouse reports. A pure function over the bytes
// received so far, so that the sequences of xterm, the Linux console, rxvt, screen and tmux can be
// tested as a table without a terminal.
#include <cstddef>
#include <string_view>

#include "platform/console/keys.hpp"

namespace ov::platform {

// A mouse report of the terminal (xterm SGR, X10 and urxvt forms). Buttons are numbered as the
// mouse driver numbers them: 0 left, 1 right, 2 middle.
struct MouseReport {
  enum class Action { Press, Release, Motion };
  Action action = Action::Press;
  int button = 0;  // for Release in the X10 form, which does not tell the button: -1 (all)
  int row = 1;     // text cell, 1-based
  int column = 1;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

struct DecodedInput {
  enum class Kind {
    Incomplete,  // the bytes begin a sequence that is not complete yet: wait for more
    Key,
    Mouse,
    Ignored,  // a complete sequence that gives no key here (focus reports, Alt+punctuation, ...)
  };
  Kind kind = Kind::Incomplete;
  size_t length = 0;  // bytes used (0 for Incomplete)
  Key key{};
  MouseReport mouse{};
};

// Decodes the first key or mouse report of `bytes`. `noMoreBytes` tells that no further byte
// came within the escape delay: an incomplete sequence is then taken as what it is (a lone ESC
// is the Esc key; the bytes after it are decoded on their own afterwards), so input never stalls.
// Rules: ESC followed by a letter, digit, "-" or "=" is Alt with that key; ESC followed by a
// whole escape sequence is Alt with that key (rxvt); UTF-8 characters become code page 437
// bytes 128-255, others are ignored; Backspace (DEL or BS) gives character 8.
DecodedInput DecodeTerminalInput(std::string_view bytes, bool noMoreBytes);

}  // namespace ov::platform
