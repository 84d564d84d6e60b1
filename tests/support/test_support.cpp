#include "tests/support/test_support.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "tools/loader/loader.hpp"
#include "tools/loader/name_search_codes.hpp"
#include "tools/optionfile/option_writer.hpp"

namespace fs = std::filesystem;

namespace ov::test {

WorkingDirectory::WorkingDirectory() {
  static std::atomic<int> counter{0};
  path_ = fs::temp_directory_path() /
          ("ov_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  fs::remove_all(path_);
  fs::create_directories(path_);
  previous_ = fs::current_path();
  fs::current_path(path_);
}

WorkingDirectory::~WorkingDirectory() {
  std::error_code ec;
  fs::current_path(previous_, ec);
  fs::remove_all(path_, ec);
}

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

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

ScriptMachine::ScriptMachine(std::string_view script)
    : machine(std::make_unique<platform::Machine>(script, out, err)) {}

std::string ScreenRow(platform::Machine& machine, int row) {
  std::string text;
  for (int column = 1; column <= platform::SCREEN_COLUMNS; ++column)
    text += static_cast<char>(machine.video.CharAt(machine.video.activePage, row, column));
  return text;
}

std::string Visible(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (u) {
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>\n"; break;
      case 12: out += "<FF>"; break;
      case 8: out += "<BS>"; break;
      case 27: out += "<ESC>"; break;
      default:
        if (u < 32) {
          static const char* hex = "0123456789ABCDEF";
          out += '<';
          out += hex[u >> 4];
          out += hex[u & 15];
          out += '>';
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace ov::test
