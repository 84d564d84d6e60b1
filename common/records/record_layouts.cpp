/*
 * Turns a field description and a record buffer into a view of that field's bytes, then reads or
 * writes through it. TextFieldAt and KeyFieldAt both get their pointer from EntryData, and its
 * nullptr is what the accessors test, so callers need no index check. The views own no bytes and
 * must not outlive the buffer.
 */
#include "common/records/record_layouts.hpp"

#include <algorithm>
#include <cstring>

namespace ov::records {

std::span<const FieldSpec> FieldsOf(RecordFile file) {
  switch (file) {
    case RecordFile::Person: return person_layout::FIELDS;
    case RecordFile::Marriage: return marriage_layout::FIELDS;
    case RecordFile::Location: return location_layout::FIELDS;
    case RecordFile::Source: return source_layout::FIELDS;
    case RecordFile::Mail: return mail_layout::FIELDS;
  }
  // Reached only by a value that is no enumerator; loops over the empty span do nothing.
  return {};
}

size_t RecordLengthOf(RecordFile file) {
  switch (file) {
    case RecordFile::Person: return PERSON_RECORD_LENGTH;
    case RecordFile::Marriage: return MARRIAGE_RECORD_LENGTH;
    case RecordFile::Location: return LOCATION_RECORD_LENGTH;
    case RecordFile::Source: return SOURCE_RECORD_LENGTH;
    case RecordFile::Mail: return MAIL_RECORD_LENGTH;
  }
  return 0;
}

const FieldSpec* FindField(std::span<const FieldSpec> fields, std::string_view name) {
  const auto it = std::find_if(fields.begin(), fields.end(),
                               [name](const FieldSpec& f) { return f.name == name; });
  // The result points into the array behind `fields`, so it lives only as long as that array.
  return it == fields.end() ? nullptr : &*it;
}

std::string TextField::Get() const {
  if (data_ == nullptr) return std::string(width_, ' ');
  return std::string(data_, width_);
}

void TextField::Set(std::string_view text) const {
  if (data_ == nullptr) return;
  const size_t kept = std::min(text.size(), width_);
  std::memcpy(data_, text.data(), kept);
  // With width 10, "ABC" copies 3 bytes and blanks 7; a text of 12 copies 10 and blanks none. The
  // text must not overlap the field, because memcpy forbids it.
  std::memset(data_ + kept, ' ', width_ - kept);
}

RecordKey KeyField::Key() const {
  RecordKey key = EMPTY_KEY;
  if (data_ != nullptr) std::memcpy(key.data(), data_, key.size());
  return key;
}

void KeyField::SetKey(const RecordKey& key) const {
  if (data_ != nullptr) std::memcpy(data_, key.data(), key.size());
}

namespace {

// The entry's bytes, or nullptr when the entry does not exist or does not fit the buffer.
char* EntryData(std::span<char> record, const FieldSpec& spec, int index) {
  if (!spec.HasEntry(index)) return nullptr;
  const size_t offset = spec.EntryOffset(index);
  // Testing the offset first keeps the unsigned subtraction from wrapping. In a 20-byte buffer,
  // offset 14 leaves 6 bytes, so a width of 40 gives nullptr.
  if (offset > record.size() || record.size() - offset < spec.width) return nullptr;
  return record.data() + offset;
}

}  // namespace

TextField TextFieldAt(std::span<char> record, const FieldSpec& spec, int index) {
  return TextField(EntryData(record, spec, index), spec.width);
}

KeyField KeyFieldAt(std::span<char> record, const FieldSpec& spec, int index) {
  // A KeyField keeps no width and copies a whole key, so a spec of another width gets no bytes.
  if (spec.width != RECORD_KEY_LENGTH) return KeyField(nullptr);
  return KeyField(EntryData(record, spec, index));
}

void ClearRecord(std::span<char> record, std::span<const FieldSpec> fields) {
  for (const FieldSpec& spec : fields) {
    for (int i = 1; i <= spec.count; ++i) {
      if (spec.kind == FieldKind::Text) TextFieldAt(record, spec, i).Set("");
      else KeyFieldAt(record, spec, i).SetKey(EMPTY_KEY);
    }
  }
}

}  // namespace ov::records
