/*
 * Turns option definitions written as text into the fixed-size bytes of an option file and puts
 * them on disk. WriteOptionFile calls DefaultOptionFile, which copies the parsed defaults, changes
 * the copy with ApplyOverride and hands it to BuildOptionFile. Defaults and overrides both go
 * through SetValues, so they meet the same checks, and FieldText decides there and again at
 * building whether a value fits. Values are held unpadded in code page 437; padding to the field
 * width happens when the bytes are laid out. Errors travel up as text in the caller's string,
 * except for bad built-in defaults, which throw.
 */
#include "tools/optionfile/option_writer.hpp"

#include <charconv>
#include <fstream>
#include <set>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/base/text.hpp"
#include "common/services/option_layout.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::tools {

// The text of data/options.txt, built into the tool (generated source).
extern const std::string_view kDefaultOptionsText;

namespace {

namespace layout = ov::option_layout;

// Number, Character and Letter share the Record view and differ only in how FieldText checks and
// aligns them. A new kind lands in that view too unless it gets its own case.
layout::View ViewOf(OptionKind kind) {
  switch (kind) {
    case OptionKind::Text: return layout::View::Text;
    case OptionKind::LongText: return layout::View::LongText;
    default: return layout::View::Record;
  }
}

std::optional<OptionKind> KindNamed(std::string_view word) {
  if (word == "number") return OptionKind::Number;
  if (word == "char") return OptionKind::Character;
  if (word == "letter") return OptionKind::Letter;
  if (word == "text") return OptionKind::Text;
  if (word == "longtext") return OptionKind::LongText;
  return std::nullopt;
}

// Ranges belong to a view, so a record number is valid only together with its view: the same
// number may be present in one and absent in another.
bool InFile(layout::View view, int record) {
  for (const layout::RecordRange& range : layout::RECORD_RANGES) {
    if (range.view == view && record >= range.first && record <= range.last) return true;
  }
  return false;
}

// The whole text must be a number. from_chars takes no leading blank or plus sign, "12x" fails
// because ptr stops before the end, and a number too large for int fails through ec.
std::optional<int> ParseInteger(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Empty parts are kept, so "7,,9" gives "7", "" and "9", and an empty text gives one empty part.
// The result therefore has at least one element, which is why callers may read element 0
// unchecked.
std::vector<std::string> SplitList(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(Trim(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

// The value as it goes into its field, or nothing (with `why`) when it does not fit.
std::optional<std::string> FieldText(OptionKind kind, const std::string& value, std::string& why) {
  // Values are code page 437 bytes, where letters such as é lie above 127. Without the cast they
  // would be negative on platforms with signed char and be refused as control characters. A stray
  // CR or LF in a field would break the file's line structure.
  for (char c : value) {
    if (static_cast<unsigned char>(c) < 32) {
      why = "a control character cannot be stored in the option file";
      return std::nullopt;
    }
  }
  const size_t width = layout::FieldLength(ViewOf(kind));
  switch (kind) {
    case OptionKind::Number: {
      const std::optional<int> number = ParseInteger(value);
      if (!number) {
        why = "\"" + dos::Cp437ToUtf8(value) + "\" is not a whole number";
        return std::nullopt;
      }
      // The number is written afresh from its value, so leading zeros do not count against the
      // width: "0012" becomes "12" and is stored as " 12" in a field of 3.
      const std::string digits = std::to_string(*number);
      if (digits.size() > width) {
        why = digits + " does not fit in " + std::to_string(width) + " characters (-99 to 999)";
        return std::nullopt;
      }
      return PadLeft(digits, static_cast<long>(width));
    }
    case OptionKind::Character:
    case OptionKind::Letter:
    case OptionKind::Text:
    case OptionKind::LongText:
      if (value.size() > width) {
        why = "\"" + dos::Cp437ToUtf8(value) + "\" is longer than " + std::to_string(width) + " characters";
        return std::nullopt;
      }
      // In a field of 3, "Y" becomes "  Y" as a Character and "Y  " as a Letter. An empty value is
      // accepted for these four kinds and gives a blank field, while an empty Number is refused
      // above.
      return kind == OptionKind::Character ? PadLeft(value, static_cast<long>(width))
                                           : PadRight(value, static_cast<long>(width));
  }
  return std::nullopt;
}

// Sets the values of one definition from a UTF-8 text (a list for several records).
bool SetValues(OptionDefinition& definition, std::string_view utf8, std::string& why) {
  std::string text;
  char32_t bad = 0;
  // Converting first makes one character one byte, so the length checks in FieldText count
  // characters of the file and not UTF-8 bytes.
  if (!dos::Utf8ToCp437(utf8, text, &bad)) {
    why = bad == U'\uFFFD' ? std::string("the value is not valid UTF-8")
                           : "the character " + dos::EncodeUtf8(bad) + " is not in code page 437";
    return false;
  }
  const size_t count = static_cast<size_t>(definition.lastRecord - definition.firstRecord + 1);
  std::vector<std::string> values;
  // A single value is taken whole, with its commas and outer blanks. Values of a list are split at
  // commas and trimmed, so a list element cannot contain a comma.
  if (count == 1) {
    values.push_back(text);
  } else {
    values = SplitList(text, ',');
    if (values.size() != count) {
      why = "needs " + std::to_string(count) + " comma-separated values, one per record";
      return false;
    }
  }
  // Every value is checked before any is stored, so a failure leaves the definition with its
  // former values. The padded text is dropped here; BuildOptionFile makes it again.
  for (const std::string& value : values) {
    if (!FieldText(definition.kind, value, why)) return false;
  }
  definition.values = std::move(values);
  return true;
}

}  // namespace

// Reads one definition per line from the columns records, kind, label, name, default and meaning.
// The first bad line ends the parse and no partial list is returned.
std::optional<OptionDefinitions> ParseOptionDefinitions(std::string_view text, std::string& error) {
  OptionDefinitions definitions;
  // Keyed by view as well as number: record 5 as a number and record 5 as a letter collide,
  // because both are in the Record view, but a text record 5 is a different place in the file.
  std::set<std::pair<layout::View, int>> taken;
  std::set<std::string> names;
  int lineNumber = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = RTrim(text.substr(start, end - start));
    start = end + 1;
    // Counted before comments and blank lines are skipped, so the number in an error matches the
    // line in the text.
    ++lineNumber;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    const std::string content = LTrim(line);
    if (content.empty() || content[0] == '#') continue;

    std::vector<std::string> columns = SplitList(content, '|');
    if (columns.size() < 6) return fail("expected six columns separated by \"|\"");
    // The meaning may itself hold "|": everything after the fifth separator.
    for (size_t i = 6; i < columns.size(); ++i) columns[5] += " | " + columns[i];
    columns.resize(6);

    OptionDefinition definition;
    // A single number such as "12" stands for one record and "12-18" for seven. As the minus sign
    // is the separator, a negative number yields an empty first bound and is refused.
    const std::vector<std::string> bounds = SplitList(columns[0], '-');
    const std::optional<int> first = ParseInteger(bounds[0]);
    const std::optional<int> last = bounds.size() == 2 ? ParseInteger(bounds[1]) : first;
    if (bounds.size() > 2 || !first || !last || *last < *first) return fail("bad record number \"" + columns[0] + "\"");
    definition.firstRecord = *first;
    definition.lastRecord = *last;
    const std::optional<OptionKind> kind = KindNamed(columns[1]);
    if (!kind) return fail("unknown kind \"" + columns[1] + "\"");
    definition.kind = *kind;
    const bool several = *last > *first;
    // BuildOptionFile adds the element number to the label as one digit, which stops at 9.
    if (several && *last - *first + 1 > 9) return fail("an option may have at most 9 records");
    definition.label = columns[2];
    if (definition.label.size() > (several ? layout::LABEL_LENGTH - 1 : layout::LABEL_LENGTH)) {
      return fail("label \"" + definition.label + "\" is too long");
    }
    definition.name = columns[3];
    // ApplyOverride ends the name at the first "=", so a name containing one could not be reached.
    if (definition.name.empty() || definition.name.find_first_of(" =,") != std::string::npos) {
      return fail("bad option name \"" + definition.name + "\"");
    }
    if (!names.insert(definition.name).second) return fail("option " + definition.name + " is defined twice");
    const layout::View view = ViewOf(definition.kind);
    for (int r = *first; r <= *last; ++r) {
      if (!InFile(view, r)) return fail("record " + std::to_string(r) + " of that kind is not in the option file");
      if (!taken.insert({view, r}).second) return fail("record " + std::to_string(r) + " is defined twice");
    }
    definition.meaning = columns[5];
    // A default in double quotes keeps the blanks inside them.
    std::string_view value = columns[4];
    // The size test keeps a lone quote from being taken as both opening and closing. For an option
    // of several records the quotes enclose the whole list, and its elements are still trimmed
    // afterwards.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    std::string why;
    if (!SetValues(definition, value, why)) return fail(definition.name + ": " + why);
    definitions.push_back(std::move(definition));
  }
  return definitions;
}

const OptionDefinitions& DefaultOptionDefinitions() {
  // Parsed on the first call and shared from then on. If the parse throws, the static stays
  // uninitialised and the next call tries again.
  static const OptionDefinitions definitions = [] {
    std::string error;
    std::optional<OptionDefinitions> parsed = ParseOptionDefinitions(kDefaultOptionsText, error);
    // The text is checked when the tool is built (it writes the default option file then).
    if (!parsed) throw std::runtime_error("data/options.txt: " + error);
    return std::move(*parsed);
  }();
  return definitions;
}

bool ApplyOverride(OptionDefinitions& definitions, std::string_view assignment, std::string& error) {
  // Only the first "=" separates, so "name=a=b" sets the value "a=b". The name is compared
  // exactly, without trimming.
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) {
    error = "\"" + std::string(assignment) + "\": expected name=value";
    return false;
  }
  const std::string_view name = assignment.substr(0, equals);
  for (OptionDefinition& definition : definitions) {
    if (definition.name != name) continue;
    std::string why;
    if (SetValues(definition, assignment.substr(equals + 1), why)) return true;
    error = std::string(name) + ": " + why;
    return false;
  }
  error = "unknown option \"" + std::string(name) + "\"";
  return false;
}

// Starts from blanks and ends the records of every range with CR LF before filling in definitions,
// so undefined records are still complete lines. Counts, records and values are checked again
// because a caller may pass definitions that did not come from the parser.
std::optional<std::string> BuildOptionFile(const OptionDefinitions& definitions, std::string& error) {
  std::string bytes(layout::OPTION_FILE_SIZE, ' ');
  for (const layout::RecordRange& range : layout::RECORD_RANGES) {
    for (int r = range.first; r <= range.last; ++r) {
      const size_t end = layout::RecordOffset(range.view, r) + layout::RecordLength(range.view);
      bytes[end - 2] = '\r';
      bytes[end - 1] = '\n';
    }
  }
  for (const OptionDefinition& definition : definitions) {
    const layout::View view = ViewOf(definition.kind);
    const size_t count = static_cast<size_t>(definition.lastRecord - definition.firstRecord + 1);
    if (definition.values.size() != count) {
      error = definition.name + ": needs " + std::to_string(count) + " values";
      return std::nullopt;
    }
    for (size_t i = 0; i < count; ++i) {
      const int record = definition.firstRecord + static_cast<int>(i);
      if (!InFile(view, record)) {
        error = definition.name + ": record " + std::to_string(record) + " is not in the option file";
        return std::nullopt;
      }
      std::string why;
      const std::optional<std::string> field = FieldText(definition.kind, definition.values[i], why);
      if (!field) {
        error = definition.name + ": " + why;
        return std::nullopt;
      }
      std::string label = definition.label;
      // The label "CODE" over three records becomes "CODE1", "CODE2" and "CODE3".
      if (count > 1) label += static_cast<char>('1' + i);
      const size_t offset = layout::RecordOffset(view, record);
      // Label and field replace as many bytes as they supply, which keeps the offsets of later
      // records valid. This relies on the label fitting LABEL_LENGTH, as ParseOptionDefinitions
      // ensures.
      bytes.replace(offset, layout::LABEL_LENGTH, PadRight(label, layout::LABEL_LENGTH));
      bytes[offset + layout::LABEL_LENGTH] = '=';
      bytes.replace(layout::FieldOffset(view, record), field->size(), *field);
    }
  }
  return bytes;
}

std::optional<std::string> DefaultOptionFile(std::span<const std::string> overrides, std::string& error) {
  // A copy, so overrides do not reach the shared defaults. They are applied in order, and the last
  // one for a name wins.
  OptionDefinitions definitions = DefaultOptionDefinitions();
  for (const std::string& assignment : overrides) {
    if (!ApplyOverride(definitions, assignment, error)) return std::nullopt;
  }
  return BuildOptionFile(definitions, error);
}

bool WriteOptionFile(const std::filesystem::path& path, std::span<const std::string> overrides, std::string& error) {
  // The bytes are complete before the disk is touched, so a bad override leaves an existing file
  // as it was.
  const std::optional<std::string> bytes = DefaultOptionFile(overrides, error);
  if (!bytes) return false;
  std::filesystem::path temporary = path;
  // The temporary file sits beside the target, as OVOPTION.DT5.new for OVOPTION.DT5, so the rename
  // stays within one directory.
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    // Closing flushes buffered bytes and can itself fail, so the stream is tested after it. The
    // same test catches a failed open or write.
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      error = "cannot write " + temporary.string();
      return false;
    }
  }
  std::error_code renameError;
  std::filesystem::rename(temporary, path, renameError);
  if (renameError) {
    // A failed cleanup is ignored so that the rename error is the one reported.
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    error = "cannot replace " + path.string() + ": " + renameError.message();
    return false;
  }
  return true;
}

}  // namespace ov::tools
