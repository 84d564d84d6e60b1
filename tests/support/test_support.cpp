/*
 * Builds the files a test needs by running the tools' own loader and option writer, and reads a
 * scripted machine's screen back as text. The two writers use fatal assertions, which leave just
 * the helper itself: the failure is recorded, but the calling test runs on.
 */
#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>

#include "tools/loader/loader.hpp"
#include "tools/loader/name_search_codes.hpp"
#include "tools/optionfile/option_writer.hpp"

namespace fs = std::filesystem;

namespace ov::test {

void WriteDatabase(const fs::path& directory, std::string_view json) {
  // Search codes left out of the document are derived as the programs build them.
  std::string ruleError;
  const std::optional<NameRules> rules = tools::LoadNameRules({}, ruleError);
  ASSERT_TRUE(rules) << ruleError;
  tools::LoadDiagnostics diagnostics;
  const bool ok = tools::LoadDatabase(json, directory, diagnostics, tools::DeriveNameSearchCodes(*rules));
  std::string errors;
  for (const std::string& e : diagnostics.errors) errors += e + "\n";
  ASSERT_TRUE(ok) << errors;
}

void WriteOptionFile(const fs::path& path, const std::vector<std::string>& overrides) {
  std::string error;
  ASSERT_TRUE(tools::WriteOptionFile(path, overrides, error)) << error;
}

fs::path BuiltMessageFile(const std::string& name) { return fs::path(OV_DATA_DIR) / name; }

void CopyMessageFile(const fs::path& directory, const std::string& name) {
  fs::copy_file(BuiltMessageFile(name), directory / name, fs::copy_options::overwrite_existing);
}

// The streams are declared before the machine, so they exist when it is built and outlive it.
ScriptMachine::ScriptMachine(std::string_view script)
    : machine(std::make_unique<platform::Machine>(script, out, err)) {}

std::string ScreenRow(platform::Machine& machine, int row) {
  std::string text;
  // Columns count from 1, so the character of column n stands at index n - 1 of the text.
  for (int column = 1; column <= platform::SCREEN_COLUMNS; ++column)
    text += static_cast<char>(machine.video.CharAt(machine.video.activePage, row, column));
  return text;
}

}  // namespace ov::test
