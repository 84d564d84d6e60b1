// A program of the shell's tests: the shell of the program named on the command line (for
// example FORBEAR5) around a report procedure that picks a person by name and prints the name
// to the report channel.
#include <iostream>
#include <string_view>

#include "common/services/program_profile.hpp"
#include "common/services/program_shell.hpp"
#include "tests/services/pick_and_print_name.hpp"

int main(int argc, char** argv) {
  const std::string_view name = argc > 1 ? argv[1] : "";
  for (const ov::ProgramId id : {ov::ProgramId::Roster5, ov::ProgramId::Sheets5, ov::ProgramId::Ovnew,
                                 ov::ProgramId::Forbear5, ov::ProgramId::Branch5}) {
    const ov::ProgramProfile& profile = ov::ProfileFor(id);
    if (profile.name != name) continue;
    if (profile.shell.hasEndPrompt) return ov::RunProgram(profile, ov::test::PickAndPrintName);
    return ov::RunProgram(profile, [](ov::ProgramState& state) {
      ov::test::PickAndPrintName(state);
      ov::ReturnToMainProgram(state);
    });
  }
  std::cerr << "usage: ov_shell_probe ROSTER5|SHEETS5|OVNEW|FORBEAR5|BRANCH5 < key-script\n";
  return 2;
}
