#pragma once
// From the JSON document to record buffers: every field checked against its layout.
#include <cstdint>
#include <string>
#include <vector>

#include "common/records/record_layouts.hpp"
#include "tools/loader/json_document.hpp"
#include "tools/loader/loader.hpp"

namespace ov::tools::detail {

struct BuiltRecord {
  int32_t number = 0;
  std::string label;  // "persons[3] (personNumber 12)", for messages
  std::vector<char> bytes;
};

struct BuiltFile {
  records::RecordFile file;
  std::vector<BuiltRecord> records;  // in record-number order
};

// The five files in creation order, each with its records. Adds to `diagnostics.errors` what
// is wrong with the document and to `diagnostics.warnings` the links to records it does not
// hold; the files are good to write when no error was added.
std::vector<BuiltFile> BuildRecords(const Json& document, const LoadOptions& options,
                                    LoadDiagnostics& diagnostics);

}  // namespace ov::tools::detail
