#pragma once
// Writes an option file OVOPTION.DT5 from option definitions: the defaults of data/options.txt
// (built into the tool) with overrides by option name. The file is laid out record by record
// as the programs read it (see common/services/option_layout.hpp); records that no definition
// names are blanks, so the file stays lines of text ending in CR LF.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::tools {

enum class OptionKind {
  Number,    // right-aligned in the 3-character value field
  Character, // right-aligned: the programs remove its leading blanks only
  Letter,    // left-aligned: blanks on both sides are removed when read
  Text,      // 11 characters of a text record
  LongText,  // 42 characters of a long text record
};

struct OptionDefinition {
  int firstRecord = 0;
  int lastRecord = 0;  // equal to firstRecord for an option of one record
  OptionKind kind = OptionKind::Number;
  std::string label;   // up to 5 characters; up to 4 for several records (the element number follows)
  std::string name;
  std::vector<std::string> values;  // one per record, code page 437
  std::string meaning;
};

using OptionDefinitions = std::vector<OptionDefinition>;

// Parses definitions in the format of data/options.txt. On an error returns nothing and
// `error` names the line ("line 12: ...").
std::optional<OptionDefinitions> ParseOptionDefinitions(std::string_view text, std::string& error);

// The definitions of data/options.txt.
const OptionDefinitions& DefaultOptionDefinitions();

// Applies "name=value" (UTF-8; a comma-separated list for an option of several records).
// False, with `error` set, for an unknown name or a value that does not fit its field.
bool ApplyOverride(OptionDefinitions& definitions, std::string_view assignment, std::string& error);

// The 1980 bytes of the option file, or nothing (with `error`) when a value does not fit.
std::optional<std::string> BuildOptionFile(const OptionDefinitions& definitions, std::string& error);

// The defaults with the overrides applied, laid out as the option file.
std::optional<std::string> DefaultOptionFile(std::span<const std::string> overrides, std::string& error);

// Writes DefaultOptionFile(overrides) to `path`, replacing the file only once the whole new
// file is written.
bool WriteOptionFile(const std::filesystem::path& path, std::span<const std::string> overrides, std::string& error);

}  // namespace ov::tools
