#pragma once
// Fixtures for tests that run program code against files: a temporary working directory, a
// database built from the loader's JSON, option and message files, and a machine driven by a
// key script.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/machine.hpp"

namespace ov::test {

// A fresh directory under the system's temporary directory, made the current directory for
// the fixture's life (the programs open OVOPTION.DT5 and their message file there).
class WorkingDirectory {
 public:
  WorkingDirectory();
  ~WorkingDirectory();
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// Builds the five record files in `directory` from the loader's JSON (search codes derived when
// left out); fails the test on error.
void WriteDatabase(const std::filesystem::path& directory, std::string_view json);
// Writes OVOPTION.DT5 (the defaults of data/options.txt with "name=value" overrides).
void WriteOptionFile(const std::filesystem::path& path, const std::vector<std::string>& overrides = {});
// Copies the built message file `name` (e.g. "VAZIRURI.RIZ") into `directory`.
void CopyMessageFile(const std::filesystem::path& directory, const std::string& name);
// The built message file's path.
std::filesystem::path BuiltMessageFile(const std::string& name);
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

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
// Control bytes made visible for diffs: CR as <CR>, LF as <LF> followed by a line break, FF as
// <FF>, BS as <BS>, ESC as <ESC>, other bytes below 32 as <xx>.
std::string Visible(std::string_view bytes);

}  // namespace ov::test
