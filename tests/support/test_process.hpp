#pragma once
// A program run as a process, as a user runs it unattended: a key script on standard input,
// standard output and standard error kept in files of its working directory.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::test {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the program did not end by itself
  std::string out;
  std::string err;
};

// Runs `program` with `arguments` in `directory`, `script` on its standard input (kept there as
// keys.txt, with stdout.txt and stderr.txt beside it). `pathVariable`, when given, is its PATH;
// the rest of the environment is this process's.
ProcessResult RunProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory, std::string_view script,
                         const std::optional<std::string>& pathVariable = std::nullopt);

}  // namespace ov::test
