#include "tools/loader/json_document.hpp"

#include <cstdint>
#include <limits>
#include <optional>

namespace ov::tools::detail {

std::string_view OwnNumberFieldOf(std::string_view collection) {
  if (collection == "persons") return "personNumber";
  if (collection == "marriages") return "marriageNumber";
  if (collection == "locations") return "locationNumber";
  if (collection == "sources") return "sourceNumber";
  if (collection == "mail") return "mailNumber";
  return {};
}

std::string RecordLabel(std::string_view collection, size_t index, const Json& record) {
  std::string label = std::string(collection) + "[" + std::to_string(index) + "]";
  const std::string_view numberField = OwnNumberFieldOf(collection);
  if (numberField.empty() || !record.is_object()) return label;
  const auto it = record.find(std::string(numberField));
  if (it != record.end() && it->is_number_integer()) {
    label += " (" + std::string(numberField) + " " + it->dump() + ")";
  }
  return label;
}

namespace {

// Offset of the first byte that does not belong to well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or nothing when the whole text is well formed.
std::optional<size_t> FirstBadUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) length = 1;
    else if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) { length = 3; low = 0xA0; }
    else if (lead >= 0xE1 && lead <= 0xEC) length = 3;
    else if (lead == 0xED) { length = 3; high = 0x9F; }
    else if (lead >= 0xEE && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) { length = 4; low = 0x90; }
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) { length = 4; high = 0x8F; }
    else return i;
    if (i + length > text.size()) return i;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = byte(i + k);
      const unsigned char min = k == 1 ? low : 0x80;
      const unsigned char max = k == 1 ? high : 0xBF;
      if (next < min || next > max) return i;
    }
    i += length;
  }
  return std::nullopt;
}

// "line 3, column 27" of a byte offset; columns count characters.
std::string LineAndColumn(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') { ++line; column = 1; }
    else if ((c & 0xC0) != 0x80) ++column;
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The reason in a parser message: "... - invalid literal; last read: ..." gives "invalid literal".
std::string ParserReason(const std::string& what) {
  std::string reason = what;
  const size_t dash = reason.rfind(" - ");
  if (dash != std::string::npos) reason = reason.substr(dash + 3);
  const size_t lastRead = reason.find("; last read");
  if (lastRead != std::string::npos) reason.resize(lastRead);
  return reason;
}

// Builds the document value by value and knows at every moment where in the document it is.
class DocumentBuilder : public nlohmann::json_sax<Json> {
 public:
  DocumentBuilder(std::string_view text, Json& root, std::vector<std::string>& errors)
      : text_(text), root_(root), errors_(errors) {}

  bool null() override { return Put(Json(nullptr)); }
  bool boolean(bool value) override { return Put(Json(value)); }
  bool number_integer(number_integer_t value) override { return Put(Json(value)); }
  bool number_unsigned(number_unsigned_t value) override { return Put(Json(value)); }
  bool number_float(number_float_t value, const string_t&) override { return Put(Json(value)); }
  bool string(string_t& value) override { return Put(Json(std::move(value))); }
  bool binary(binary_t& value) override { return Put(Json::binary(std::move(value))); }

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }

  bool key(string_t& key) override {
    Frame& top = frames_.back();
    top.key = std::move(key);
    if (top.value->contains(top.key)) errors_.push_back(Where() + "given twice in one object");
    return true;
  }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // The parser's position is one past the byte it stopped at.
    const size_t at = position > 0 ? position - 1 : 0;
    std::string message = Where() + "invalid JSON at " + LineAndColumn(text_, at) + ": " +
                          ParserReason(ex.what());
    if (badUtf8At_) message = Where() + "invalid UTF-8 at " + LineAndColumn(text_, *badUtf8At_);
    errors_.push_back(std::move(message));
    return false;
  }

  // The text was cut at this offset because its UTF-8 is broken there.
  void SetBadUtf8At(size_t offset) { badUtf8At_ = offset; }

 private:
  struct Frame {
    Json* value;
    size_t index;     // position in the parent array (0 when the parent is an object)
    std::string key;  // the key whose value comes next, in an object
  };

  Json* Slot() {
    if (frames_.empty()) return &root_;
    Frame& top = frames_.back();
    if (top.value->is_array()) {
      top.value->push_back(Json());
      return &top.value->back();
    }
    return &(*top.value)[top.key];
  }

  bool Put(Json value) {
    *Slot() = std::move(value);
    ValueDone();
    return true;
  }

  // A value of an object is complete: until the next key, errors are not in that field.
  void ValueDone() {
    if (!frames_.empty() && frames_.back().value->is_object()) frames_.back().key.clear();
  }

  bool Open(Json container) {
    const size_t index =
        !frames_.empty() && frames_.back().value->is_array() ? frames_.back().value->size() : 0;
    Json* slot = Slot();
    *slot = std::move(container);
    frames_.push_back(Frame{slot, index, {}});
    return true;
  }

  bool Close() {
    frames_.pop_back();
    ValueDone();
    return true;
  }

  // Where the parser is, in the terms of the loader's messages, ending in ": " (or empty at
  // the top of the document).
  std::string Where() const {
    // frames_[0] the document, [1] a top-level array, [2] a record, [3] a list in a record.
    if (frames_.empty() || frames_[0].key.empty()) return {};
    const std::string& collection = frames_[0].key;
    if (frames_.size() < 3) {
      if (frames_.size() == 2 && frames_[1].value->is_array())
        return collection + "[" + std::to_string(frames_[1].value->size()) + "]: ";
      return "\"" + collection + "\": ";
    }
    std::string where = RecordLabel(collection, frames_[2].index, *frames_[2].value) + ": ";
    if (frames_[2].key.empty() || !frames_[2].value->is_object()) return where;
    where += "field \"" + frames_[2].key + "\"";
    if (frames_.size() >= 4 && frames_[3].value->is_array()) {
      const size_t entry = frames_.size() >= 5 ? frames_[4].index : frames_[3].value->size();
      where += " entry " + std::to_string(entry + 1);
    }
    return where + ": ";
  }

  std::string_view text_;
  Json& root_;
  std::vector<std::string>& errors_;
  std::vector<Frame> frames_;
  std::optional<size_t> badUtf8At_;
};

}  // namespace

bool ReadJsonDocument(std::string_view text, Json& document, std::vector<std::string>& errors) {
  const size_t errorsBefore = errors.size();
  document = Json();
  DocumentBuilder builder(text, document, errors);
  std::string_view parsed = text;
  const std::optional<size_t> badUtf8 = FirstBadUtf8(text);
  if (badUtf8) {
    // Parse up to the bad byte only: the parser stops at the cut, where the builder knows
    // which record and field the bad byte is in.
    parsed = text.substr(0, *badUtf8);
    builder.SetBadUtf8At(*badUtf8);
  }
  const bool complete = Json::sax_parse(parsed, &builder);
  if (complete && badUtf8) {
    // The bad byte came after a complete document.
    errors.push_back("invalid UTF-8 at " + LineAndColumn(text, *badUtf8));
  }
  return errors.size() == errorsBefore;
}

}  // namespace ov::tools::detail
