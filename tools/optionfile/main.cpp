// ov-options: writes an option file OVOPTION.DT5 with the default values of data/options.txt,
// changed by name=value overrides.
//
//   ov-options OUTPUT [name=value ...]
//   e.g. ov-options out/OVOPTION.DT5 dateFormat=3 outputDestination=P
#include <iostream>
#include <string>
#include <vector>

#include "tools/optionfile/option_writer.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
    std::cerr << "usage: ov-options OUTPUT [name=value ...]\n"
                 "Writes a 1980-byte option file with the defaults of data/options.txt;\n"
                 "each name=value replaces one option (a comma-separated list for an option of\n"
                 "several records, e.g. printerCodeSet2=27,15,256,256,256,256,256).\n";
    return 2;
  }
  const std::vector<std::string> overrides(argv + 2, argv + argc);
  std::string error;
  if (!ov::tools::WriteOptionFile(argv[1], overrides, error)) {
    std::cerr << "ov-options: " << error << "\n";
    return 1;
  }
  return 0;
}
