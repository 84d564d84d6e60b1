#pragma once
// What the family sheet's runs and the writer's runs share: a fresh working directory, the
// machine over a key script, SHEETS5's program-wide state with the messages a run chooses and
// the options all of them use, the values SHEETS5 keeps for the program run, and a recording
// output in place of channel 2 (or the printer device).
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "common/base/message_table.hpp"
#include "common/services/names.hpp"
#include "common/services/program_profile.hpp"
#include "common/services/program_state.hpp"
#include "common/services/report_channel.hpp"
#include "programs/sheets/sheet_context.hpp"
#include "tests/support/test_support.hpp"

namespace ov::sheets::test {

using Codes = std::array<int16_t, 7>;
inline constexpr Codes NO_CODES{0, 0, 0, 0, 0, 0, 0};

struct SheetsState {
  // `setMessages` fills the message table; the name rules are made from what it put there.
  SheetsState(std::string_view script, void (*setMessages)(MessageTable&))
      : machine(script), state(*machine, ProfileFor(ProgramId::Sheets5)), context(state, program) {
    setMessages(state.messages);
    state.nameRules = MakeNameRules(state.messages, "[", "]");
    Options& o = state.options;
    o.printerPort = 1;
    o.recordMarkerChar = '#';
    o.lineEnd = "\r\n";
    for (auto& set : o.printerCodeSets) set = NO_CODES;
    state.linesPerPage = 60;
    state.lineCount = 0;
    program.yesLetter = 'Y';
    program.noLetter = 'N';
    auto recorder = std::make_unique<RecordingOutput>();
    output = recorder.get();
    state.reportChannel.Attach(std::move(recorder));
  }

  void SetCodes(int set, const Codes& codes) { state.options.printerCodeSets[static_cast<size_t>(set - 1)] = codes; }

  ov::test::WorkingDirectory directory;
  ov::test::ScriptMachine machine;
  ProgramState state;
  SheetsProgramValues program;
  SheetContext context;
  // The report channel's output, owned by the channel.
  RecordingOutput* output = nullptr;
};

}  // namespace ov::sheets::test
