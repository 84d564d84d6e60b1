#pragma once
// Message sources (data/messages/*.txt) and the message files made from them. A source is
// UTF-8 text:
//
//   # a comment                      (also blank lines: both ignored)
//   lines 232                        the number of lines of the file, given before any message
//   0057 The database files were not created.
//   0034 "Creating "                 double quotes keep blanks at either end
//   0012                             a number alone: an empty message
//
// The text after the number is trimmed unless it is quoted; a quoted text is the text inside
// the outer pair of quotes, so a text that itself starts and ends with a quote is written in
// two. The message file has message k on line k in code page 437, every line ending in CR LF,
// with empty lines for the numbers the source does not give.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::tools {

// The smallest message file the programs accept.
inline constexpr size_t MESSAGE_FILE_MIN_BYTES = 200;

struct MessageSource {
  int lineCount = 0;
  std::vector<std::string> messages;  // messages[k - 1] is message k, code page 437
};

struct SourceError {
  int line = 0;  // 0: the error belongs to the whole source
  std::string text;
};

// Parses a source. A character outside code page 437 or a control character, a number given
// twice, 0 or above the declared count, a line that is no message, and a missing or repeated
// `lines` header are errors naming their line.
std::optional<MessageSource> ParseMessageSource(std::string_view utf8, SourceError& error);

// The bytes of the message file; an error when they would be fewer than 200.
std::optional<std::string> BuildMessageFile(const MessageSource& source, SourceError& error);

}  // namespace ov::tools
