#pragma once
// The screen statements every program writes through: cursor placement, printing at the cursor
// with wrapping and scrolling, colours, clearing, reading a cell back, the cursor position, and
// line input with a prompt. It writes the active page of video memory and the cursor there; the
// console shows them when the program next waits.
//
// Rules fixed here once:
// - A character printed into column 80 leaves the cursor on column 80 with a line end pending;
//   the next character (or line end) first goes to column 1 of the next row. So a line of exactly
//   80 characters followed by a line end takes one row, not two, and writing the last cell of
//   row 25 never scrolls by itself. While a line end is pending, Column() answers 80.
// - A line end on rows 1-24 moves to column 1 of the next row; on row 25 the whole page (rows
//   1-25) scrolls up by one, row 25 is blanked in the current colours and the cursor goes to
//   row 25, column 1.
// - Control bytes printed: CR and LF each end the line, and CR LF or LF CR together end it once
//   (the display device gets report lines ending in CR; files of CR LF lines show one line each).
//   BEL beeps and writes nothing. TAB writes blanks up to the next column 8n + 1 (columns 9, 17,
//   ... 73; from column 74 on to the end of the row). BS moves the cursor one column left (not
//   past column 1) and erases nothing. FF clears the page and homes the cursor. Every other byte
//   (0-31 too) is written as a cell and shows its code page 437 glyph: no raw control byte ever
//   reaches the terminal.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/console/console.hpp"
#include "platform/console/video_memory.hpp"

namespace ov::platform {

// Attribute of foreground 0-31 (16-31 blink) on background 0-7: background x 16 + foreground,
// a foreground above 15 giving foreground - 16 with the blink bit (background + 8).
uint8_t TextAttribute(int foreground, int background);

class TextScreen {
 public:
  TextScreen(VideoMemory& video, Console& console);

  // Cursor to (row, column), 1-based; values outside 1-25 and 1-80 are brought inside.
  void Locate(int row, int column);
  int Row() const { return video_.cursorRow; }
  int Column() const { return video_.cursorColumn; }
  // Colours of later output: foreground 0-31 (taken modulo 32), background 0-7 (modulo 8).
  void SetColour(int foreground, int background) { attribute_ = TextAttribute(foreground & 31, background & 7); }
  void SetAttribute(uint8_t attribute) { attribute_ = attribute; }
  uint8_t Attribute() const { return attribute_; }
  // Blanks the active page in the current colours; cursor to row 1, column 1.
  void Clear();
  void ShowCursor(bool visible) { video_.cursorVisible = visible; }

  // Code page 437 bytes at the cursor, with the control-byte rules above.
  void Print(std::string_view text);
  void PrintLine(std::string_view text = {});
  // Writer for the display device "SCRN:": every byte as Print takes it.
  std::function<void(std::string_view)> DeviceWriter();

  // Character and attribute of the cell (row, column) of the active page; 0 outside the screen.
  uint8_t CharAt(int row, int column) const;
  uint8_t AttrAt(int row, int column) const;

  // Prints the prompt and reads a line: printable keys are echoed and kept (up to 255), Backspace
  // takes back the last one, Enter ends; other keys are ignored (a key past the limit beeps). The
  // cursor is shown meanwhile. Enter then ends the line, so the cursor ends on column 1 of the
  // next row (scrolling on row 25); with `endLine` false the cursor stays behind the echoed text
  // on its row (a dialogue that then blanks its own row).
  std::string LineInput(std::string_view prompt, bool endLine = true);

 private:
  void Put(uint8_t character);
  void LineEnd();
  void Scroll();
  void Blank(int row, int column);

  VideoMemory& video_;
  Console& console_;
  uint8_t attribute_ = 0x07;
  // A character went into column 80: the next output starts on the next row.
  bool wrapPending_ = false;
  // CR or LF just printed: the other one of the pair is swallowed. 0 otherwise.
  char lastLineEndByte_ = 0;
  // Scrolls so far, so that line input can find its echoed characters after a scroll.
  long scrollCount_ = 0;
};

}  // namespace ov::platform
