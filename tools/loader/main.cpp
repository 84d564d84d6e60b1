// ov-load: builds the five record files of a genealogy database from a JSON document.
//
//   ov-load DOCUMENT.json OUTPUT-DIRECTORY [--messages FILE] [--options FILE]
//
// A person without `nameSearchCode` gets the code the programs build from its full name, with
// the name words of the message file and the surname delimiters of the option file (built-in
// defaults when not named).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "tools/loader/loader.hpp"
#include "tools/loader/name_search_codes.hpp"

namespace {

int Usage() {
  std::cerr << "usage: ov-load DOCUMENT.json OUTPUT-DIRECTORY [--messages FILE] [--options FILE]\n"
               "Builds OVPERSON.DT5, OVMARR.DT5, OVLOCATE.DT5, OVSOURCE.DT5 and OVMAIL.DT5 in\n"
               "OUTPUT-DIRECTORY from the JSON document; no record file there is replaced.\n"
               "A person without nameSearchCode gets the code built from its fullName, with the\n"
               "surname prefix and suffix words (messages 11-19 and 25-31) of the message FILE\n"
               "and the surname delimiters of the option FILE; without them, the defaults of\n"
               "data/messages/VAZIRURI.RIZ.txt and data/options.txt built into ov-load.\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string documentPath;
  std::string outputDirectory;
  ov::tools::NameRuleFiles ruleFiles;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--messages" || arg == "--options") {
      if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) return Usage();
      (arg == "--messages" ? ruleFiles.messageFile : ruleFiles.optionFile) = argv[++i];
    } else if (arg.starts_with("--") || positional == 2) {
      return Usage();
    } else {
      (positional++ == 0 ? documentPath : outputDirectory) = arg;
    }
  }
  if (positional != 2) return Usage();

  std::string error;
  const std::optional<ov::NameRules> rules = ov::tools::LoadNameRules(ruleFiles, error);
  if (!rules) {
    std::cerr << "ov-load: " << error << "; nothing was written\n";
    return 1;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(documentPath, ec)) {
    std::cerr << "ov-load: " << documentPath << " is a directory, not a JSON document\n";
    return 1;
  }
  std::ifstream in(documentPath, std::ios::binary);
  std::ostringstream text;
  // An empty document is read as empty, and the loader says what is wrong with it.
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    std::cerr << "ov-load: cannot read " << documentPath << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  ov::tools::LoadDiagnostics diagnostics;
  const bool written = ov::tools::LoadDatabase(text.str(), outputDirectory, diagnostics,
                                               ov::tools::DeriveNameSearchCodes(*rules));
  for (const std::string& warning : diagnostics.warnings) std::cerr << "ov-load: warning: " << warning << "\n";
  for (const std::string& message : diagnostics.errors) std::cerr << "ov-load: error: " << message << "\n";
  if (!written) {
    std::cerr << "ov-load: nothing was written\n";
    return 1;
  }
  std::cout << "ov-load: the record files are in " << outputDirectory << "\n";
  return 0;
}
