#pragma once
// Fixtures for tests that run program code against files: a database built from the loader's
// JSON, option and message files, and a machine driven by a key script; and those of
// test_files.hpp.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/machine.hpp"
#include "tests/support/test_files.hpp"

namespace ov::test {

// Builds the five record files in `directory` from the loader's JSON (search codes derived when
// left out); fails the test on error.
void WriteDatabase(const std::filesystem::path& directory, std::string_view json);
// Writes OVOPTION.DT5 (the defaults of data/options.txt with "name=value" overrides).
void WriteOptionFile(const std::filesystem::path& path, const std::vector<std::string>& overrides = {});
// Copies the built message file `name` (e.g. "VAZIRURI.RIZ") into `directory`.
void CopyMessageFile(const std::filesystem::path& directory, const std::string& name);
// The built message file's path.
std::filesystem::path BuiltMessageFile(const std::string& name);

// A machine over a key script; what it writes (screens, messages) is kept for the test.
struct ScriptMachine {
  explicit ScriptMachine(std::string_view script);
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<platform::Machine> machine;
  platform::Machine& operator*() { return *machine; }
  platform::Machine* operator->() { return machine.get(); }
};

// Rows of the active page as text (code page 437 bytes; trailing blanks kept), 1-based.
std::string ScreenRow(platform::Machine& machine, int row);

}  // namespace ov::test
