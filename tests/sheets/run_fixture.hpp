#pragma once
// A started SHEETS5 for tests of the run and the options: a fresh working directory with the
// message file, an option file and a database, the machine over a key script, the program-wide
// state after the program's start-up, and the values SHEETS5 keeps for the whole program run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/services/program_shell.hpp"
#include "platform/console/script_console.hpp"
#include "programs/sheets/sheet_options.hpp"
#include "tests/support/test_support.hpp"

namespace ov::sheets::test {

struct StartedSheets {
  // Writes the files (the database in the working directory) and runs the start-up; the keys of
  // `script` are left for the test.
  void Start(std::string_view family, std::string_view script, const std::vector<std::string>& options = {}) {
    ov::test::CopyMessageFile(directory.path(), "VAZIRURI.RIZ");
    ov::test::WriteOptionFile(directory.path() / OPTION_FILE_NAME, options);
    ov::test::WriteDatabase(directory.path(), family);
    machine = std::make_unique<ov::test::ScriptMachine>(script);
    state = std::make_unique<ProgramState>(**machine, ProfileFor(ProgramId::Sheets5));
    StartProgram(*state, [this](ProgramState& s) { ReadSheetParameters(s, program); });
  }
  std::string Row(int row) { return ov::test::ScreenRow(**machine, row); }
  // What the run wrote on standard output and error, for failure messages.
  std::string Out() const { return machine->out.str() + machine->err.str(); }
  platform::ScriptConsole& console() { return dynamic_cast<platform::ScriptConsole&>((*machine)->console()); }
  // The 25 rows (UTF-8) of the screen that the script's n-th {Screen} token wrote; empty when
  // there is none.
  std::vector<std::string> Screen(int n) const {
    const std::string out = machine->out.str();
    const std::string header = "--- screen " + std::to_string(n) + ",";
    size_t at = out.find(header);
    if (at == std::string::npos) return {};
    at = out.find('\n', at) + 1;
    std::vector<std::string> rows;
    while (rows.size() < 25 && at != 0 && at < out.size()) {
      const size_t end = out.find('\n', at);
      rows.push_back(out.substr(at, end - at));
      at = end + 1;
    }
    return rows;
  }

  ov::test::WorkingDirectory directory;
  std::unique_ptr<ov::test::ScriptMachine> machine;
  std::unique_ptr<ProgramState> state;
  SheetsProgramValues program;
};

}  // namespace ov::sheets::test
