#pragma once
// The five record files as they are created: file names, key specifications, the alternate
// collating sequence and the Create buffer of each file. The database create routine and the
// loader both build their files from these definitions alone.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/record_layouts.hpp"

namespace ov::records {

inline constexpr std::string_view PERSON_FILE_NAME = "OVPERSON.DT5";
inline constexpr std::string_view MARRIAGE_FILE_NAME = "OVMARR.DT5";
inline constexpr std::string_view LOCATION_FILE_NAME = "OVLOCATE.DT5";
inline constexpr std::string_view SOURCE_FILE_NAME = "OVSOURCE.DT5";
inline constexpr std::string_view MAIL_FILE_NAME = "OVMAIL.DT5";

inline constexpr uint16_t RECORD_FILE_PAGE_SIZE = 1024;

// The alternate collating sequence: the byte ACh, the name "ORVANDEL", then a 256-byte table
// whose entry i is character i with only a-z changed to A-Z.
inline constexpr size_t COLLATING_SEQUENCE_LENGTH = 265;
inline constexpr std::string_view COLLATING_SEQUENCE_NAME = "ORVANDEL";
using CollatingSequence = std::array<char, COLLATING_SEQUENCE_LENGTH>;
constexpr CollatingSequence AlternateCollatingSequence() {
  CollatingSequence sequence{};
  sequence[0] = static_cast<char>(0xAC);
  for (size_t i = 0; i < COLLATING_SEQUENCE_NAME.size(); ++i)
    sequence[1 + i] = COLLATING_SEQUENCE_NAME[i];
  for (int c = 0; c < 256; ++c)
    sequence[1 + COLLATING_SEQUENCE_NAME.size() + static_cast<size_t>(c)] = UpperChar(static_cast<char>(c));
  return sequence;
}

// Key flag bits as the record manager reads them.
inline constexpr uint16_t KEY_DUPLICATES = 0x0001;
inline constexpr uint16_t KEY_MODIFIABLE = 0x0002;
inline constexpr uint16_t KEY_NULL = 0x0008;                // a key of all null-value bytes is not indexed
inline constexpr uint16_t KEY_ALTERNATE_SEQUENCE = 0x0020;  // compared through the collating sequence
inline constexpr uint16_t KEY_EXTENDED_TYPE = 0x0100;       // extended key type (always 0, string)

inline constexpr uint16_t KEY_RECORD_NUMBER = KEY_EXTENDED_TYPE;  // unique, not modifiable
inline constexpr uint16_t KEY_FOLDED_DUPLICATES =
    KEY_EXTENDED_TYPE | KEY_ALTERNATE_SEQUENCE | KEY_MODIFIABLE | KEY_DUPLICATES;
static_assert(KEY_RECORD_NUMBER == 0x100 && KEY_FOLDED_DUPLICATES == 0x123);

// One key: positions count from 1, as the record manager counts them.
struct KeySpec {
  uint16_t position = 0;
  uint16_t length = 0;
  uint16_t flags = 0;
  uint8_t nullValue = 0;
};

// The key over a whole field.
constexpr KeySpec FieldKey(const FieldSpec& field, uint16_t flags, uint8_t nullValue = 0) {
  return KeySpec{static_cast<uint16_t>(field.offset + 1), static_cast<uint16_t>(field.width),
                 flags, nullValue};
}

inline constexpr std::array PERSON_KEYS = {
    FieldKey(person_layout::personNumber, KEY_RECORD_NUMBER),
    FieldKey(person_layout::nameSearchCode, KEY_FOLDED_DUPLICATES),
    FieldKey(person_layout::fullName, KEY_FOLDED_DUPLICATES),
    FieldKey(person_layout::referenceCode, KEY_FOLDED_DUPLICATES | KEY_NULL, ' ')};
inline constexpr std::array MARRIAGE_KEYS = {
    FieldKey(marriage_layout::marriageNumber, KEY_RECORD_NUMBER)};
inline constexpr std::array LOCATION_KEYS = {
    FieldKey(location_layout::locationNumber, KEY_RECORD_NUMBER),
    FieldKey(location_layout::placeName, KEY_EXTENDED_TYPE | KEY_ALTERNATE_SEQUENCE | KEY_MODIFIABLE)};
// Key 1 of the source file is the first 40 characters of `sourceText`.
inline constexpr std::array SOURCE_KEYS = {
    FieldKey(source_layout::sourceNumber, KEY_RECORD_NUMBER),
    KeySpec{static_cast<uint16_t>(source_layout::sourceText.offset + 1), 40, KEY_FOLDED_DUPLICATES}};
inline constexpr std::array MAIL_KEYS = {
    FieldKey(mail_layout::mailNumber, KEY_RECORD_NUMBER),
    FieldKey(mail_layout::mailSortKey, KEY_EXTENDED_TYPE | KEY_MODIFIABLE | KEY_DUPLICATES)};

inline constexpr size_t FILE_SPEC_LENGTH = 16;
inline constexpr size_t KEY_SPEC_LENGTH = 16;

struct RecordFileSpec {
  RecordFile file;
  std::string_view fileName;
  uint16_t recordLength;
  uint16_t fileFlags;
  std::span<const KeySpec> keys;
  bool hasCollatingSequence;

  // The data length of the Create buffer.
  constexpr uint16_t CreateBufferLength() const {
    return static_cast<uint16_t>(FILE_SPEC_LENGTH + keys.size() * KEY_SPEC_LENGTH +
                                 (hasCollatingSequence ? COLLATING_SEQUENCE_LENGTH : 0));
  }
};

// In the order the files are created and opened: person, marriage, location, source, mail.
inline constexpr std::array<RecordFileSpec, 5> RECORD_FILE_SPECS = {{
    {RecordFile::Person, PERSON_FILE_NAME, PERSON_RECORD_LENGTH, 9, PERSON_KEYS, true},
    {RecordFile::Marriage, MARRIAGE_FILE_NAME, MARRIAGE_RECORD_LENGTH, 8, MARRIAGE_KEYS, false},
    {RecordFile::Location, LOCATION_FILE_NAME, LOCATION_RECORD_LENGTH, 8, LOCATION_KEYS, true},
    {RecordFile::Source, SOURCE_FILE_NAME, SOURCE_RECORD_LENGTH, 8, SOURCE_KEYS, true},
    {RecordFile::Mail, MAIL_FILE_NAME, MAIL_RECORD_LENGTH, 8, MAIL_KEYS, false},
}};
static_assert(RECORD_FILE_SPECS[0].CreateBufferLength() == 345);
static_assert(RECORD_FILE_SPECS[1].CreateBufferLength() == 32);
static_assert(RECORD_FILE_SPECS[2].CreateBufferLength() == 313);
static_assert(RECORD_FILE_SPECS[3].CreateBufferLength() == 313);
static_assert(RECORD_FILE_SPECS[4].CreateBufferLength() == 48);

const RecordFileSpec& RecordFileSpecOf(RecordFile file);

// The Create buffer of the file: the 16-byte file specification (record length, page size,
// number of keys, file flags), one 16-byte key specification per key (position, length, flags,
// extended type 0, null value), then the collating sequence where the file has one. 16-bit
// values are little-endian; bytes not set are 0.
std::vector<char> BuildCreateBuffer(RecordFile file);

}  // namespace ov::records
