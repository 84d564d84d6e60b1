#pragma once
// The family group sheets' report procedure works on one context: the program-wide block, the
// values SHEETS5 keeps for its whole run, the option values derived for this run and the run's
// own state. Each part of the procedure (the sheet writer, the sheet, the name index, the
// selection) takes the context by reference.
#include <cstdint>
#include <string>

#include "common/services/program_state.hpp"
#include "programs/sheets/sheet_settings.hpp"

namespace ov::sheets {

// How a run ends early: Esc between persons or at the printer's first keyboard check sends the
// cancel note to the printer (`sendCancelNote`); Esc in a page pause or while waiting for the
// printer ends at once; an output error that is not a printer error ends the run after its
// message. Thrown by the sheet writer, caught once by the report procedure.
struct SheetRunEnded {
  bool sendCancelNote = false;
};

// The run's own state: starts afresh at every call of the report procedure.
struct SheetRunState {
  int pageNumber = 1;
  // The next heading is the first output of a page: the top margin comes first.
  bool topMarginDue = true;
  // The empty form (answer BLANK) is being printed.
  bool blankForm = false;
  // Today's date, for ages.
  int todayMonth = 0;
  int todayDay = 0;
  int todayYear = 0;
  // The main person of the sheet being printed, for the continuation heading.
  std::string mainPersonName;        // full name as stored (40 characters)
  std::string mainPersonNumberText;  // record number as digits, without blanks
};

struct SheetContext {
  SheetContext(ProgramState& state, SheetsProgramValues& program) : state(state), program(program) {}
  ProgramState& state;
  SheetsProgramValues& program;
  SheetSettings settings;
  SheetRunState run;

  bool OnDisplay() const { return state.outputDestination == "D"; }
  bool OnPlainFile() const { return state.outputDestination == "B"; }
  bool OnPrinter() const { return state.outputDestination != "D" && state.outputDestination != "A" &&
                                  state.outputDestination != "B"; }
  bool WideLayout() const { return settings.childLayout == CHILD_LAYOUT_WIDE; }
};

}  // namespace ov::sheets
