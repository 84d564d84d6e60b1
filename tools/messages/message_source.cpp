#include "tools/messages/message_source.hpp"

#include <cctype>

#include "common/base/text.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::tools {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Five digits keep std::stoi well inside the range of int.
constexpr size_t MAX_NUMBER_DIGITS = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of a message as written after its number: quoted texts keep their blanks.
std::string MessageText(std::string_view written) {
  const std::string trimmed = Trim(written);
  // Takes off one pair of quotes: "  Name " keeps its blanks, and a text that is a single quote
  // character stays as it is.
  if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"') {
    return trimmed.substr(1, trimmed.size() - 2);
  }
  return trimmed;
}

std::string Describe(char32_t ch) {
  static const char* hex = "0123456789ABCDEF";
  std::string code = "U+";
  // Four hex digits up to U+FFFF, six above: U+00E9, U+01F600.
  for (int shift = ch > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) code += hex[(ch >> shift) & 0xF];
  return code + " (" + dos::EncodeUtf8(ch) + ")";
}

}  // namespace

std::optional<MessageSource> ParseMessageSource(std::string_view utf8, SourceError& error) {
  if (utf8.substr(0, BYTE_ORDER_MARK.size()) == BYTE_ORDER_MARK) utf8.remove_prefix(BYTE_ORDER_MARK.size());
  MessageSource source;
  std::vector<int> givenOnLine;  // givenOnLine[k - 1]: the source line of message k, 0 none
  int lineNumber = 0;
  size_t start = 0;
  while (start < utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(start, end - start);
    // Without a final newline `end` is the size, so `start` passes it and the loop ends.
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto fail = [&](std::string text) {
      error = {lineNumber, std::move(text)};
      return std::nullopt;
    };

    const std::string content = Trim(line);
    if (content.empty() || content[0] == '#') continue;

    if (content.rfind("lines", 0) == 0 && (content.size() == 5 || content[5] == ' ')) {
      if (source.lineCount != 0) return fail("the number of lines is given twice");
      const std::string count = Trim(content.substr(5));
      if (count.empty() || count.size() > MAX_NUMBER_DIGITS ||
          count.find_first_not_of("0123456789") != std::string::npos || std::stoi(count) < 1) {
        return fail("expected \"lines\" and a number of lines from 1 to 99999");
      }
      source.lineCount = std::stoi(count);
      source.messages.assign(static_cast<size_t>(source.lineCount), std::string());
      givenOnLine.assign(static_cast<size_t>(source.lineCount), 0);
      continue;
    }

    size_t digits = 0;
    while (digits < content.size() && IsDigit(content[digits])) ++digits;
    if (digits == 0) return fail("expected a message number, \"lines\" or a comment");
    if (digits > MAX_NUMBER_DIGITS) return fail("the message number has more than 5 digits");
    if (digits < content.size() && content[digits] != ' ') return fail("expected a blank after the message number");
    if (source.lineCount == 0) return fail("the number of lines (\"lines N\") must come before the first message");
    // Leading zeros are allowed, so 007 is message 7. A number alone gives an empty message.
    const int number = std::stoi(content.substr(0, digits));
    if (number < 1) return fail("message numbers start at 1");
    if (number > source.lineCount) {
      return fail("message " + std::to_string(number) + " is above the declared " + std::to_string(source.lineCount) +
                  " lines");
    }
    // Kept apart from the text, since an empty message that was given looks the same as one that
    // was not.
    int& given = givenOnLine[static_cast<size_t>(number - 1)];
    if (given != 0) return fail("message " + std::to_string(number) + " is already given on line " + std::to_string(given));
    given = lineNumber;

    std::string text;
    char32_t bad = 0;
    if (!dos::Utf8ToCp437(MessageText(content.substr(digits)), text, &bad)) {
      return fail(bad == U'\uFFFD' ? std::string("the line is not valid UTF-8")
                                   : "the character " + Describe(bad) + " is not in code page 437");
    }
    for (char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      // Control bytes would break the file's lines (CR, LF), end its text (Ctrl-Z, NUL) or
      // reach the screen raw.
      if (byte < 32) {
        return fail("a control character (code page 437 byte " + std::to_string(byte) + ") cannot be in a message");
      }
    }
    source.messages[static_cast<size_t>(number - 1)] = std::move(text);
  }
  if (source.lineCount == 0) {
    error = {0, "the source gives no number of lines (\"lines N\")"};
    return std::nullopt;
  }
  return source;
}

std::optional<std::string> BuildMessageFile(const MessageSource& source, SourceError& error) {
  std::string bytes;
  // Numbers the source leaves out still write an empty line, or later messages would move up:
  // "ab", "" and "c" make 4 + 2 + 3 = 9 bytes.
  for (const std::string& message : source.messages) {
    bytes += message;
    bytes += "\r\n";
  }
  if (bytes.size() < MESSAGE_FILE_MIN_BYTES) {
    error = {0, "the message file would be " + std::to_string(bytes.size()) + " bytes; the programs need at least " +
                    std::to_string(MESSAGE_FILE_MIN_BYTES)};
    return std::nullopt;
  }
  return bytes;
}

}  // namespace ov::tools
