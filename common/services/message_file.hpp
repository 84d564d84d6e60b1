#pragma once
// The message file loader: the program's message file (message k on line k) read whole
// into memory and split into `MessageTable`. Calling order (the program shell): test that the
// file exists and holds at least 200 bytes, `CountFileLines`, size the table to the count,
// `LoadLinesIntoArray`.
//
// Lines end with CR LF, CR or LF alone (message files written on Linux end lines with LF). A
// last line without a line end counts; trailing NUL bytes and one final Ctrl-Z are not text.
// The loader shows nothing: every failure is left as the screen library's `FileErrorNumber`.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/message_table.hpp"
#include "common/screen/screen_library.hpp"

namespace ov {

// The loader's own error numbers.
inline constexpr int MESSAGE_ERROR_NO_TEXT_SPACE = 14;
inline constexpr int MESSAGE_ERROR_EMPTY_FILE = 62;
inline constexpr int MESSAGE_ERROR_NO_MEMORY = 7;
inline constexpr int MESSAGE_ERROR_TABLE_TOO_SMALL = 100;

// The smallest message file the programs accept.
inline constexpr long LANGUAGE_FILE_MIN_SIZE = 200;

class MessageFileLoader {
 public:
  // What the loader may take: a file must fit the text space, and its buffer the free memory,
  // each less the 1280 bytes that stay free.
  struct Limits {
    long textSpace = 4L << 20;
    long freeMemory = 4L << 20;
  };
  static constexpr long KEEP_FREE = 1280;

  explicit MessageFileLoader(screen::ScreenLibrary& library) : MessageFileLoader(library, Limits{}) {}
  MessageFileLoader(screen::ScreenLibrary& library, Limits limits) : library_(library), limits_(limits) {}

  // Reads the whole file (a DOS name) into the buffer and returns its number of lines. On an
  // error the error number tells why and the count of the last successful call comes back
  // (0 the first time). The file is opened read-only.
  int16_t CountFileLines(std::string_view dosName);

  // Splits the buffer into `table` with `SplitBufferIntoStrings`, then releases the buffer.
  void LoadLinesIntoArray(MessageTable& table);

  // One text per line of `buffer` from message 1 on, each without its line end. Error 100, and
  // nothing stored, when the table has fewer entries than the buffer has lines.
  void SplitBufferIntoStrings(MessageTable& table, std::string_view buffer);

 private:
  screen::ScreenLibrary& library_;
  Limits limits_;
  // The file image between CountFileLines and LoadLinesIntoArray, in whole 16-bit words: an
  // odd-sized file is followed by one NUL byte.
  std::string buffer_;
  int16_t lineCount_ = 0;  // the count of the last successful CountFileLines
};

}  // namespace ov
