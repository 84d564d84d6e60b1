#pragma once
// The database loader: builds the five record files of a genealogy database from a JSON
// document, for tests and for the demo family. The format is described in the README.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/record_layouts.hpp"

namespace ov::tools {

struct LoadDiagnostics {
  std::vector<std::string> errors;    // each names the record and the field
  std::vector<std::string> warnings;  // links to records the document does not hold
};

struct LoadOptions {
  // Builds a person's `nameSearchCode` from the person's other fields when the document gives
  // none. While it is empty, every person must give its `nameSearchCode`.
  std::function<std::string(const records::PersonRecord&)> deriveNameSearchCode;
};

// Reads the JSON document `json` and writes OVPERSON.DT5, OVMARR.DT5, OVLOCATE.DT5,
// OVSOURCE.DT5 and OVMAIL.DT5 into `outputDirectory` (created when missing; its parent must
// exist). Nothing is written before the whole document has been checked; the files are then
// built in a temporary directory and moved in, never replacing a file. When the document is
// bad, or one of the five files (in any case of a-z) exists there already, nothing is
// changed and the errors say why. Returns true when the files were written.
bool LoadDatabase(std::string_view json, const std::filesystem::path& outputDirectory,
                  LoadDiagnostics& diagnostics, const LoadOptions& options = {});

}  // namespace ov::tools
