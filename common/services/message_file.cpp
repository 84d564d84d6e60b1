#include "common/services/message_file.hpp"

#include <limits>
#include <span>
#include <vector>

#include "common/screen/line_routines.hpp"

namespace ov {

int16_t MessageFileLoader::CountFileLines(std::string_view dosName) {
  // Read-only: message files are often installed where the user may not write.
  const int handle = library_.OpenReadOnly(dosName);
  if (handle == -1) return lineCount_;

  int error = 0;
  buffer_.clear();
  const long size = library_.HandleFileSize(handle);
  const long bufferSize = 2 * ((size + 1) / 2);  // whole 16-bit words
  if (size < 0) {
    error = library_.GetFileError() != 0 ? library_.GetFileError() : MESSAGE_ERROR_EMPTY_FILE;
  } else if (limits_.textSpace - KEEP_FREE < size) {
    error = MESSAGE_ERROR_NO_TEXT_SPACE;
  } else if (size < 1) {
    error = MESSAGE_ERROR_EMPTY_FILE;
  } else if (limits_.freeMemory - KEEP_FREE < bufferSize) {
    error = MESSAGE_ERROR_NO_MEMORY;
  } else {
    buffer_.assign(static_cast<size_t>(bufferSize), '\0');
    library_.ReadHandle(handle, std::span<char>(buffer_.data(), buffer_.size()), size);
    error = library_.GetFileError();
    if (error == 0) {
      const long lines = screen::CountLines(std::string_view(buffer_).substr(0, static_cast<size_t>(size)));
      // Mended: a count past 32767 wrapped negative in the 16-bit result; no table holds
      // that many texts, so it is refused as a lack of text space.
      if (lines > std::numeric_limits<int16_t>::max()) {
        error = MESSAGE_ERROR_NO_TEXT_SPACE;
      } else {
        lineCount_ = static_cast<int16_t>(lines);
      }
    }
    if (error != 0) buffer_.clear();
  }

  library_.CloseHandle(handle);
  if (library_.GetFileError() == 0) library_.SetFileError(error);
  return lineCount_;
}

void MessageFileLoader::LoadLinesIntoArray(MessageTable& table) {
  SplitBufferIntoStrings(table, buffer_);
  buffer_.clear();
  buffer_.shrink_to_fit();
}

void MessageFileLoader::SplitBufferIntoStrings(MessageTable& table, std::string_view buffer) {
  library_.SetFileError(0);
  const long last = screen::UsedLength(buffer);  // inclusive; -1 when nothing is left
  const std::string_view text = buffer.substr(0, static_cast<size_t>(last + 1));
  const long lines = screen::CountLines(text);
  if (table.Size() < lines) {
    library_.SetFileError(MESSAGE_ERROR_TABLE_TOO_SMALL);
    return;
  }
  std::vector<std::string> texts(static_cast<size_t>(lines));
  long offset = 0;
  for (std::string& line : texts) line.assign(static_cast<size_t>(screen::NextLineLength(text, offset, last)), ' ');
  screen::SplitLines(texts, text);
  for (size_t k = 0; k < texts.size(); ++k) table.Set(static_cast<int>(k) + 1, std::move(texts[k]));
}

}  // namespace ov
