/*
 * Pins down where each field of the five record types lies and how its accessors behave. The
 * layout tests list the fields as rows of offset, width and count; CheckLayout writes through each
 * accessor into a zeroed buffer, sees which bytes changed, and compares the by-name field table
 * with the same row. The other tests cover the conversion between numbers and four-byte keys,
 * padding and cutting of texts, entries outside a repeated field, and clearing. A record view
 * holds no bytes of its own: writes through it land in the buffer it was made from.
 */
#include "common/records/record_layouts.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace ov::records {
namespace {

std::string Hex(const RecordKey& key) {
  std::string out;
  char cell[4];
  for (char c : key) {
    std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(c));
    out += cell;
  }
  out.pop_back();
  return out;
}

TEST(RecordKey, ConversionsBothWays) {
  struct Row { int32_t number; const char* bytes; };
  const Row rows[] = {
      {1, "00 00 00 01"},          {258, "00 00 01 02"},        {255, "00 00 00 FF"},
      {256, "00 00 01 00"},        {0, "00 00 00 00"},          {-1, "FF FF FF FF"},
      {-2, "FF FF FF FE"},         {INT32_MAX, "7F FF FF FF"},  {INT32_MIN, "80 00 00 00"},
      {0x12345678, "12 34 56 78"},
  };
  // Both directions are checked, since a matching mistake in the two conversions would cancel out
  // in the round trip. The high byte comes first: 258 = 1 * 256 + 2 gives 00 00 01 02.
  for (const Row& r : rows) {
    EXPECT_EQ(Hex(NumberToKey(r.number)), r.bytes) << r.number;
    EXPECT_EQ(KeyToNumber(NumberToKey(r.number)), r.number) << r.number;
  }
  EXPECT_EQ(KeyToNumber(EMPTY_KEY), 0);
  EXPECT_EQ(NumberToKey(0), EMPTY_KEY);
}

TEST(RecordKey, ByteOrderIsNumericOrder) {
  // Key 0 is compared as unsigned bytes: record 256 must sort after record 255.
  const int32_t numbers[] = {1, 2, 127, 128, 255, 256, 258, 65535, 65536, 16777216, INT32_MAX};
  for (size_t i = 1; i < std::size(numbers); ++i) {
    const RecordKey lower = NumberToKey(numbers[i - 1]);
    const RecordKey higher = NumberToKey(numbers[i]);
    EXPECT_LT(std::memcmp(lower.data(), higher.data(), RECORD_KEY_LENGTH), 0) << numbers[i];
  }
}

// What an accessor gives: one field, or a repeated field.
using AnyField = std::variant<TextField, KeyField, TextList, KeyList>;

template <class View>
struct FieldRow {
  const char* name;
  std::function<AnyField(const View&)> accessor;
  size_t offset;
  size_t width;
  int count = 1;
  int secondRunFrom = 0;  // first entry of a second run, 0: one run
  size_t secondRunOffset = 0;

  // Entries count from 1. The children of a marriage have 8 entries from offset 133 and the rest
  // from 169: entry 8 lies at 133 + 7 * 4 = 161, entry 9 at 169 and entry 24 at 169 + 15 * 4 =
  // 229.
  size_t EntryOffset(int index) const {
    if (secondRunFrom > 0 && index >= secondRunFrom)
      return secondRunOffset + static_cast<size_t>(index - secondRunFrom) * width;
    return offset + static_cast<size_t>(index - 1) * width;
  }
};

// The row's name and the accessor of that same name, so a row checks the accessor it names.
#define FIELD(View, name) #name, [](const View& r) -> AnyField { return r.name(); }

// Writes entry `index` of the field with an over-long text or the key FF FF FF FF into a
// zeroed buffer and returns the offsets of the bytes that changed.
template <class View>
std::vector<size_t> BytesWritten(const FieldRow<View>& row, int index) {
  // Starting from zeros, a byte that is not zero afterwards was written by the accessor; neither
  // the letter x nor FFh can be mistaken for an untouched byte.
  std::array<char, View::LENGTH> bytes{};
  const View view(bytes);
  const AnyField field = row.accessor(view);
  // Text entries take a string and key entries a number, so the branch must be chosen at compile
  // time. The 300 characters are wider than the fields, which makes a write that is not cut show
  // up.
  const auto write = [&](auto entry) {
    if constexpr (std::is_same_v<decltype(entry), TextField>) entry.Set(std::string(300, 'x'));
    else entry.Set(-1);
  };
  // The variant holds one of the four kinds, so one of these lines writes. For a single field the
  // index plays no part.
  if (const auto* text = std::get_if<TextField>(&field)) write(*text);
  if (const auto* key = std::get_if<KeyField>(&field)) write(*key);
  if (const auto* texts = std::get_if<TextList>(&field)) write(texts->At(index));
  if (const auto* keys = std::get_if<KeyList>(&field)) write(keys->At(index));
  std::vector<size_t> changed;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] != 0) changed.push_back(i);
  return changed;
}

// Comparing the exact list of offsets catches a write that is too short as well as one that spills
// into a neighbour. The totals at the end catch a field that has no row, or rows that do not add
// up to the record length.
template <class View>
void CheckLayout(const std::vector<FieldRow<View>>& rows) {
  size_t total = 0;
  for (const FieldRow<View>& row : rows) {
    SCOPED_TRACE(row.name);
    for (int index = 1; index <= row.count; ++index) {
      std::vector<size_t> expected(row.width);
      for (size_t i = 0; i < row.width; ++i) expected[i] = row.EntryOffset(index) + i;
      EXPECT_EQ(BytesWritten(row, index), expected) << "entry " << index;
      total += row.width;
    }
    // The by-name table that the loader uses must agree with the accessor.
    const FieldSpec* spec = FindField(View::FieldSpecs(), row.name);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(spec->offset, row.offset);
    EXPECT_EQ(spec->width, row.width);
    EXPECT_EQ(spec->count, row.count);
    for (int index = 1; index <= row.count; ++index)
      EXPECT_EQ(spec->EntryOffset(index), row.EntryOffset(index)) << "entry " << index;
  }
  EXPECT_EQ(rows.size(), View::FieldSpecs().size()) << "every field has a row";
  EXPECT_EQ(total, View::LENGTH) << "the rows fill the record";
}

TEST(RecordLayouts, PersonFields) {
  using P = PersonRecord;
  // Columns are offset, width and number of entries. A row starts where the one before ends:
  // noteLines at 410 with 7 * 78 = 546 bytes leads to recordDate at 956.
  CheckLayout<P>({
      {FIELD(P, personNumber), 0, 4},
      {FIELD(P, nameSearchCode), 4, 10},
      {FIELD(P, fullName), 14, 40},
      {FIELD(P, alternateName), 54, 40},
      {FIELD(P, referenceCode), 94, 15},
      {FIELD(P, eventPlaceNumbers), 109, 4, 5},
      {FIELD(P, sourceNumbers), 129, 4, 6},
      {FIELD(P, citationTexts), 153, 20, 6},
      {FIELD(P, birthDate), 273, 15},
      {FIELD(P, baptismDate), 288, 15},
      {FIELD(P, deathDate), 303, 15},
      {FIELD(P, burialDate), 318, 15},
      {FIELD(P, extraEventDate), 333, 15},
      {FIELD(P, occupation), 348, 25},
      {FIELD(P, sex), 373, 1},
      {FIELD(P, parentsMarriageNumber), 374, 4},
      {FIELD(P, marriageNumbers), 378, 4, 8},
      {FIELD(P, noteLines), 410, 78, 7},
      {FIELD(P, recordDate), 956, 11},
      {FIELD(P, spare967), 967, 1},
      {FIELD(P, spare968), 968, 4},
      {FIELD(P, spare972), 972, 4},
      {FIELD(P, mailingAddressNumber), 976, 4},
      {FIELD(P, alternateParentsMarriageNumber), 980, 4},
      {FIELD(P, parentRelationCode), 984, 1},
      {FIELD(P, spare985), 985, 1},
      {FIELD(P, spare986), 986, 5},
      {FIELD(P, recordEndMark), 991, 1},
  });
}

TEST(RecordLayouts, MarriageFields) {
  using M = MarriageRecord;
  // The last two numbers of childNumbers are the first entry and the offset of its second run. The
  // first run ends at 165, where the four bytes of spare165 lie between the two.
  CheckLayout<M>({
      {FIELD(M, marriageNumber), 0, 4},
      {FIELD(M, husbandNumber), 4, 4},
      {FIELD(M, wifeNumber), 8, 4},
      {FIELD(M, marriageDate), 12, 15},
      {FIELD(M, extraMarriageEventDate), 27, 15},
      {FIELD(M, marriageEventPlaceNumbers), 42, 4, 2},
      {FIELD(M, marriageCitationTexts), 50, 20, 3},
      {FIELD(M, marriageSourceNumbers), 110, 4, 3},
      {FIELD(M, marriageStatus), 122, 1},
      {FIELD(M, statusMark), 123, 1},
      {FIELD(M, statusText), 124, 4},
      {FIELD(M, spare128), 128, 4},
      {FIELD(M, spare132), 132, 1},
      {FIELD(M, childNumbers), 133, 4, 24, 9, 169},
      {FIELD(M, spare165), 165, 4},
      {FIELD(M, spare233), 233, 8},
      {FIELD(M, spare241), 241, 1},
  });
}

TEST(RecordLayouts, LocationSourceAndMailFields) {
  using L = LocationRecord;
  CheckLayout<L>({
      {FIELD(L, locationNumber), 0, 4},
      {FIELD(L, placeName), 4, 40},
      {FIELD(L, spare44), 44, 2},
      {FIELD(L, spare46), 46, 1},
  });
  using S = SourceRecord;
  CheckLayout<S>({
      {FIELD(S, sourceNumber), 0, 4},
      {FIELD(S, sourceText), 4, 234},
      {FIELD(S, spare238), 238, 2},
      {FIELD(S, spare240), 240, 1},
  });
  using A = MailRecord;
  CheckLayout<A>({
      {FIELD(A, mailNumber), 0, 4},
      {FIELD(A, mailSortKey), 4, 10},
      {FIELD(A, addressLines), 14, 40, 6},
      {FIELD(A, spare254), 254, 10},
      {FIELD(A, recordEndMark), 264, 1},
  });
}

TEST(RecordLayouts, ChildSlotNineFollowsTheGap) {
  MarriageBuffer buffer{};
  const MarriageRecord marriage(buffer);
  const RecordKey seventySeven = NumberToKey(77);
  // Written straight into the bytes, not through the accessor, so that reading is checked without
  // relying on writing.
  std::memcpy(buffer.data() + 169, seventySeven.data(), 4);
  EXPECT_EQ(marriage.childNumbers().Get(9), 77);
  EXPECT_EQ(marriage.childNumbers().Get(8), 0);

  // Whatever the gap holds, the child list does not change.
  std::vector<int32_t> before;
  for (int slot = 1; slot <= 24; ++slot) before.push_back(marriage.childNumbers().Get(slot));
  // These bytes would read as -1 if the list ran straight on from slot 8 into the gap.
  marriage.spare165().Set("\xFF\xFF\xFF\xFF");
  std::vector<int32_t> after;
  for (int slot = 1; slot <= 24; ++slot) after.push_back(marriage.childNumbers().Get(slot));
  EXPECT_EQ(after, before);
  EXPECT_EQ(marriage.childNumbers().Count(), 24);
}

TEST(RecordLayouts, TextWritesPadAndCut) {
  struct Row { std::string text; std::string stored; };
  const Row rows[] = {
      {"Anna", "Anna" + std::string(36, ' ')},
      {"", std::string(40, ' ')},
      {std::string(40, 'y'), std::string(40, 'y')},
      {std::string(45, 'z'), std::string(40, 'z')},
      {"M\x81ller", "M\x81ller" + std::string(34, ' ')},  // code page 437 bytes are kept
  };
  for (const Row& r : rows) {
    PersonBuffer buffer;
    // The filler makes the edges visible: fullName covers offsets 14 to 53, so 13 and 54 are the
    // nearest bytes that must keep it.
    buffer.fill('#');
    const PersonRecord person(buffer);
    person.fullName().Set(r.text);
    EXPECT_EQ(person.fullName().Get(), r.stored) << r.text;
    EXPECT_EQ(buffer[13], '#') << r.text;  // the fields beside are untouched
    EXPECT_EQ(buffer[54], '#') << r.text;
  }
}

TEST(RecordLayouts, EntriesOutsideAFieldReadEmptyAndIgnoreWrites) {
  PersonBuffer buffer;
  buffer.fill('#');
  const PersonBuffer original = buffer;
  const PersonRecord person(buffer);
  // Just below and just above the range, plus the extremes of int, for which an offset worked out
  // before the range check could overflow or point far outside the buffer.
  const auto outside = [](int count) { return std::vector<int>{0, -1, count + 1, INT_MIN, INT_MAX}; };
  for (int index : outside(7)) {
    EXPECT_EQ(person.noteLines().Get(index), std::string(78, ' ')) << index;
    person.noteLines().Set(index, "written");
  }
  for (int index : outside(8)) {
    EXPECT_EQ(person.marriageNumbers().Get(index), 0) << index;
    EXPECT_TRUE(person.marriageNumbers().At(index).IsEmpty()) << index;
    person.marriageNumbers().Set(index, 5);
  }
  EXPECT_EQ(buffer, original);
  // The last entries exist.
  EXPECT_EQ(person.noteLines().Get(7), std::string(78, '#'));
  // Slot 8 holds four filler bytes, so a number other than 0 proves that it was really read and
  // not taken as outside.
  EXPECT_NE(person.marriageNumbers().Get(8), 0);
}

TEST(RecordLayouts, LinkFieldsReadAndWriteRecordNumbers) {
  PersonBuffer buffer{};
  const PersonRecord person(buffer);
  person.parentsMarriageNumber().Set(258);
  EXPECT_EQ(Hex({buffer[374], buffer[375], buffer[376], buffer[377]}), "00 00 01 02");
  EXPECT_EQ(person.parentsMarriageNumber().Get(), 258);
  EXPECT_FALSE(person.parentsMarriageNumber().IsEmpty());
  person.parentsMarriageNumber().SetKey(EMPTY_KEY);
  EXPECT_TRUE(person.parentsMarriageNumber().IsEmpty());
  EXPECT_EQ(person.parentsMarriageNumber().Get(), 0);
}

TEST(RecordLayouts, ClearBlanksTextsAndEmptiesLinks) {
  MarriageBuffer buffer;
  // Filled first, so that a byte Clear leaves out shows up in the comparison.
  buffer.fill('#');
  const MarriageRecord marriage(buffer);
  marriage.Clear();
  // Link bytes: own number, husband, wife, 2 places, 3 sources and 24 children.
  std::string expected(MARRIAGE_RECORD_LENGTH, ' ');
  // The pairs are offset and width of the link runs, 128 bytes for 32 links. The children need two
  // pairs because the gap at 165 to 168 is text and is cleared to blanks, not zeros.
  for (auto [offset, width] : {std::pair<size_t, size_t>{0, 12}, {42, 8}, {110, 12}, {133, 32}, {169, 64}})
    expected.replace(offset, width, std::string(width, '\0'));
  EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected);
  EXPECT_EQ(marriage.marriageNumber().Get(), 0);
}

}  // namespace
}  // namespace ov::records
