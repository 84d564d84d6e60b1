#pragma once
// The report procedure that the shell's tests run in every program's profile: it asks for a
// name on row 5, picks the person through the match list and prints the full name to the
// report channel.
#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/services/field_editor.hpp"
#include "common/services/person_search.hpp"
#include "common/services/program_state.hpp"
#include "common/services/report_output.hpp"

namespace ov::test {

inline void PickAndPrintName(ProgramState& state) {
  platform::TextScreen& screen = state.machine.screen();
  screen.Locate(5, 1);
  screen.Print("Name:");
  state.editText = Space(40);
  state.editRow = 5;
  state.editColumn = 7;
  EditField(state);
  state.searchName = state.editText;
  PickPerson(state);
  if (state.foundPersonNumber == 0) return;
  state.store.recordNumberArgument = state.foundPersonNumber;
  records::ReadPersonByNumber(state.store);
  const std::string name = RTrim(state.store.person().fullName().Get());
  if (OpenReportChannel(state) != ReportOpenResult::Opened) return;
  WriteReportLine(state, name);
}

}  // namespace ov::test
