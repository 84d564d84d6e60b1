// The printer status query and the printer wait before each piece of printer output.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/base/program_end.hpp"
#include "platform/console/printer_ports.hpp"
#include "platform/files/file_channels.hpp"
#include "programs/printer_status/printer_status.hpp"
#include "tests/sheets/writer_fixture.hpp"

namespace ov::sheets {
namespace {

using test::WriterRun;

// Checks the printer status number computed from a port's status register, and then what a write
// through the sheet writer does with it before its bytes leave. The status test calls
// GetPrinterStatus on a port table built by hand. The wait tests hand a key script to WriterRun,
// set the option statuses, call Write and look at the result: the bytes written, the pauses, the
// screen and the keys left over. The statuses have to be set before Write, because the wait
// happens inside it. The last test shows that the other destinations skip the wait.
TEST(GetPrinterStatus, StatusRegisterAndPortTable) {
  struct Case {
    const char* what;
    int port;
    uint16_t baseAddress;
    std::optional<uint8_t> statusRegister;
    int16_t status;
  };
  // The expected numbers fit the register XOR 0xC8 with the low three bits cleared: 0x5F gives
  // 0x97 and then 0x90, which is 144, and 0xDF gives 0x17 and then 0x10, which is 16. Status 2
  // lies in the cleared bits, so it cannot be mistaken for a register value.
  const Case cases[] = {
      {"idle, on line, no error", 1, 0x378, 0xDF, 16},
      {"busy", 1, 0x378, 0x5F, 144},
      {"busy and out of paper", 1, 0x378, 0x7F, 176},
      {"off line with an error", 1, 0x378, 0xC7, 8},
      {"nothing set", 1, 0x378, 0xC8, 0},
      {"second port", 2, 0x278, 0x5F, 144},
      {"no base address: no port, whatever the register says", 1, 0, 0xDF, 2},
      {"port 0 names no port", 0, 0x378, 0xDF, 2},
      {"port 4 is beyond the table", 4, 0x378, 0xDF, 2},
      {"a printer file that can be written reads as ready", 1, 0x378, std::nullopt, 16},
  };
  ov::test::WorkingDirectory directory;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::PrinterPorts ports;
    // The table has entries for ports 1 to 3, kept at index 0 to 2. Port 0 would wrap round to a
    // huge size_t index and port 4 would run past the end, so for those two the table stays as
    // constructed.
    if (c.port >= 1 && c.port <= 3) {
      ports.baseAddress[static_cast<size_t>(c.port - 1)] = c.baseAddress;
      ports.fixedStatusRegister[static_cast<size_t>(c.port - 1)] = c.statusRegister;
    }
    files::FileChannels channels(ports);
    EXPECT_EQ(GetPrinterStatus(ports, channels, c.port), c.status);
  }
}

// One wait before a write to the printer; what it did.
struct Wait {
  const char* what;
  const char* script;
  std::array<int, 2> readyStatuses;
  // A status listed here brings message 232. 999 is out of reach of a status made from eight bits,
  // so {999, 999} switches this off.
  std::array<int, 2> attentionStatuses;
  enum Outcome { Returned, EndedWithNote, EndedAtOnce } outcome;
  long pausedMilliseconds;  // -1: not looked at
};

TEST(WaitForPrinter, ScriptedWaits) {
  const Wait cases[] = {
      {"a ready printer: the output goes on", "", {0, 0}, {999, 999}, Wait::Returned, 0},
      {"not ready, then ready: the status shows until the printer is ready",
       "{LPT1 5F}{~x}{~P}{LPT1 DF}{Screen}{~P}", {0, 0}, {999, 999}, Wait::Returned, -1},
      {"a busy printer that counts as ready", "{LPT1 5F}", {144, 0}, {999, 999}, Wait::Returned, 0},
      {"P pauses the output until another key", "{~P}{Screen}x", {0, 0}, {999, 999}, Wait::Returned, 0},
      {"a key forces the output past a printer that is not ready", "{LPT1 5F}{~x}{~P}{~y}", {0, 0}, {999, 999},
       Wait::Returned, -1},
      {"Esc at the first look at the keyboard: the run ends with the cancel note", "{~Esc}", {0, 0}, {999, 999},
       Wait::EndedWithNote, 0},
      {"Esc while waiting for the printer: the run ends at once", "{LPT1 5F}{~x}{~P}{~Esc}", {0, 0}, {999, 999},
       Wait::EndedAtOnce, -1},
      {"a status that needs attention: message 232 for 2 seconds, then the wait begins again",
       "{LPT1 7F}{~x}{~y}{Screen}{LPT1 DF}{~z}", {0, 0}, {176, 999}, Wait::Returned, 2000},
      {"no printer port: status 2 until a key forces the output", "{LPT1 none}{~x}{~P}{Screen}{~y}", {0, 0},
       {999, 999}, Wait::Returned, -1},
  };
  for (const Wait& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run(c.script, "P");
    run.state.options.printerReadyStatuses = c.readyStatuses;
    run.state.options.printerAttentionStatuses = c.attentionStatuses;
    run.state.machine.screen().Locate(10, 1);
    Wait::Outcome outcome = Wait::Returned;
    // The outcome stays Returned unless Write throws; sendCancelNote tells the two kinds of ended
    // run apart.
    try {
      run.writer.Write("line");
    } catch (const SheetRunEnded& ended) {
      outcome = ended.sendCancelNote ? Wait::EndedWithNote : Wait::EndedAtOnce;
    }
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(run.Written(), c.outcome == Wait::Returned ? "line" : "");
    if (c.pausedMilliseconds >= 0) {
      EXPECT_EQ(run.Paused().count(), c.pausedMilliseconds);
    }
    // The status display does not stay behind.
    if (c.outcome == Wait::Returned && c.attentionStatuses[0] == 999) {
      EXPECT_EQ(Trim(run.Row(24)), "");
    }
    // Every key of the script was used.
    EXPECT_THROW(run.machine->console().ReadKey(), ProgramEnd);
  }
}

// What the screen showed while the script's keys were read, for the cases where it matters.
TEST(WaitForPrinter, WhatTheScreenShows) {
  struct Case {
    const char* what;
    const char* script;
    std::array<int, 2> attentionStatuses;
    int row;
    int column;
    const char* shown;
  };
  const Case cases[] = {
      {"the status after message 225", "{LPT1 5F}{~x}{~P}{LPT1 DF}{Screen}{~P}", {999, 999}, 24, 40,
       "Printer not ready: 144 "},
      {"status 2 for a missing port", "{LPT1 none}{~x}{~P}{Screen}{~y}", {999, 999}, 24, 40, "Printer not ready: 2 "},
      {"message 232", "{LPT1 7F}{~x}{~y}{Screen}{LPT1 DF}{~z}", {176, 999}, 24, 40, "Printer needs attention"},
      {"message 215 after an empty line", "{~P}{Screen}x", {999, 999}, 12, 1, "Paused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriterRun run(c.script, "P");
    run.state.options.printerAttentionStatuses = c.attentionStatuses;
    // PrintLine leaves the cursor on row 11, the empty line takes that row, and so message 215
    // appears on row 12, as the table expects.
    run.state.machine.screen().Locate(10, 1);
    run.state.machine.screen().PrintLine("progress");
    run.writer.Write("line");
    const std::string screens = run.Screens();
    // The dumped screen: a header line, then 25 rows.
    std::vector<std::string> rows;
    // The find before the loop steps over the header line. The limit of 25 keeps later output out
    // of the rows.
    for (size_t start = screens.find('\n') + 1; start < screens.size() && rows.size() < 25;) {
      const size_t end = screens.find('\n', start);
      rows.push_back(screens.substr(start, end - start));
      start = end + 1;
    }
    ASSERT_EQ(rows.size(), 25u);
    // The cut has the length of the expected text: 23 characters from column 40 for status 144, so
    // the blank after the number is compared too.
    EXPECT_EQ(Mid(rows[static_cast<size_t>(c.row - 1)], c.column, static_cast<long>(std::string(c.shown).size())),
              c.shown);
  }
}

TEST(WaitForPrinter, NothingOffThePrinter) {
  for (const char* destination : {"D", "A", "B"}) {
    SCOPED_TRACE(destination);
    // A typed-ahead Esc and a printer that is not ready are not looked at.
    WriterRun run("{LPT1 5F}{~Esc}", destination);
    run.writer.Write("line");
    EXPECT_EQ(run.Written(), "line");
    const std::optional<platform::Key> left = run.machine->console().PollKey();
    ASSERT_TRUE(left.has_value());  // the Esc was left unread
    EXPECT_EQ(left->character, 27);
  }
}

}  // namespace
}  // namespace ov::sheets
