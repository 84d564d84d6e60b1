#pragma once
// Key scripts: what the script console reads from standard input when it is not a terminal, so
// that tests and unattended runs give the keys, and fix the date and the printer, ahead of time.
//
// Syntax (UTF-8 text):
//   text            every character is one key: "Anna Berg" types nine keys, "ü" types 129.
//                   Blanks are keys; line breaks are not (a script may span lines; Enter is
//                   typed only by {Enter}). Control characters (a tab, say) are refused.
//   {{              types "{". A "}" outside a token is an ordinary key.
//   {# text}        a comment, up to the next "}".
//   {Name}          a key by name (case does not matter):
//                     Enter  Esc  Tab  Shift-Tab  Backspace  Space
//                     Up  Down  Left  Right  Home  End  PgUp  PgDn  Ins  Del
//                     F1-F12  Shift-F1-F12  Ctrl-F1-F12  Alt-F1-F12
//                     Alt-A-Alt-Z  Alt-0-Alt-9  Alt--  Alt-=  Ctrl-A-Ctrl-Z
//                     Ctrl-Left  Ctrl-Right  Ctrl-Home  Ctrl-End  Ctrl-PgUp  Ctrl-PgDn  Ctrl-Enter
//                   or one character: {a}, { }.
//   {Click r c}     the mouse: the pointer moves to row r (1-25), column c (1-80) and the left
//   {Click r c right}  (right, middle) button goes down; it comes up when the program next
//                   reads the keyboard or the mouse.
//   {Move r c}      the pointer moves to row r, column c, no button held.
//   {~...}          the key or mouse token marked as typed ahead: {~Esc}, {~P}, {~Click 7 3}.
//                   A poll (the program checks the keyboard without waiting, as between
//                   printed lines) sees only the next key, and only when it is typed ahead; a
//                   key read that waits takes the next key whatever its mark.
//   {Screen}        writes the screen to standard output: a header line, then 25 lines of 80
//   {Screen attributes}  characters; with "attributes" also a line "--- attributes ---" and 25
//                   lines of 80 attributes, 2 hex digits each. The header is
//                   "--- screen N, cursor R,C ---" (or "cursor hidden"), N counting from 1.
//   {Date mm-dd-yyyy}    fixes today's date (default: the real date).
//   {LPT1 hh}       fixes the status register of printer port 1 (LPT2, LPT3 likewise) to the
//                   hex byte hh: DF ready, 5F busy, 7F busy and out of paper, ...
//   {LPT1 ready}    the same as {LPT1 DF}.
//   {LPT1 device}   the printer device decides again (ready when its file can be written).
//   {LPT1 none}     takes the port out of the BIOS port table (no such printer).
// Tokens that are not keys take effect when the program reaches them, that is when it reads the
// key after them (for a typed-ahead key, when a poll takes it); those in front of the first key
// take effect at the start of the run, before the program reads anything; those after the last
// key when the run ends. A run that ends with keys unread leaves them (and the tokens among them)
// and says on standard error how many there were. An unknown token, a bad argument or a "{"
// without "}" on its line is an error naming the line; the run does not start (status
// SCRIPT_ERROR).
// When the program waits for a key after the last one, the script console writes the screen
// (its header ends in ", script used up"), says so on standard error and ends the run with
// status SCRIPT_USED_UP; it does the same when the program keeps polling for a typed-ahead key
// that the script does not hold (ScriptConsole::POLL_LIMIT polls in a row).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/console/keys.hpp"

namespace ov::platform {

inline constexpr int SCRIPT_ERROR = 2;      // exit status: the key script cannot be read
inline constexpr int SCRIPT_USED_UP = 3;    // exit status: the program wanted more keys

struct ScriptItem {
  enum class Kind { Key, Click, Move, Screen, Date, Printer };
  enum class PrinterSetting { Register, Device, Absent };

  Kind kind = Kind::Key;
  int line = 1;             // line of the script, for messages
  bool typedAhead = false;  // Key, Click, Move
  Key key{};                // Key
  int row = 1;              // Click, Move
  int column = 1;
  int button = 0;               // Click: 0 left, 1 right, 2 middle (the mouse driver's numbers)
  bool withAttributes = false;  // Screen
  CalendarDate date{};          // Date
  int port = 1;                 // Printer: 1-3
  PrinterSetting printerSetting = PrinterSetting::Register;
  uint8_t statusRegister = 0;

  bool IsInput() const { return kind == Kind::Key || kind == Kind::Click || kind == Kind::Move; }
};

struct ParsedScript {
  std::vector<ScriptItem> items;
  // Set when the script cannot be used: "key script line 3: unknown token {Foo}".
  std::optional<std::string> error;
};

ParsedScript ParseKeyScript(std::string_view text);

// A key by its script name ("Enter", "Alt-F2", "Ctrl-A"); empty for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);
// The script name of a key ("F9", "Alt-Q"), or the character itself in UTF-8 for a plain key.
std::string KeyName(Key key);

}  // namespace ov::platform
