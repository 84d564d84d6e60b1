// SHEETS5, the family group sheets: the common program shell with SHEETS5's start-up step
// (PARAMETR.DTA) and its report procedure.
#include "common/services/program_shell.hpp"
#include "programs/sheets/sheet_options.hpp"
#include "programs/sheets/sheet_run.hpp"

int main() {
  // The option letters, the stored page lengths and the bottom message live for the whole
  // program run: later runs of the report keep the changes of the options screen.
  ov::sheets::SheetsProgramValues program;
  return ov::RunProgram(
      ov::ProfileFor(ov::ProgramId::Sheets5),
      [&program](ov::ProgramState& state) { ov::sheets::PrintFamilyGroupSheets(state, program); },
      [&program](ov::ProgramState& state) { ov::sheets::ReadSheetParameters(state, program); });
}
