#pragma once
// Fixtures for tests that work on files and nothing else: a temporary working directory, whole
// files read and written, bytes made visible for diffs (and, in test_process.hpp, a program run
// as a process). No program code is linked in, so the tests of the lowest folders can use them.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ov::test {

// A fresh directory under the system's temporary directory, made the current directory for
// the fixture's life (the programs open OVOPTION.DT5 and their message file there). On the way
// out it is removed whole, entries a test made read-only or unreadable included.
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

// The whole file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, std::string_view bytes);

// Bytes that no file structure survives, the same on every run: for damaging files.
std::string Garbage(size_t length);

// Control bytes made visible for diffs: CR as <CR>, LF as <LF> followed by a line break, FF as
// <FF>, BS as <BS>, ESC as <ESC>, other bytes below 32 as <xx>.
std::string Visible(std::string_view bytes);

}  // namespace ov::test
