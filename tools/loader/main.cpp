// ov-load: builds the five record files of a genealogy database from a JSON document.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/loader/loader.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ov-load DOCUMENT.json OUTPUT-DIRECTORY\n"
                 "Builds OVPERSON.DT5, OVMARR.DT5, OVLOCATE.DT5, OVSOURCE.DT5 and OVMAIL.DT5 in\n"
                 "OUTPUT-DIRECTORY from the JSON document; no record file there is replaced.\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  if (!in || !(text << in.rdbuf())) {
    std::cerr << "ov-load: cannot read " << argv[1] << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  ov::tools::LoadDiagnostics diagnostics;
  const bool written = ov::tools::LoadDatabase(text.str(), argv[2], diagnostics);
  for (const std::string& warning : diagnostics.warnings) std::cerr << "ov-load: warning: " << warning << "\n";
  for (const std::string& error : diagnostics.errors) std::cerr << "ov-load: error: " << error << "\n";
  if (!written) {
    std::cerr << "ov-load: nothing was written\n";
    return 1;
  }
  std::cout << "ov-load: the record files are in " << argv[2] << "\n";
  return 0;
}
