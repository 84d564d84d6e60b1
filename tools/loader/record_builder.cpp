/*
 * Checks a parsed JSON document against the record layouts and builds the fixed-length records of
 * the five files in memory. Build takes the top-level arrays one by one, BuildRecord fills one
 * record from one object, and Store and ReadNumber check and write single values. Then each file
 * is sorted by record number, which the duplicate check relies on, and links are looked up last,
 * when the numbers of all files are known. Problems are collected in the shared diagnostics rather
 * than ending the run, so one pass can report many.
 */
#include "tools/loader/record_builder.hpp"

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <set>

#include "common/base/text.hpp"
#include "common/records/record_files.hpp"
#include "platform/dos/cp437.hpp"

namespace ov::tools::detail {

using records::FieldKind;
using records::FieldSpec;
using records::RecordFile;

namespace {

struct Collection {
  std::string_view name;        // the top-level key
  RecordFile file;
  std::string_view recordWord;  // in warnings: "marriage 9 is not in the document"
};

// In the order the files are created.
constexpr std::array<Collection, 5> COLLECTIONS = {{
    {"persons", RecordFile::Person, "person"},
    {"marriages", RecordFile::Marriage, "marriage"},
    {"locations", RecordFile::Location, "location"},
    {"sources", RecordFile::Source, "source"},
    {"mail", RecordFile::Mail, "mail record"},
}};

// Precondition: `file` has a row in COLLECTIONS, since the search result is dereferenced directly.
// A new file kind needs its row first.
const Collection& CollectionOf(RecordFile file) {
  return *std::find_if(COLLECTIONS.begin(), COLLECTIONS.end(),
                       [file](const Collection& c) { return c.file == file; });
}

std::string TypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true or false";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    // A float is shown with its value, because 3.0 is a float to the JSON library and is refused
    // as a record number; "a number" alone would not tell why.
    case Json::value_t::number_float: return "the number " + value.dump();
    default: return "a number";
  }
}

std::string CharacterName(char32_t ch) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
  return "character \"" + dos::EncodeUtf8(ch) + "\" (" + code + ")";
}

constexpr int64_t MAX_RECORD_NUMBER = INT32_MAX;

class Builder {
 public:
  Builder(const LoadOptions& options, LoadDiagnostics& diagnostics)
      : options_(options), diagnostics_(diagnostics) {}

  std::vector<BuiltFile> Build(const Json& document) {
    std::vector<BuiltFile> files;
    // One file per collection, made before the document is read: a key the document leaves out
    // gives a file without records, not an error, and positions match COLLECTIONS whatever the
    // order of the keys.
    for (const Collection& c : COLLECTIONS) files.push_back(BuiltFile{c.file, {}});
    if (!document.is_object()) {
      Error("the document must be a JSON object holding the arrays persons, marriages, "
            "locations, sources and mail; found " + TypeName(document));
      return files;
    }
    for (const auto& [key, value] : document.items()) {
      const auto it = std::find_if(COLLECTIONS.begin(), COLLECTIONS.end(),
                                   [&](const Collection& c) { return c.name == key; });
      if (it == COLLECTIONS.end()) {
        Error("unknown top-level key \"" + key +
              "\" (the keys are persons, marriages, locations, sources and mail)");
        continue;
      }
      if (!value.is_array()) {
        Error("\"" + key + "\": expected an array, found " + TypeName(value));
        continue;
      }
      BuiltFile& file = files[static_cast<size_t>(it - COLLECTIONS.begin())];
      for (size_t index = 0; index < value.size(); ++index) {
        BuiltRecord record;
        // A record with a bad field but a good number is kept, so the checks below still see it
        // and links to it are not reported as missing.
        if (BuildRecord(*it, index, value[index], record)) file.records.push_back(std::move(record));
      }
    }
    for (BuiltFile& file : files) {
      // A stable sort keeps document order among equal numbers: 5, 3, 5 become 3, 5, 5 with
      // persons[0] before persons[2], so the later one is reported.
      std::stable_sort(file.records.begin(), file.records.end(),
                [](const BuiltRecord& a, const BuiltRecord& b) { return a.number < b.number; });
      CheckUniqueNumbers(file);
      if (file.file == RecordFile::Location) CheckUniquePlaceNames(file);
    }
    WarnAboutMissingLinks(files);
    return files;
  }

 private:
  void Error(std::string message) { diagnostics_.errors.push_back(std::move(message)); }

  // One record; false when it cannot be placed in its file (no usable number).
  bool BuildRecord(const Collection& collection, size_t index, const Json& json, BuiltRecord& record) {
    record.label = RecordLabel(collection.name, index, json);
    if (!json.is_object()) {
      Error(record.label + ": expected an object, found " + TypeName(json));
      return false;
    }
    const std::span<const FieldSpec> fields = records::FieldsOf(collection.file);
    // The buffer gets its full length before a field is set, because the span and the field
    // accessors point into it and a later resize could leave them dangling.
    record.bytes.assign(records::RecordLengthOf(collection.file), ' ');
    const std::span<char> bytes(record.bytes);
    records::ClearRecord(bytes, fields);
    // Set before the document's fields are stored, so a document that names this field overrides
    // the mark.
    if (const FieldSpec* mark = records::FindField(fields, "recordEndMark"))
      records::TextFieldAt(bytes, *mark).Set("*");

    bool numbered = false;
    for (const auto& [key, value] : json.items()) {
      const std::string where = record.label + ": field \"" + key + "\"";
      const FieldSpec* spec = records::FindField(fields, key);
      if (spec == nullptr) {
        Error(where + ": unknown field");
        continue;
      }
      if (spec->kind == FieldKind::OwnNumber) {
        // The number goes both into the record's bytes and into `record.number`, which sorting and
        // the link check use without reading the bytes again.
        numbered = ReadNumber(value, where, 1, record.number);
        if (numbered) records::KeyFieldAt(bytes, *spec).Set(record.number);
      } else if (spec->count == 1) {
        Store(value, where, bytes, *spec, 1);
      } else if (!value.is_array()) {
        Error(where + ": expected an array of up to " + std::to_string(spec->count) +
              " entries, found " + TypeName(value));
      } else if (value.size() > static_cast<size_t>(spec->count)) {
        Error(where + ": " + std::to_string(value.size()) + " entries, more than its " +
              std::to_string(spec->count));
      } else {
        // A shorter array is fine: entries past its end keep their cleared value. Field accessors
        // count entries from 1, so value[0] is stored as entry 1.
        for (size_t i = 0; i < value.size(); ++i) {
          const int entry = static_cast<int>(i) + 1;
          Store(value[i], where + " entry " + std::to_string(entry), bytes, *spec, entry);
        }
      }
    }

    const std::string_view numberField = OwnNumberFieldOf(collection.name);
    // Asks for the key, not for `numbered`: a number that is present but bad has had its own error
    // already.
    if (!json.contains(std::string(numberField)))
      Error(record.label + ": field \"" + std::string(numberField) + "\" is missing");
    // Runs after the loop because the code is built from the person's other fields, and the keys
    // may come in any order. A nameSearchCode counts as given even when its value was refused.
    if (collection.file == RecordFile::Person && !json.contains("nameSearchCode")) {
      if (options_.deriveNameSearchCode) {
        const records::PersonRecord person(bytes.first<records::PERSON_RECORD_LENGTH>());
        person.nameSearchCode().Set(options_.deriveNameSearchCode(person));
      } else {
        Error(record.label + ": field \"nameSearchCode\" is missing (it is required)");
      }
    }
    return numbered;
  }

  // One field or entry, checked and written into the record.
  void Store(const Json& value, const std::string& where, std::span<char> bytes,
             const FieldSpec& spec, int entry) {
    if (spec.kind == FieldKind::Link) {
      int32_t number = 0;
      if (ReadNumber(value, where, 0, number)) records::KeyFieldAt(bytes, spec, entry).Set(number);
      return;
    }
    if (!value.is_string()) {
      Error(where + ": expected text, found " + TypeName(value));
      return;
    }
    std::string text;
    char32_t bad = 0;
    if (!dos::Utf8ToCp437(value.get_ref<const std::string&>(), text, &bad)) {
      Error(where + ": " + CharacterName(bad) + " is not in the PC character set (code page 437)");
      return;
    }
    // Width is counted after conversion, where each character is one byte: "é" takes two bytes in
    // UTF-8 but one here, so ten of them fit a field of width 10.
    if (text.size() > spec.width) {
      Error(where + ": text of " + std::to_string(text.size()) + " characters is longer than its " +
            std::to_string(spec.width));
      return;
    }
    records::TextFieldAt(bytes, spec, entry).Set(text);
  }

  // A record number (`minimum` 1) or a link (`minimum` 0, none).
  bool ReadNumber(const Json& value, const std::string& where, int64_t minimum, int32_t& number) {
    const bool link = minimum == 0;
    if (!value.is_number_integer()) {
      Error(where + ": expected " + (link ? "a record number (0 for none)" : "a record number") +
            ", found " + TypeName(value));
      return false;
    }
    // An unsigned value is compared as uint64_t before it is narrowed: 18446744073709551615 read
    // as int64_t would become -1 and be reported as below the minimum. 2147483647 passes,
    // 2147483648 is refused.
    const bool tooLarge = value.is_number_unsigned()
                              ? value.get<uint64_t>() > static_cast<uint64_t>(MAX_RECORD_NUMBER)
                              : value.get<int64_t>() > MAX_RECORD_NUMBER;
    if (tooLarge) {
      Error(where + ": " + value.dump() + " is larger than the largest record number " +
            std::to_string(MAX_RECORD_NUMBER));
      return false;
    }
    const int64_t n = value.get<int64_t>();
    if (n < minimum) {
      Error(where + ": " + std::to_string(n) +
            (link ? " is not a record number (0 for none)" : " is not a record number (1 or more)"));
      return false;
    }
    number = static_cast<int32_t>(n);
    return true;
  }

  // Compares neighbours, so for three records with one number the second is reported against the
  // first and the third against the second.
  void CheckUniqueNumbers(const BuiltFile& file) {
    const std::string numberField(OwnNumberFieldOf(CollectionOf(file.file).name));
    // Records are sorted by number, so a duplicate follows its first.
    for (size_t i = 1; i < file.records.size(); ++i) {
      const BuiltRecord& first = file.records[i - 1];
      const BuiltRecord& again = file.records[i];
      if (again.number == first.number)
        Error(again.label + ": field \"" + numberField + "\": " + std::to_string(again.number) +
              " is already the number of " + first.label);
    }
  }

  // Key 1 of the location file takes no duplicates; it compares through the collating
  // sequence, so names that differ only in the case of a-z are the same key.
  void CheckUniquePlaceNames(BuiltFile& file) {
    // The pointers stay valid because the record list does not change during the loop.
    std::map<std::string, const BuiltRecord*> seen;
    for (BuiltRecord& record : file.records) {
      const records::LocationRecord location(
          std::span(record.bytes).first<records::LOCATION_RECORD_LENGTH>());
      const std::string name = location.placeName().Get();
      // emplace leaves the first holder in place, so each later one is reported against the first
      // in record order. Blank names get no exception: two of them clash.
      const auto [it, added] = seen.emplace(UCase(name), &record);
      if (!added)
        Error(record.label + ": field \"placeName\": \"" + dos::Cp437ToUtf8(RTrim(name)) +
              "\" is already the place name of " + it->second->label +
              " (place names are unique, whatever the case of a-z)");
    }
  }

  void WarnAboutMissingLinks(std::vector<BuiltFile>& files) {
    // All numbers are gathered before a link is checked, because a link can point to a later
    // record or another file. A file without records gets an empty set, so a nonzero link into it
    // brings a warning.
    std::map<RecordFile, std::set<int32_t>> numbers;
    for (const BuiltFile& file : files)
      for (const BuiltRecord& record : file.records) numbers[file.file].insert(record.number);
    for (BuiltFile& file : files) {
      for (BuiltRecord& record : file.records) {
        for (const FieldSpec& spec : records::FieldsOf(file.file)) {
          if (spec.kind != FieldKind::Link) continue;
          for (int entry = 1; entry <= spec.count; ++entry) {
            const int32_t target = records::KeyFieldAt(record.bytes, spec, entry).Get();
            if (target == 0 || numbers[spec.linkedFile].count(target) != 0) continue;
            std::string where = record.label + ": field \"" + std::string(spec.name) + "\"";
            if (spec.count > 1) where += " entry " + std::to_string(entry);
            diagnostics_.warnings.push_back(where + ": " +
                                            std::string(CollectionOf(spec.linkedFile).recordWord) +
                                            " " + std::to_string(target) + " is not in the document");
          }
        }
      }
    }
  }

  // Both are references, so the caller's objects must outlive the builder; BuildRecords uses it
  // within one call.
  const LoadOptions& options_;
  LoadDiagnostics& diagnostics_;
};

}  // namespace

std::vector<BuiltFile> BuildRecords(const Json& document, const LoadOptions& options,
                                    LoadDiagnostics& diagnostics) {
  return Builder(options, diagnostics).Build(document);
}

}  // namespace ov::tools::detail
