#pragma once
// Turning a typed name, search code or reference code into person record numbers.
#include "common/services/program_state.hpp"

namespace ov {

// One match at a time (searchMode 1 first, 2 next); results in searchState, foundPersonNumber.
void FindPerson(ProgramState& state);
// The match-list window over the current screen; the chosen number in foundPersonNumber
// (0 = none or cancelled).
void PickPerson(ProgramState& state);

}  // namespace ov
