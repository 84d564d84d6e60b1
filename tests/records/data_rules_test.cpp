#include "common/records/data_rules.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::records {
namespace {

TEST(DataRules, DeletedPerson) {
  struct Row { std::string fullName; std::string marker; bool deleted; };
  const Row rows[] = {
      {"*DELETED* John Smith", "*DELETED*", true},   // marker shorter than ten: padded
      {"*deleted* john", "*DELETED*", true},         // lower case in the record
      {"*DELETED*", "*Deleted*", true},              // mixed-case marker text
      {"XXXXXXXXXX Anything else", "XXXXXXXXXX", true},
      {"XXXXXXXXXXY", "XXXXXXXXXX", true},           // only the first ten characters count
      {"*DELETED*X", "*DELETED*", false},            // the tenth character is not a blank
      {"XXXXXXXXXX", "XXXXXXXXXXYZ", true},          // a longer marker is cut to ten
      {"Anna Berg", "*DELETED*", false},
      {"\x84LTER", "\x8ELTER", false},               // only a-z are upper-cased
      {"", "", false},                               // a blank marker marks nobody
      {"", "   ", false},
  };
  for (const Row& r : rows) {
    PersonBuffer buffer;
    const PersonRecord person(buffer);
    person.Clear();
    person.fullName().Set(r.fullName);
    EXPECT_EQ(IsDeletedPerson(person, r.marker), r.deleted) << r.fullName << " / " << r.marker;
  }
}

TEST(DataRules, MaleByLetterOrOne) {
  struct Row { std::string sex; std::string maleLetter; bool male; };
  const Row rows[] = {
      {"M", "M", true}, {"1", "M", true}, {"H", "H", true}, {"1", "H", true},
      {"M", "H", false}, {"2", "M", false}, {"F", "M", false}, {" ", "M", false},
      {"m", "M", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(IsMale(r.sex, r.maleLetter), r.male) << r.sex << " / " << r.maleLetter;
    PersonBuffer buffer;
    const PersonRecord person(buffer);
    person.Clear();
    person.sex().Set(r.sex);
    EXPECT_EQ(IsMale(person, r.maleLetter), r.male) << r.sex << " / " << r.maleLetter;
  }
}

TEST(DataRules, SpouseBySex) {
  MarriageBuffer buffer;
  const MarriageRecord marriage(buffer);
  marriage.Clear();
  marriage.husbandNumber().Set(3);
  marriage.wifeNumber().Set(4);
  EXPECT_EQ(SpouseNumber(marriage, true), 4);
  EXPECT_EQ(SpouseNumber(marriage, false), 3);
}

TEST(DataRules, OwnMarriagesEndAtTheFirstEmptySlot) {
  struct Row { std::vector<int32_t> slots; std::vector<int32_t> marriages; };
  const Row rows[] = {
      {{5, 7, 0, 9}, {5, 7}},  // slot 4 after the empty slot 3 is not a marriage
      {{0, 2}, {}},
      {{}, {}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {{300}, {300}},
  };
  for (const Row& r : rows) {
    PersonBuffer buffer;
    const PersonRecord person(buffer);
    person.Clear();
    for (size_t i = 0; i < r.slots.size(); ++i)
      person.marriageNumbers().Set(static_cast<int>(i) + 1, r.slots[i]);
    EXPECT_EQ(OwnMarriageNumbers(person), r.marriages) << ::testing::PrintToString(r.slots);
  }
}

}  // namespace
}  // namespace ov::records
