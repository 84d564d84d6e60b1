/*
 * Sends printer code sets through SendPrinterCodes into a recording output and compares the bytes
 * and writes that arrive there. CodeRun builds the program state for this: the rule goes into the
 * profile, the state is made over it, and the recorder is attached as the report channel, so a
 * test has only to fill the sets and send one. A table covers which codes become bytes and which
 * destinations and sets get them. The tests after it cover the order of sets, write errors with
 * and without a handler, and a channel to which nothing was attached.
 */
#include "common/services/printer_codes.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_errors.hpp"
#include "tests/support/test_support.hpp"

namespace ov {
namespace {

using Codes = std::array<int16_t, 7>;

// Two codes to send, 27 and 15 (bytes 1B 0F), then fillers: 256 is one above the largest byte, so
// exactly two writes are expected.
constexpr Codes COMPRESSED_WITH_FILLERS{27, 15, 256, 256, 256, 256, 256};

// A program state whose report channel records what it is given.
struct CodeRun {
  // The rule must be in the profile before the state is built from it. The channel takes ownership
  // of the recorder, so its address is kept in `output` before the move.
  explicit CodeRun(const PrinterCodeRule& rule, std::string destination) {
    profile.reportOutput.printerCodes = rule;
    state = std::make_unique<ProgramState>(*machine, profile);
    state->outputDestination = std::move(destination);
    auto recorder = std::make_unique<RecordingOutput>();
    output = recorder.get();
    state->reportChannel.Attach(std::move(recorder));
  }
  // Sets count from 1 and the array from 0: set 2 is stored at index 1. The set number is not
  // checked, so it must lie in 1 to PRINTER_CODE_SET_COUNT.
  void SetCodes(int set, const Codes& codes) { state->options.printerCodeSets[static_cast<size_t>(set - 1)] = codes; }

  // Declared before the state, which is built over it, so that the state is destroyed first.
  test::ScriptMachine machine{""};
  ProgramProfile profile;
  std::unique_ptr<ProgramState> state;
  // Not owned; valid as long as the channel in `state` holds the recorder.
  RecordingOutput* output = nullptr;
};

struct CodeCase {
  const char* what;
  PrinterCodeRule rule;
  const char* destination;
  int set;
  Codes codes;
  // A std::string, as the expected bytes may include NULs.
  std::string expected;
};

TEST(SendPrinterCodes, SendsWhatTheRuleAndTheCodesSay) {
  const std::string compressed = "\x1B\x0F";
  // Expected texts with NUL bytes are given with their length, since a plain literal would end at
  // the first NUL. "\x1B" and "E" stay apart because E would be read as another hex digit.
  const std::vector<CodeCase> cases = {
      {"fillers are never sent", COMMON_PRINTER_CODES, "P", 2, COMPRESSED_WITH_FILLERS, compressed},
      {"code 0 is a NUL byte", COMMON_PRINTER_CODES, "P", 2, {27, 15, 0, 0, 0, 0, 0}, std::string("\x1B\x0F\0\0\0\0\0", 7)},
      {"first code 0: empty set", COMMON_PRINTER_CODES, "P", 2, {0, 27, 15, 256, 256, 256, 256}, ""},
      {"first code below 0: empty set", COMMON_PRINTER_CODES, "P", 2, {-1, 27, 15, 256, 256, 256, 256}, ""},
      {"negative codes are skipped", COMMON_PRINTER_CODES, "P", 2, {27, -5, 15, -32768, 256, 256, 256}, compressed},
      {"code 255 is sent, 256 not", COMMON_PRINTER_CODES, "P", 1, {255, 256, 32767, 256, 256, 256, 256}, "\xFF"},
      {"file for printing gets the codes", COMMON_PRINTER_CODES, "A", 2, COMPRESSED_WITH_FILLERS, compressed},
      {"display gets none", COMMON_PRINTER_CODES, "D", 2, COMPRESSED_WITH_FILLERS, ""},
      {"plain file gets none", COMMON_PRINTER_CODES, "B", 3, {27, 69, 256, 256, 256, 256, 256}, ""},
      {"a blank letter is the printer", COMMON_PRINTER_CODES, "", 2, COMPRESSED_WITH_FILLERS, compressed},
      {"an unknown letter is the printer", COMMON_PRINTER_CODES, "X", 2, COMPRESSED_WITH_FILLERS, compressed},
      {"footnote set 6", COMMON_PRINTER_CODES, "P", 6, {27, 84, 256, 256, 256, 256, 256}, "\x1BT"},
      {"set 0 does not exist", COMMON_PRINTER_CODES, "P", 0, COMPRESSED_WITH_FILLERS, ""},
      {"set 7 does not exist", COMMON_PRINTER_CODES, "P", 7, COMPRESSED_WITH_FILLERS, ""},
      {"sheets: emphasis into a plain file", SHEETS_PRINTER_CODES, "B", 3, {27, 69, 256, 256, 256, 256, 256}, "\x1B" "E"},
      {"sheets: footnote mark into a plain file", SHEETS_PRINTER_CODES, "B", 5, {27, 83, 0, 256, 256, 256, 256}, std::string("\x1BS\0", 3)},
      {"sheets: no pitch codes into a plain file", SHEETS_PRINTER_CODES, "B", 2, COMPRESSED_WITH_FILLERS, ""},
      {"sheets: no normal codes into a plain file", SHEETS_PRINTER_CODES, "B", 1, {18, 256, 256, 256, 256, 256, 256}, ""},
      {"sheets: nothing to the display", SHEETS_PRINTER_CODES, "D", 3, {27, 69, 256, 256, 256, 256, 256}, ""},
      {"sheets: the printer gets set 2", SHEETS_PRINTER_CODES, "P", 2, COMPRESSED_WITH_FILLERS, compressed},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    CodeRun run(c.rule, c.destination);
    // The same codes in every set, so that a wrong set number would show.
    for (int set = 1; set <= PRINTER_CODE_SET_COUNT; ++set) run.SetCodes(set, c.codes);
    // Sending nothing also counts as success, even for sets 0 and 7.
    EXPECT_EQ(SendPrinterCodes(*run.state, c.set), files::FILE_OK);
    EXPECT_EQ(test::Visible(run.output->bytes()), test::Visible(c.expected));
    // Each byte is a write of its own.
    EXPECT_EQ(run.output->writes().size(), c.expected.size());
  }
}

TEST(SendPrinterCodes, TakesTheCodesOfTheSetAsked) {
  CodeRun run(COMMON_PRINTER_CODES, "P");
  run.SetCodes(1, {18, 256, 256, 256, 256, 256, 256});
  run.SetCodes(2, COMPRESSED_WITH_FILLERS);
  run.SetCodes(3, {27, 69, 256, 256, 256, 256, 256});
  run.SetCodes(4, {27, 70, 256, 256, 256, 256, 256});
  // The sets go out in another order than they are stored, and each has its own bytes, so the
  // recorded text shows both the choice and the order.
  for (int set : {2, 3, 4, 1}) SendPrinterCodes(*run.state, set);
  EXPECT_EQ(test::Visible(run.output->bytes()), test::Visible("\x1B\x0F\x1B" "E\x1B" "F\x12"));
}

TEST(SendPrinterCodes, RetriesOnlyTheFailedByte) {
  CodeRun run(SHEETS_PRINTER_CODES, "P");
  run.SetCodes(2, {27, 15, 27, 77, 256, 256, 256});
  // The second byte fails twice, as a printer switched off and on again.
  run.output->FailWrites(1, 2, files::ERROR_DEVICE_FAULT);
  std::vector<int> errorsSeen;
  // Returning true asks for the same byte again.
  const auto retry = [&errorsSeen](int error) {
    errorsSeen.push_back(error);
    return true;
  };
  EXPECT_EQ(SendPrinterCodes(*run.state, 2, retry), files::FILE_OK);
  // Byte 0F stands once and in its place: neither lost to the two failures nor followed by a
  // restart of the set.
  EXPECT_EQ(test::Visible(run.output->bytes()), test::Visible("\x1B\x0F\x1BM"));
  EXPECT_EQ(errorsSeen, (std::vector<int>{files::ERROR_DEVICE_FAULT, files::ERROR_DEVICE_FAULT}));
}

TEST(SendPrinterCodes, StopsTheSetAtAnErrorNotRetried) {
  struct Case {
    const char* what;
    bool withHandler;
  };
  for (const Case& c : {Case{"no handler", false}, Case{"handler gives up", true}}) {
    SCOPED_TRACE(c.what);
    CodeRun run(COMMON_PRINTER_CODES, "P");
    run.SetCodes(2, {27, 15, 27, 77, 256, 256, 256});
    run.output->FailWrites(1, 1, files::ERROR_OUT_OF_PAPER);
    int calls = 0;
    // Left empty in the first case, which stands for a caller without a handler.
    WriteErrorHandler giveUp;
    if (c.withHandler) {
      giveUp = [&calls](int) {
        ++calls;
        return false;
      };
    }
    EXPECT_EQ(SendPrinterCodes(*run.state, 2, giveUp), files::ERROR_OUT_OF_PAPER);
    // The first byte went out; after the failure nothing more of the set.
    EXPECT_EQ(test::Visible(run.output->bytes()), test::Visible("\x1B"));
    // One call only: after the handler returned false the byte is not tried again.
    EXPECT_EQ(calls, c.withHandler ? 1 : 0);
  }
}

// No recorder is attached and nothing opens the channel, so the first byte already fails and its
// error comes back as the result.
TEST(SendPrinterCodes, OnAClosedChannelAnswersWithTheError) {
  test::WorkingDirectory directory;
  test::ScriptMachine machine("");
  ProgramProfile profile;
  ProgramState state(*machine, profile);
  state.outputDestination = "P";
  state.options.printerCodeSets[1] = COMPRESSED_WITH_FILLERS;
  EXPECT_EQ(SendPrinterCodes(state, 2), files::ERROR_BAD_FILE_NUMBER);
}

}  // namespace
}  // namespace ov
