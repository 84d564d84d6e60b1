#pragma once
// The sheet writer and the name index over a key script, in a fresh working directory: the
// program-wide state with the messages and options they use, a recording output in place of
// channel 2 (or the printer device), and a database when a test needs persons.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/services/program_state.hpp"
#include "common/services/report_channel.hpp"
#include "platform/console/script_console.hpp"
#include "programs/sheets/name_index.hpp"
#include "programs/sheets/sheet_context.hpp"
#include "programs/sheets/sheet_writer.hpp"
#include "tests/sheets/family_sheet_fixture.hpp"
#include "tests/sheets/sheets_state_fixture.hpp"
#include "tests/support/test_support.hpp"

namespace ov::sheets::test {

// The messages the writer, the printer wait, the error dialogue and the name index show.
inline void SetWriterMessages(MessageTable& m) {
  m.Resize(232);
  const std::vector<std::pair<int, std::string>> texts = {
      {11, "VAN"},
      {12, "DE"},
      {17, "LA"},
      {25, "JR"},
      {26, "SR"},
      {27, "III"},
      {60, "Press Enter"},
      {63, "*DELETED*"},
      {74, "Next page"},
      {75, "Printing the index"},
      {76, "Printing cancelled."},
      {77, "Next index page"},
      {85, "Family of"},
      {86, "(continued)"},
      {87, "Page"},
      {141, "Name index? Y new, + add, N none"},
      {142, "Writing the lines"},
      {143, "Sort one"},
      {144, "Sort two: SORTF and SORTF"},
      {145, "Sort three"},
      {146, "Sort four"},
      {147, "Sort now?"},
      {148, "Sorted."},
      {149, "R two columns, C three columns"},
      {150, "Sorting with:"},
      {215, "Paused"},
      {225, "Printer not ready:"},
      {226, "Preparing the index"},
      {230, "Check the printer."},
      {231, "Enter or Q"},
      {232, "Printer needs attention"},
  };
  for (const auto& [number, text] : texts) m.Set(number, text);
}

struct WriterRun : SheetsState {
  explicit WriterRun(std::string_view script = "", const std::string& destination = "A")
      : SheetsState(script, SetWriterMessages) {
    state.options.acceptSingleKey = 1;
    state.outputDestination = destination;
    state.reportLineEnd = destination == "D" ? "\r" : "\r\n";
  }

  // The persons of `json` in the data directory DATA, opened; nextPersonNumber after them.
  void OpenFamily(std::string_view json) {
    std::filesystem::create_directory(directory.path() / "DATA");
    ov::test::WriteDatabase(directory.path() / "DATA", json);
    state.dataPath = "DATA\\";
    records::OpenDatabase(state.store);
    ASSERT_EQ(state.store.btrieveStatus, 0);
    records::FindLastPersonNumber(state.store);
    state.nextPersonNumber = state.store.recordNumberArgument + 1;
  }

  std::string Written() const { return output->bytes(); }
  std::string Row(int row) { return ov::test::ScreenRow(*machine, row); }
  platform::ScriptConsole& Console() { return dynamic_cast<platform::ScriptConsole&>(machine->console()); }
  long Beeps() { return Console().beepCount(); }
  std::chrono::milliseconds Paused() { return Console().pausedTime(); }
  // Screens the script dumped, and what the console said on its error stream.
  std::string Screens() const { return machine.out.str(); }
  std::string Said() const { return machine.err.str(); }
  std::filesystem::path Data() const { return directory.path() / "DATA"; }

  NameIndex index{context};
  SheetWriter writer{context, &index};
};

}  // namespace ov::sheets::test
