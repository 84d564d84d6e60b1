#pragma once
// The search codes the loader writes for persons whose document gives no `nameSearchCode`:
// built as the programs build them, from the surname prefix and suffix words of a message
// file (messages 11-19 and 25-31, the same in every program's file) and the surname
// delimiters of an option file.
#include <filesystem>
#include <optional>
#include <string>

#include "common/services/names.hpp"
#include "tools/loader/loader.hpp"

namespace ov::tools {

// Where the name rules come from. An empty path takes the defaults built into the loader:
// the message source of the family group sheets (data/messages/VAZIRURI.RIZ.txt) and the
// default options (data/options.txt), so that the loader needs no data file at run time.
struct NameRuleFiles {
  std::filesystem::path messageFile;  // a built message file (code page 437, message k on line k)
  std::filesystem::path optionFile;   // an OVOPTION.DT5 of 1980 bytes
};

// The name rules from `files`; nothing, with `error` saying why, when a named file cannot be
// read or is not a file of its kind.
std::optional<NameRules> LoadNameRules(const NameRuleFiles& files, std::string& error);

// Load options that give every person without a `nameSearchCode` the code that
// `BuildNameSearchCode` makes of its `fullName` under `rules`.
LoadOptions DeriveNameSearchCodes(NameRules rules);

}  // namespace ov::tools
