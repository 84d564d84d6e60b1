/*
 * Answers questions about persons and marriages from records already read; nothing here opens a
 * file or keeps state. A caller settles the sex with IsMale and passes the result to SpouseNumber.
 */
#include "common/records/data_rules.hpp"

#include "common/base/text.hpp"

namespace ov::records {

bool IsDeletedPerson(const PersonRecord& person, std::string_view deletedNameMarker) {
  if (IsBlank(deletedNameMarker)) return false;
  const auto width = static_cast<long>(DELETED_NAME_MARKER_LENGTH);
  return UCase(Left(person.fullName().Get(), width)) == UCase(PadRight(deletedNameMarker, width));
}

bool IsMale(std::string_view sex, std::string_view maleLetter) {
  // The whole text must match, case included: "m" is not male when the letter is "M".
  return sex == maleLetter || sex == "1";
}

bool IsMale(const PersonRecord& person, std::string_view maleLetter) {
  return IsMale(person.sex().Get(), maleLetter);
}

int32_t SpouseNumber(const MarriageRecord& marriage, bool personIsMale) {
  return personIsMale ? marriage.wifeNumber().Get() : marriage.husbandNumber().Get();
}

std::vector<int32_t> OwnMarriageNumbers(const PersonRecord& person) {
  std::vector<int32_t> numbers;
  const KeyList slots = person.marriageNumbers();
  // The count is tested before the slot is read. Slots 7, 9, empty, 12 give 7 and 9.
  for (int slot = 1; slot <= slots.Count() && !slots.At(slot).IsEmpty(); ++slot)
    numbers.push_back(slots.Get(slot));
  return numbers;
}

Parents ParentsOf(const MarriageRecord& parentsMarriage) {
  return Parents{parentsMarriage.husbandNumber().Get(), parentsMarriage.wifeNumber().Get()};
}

}  // namespace ov::records
