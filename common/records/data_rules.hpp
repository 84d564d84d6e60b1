#pragma once
// The event indexes and the few data rules that every report applies to persons and marriages.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/records/record_layouts.hpp"

namespace ov::records {

// The index shared by a person's dates, `eventPlaceNumbers`, `sourceNumbers` and
// `citationTexts`. The reference and occupation line has a citation only.
struct PersonEvent {
  static constexpr int BIRTH = 1;
  static constexpr int BAPTISM = 2;
  static constexpr int DEATH = 3;
  static constexpr int BURIAL = 4;
  static constexpr int EXTRA_EVENT = 5;
  static constexpr int REFERENCE_LINE = 6;
};

// The index shared by a marriage's dates, `marriageEventPlaceNumbers`, `marriageSourceNumbers`
// and `marriageCitationTexts`. The status line has a citation only.
struct MarriageEvent {
  static constexpr int MARRIAGE = 1;
  static constexpr int EXTRA_EVENT = 2;
  static constexpr int STATUS_LINE = 3;
};

inline constexpr size_t DELETED_NAME_MARKER_LENGTH = 10;

// A deleted person: the first ten characters of `fullName`, upper-cased (a-z only), equal the
// marker text of the program's message file. The marker is upper-cased and padded (or cut) to
// ten characters as well: compared as it stood, a marker in mixed case or shorter than ten
// characters could never match. A blank marker marks nobody, so that a missing message does
// not turn every person without a name into a deleted one.
bool IsDeletedPerson(const PersonRecord& person, std::string_view deletedNameMarker);

// A man: `sex` is the program's male letter (from its message file) or "1".
bool IsMale(std::string_view sex, std::string_view maleLetter);
bool IsMale(const PersonRecord& person, std::string_view maleLetter);

// The spouse of a person within a marriage: the wife when the person is male, else the husband.
int32_t SpouseNumber(const MarriageRecord& marriage, bool personIsMale);

// The person's own marriages: `marriageNumbers` from slot 1 up to the first EMPTY_KEY; a key
// after an empty slot is not a marriage.
std::vector<int32_t> OwnMarriageNumbers(const PersonRecord& person);

// A person's parents are the husband and the wife of the marriage `parentsMarriageNumber`
// (0: parents not recorded).
struct Parents {
  int32_t fatherNumber = 0;
  int32_t motherNumber = 0;
};
Parents ParentsOf(const MarriageRecord& parentsMarriage);

}  // namespace ov::records
