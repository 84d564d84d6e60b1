/*
 * Turns an optional message file and an optional option file into name rules, and wraps those
 * rules in the callback that gives a person its search code. LoadNameRules gets the message table
 * first and the option bytes second, since reading the options needs the table, and the first
 * failure ends it with `error` set. A named file is read whole and checked by size before use,
 * while an empty path takes the built-in defaults. The rules then go into DeriveNameSearchCodes,
 * whose callback the record builder runs for persons without a code.
 */
#include "tools/loader/name_search_codes.hpp"

#include <cstdint>
#include <fstream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/base/message_table.hpp"
#include "common/services/option_file.hpp"
#include "common/services/option_layout.hpp"
#include "tools/messages/message_source.hpp"
#include "tools/optionfile/option_writer.hpp"

namespace ov::tools {

namespace detail {
// extern is needed because a const at namespace scope is otherwise local to its source file.
extern const std::string_view kBuiltInMessageSource;
}  // namespace detail

namespace fs = std::filesystem;

namespace {

// Message and option files are small; anything larger is not one of them.
constexpr std::uintmax_t MAX_FILE_BYTES = 4u << 20;

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The whole of a regular file of at most MAX_FILE_BYTES, or nothing with `error` set.
std::optional<std::string> ReadSmallFile(const fs::path& path, std::string& error) {
  // The error_code overloads report failures through `ec` instead of throwing, so a path that
  // cannot be examined ends as a message in `error`.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    error = Quoted(path) + (fs::exists(path, ec) ? " is not a regular file" : " does not exist");
    return std::nullopt;
  }
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > MAX_FILE_BYTES) {
    error = Quoted(path) + (ec ? " cannot be read: " + ec.message() : " is too large");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  // The buffer has the size just measured; a file that yields fewer bytes makes read fail, so a
  // partial text is not returned.
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    error = Quoted(path) + " cannot be read";
    return std::nullopt;
  }
  return bytes;
}

// Message k is line k; CR LF, CR or LF alone ends a line, as the programs read the file.
MessageTable SplitMessageLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(bytes.substr(start));
      break;
    }
    lines.emplace_back(bytes.substr(start, end - start));
    // CR LF is skipped as one end: in "A\r\nB" the CR is at 1 and the next line starts at 3. Two
    // ends in a row give an empty line, which keeps its message number.
    start = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
  }
  MessageTable table;
  table.Resize(static_cast<int>(lines.size()));
  for (size_t k = 0; k < lines.size(); ++k) table.Set(static_cast<int>(k) + 1, std::move(lines[k]));
  return table;
}

std::optional<MessageTable> BuiltInMessages(std::string& error) {
  SourceError sourceError;
  const std::optional<MessageSource> source = ParseMessageSource(detail::kBuiltInMessageSource, sourceError);
  if (!source) {
    error = "the built-in message source is not valid (line " + std::to_string(sourceError.line) +
            "): " + sourceError.text;
    return std::nullopt;
  }
  MessageTable table;
  table.Resize(source->lineCount);
  // The parser sizes `messages` to `lineCount`, so this fills the whole table, with empty text for
  // numbers the source leaves out.
  for (size_t k = 0; k < source->messages.size(); ++k) table.Set(static_cast<int>(k) + 1, source->messages[k]);
  return table;
}

std::optional<MessageTable> MessagesOf(const fs::path& messageFile, std::string& error) {
  if (messageFile.empty()) return BuiltInMessages(error);
  const std::optional<std::string> bytes = ReadSmallFile(messageFile, error);
  if (!bytes) return std::nullopt;
  if (bytes->size() < MESSAGE_FILE_MIN_BYTES) {
    error = Quoted(messageFile) + " is not a message file: " + std::to_string(bytes->size()) +
            " bytes, fewer than " + std::to_string(MESSAGE_FILE_MIN_BYTES);
    return std::nullopt;
  }
  return SplitMessageLines(*bytes);
}

std::optional<std::string> OptionBytesOf(const fs::path& optionFile, std::string& error) {
  if (optionFile.empty()) {
    std::string writerError;
    std::optional<std::string> bytes = DefaultOptionFile({}, writerError);
    if (!bytes) error = "the built-in default options are not valid: " + writerError;
    return bytes;
  }
  std::optional<std::string> bytes = ReadSmallFile(optionFile, error);
  if (bytes && bytes->size() != option_layout::OPTION_FILE_SIZE) {
    error = Quoted(optionFile) + " is not an option file: " + std::to_string(bytes->size()) + " bytes, not " +
            std::to_string(option_layout::OPTION_FILE_SIZE);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<NameRules> LoadNameRules(const NameRuleFiles& files, std::string& error) {
  std::optional<MessageTable> messages = MessagesOf(files.messageFile, error);
  if (!messages) return std::nullopt;
  // A bad message file returns before the option file is looked at, so `error` tells of one
  // problem.
  const std::optional<std::string> optionBytes = OptionBytesOf(files.optionFile, error);
  if (!optionBytes) return std::nullopt;
  // The option reader may rewrite help-key texts in the table; the name words are not among them.
  const Options options = ReadOptionFile(*optionBytes, *messages);
  return MakeNameRules(*messages, options.surnameOpenDelimiter, options.surnameCloseDelimiter);
}

LoadOptions DeriveNameSearchCodes(NameRules rules) {
  LoadOptions options;
  // The callback owns the rules, so it stays usable after this function returns. The person passed
  // to it must already hold its full name.
  options.deriveNameSearchCode = [rules = std::move(rules)](const records::PersonRecord& person) {
    return BuildNameSearchCode(rules, person.fullName().Get());
  };
  return options;
}

}  // namespace ov::tools
