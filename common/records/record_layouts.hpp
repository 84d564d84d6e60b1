#pragma once
// The byte layouts of the five record files. Every offset and width, gaps included, is part of
// the file format that the package's main program writes; the static_asserts below hold the
// record lengths and check that the fields tile each record with no gap and no overlap.
//
// A record buffer is a fixed byte array that the record manager reads into; a record type
// (PersonRecord, ...) is a view over such a buffer with one accessor per field:
//
//   PersonBuffer personBuffer;            // filled by a read
//   PersonRecord person(personBuffer);
//   std::string name = person.fullName().Get();
//   int32_t parents = person.parentsMarriageNumber().Get();
//   int32_t firstMarriage = person.marriageNumbers().Get(1);
//
// Text fields are fixed-width code page 437 text, blank padded; writes pad and cut to the width.
// Link fields read and write record numbers. Repeated fields count their entries from 1; an
// entry outside the field reads as empty (blanks, or 0) and a write to it is ignored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/records/record_key.hpp"

namespace ov::records {

inline constexpr size_t PERSON_RECORD_LENGTH = 992;
inline constexpr size_t MARRIAGE_RECORD_LENGTH = 242;
inline constexpr size_t LOCATION_RECORD_LENGTH = 47;
inline constexpr size_t SOURCE_RECORD_LENGTH = 241;
inline constexpr size_t MAIL_RECORD_LENGTH = 265;

enum class RecordFile : uint8_t { Person, Marriage, Location, Source, Mail };
inline constexpr std::array<RecordFile, 5> ALL_RECORD_FILES = {
    RecordFile::Person, RecordFile::Marriage, RecordFile::Location, RecordFile::Source,
    RecordFile::Mail};

enum class FieldKind : uint8_t {
  Text,       // fixed-width text, blank padded
  OwnNumber,  // the record's own RecordKey (key 0)
  Link,       // RecordKey of a record of `linkedFile`, or EMPTY_KEY
};

// Where one field lies in its record. A repeated field has `count` entries of `width` bytes
// each; the child slots are stored in two runs, which `firstRunCount` and `secondRunOffset`
// describe.
struct FieldSpec {
  std::string_view name;
  FieldKind kind = FieldKind::Text;
  size_t offset = 0;  // of entry 1
  size_t width = 0;   // of one entry
  int count = 1;
  RecordFile linkedFile = RecordFile::Person;  // Link fields only
  int firstRunCount = 0;                       // 0: all entries in one run
  size_t secondRunOffset = 0;

  constexpr bool HasEntry(int index) const { return index >= 1 && index <= count; }
  // Offset of entry `index` (1..count).
  constexpr size_t EntryOffset(int index) const {
    const auto i = static_cast<size_t>(index - 1);
    if (firstRunCount > 0 && index > firstRunCount)
      return secondRunOffset + (i - static_cast<size_t>(firstRunCount)) * width;
    return offset + i * width;
  }
};

constexpr FieldSpec TextSpec(std::string_view name, size_t offset, size_t width, int count = 1) {
  return FieldSpec{.name = name, .kind = FieldKind::Text, .offset = offset, .width = width,
                   .count = count};
}
constexpr FieldSpec OwnNumberSpec(std::string_view name) {
  return FieldSpec{.name = name, .kind = FieldKind::OwnNumber, .offset = 0,
                   .width = RECORD_KEY_LENGTH};
}
constexpr FieldSpec LinkSpec(std::string_view name, size_t offset, RecordFile linkedFile,
                             int count = 1) {
  return FieldSpec{.name = name, .kind = FieldKind::Link, .offset = offset,
                   .width = RECORD_KEY_LENGTH, .count = count, .linkedFile = linkedFile};
}

// True when the entries of `fields` cover bytes 0..length-1 exactly once.
constexpr bool FieldsTileRecord(std::span<const FieldSpec> fields, size_t length) {
  size_t covered = 0;
  for (const FieldSpec& a : fields) {
    for (int i = 1; i <= a.count; ++i) {
      const size_t aStart = a.EntryOffset(i);
      if (a.width == 0 || aStart + a.width > length) return false;
      covered += a.width;
      for (const FieldSpec& b : fields) {
        for (int j = 1; j <= b.count; ++j) {
          if (&a == &b && i == j) continue;
          const size_t bStart = b.EntryOffset(j);
          if (aStart < bStart + b.width && bStart < aStart + a.width) return false;
        }
      }
    }
  }
  return covered == length;
}

namespace person_layout {
inline constexpr FieldSpec personNumber = OwnNumberSpec("personNumber");
inline constexpr FieldSpec nameSearchCode = TextSpec("nameSearchCode", 4, 10);
inline constexpr FieldSpec fullName = TextSpec("fullName", 14, 40);
inline constexpr FieldSpec alternateName = TextSpec("alternateName", 54, 40);
inline constexpr FieldSpec referenceCode = TextSpec("referenceCode", 94, 15);
inline constexpr FieldSpec eventPlaceNumbers = LinkSpec("eventPlaceNumbers", 109, RecordFile::Location, 5);
inline constexpr FieldSpec sourceNumbers = LinkSpec("sourceNumbers", 129, RecordFile::Source, 6);
inline constexpr FieldSpec citationTexts = TextSpec("citationTexts", 153, 20, 6);
inline constexpr FieldSpec birthDate = TextSpec("birthDate", 273, 15);
inline constexpr FieldSpec baptismDate = TextSpec("baptismDate", 288, 15);
inline constexpr FieldSpec deathDate = TextSpec("deathDate", 303, 15);
inline constexpr FieldSpec burialDate = TextSpec("burialDate", 318, 15);
inline constexpr FieldSpec extraEventDate = TextSpec("extraEventDate", 333, 15);
inline constexpr FieldSpec occupation = TextSpec("occupation", 348, 25);
inline constexpr FieldSpec sex = TextSpec("sex", 373, 1);
inline constexpr FieldSpec parentsMarriageNumber = LinkSpec("parentsMarriageNumber", 374, RecordFile::Marriage);
inline constexpr FieldSpec marriageNumbers = LinkSpec("marriageNumbers", 378, RecordFile::Marriage, 8);
inline constexpr FieldSpec noteLines = TextSpec("noteLines", 410, 78, 7);
inline constexpr FieldSpec recordDate = TextSpec("recordDate", 956, 11);
inline constexpr FieldSpec spare967 = TextSpec("spare967", 967, 1);
inline constexpr FieldSpec spare968 = TextSpec("spare968", 968, 4);
inline constexpr FieldSpec spare972 = TextSpec("spare972", 972, 4);
inline constexpr FieldSpec mailingAddressNumber = LinkSpec("mailingAddressNumber", 976, RecordFile::Mail);
inline constexpr FieldSpec alternateParentsMarriageNumber = LinkSpec("alternateParentsMarriageNumber", 980, RecordFile::Marriage);
inline constexpr FieldSpec parentRelationCode = TextSpec("parentRelationCode", 984, 1);
inline constexpr FieldSpec spare985 = TextSpec("spare985", 985, 1);
inline constexpr FieldSpec spare986 = TextSpec("spare986", 986, 5);
inline constexpr FieldSpec recordEndMark = TextSpec("recordEndMark", 991, 1);

inline constexpr std::array FIELDS = {
    personNumber, nameSearchCode, fullName, alternateName, referenceCode, eventPlaceNumbers,
    sourceNumbers, citationTexts, birthDate, baptismDate, deathDate, burialDate, extraEventDate,
    occupation, sex, parentsMarriageNumber, marriageNumbers, noteLines, recordDate, spare967,
    spare968, spare972, mailingAddressNumber, alternateParentsMarriageNumber, parentRelationCode,
    spare985, spare986, recordEndMark};
static_assert(FieldsTileRecord(FIELDS, PERSON_RECORD_LENGTH));
}  // namespace person_layout

namespace marriage_layout {
inline constexpr FieldSpec marriageNumber = OwnNumberSpec("marriageNumber");
inline constexpr FieldSpec husbandNumber = LinkSpec("husbandNumber", 4, RecordFile::Person);
inline constexpr FieldSpec wifeNumber = LinkSpec("wifeNumber", 8, RecordFile::Person);
inline constexpr FieldSpec marriageDate = TextSpec("marriageDate", 12, 15);
inline constexpr FieldSpec extraMarriageEventDate = TextSpec("extraMarriageEventDate", 27, 15);
inline constexpr FieldSpec marriageEventPlaceNumbers = LinkSpec("marriageEventPlaceNumbers", 42, RecordFile::Location, 2);
inline constexpr FieldSpec marriageCitationTexts = TextSpec("marriageCitationTexts", 50, 20, 3);
inline constexpr FieldSpec marriageSourceNumbers = LinkSpec("marriageSourceNumbers", 110, RecordFile::Source, 3);
inline constexpr FieldSpec marriageStatus = TextSpec("marriageStatus", 122, 1);
inline constexpr FieldSpec statusMark = TextSpec("statusMark", 123, 1);
inline constexpr FieldSpec statusText = TextSpec("statusText", 124, 4);
inline constexpr FieldSpec spare128 = TextSpec("spare128", 128, 4);
inline constexpr FieldSpec spare132 = TextSpec("spare132", 132, 1);
// Slots 1-8 at 133, then the four bytes of spare165, then slots 9-24 at 169.
inline constexpr FieldSpec childNumbers{
    .name = "childNumbers", .kind = FieldKind::Link, .offset = 133, .width = RECORD_KEY_LENGTH,
    .count = 24, .linkedFile = RecordFile::Person, .firstRunCount = 8, .secondRunOffset = 169};
inline constexpr FieldSpec spare165 = TextSpec("spare165", 165, 4);
inline constexpr FieldSpec spare233 = TextSpec("spare233", 233, 8);
inline constexpr FieldSpec spare241 = TextSpec("spare241", 241, 1);

inline constexpr std::array FIELDS = {
    marriageNumber, husbandNumber, wifeNumber, marriageDate, extraMarriageEventDate,
    marriageEventPlaceNumbers, marriageCitationTexts, marriageSourceNumbers, marriageStatus,
    statusMark, statusText, spare128, spare132, childNumbers, spare165, spare233, spare241};
static_assert(FieldsTileRecord(FIELDS, MARRIAGE_RECORD_LENGTH));
}  // namespace marriage_layout

namespace location_layout {
inline constexpr FieldSpec locationNumber = OwnNumberSpec("locationNumber");
inline constexpr FieldSpec placeName = TextSpec("placeName", 4, 40);
inline constexpr FieldSpec spare44 = TextSpec("spare44", 44, 2);
inline constexpr FieldSpec spare46 = TextSpec("spare46", 46, 1);

inline constexpr std::array FIELDS = {locationNumber, placeName, spare44, spare46};
static_assert(FieldsTileRecord(FIELDS, LOCATION_RECORD_LENGTH));
}  // namespace location_layout

namespace source_layout {
inline constexpr FieldSpec sourceNumber = OwnNumberSpec("sourceNumber");
inline constexpr FieldSpec sourceText = TextSpec("sourceText", 4, 234);
inline constexpr FieldSpec spare238 = TextSpec("spare238", 238, 2);
inline constexpr FieldSpec spare240 = TextSpec("spare240", 240, 1);

inline constexpr std::array FIELDS = {sourceNumber, sourceText, spare238, spare240};
static_assert(FieldsTileRecord(FIELDS, SOURCE_RECORD_LENGTH));
}  // namespace source_layout

namespace mail_layout {
inline constexpr FieldSpec mailNumber = OwnNumberSpec("mailNumber");
inline constexpr FieldSpec mailSortKey = TextSpec("mailSortKey", 4, 10);
inline constexpr FieldSpec addressLines = TextSpec("addressLines", 14, 40, 6);
inline constexpr FieldSpec spare254 = TextSpec("spare254", 254, 10);
inline constexpr FieldSpec recordEndMark = TextSpec("recordEndMark", 264, 1);

inline constexpr std::array FIELDS = {mailNumber, mailSortKey, addressLines, spare254, recordEndMark};
static_assert(FieldsTileRecord(FIELDS, MAIL_RECORD_LENGTH));
}  // namespace mail_layout

// The layout of a record file, for code that handles every file alike (the loader).
std::span<const FieldSpec> FieldsOf(RecordFile file);
size_t RecordLengthOf(RecordFile file);
// The field called `name` in `fields`, or nullptr.
const FieldSpec* FindField(std::span<const FieldSpec> fields, std::string_view name);

// One text field (or one entry of a repeated text field) in a record buffer. A field made for
// an entry that does not exist has no bytes: it reads as blanks and ignores writes.
class TextField {
 public:
  TextField(char* data, size_t width) : data_(data), width_(width) {}
  // The stored text, always `Width()` characters.
  std::string Get() const;
  // Stores `text` left-aligned: padded with blanks or cut to the width.
  void Set(std::string_view text) const;
  size_t Width() const { return width_; }

 private:
  char* data_;  // nullptr: an entry outside the field
  size_t width_;
};

// One RecordKey field (or entry) in a record buffer, read and written as a record number.
// A field made for an entry that does not exist reads as 0 and ignores writes.
class KeyField {
 public:
  explicit KeyField(char* data) : data_(data) {}
  int32_t Get() const { return KeyToNumber(Key()); }
  void Set(int32_t number) const { SetKey(NumberToKey(number)); }
  RecordKey Key() const;
  void SetKey(const RecordKey& key) const;
  bool IsEmpty() const { return Key() == EMPTY_KEY; }

 private:
  char* data_;  // nullptr: an entry outside the field
};

// The entry `index` (1-based) of `spec` in `record`; index 1 for a field that is not repeated.
// Out of range (or a record shorter than the layout) gives a field with no bytes.
TextField TextFieldAt(std::span<char> record, const FieldSpec& spec, int index = 1);
KeyField KeyFieldAt(std::span<char> record, const FieldSpec& spec, int index = 1);

// A repeated field: entries 1..Count().
template <class Entry>
class FieldList {
 public:
  FieldList(std::span<char> record, const FieldSpec& spec) : record_(record), spec_(&spec) {}
  int Count() const { return spec_->count; }
  Entry At(int index) const {
    if constexpr (std::is_same_v<Entry, TextField>) return TextFieldAt(record_, *spec_, index);
    else return KeyFieldAt(record_, *spec_, index);
  }
  auto Get(int index) const { return At(index).Get(); }
  template <class Value>
  void Set(int index, const Value& value) const { At(index).Set(value); }

 private:
  std::span<char> record_;
  const FieldSpec* spec_;
};
using TextList = FieldList<TextField>;
using KeyList = FieldList<KeyField>;

// Every text field to blanks and every link (the own number too) to EMPTY_KEY.
void ClearRecord(std::span<char> record, std::span<const FieldSpec> fields);

template <size_t Length, const auto& Fields>
class RecordView {
 public:
  static constexpr size_t LENGTH = Length;
  explicit RecordView(std::span<char, Length> bytes) : bytes_(bytes) {}
  std::span<char, Length> Bytes() const { return bytes_; }
  static constexpr std::span<const FieldSpec> FieldSpecs() { return Fields; }
  // Text fields blank, link fields empty: a buffer that holds no record.
  void Clear() const { ClearRecord(bytes_, Fields); }

 protected:
  TextField Text(const FieldSpec& spec) const { return TextFieldAt(bytes_, spec); }
  KeyField Key(const FieldSpec& spec) const { return KeyFieldAt(bytes_, spec); }
  TextList Texts(const FieldSpec& spec) const { return TextList(bytes_, spec); }
  KeyList Keys(const FieldSpec& spec) const { return KeyList(bytes_, spec); }

 private:
  std::span<char, Length> bytes_;
};

using PersonBuffer = std::array<char, PERSON_RECORD_LENGTH>;
using MarriageBuffer = std::array<char, MARRIAGE_RECORD_LENGTH>;
using LocationBuffer = std::array<char, LOCATION_RECORD_LENGTH>;
using SourceBuffer = std::array<char, SOURCE_RECORD_LENGTH>;
using MailBuffer = std::array<char, MAIL_RECORD_LENGTH>;

// A person of OVPERSON.DT5.
class PersonRecord : public RecordView<PERSON_RECORD_LENGTH, person_layout::FIELDS> {
 public:
  using RecordView::RecordView;
  KeyField personNumber() const { return Key(person_layout::personNumber); }
  TextField nameSearchCode() const { return Text(person_layout::nameSearchCode); }
  TextField fullName() const { return Text(person_layout::fullName); }
  TextField alternateName() const { return Text(person_layout::alternateName); }
  TextField referenceCode() const { return Text(person_layout::referenceCode); }
  KeyList eventPlaceNumbers() const { return Keys(person_layout::eventPlaceNumbers); }  // by PersonEvent 1-5
  KeyList sourceNumbers() const { return Keys(person_layout::sourceNumbers); }          // by PersonEvent
  TextList citationTexts() const { return Texts(person_layout::citationTexts); }        // by PersonEvent
  TextField birthDate() const { return Text(person_layout::birthDate); }
  TextField baptismDate() const { return Text(person_layout::baptismDate); }
  TextField deathDate() const { return Text(person_layout::deathDate); }
  TextField burialDate() const { return Text(person_layout::burialDate); }
  TextField extraEventDate() const { return Text(person_layout::extraEventDate); }
  TextField occupation() const { return Text(person_layout::occupation); }
  TextField sex() const { return Text(person_layout::sex); }
  KeyField parentsMarriageNumber() const { return Key(person_layout::parentsMarriageNumber); }
  KeyList marriageNumbers() const { return Keys(person_layout::marriageNumbers); }
  TextList noteLines() const { return Texts(person_layout::noteLines); }
  TextField recordDate() const { return Text(person_layout::recordDate); }
  TextField spare967() const { return Text(person_layout::spare967); }
  TextField spare968() const { return Text(person_layout::spare968); }
  TextField spare972() const { return Text(person_layout::spare972); }
  KeyField mailingAddressNumber() const { return Key(person_layout::mailingAddressNumber); }
  KeyField alternateParentsMarriageNumber() const { return Key(person_layout::alternateParentsMarriageNumber); }
  TextField parentRelationCode() const { return Text(person_layout::parentRelationCode); }
  TextField spare985() const { return Text(person_layout::spare985); }
  TextField spare986() const { return Text(person_layout::spare986); }
  TextField recordEndMark() const { return Text(person_layout::recordEndMark); }
};

// A marriage of OVMARR.DT5.
class MarriageRecord : public RecordView<MARRIAGE_RECORD_LENGTH, marriage_layout::FIELDS> {
 public:
  using RecordView::RecordView;
  KeyField marriageNumber() const { return Key(marriage_layout::marriageNumber); }
  KeyField husbandNumber() const { return Key(marriage_layout::husbandNumber); }
  KeyField wifeNumber() const { return Key(marriage_layout::wifeNumber); }
  TextField marriageDate() const { return Text(marriage_layout::marriageDate); }
  TextField extraMarriageEventDate() const { return Text(marriage_layout::extraMarriageEventDate); }
  KeyList marriageEventPlaceNumbers() const { return Keys(marriage_layout::marriageEventPlaceNumbers); }  // by MarriageEvent 1-2
  TextList marriageCitationTexts() const { return Texts(marriage_layout::marriageCitationTexts); }      // by MarriageEvent
  KeyList marriageSourceNumbers() const { return Keys(marriage_layout::marriageSourceNumbers); }        // by MarriageEvent
  TextField marriageStatus() const { return Text(marriage_layout::marriageStatus); }
  TextField statusMark() const { return Text(marriage_layout::statusMark); }
  TextField statusText() const { return Text(marriage_layout::statusText); }
  TextField spare128() const { return Text(marriage_layout::spare128); }
  TextField spare132() const { return Text(marriage_layout::spare132); }
  // The 24 child slots as one list; slot 9 follows the gap of spare165.
  KeyList childNumbers() const { return Keys(marriage_layout::childNumbers); }
  TextField spare165() const { return Text(marriage_layout::spare165); }
  TextField spare233() const { return Text(marriage_layout::spare233); }
  TextField spare241() const { return Text(marriage_layout::spare241); }
};

// A location of OVLOCATE.DT5.
class LocationRecord : public RecordView<LOCATION_RECORD_LENGTH, location_layout::FIELDS> {
 public:
  using RecordView::RecordView;
  KeyField locationNumber() const { return Key(location_layout::locationNumber); }
  TextField placeName() const { return Text(location_layout::placeName); }
  TextField spare44() const { return Text(location_layout::spare44); }
  TextField spare46() const { return Text(location_layout::spare46); }
};

// A source of OVSOURCE.DT5.
class SourceRecord : public RecordView<SOURCE_RECORD_LENGTH, source_layout::FIELDS> {
 public:
  using RecordView::RecordView;
  KeyField sourceNumber() const { return Key(source_layout::sourceNumber); }
  TextField sourceText() const { return Text(source_layout::sourceText); }
  TextField spare238() const { return Text(source_layout::spare238); }
  TextField spare240() const { return Text(source_layout::spare240); }
};

// A mailing address of OVMAIL.DT5.
class MailRecord : public RecordView<MAIL_RECORD_LENGTH, mail_layout::FIELDS> {
 public:
  using RecordView::RecordView;
  KeyField mailNumber() const { return Key(mail_layout::mailNumber); }
  TextField mailSortKey() const { return Text(mail_layout::mailSortKey); }
  TextList addressLines() const { return Texts(mail_layout::addressLines); }
  TextField spare254() const { return Text(mail_layout::spare254); }
  TextField recordEndMark() const { return Text(mail_layout::recordEndMark); }
};

}  // namespace ov::records
