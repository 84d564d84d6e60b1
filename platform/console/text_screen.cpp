/*
 * Writes characters and attributes into the active page of video memory and moves the cursor kept
 * there. Print handles control bytes and passes the rest to Put, which stores one cell; LineEnd
 * moves to the next row and calls Scroll on the last one. LineInput echoes through Put as well, so
 * typed text wraps and scrolls like printed text. These methods share the pending wrap, the last
 * line-end byte and the scroll count.
 */
#include "platform/console/text_screen.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ov::platform {

uint8_t TextAttribute(int foreground, int background) {
  // Foreground 30 on background 1 becomes 14 on 9, which gives 9 x 16 + 14 = 158 (9Eh).
  if (foreground > 15) {
    foreground -= 16;
    background += 8;
  }
  return static_cast<uint8_t>(background * 16 + foreground);
}

TextScreen::TextScreen(VideoMemory& video, Console& console) : video_(video), console_(console) {}

void TextScreen::Locate(int row, int column) {
  video_.cursorRow = std::clamp(row, 1, SCREEN_ROWS);
  video_.cursorColumn = std::clamp(column, 1, SCREEN_COLUMNS);
  wrapPending_ = false;
  lastLineEndByte_ = 0;
}

void TextScreen::Clear() {
  auto page = video_.Page(video_.activePage);
  for (size_t i = 0; i < static_cast<size_t>(SCREEN_BYTES); i += 2) {
    page[i] = ' ';
    page[i + 1] = attribute_;
  }
  Locate(1, 1);
}

void TextScreen::Print(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\r' || byte == '\n') {
      // In CR LF the CR ends the line and the LF, being different, is skipped. Resetting to 0
      // makes a following CR count again, so CR LF CR LF ends two lines, as LF LF does.
      if (lastLineEndByte_ != 0 && lastLineEndByte_ != c) {
        lastLineEndByte_ = 0;  // the second byte of CR LF or LF CR
        continue;
      }
      LineEnd();
      lastLineEndByte_ = c;
      continue;
    }
    lastLineEndByte_ = 0;
    switch (byte) {
      case 7:
        console_.Beep();
        break;
      case 8:
        // With a wrap pending the cursor is still on column 80, so cancelling the wrap is the
        // whole step back.
        if (wrapPending_) {
          wrapPending_ = false;
        } else if (video_.cursorColumn > 1) {
          --video_.cursorColumn;
        }
        break;
      case 9:
        // Writes at least one blank: from column 9 the loop runs on to 17. Past column 73 it stops
        // at the pending wrap, so a tab does not spill onto the next row.
        do {
          Put(' ');
        } while (!wrapPending_ && (video_.cursorColumn - 1) % 8 != 0);
        break;
      case 12:
        Clear();
        break;
      default:
        Put(byte);
        break;
    }
  }
}

void TextScreen::PrintLine(std::string_view text) {
  Print(text);
  LineEnd();
  // This line end came from no printed byte, so a CR or LF printed next must count in full.
  lastLineEndByte_ = 0;
}

std::function<void(std::string_view)> TextScreen::DeviceWriter() {
  // The writer holds `this`, so the screen must outlive it.
  return [this](std::string_view bytes) { Print(bytes); };
}

uint8_t TextScreen::CharAt(int row, int column) const { return video_.CharAt(video_.activePage, row, column); }
uint8_t TextScreen::AttrAt(int row, int column) const { return video_.AttrAt(video_.activePage, row, column); }

void TextScreen::Put(uint8_t character) {
  if (wrapPending_) LineEnd();
  video_.Put(video_.activePage, video_.cursorRow, video_.cursorColumn, character, attribute_);
  if (video_.cursorColumn < SCREEN_COLUMNS) {
    ++video_.cursorColumn;
  } else {
    wrapPending_ = true;
  }
}

void TextScreen::LineEnd() {
  wrapPending_ = false;
  video_.cursorColumn = 1;
  if (video_.cursorRow < SCREEN_ROWS) {
    ++video_.cursorRow;
  } else {
    video_.cursorRow = SCREEN_ROWS;
    Scroll();
  }
}

void TextScreen::Scroll() {
  auto page = video_.Page(video_.activePage);
  constexpr size_t row = SCREEN_COLUMNS * 2;
  // The ranges overlap, hence memmove: 24 rows of 160 bytes move up by one row.
  std::memmove(page.data(), page.data() + row, static_cast<size_t>(SCREEN_BYTES) - row);
  for (int column = 1; column <= SCREEN_COLUMNS; ++column) Blank(SCREEN_ROWS, column);
  ++scrollCount_;
}

void TextScreen::Blank(int row, int column) { video_.Put(video_.activePage, row, column, ' ', attribute_); }

std::string TextScreen::LineInput(std::string_view prompt, bool endLine) {
  Print(prompt);
  const bool wasVisible = video_.cursorVisible;
  video_.cursorVisible = true;
  struct Echo {
    int row;
    int column;
    long scrolls;  // scrollCount_ when the character was echoed
  };
  std::string text;
  std::vector<Echo> echoes;
  for (;;) {
    const Key key = console_.ReadKey();
    if (key.Extended()) continue;
    if (key.character == '\r') break;
    if (key.character == 8) {
      if (text.empty()) continue;
      const Echo echo = echoes.back();
      echoes.pop_back();
      text.pop_back();
      // Each scroll since the echo moved the character up one row: echoed on row 25 at count 3, it
      // is on row 23 at count 5.
      const long row = echo.row - (scrollCount_ - echo.scrolls);
      if (row >= 1) {  // else it scrolled off the top: only forgotten
        Blank(static_cast<int>(row), echo.column);
        Locate(static_cast<int>(row), echo.column);
      }
      continue;
    }
    if (key.character < 0x20) continue;
    if (text.size() >= 255) {
      console_.Beep();
      continue;
    }
    lastLineEndByte_ = 0;
    Put(key.character);
    // Put has already stepped past the character, except in column 80, where the cursor stays.
    const int column = wrapPending_ ? SCREEN_COLUMNS : video_.cursorColumn - 1;
    echoes.push_back({video_.cursorRow, column, scrollCount_});
    text += static_cast<char>(key.character);
  }
  if (endLine) LineEnd();
  lastLineEndByte_ = 0;
  video_.cursorVisible = wasVisible;
  return text;
}

}  // namespace ov::platform
