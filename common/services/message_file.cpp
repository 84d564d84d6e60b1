#include "common/services/message_file.hpp"

#include <limits>
#include <span>
#include <vector>

#include "common/screen/line_routines.hpp"

namespace ov {

int16_t MessageFileLoader::CountFileLines(std::string_view dosName) {
  // Read-only: message files are often installed where the user may not write.
  handle_ = library_.OpenReadOnly(dosName);
  if (handle_ == -1) return lineCount_;

  int error = 0;
  buffer_.clear();
  size_ = library_.HandleFileSize(handle_);
  if (size_ < 0) {
    error = library_.GetFileError() != 0 ? library_.GetFileError() : MESSAGE_ERROR_EMPTY_FILE;
  } else if (limits_.textSpace - KEEP_FREE < size_) {
    error = MESSAGE_ERROR_NO_TEXT_SPACE;
  } else if (size_ < 1) {
    error = MESSAGE_ERROR_EMPTY_FILE;
  } else if (limits_.freeMemory - KEEP_FREE < 2 * ((size_ + 1) / 2)) {
    error = MESSAGE_ERROR_NO_MEMORY;
  } else {
    buffer_.assign(static_cast<size_t>(2 * ((size_ + 1) / 2)), '\0');
    library_.ReadHandle(handle_, std::span<char>(buffer_.data(), buffer_.size()), size_);
    error = library_.GetFileError();
    if (error == 0) {
      const long lines = screen::CountLines(std::string_view(buffer_).substr(0, static_cast<size_t>(size_)));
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

  library_.CloseHandle(handle_);
  handle_ = -1;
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
