// FindPerson: a typed text to person record numbers, one match per call. The first search
// tries the exact full name (key 2), a reference code after "/" or "\" (key 3) and the name
// search code with "?" halves (keys 1 and 2); the continuation returns to the remembered next
// candidate by Get Direct, so other reads of the person file may come between two calls.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>

#include "common/base/text.hpp"
#include "common/records/record_key.hpp"
#include "common/records/record_store.hpp"
#include "common/services/field_editor.hpp"
#include "common/services/person_search.hpp"
#include "platform/recman/record_manager.hpp"

namespace ov {
namespace {

constexpr int16_t SEARCH_CODE_KEY = 1;
constexpr int16_t FULL_NAME_KEY = 2;
constexpr int16_t REFERENCE_CODE_KEY = 3;
constexpr long REFERENCE_CODE_LENGTH = 15;
// A search-code half that stands for "any": the question mark and four blanks.
constexpr std::string_view ANY_HALF = "?    ";
constexpr auto DIAGNOSTIC_PAUSE = std::chrono::seconds(3);

// What the records of a search must have in common; decides whether the next record on the
// key is a further match.
enum class SearchKind {
  ExactName,      // key 2: the same full name, case aside
  ReferenceCode,  // key 3: the same reference code
  AllPersons,     // key 1: every record
  GivenName,      // key 2: the full name begins with the given-name half
  Surname,        // key 1: the search code begins with the surname half
  SearchCode,     // key 1: the same search code
};

std::string SurnameHalf(std::string_view searchCode) { return Mid(searchCode, 1, 5); }
std::string GivenNameHalf(std::string_view searchCode) { return Mid(searchCode, 6, 5); }

SearchKind KindOf(int16_t keyNumber, std::string_view searchCode) {
  const bool anySurname = SurnameHalf(searchCode) == ANY_HALF;
  const bool anyGivenName = GivenNameHalf(searchCode) == ANY_HALF;
  if (keyNumber == REFERENCE_CODE_KEY) return SearchKind::ReferenceCode;
  if (keyNumber == FULL_NAME_KEY) return anySurname ? SearchKind::GivenName : SearchKind::ExactName;
  if (anySurname && anyGivenName) return SearchKind::AllPersons;
  if (anyGivenName) return SearchKind::Surname;
  return SearchKind::SearchCode;
}

class PersonSearch {
 public:
  explicit PersonSearch(ProgramState& state) : state_(state), store_(state.store) {}

  void FirstSearch() {
    if (state_.options.exactNameFirst != 0 && state_.searchEntryExitCode != EXIT_F8 && ByExactName()) return;
    const char first = state_.editText[0];
    if ((first == '/' || first == '\\') && ByReferenceCode()) return;
    BySearchCode();
  }

  void Continuation() {
    state_.foundPersonNumber = 0;
    std::memcpy(store_.personBuffer.data(), state_.searchPosition.data(), state_.searchPosition.size());
    store_.personKeyBuffer.assign(FULL_NAME_LENGTH, ' ');
    Call(recman::OP_GET_DIRECT, state_.searchKeyNumber);
    if (store_.btrieveStatus != recman::STATUS_OK) {
      Diagnostic("error GET DIRECT STAT=");
      return;
    }
    TakeMatch();
    RememberNextCandidate(KindOf(state_.searchKeyNumber, state_.searchCode), state_.searchKeyNumber);
  }

 private:
  records::PersonRecord Person() { return store_.person(); }
  void Call(int16_t operation, int16_t keyNumber) { records::CallPersonFile(store_, operation, keyNumber); }
  bool Found() const { return store_.btrieveStatus == recman::STATUS_OK; }

  bool ByExactName() {
    state_.searchCode.assign(NAME_SEARCH_CODE_LENGTH, ' ');
    store_.personKeyBuffer = state_.editText;
    // The key's collating sequence ignores the case of a-z, so any spelling of the case finds it.
    Call(recman::OP_GET_EQUAL, FULL_NAME_KEY);
    if (!Found()) return false;
    TakeMatch();
    state_.editText = Person().fullName().Get();
    RememberNextCandidate(SearchKind::ExactName, FULL_NAME_KEY);
    return true;
  }

  bool ByReferenceCode() {
    std::string code = Mid(state_.editText, 2, REFERENCE_CODE_LENGTH);
    if (state_.options.rightJustifyCodes == 1) code = PadLeft(RTrim(code), REFERENCE_CODE_LENGTH);
    store_.personKeyBuffer = code;
    Call(recman::OP_GET_EQUAL, REFERENCE_CODE_KEY);
    if (!Found()) return false;
    TakeMatch();
    state_.editText = Person().referenceCode().Get();
    RememberNextCandidate(SearchKind::ReferenceCode, REFERENCE_CODE_KEY);
    return true;
  }

  void BySearchCode() {
    state_.searchCode = BuildNameSearchCode(state_.nameRules, state_.editText);
    if (Left(state_.editText, 2) == "? ") MidAssign(state_.searchCode, 6, ANY_HALF);
    state_.foundPersonNumber = 0;
    state_.searchState = 0;
    const std::string surname = SurnameHalf(state_.searchCode);
    const std::string givenName = GivenNameHalf(state_.searchCode);
    int16_t keyNumber = SEARCH_CODE_KEY;
    int16_t operation = recman::OP_GET_GREATER_OR_EQUAL;
    if (surname == ANY_HALF && givenName == ANY_HALF) {
      store_.personKeyBuffer = Space(NAME_SEARCH_CODE_LENGTH);
    } else if (surname == ANY_HALF) {
      keyNumber = FULL_NAME_KEY;
      store_.personKeyBuffer = givenName + Space(FULL_NAME_LENGTH - 5);
    } else if (givenName == ANY_HALF) {
      store_.personKeyBuffer = surname + Space(5);
    } else {
      operation = recman::OP_GET_EQUAL;
      store_.personKeyBuffer = state_.searchCode;
    }
    const SearchKind kind = KindOf(keyNumber, state_.searchCode);
    Call(operation, keyNumber);
    if (!Found() || !Matches(kind)) return;
    TakeMatch();
    RememberNextCandidate(kind, keyNumber);
  }

  // Whether the record in the person buffer belongs to the search. Texts are compared
  // upper-cased (a-z), as the keys' collating sequence compares them.
  bool Matches(SearchKind kind) {
    const records::PersonRecord person = Person();
    switch (kind) {
      case SearchKind::ExactName:
        return UCase(person.fullName().Get()) == UCase(PadRight(state_.editText, FULL_NAME_LENGTH));
      case SearchKind::ReferenceCode:
        return UCase(person.referenceCode().Get()) ==
               UCase(PadRight(Left(state_.editText, REFERENCE_CODE_LENGTH), REFERENCE_CODE_LENGTH));
      case SearchKind::AllPersons:
        return true;
      case SearchKind::GivenName: {
        const long n = std::max(1L, static_cast<long>(RTrim(state_.searchCode).size()) - 5);
        return UCase(Left(person.fullName().Get(), n)) == Left(GivenNameHalf(state_.searchCode), n);
      }
      case SearchKind::Surname:
        return UCase(Left(person.nameSearchCode().Get(), 5)) == SurnameHalf(state_.searchCode);
      case SearchKind::SearchCode:
        return UCase(person.nameSearchCode().Get()) == UCase(state_.searchCode);
    }
    return false;
  }

  void TakeMatch() {
    state_.searchState = 1;
    state_.foundPersonNumber = Person().personNumber().Get();
  }

  // When the next record on the key belongs to the search, its position is kept for the
  // continuation (searchState 2).
  void RememberNextCandidate(SearchKind kind, int16_t keyNumber) {
    Call(recman::OP_GET_NEXT, keyNumber);
    if (!Found() || !Matches(kind)) return;
    Call(recman::OP_GET_POSITION, keyNumber);
    if (!Found()) {
      // Mended: the search used to go on to state 2 all the same, and the continuation then
      // returned to a stale position and listed an earlier record again; it ends here instead.
      Diagnostic("error GET POSITION STAT=");
      return;
    }
    std::memcpy(state_.searchPosition.data(), store_.personBuffer.data(), state_.searchPosition.size());
    state_.searchKeyNumber = keyNumber;
    state_.searchState = 2;
  }

  // Shown at the cursor without a line end, so that nothing scrolls the window under it.
  void Diagnostic(std::string_view text) {
    state_.machine.screen().Print(std::string(text) + NumberText(store_.btrieveStatus) + " ");
    state_.machine.clock().Pause(DIAGNOSTIC_PAUSE);
  }

  ProgramState& state_;
  records::RecordStore& store_;
};

}  // namespace

void FindPerson(ProgramState& state) {
  state.searchState = 0;
  state.editText = PadRight(state.editText, FULL_NAME_LENGTH);
  PersonSearch search(state);
  if (state.searchMode == 1) {
    search.FirstSearch();
  } else if (state.searchMode == 2) {
    search.Continuation();
  }
}

}  // namespace ov
