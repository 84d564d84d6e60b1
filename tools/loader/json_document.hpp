#pragma once
// Reading the loader's JSON document: strict UTF-8, standard JSON, no key twice in one object.
// A failure is told with where it happened in the document's own terms ("persons[3]
// (personNumber 12): field "fullName": ...") and its line and column.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace ov::tools::detail {

// Objects keep their keys in document order, so that messages follow the document.
using Json = nlohmann::ordered_json;

// The record-number field of the records in one top-level array ("persons" -> "personNumber"),
// or an empty text for another name.
std::string_view OwnNumberFieldOf(std::string_view collection);

// "persons[3]", followed by " (personNumber 12)" when the record holds a usable number.
std::string RecordLabel(std::string_view collection, size_t index, const Json& record);

// Parses `text` into `document`. Returns false and adds messages to `errors` when the text is
// not valid UTF-8 or not valid JSON; a key given twice in one object is an error too.
bool ReadJsonDocument(std::string_view text, Json& document, std::vector<std::string>& errors);

}  // namespace ov::tools::detail
