#pragma once
// Keys as the PC keyboard BIOS gives them: a character code, and for extended keys (function
// keys, arrows, Alt combinations) character 0 with the key's scan code.
#include <cstdint>
#include <string>

namespace ov::platform {

struct Key {
  uint8_t character = 0;
  uint8_t scan = 0;

  bool Extended() const { return character == 0; }
  // The key as the programs' key reads return it: one character, or NUL and the scan code.
  std::string Text() const {
    return Extended() ? std::string{'\0', static_cast<char>(scan)} : std::string(1, static_cast<char>(character));
  }
  friend bool operator==(const Key&, const Key&) = default;
};

// Scan codes of the extended keys the programs use.
namespace scan {
inline constexpr uint8_t SHIFT_TAB = 15;
inline constexpr uint8_t F1 = 59;  // F1-F10: 59-68
inline constexpr uint8_t F10 = 68;
inline constexpr uint8_t HOME = 71;
inline constexpr uint8_t UP = 72;
inline constexpr uint8_t PGUP = 73;
inline constexpr uint8_t LEFT = 75;
inline constexpr uint8_t RIGHT = 77;
inline constexpr uint8_t END = 79;
inline constexpr uint8_t DOWN = 80;
inline constexpr uint8_t PGDN = 81;
inline constexpr uint8_t INS = 82;
inline constexpr uint8_t DEL = 83;
inline constexpr uint8_t SHIFT_F1 = 84;  // Shift+F1-F10: 84-93
inline constexpr uint8_t CTRL_F1 = 94;   // Ctrl+F1-F10: 94-103
inline constexpr uint8_t CTRL_F3 = 96;
inline constexpr uint8_t ALT_F1 = 104;   // Alt+F1-F10: 104-113
inline constexpr uint8_t ALT_F2 = 105;
inline constexpr uint8_t ALT_F10 = 113;
inline constexpr uint8_t ALT_1 = 120;    // Alt+1-9, 0, -, =: 120-131
inline constexpr uint8_t ALT_EQUALS = 131;
inline constexpr uint8_t F11 = 133;
inline constexpr uint8_t F12 = 134;
}  // namespace scan

// Scan code of Alt + a letter (a-z or A-Z), 0 for anything else.
constexpr uint8_t AltLetterScan(char letter) {
  constexpr uint8_t codes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (letter >= 'a' && letter <= 'z') return codes[letter - 'a'];
  if (letter >= 'A' && letter <= 'Z') return codes[letter - 'A'];
  return 0;
}

inline constexpr Key KEY_ENTER{13, 28};
inline constexpr Key KEY_ESC{27, 1};
inline constexpr Key KEY_BACKSPACE{8, 14};
inline constexpr Key KEY_TAB{9, 15};
constexpr Key ExtendedKey(uint8_t scanCode) { return Key{0, scanCode}; }

}  // namespace ov::platform
