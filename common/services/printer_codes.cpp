/*
 * Decides from one bit mask per destination whether a code set is sent, then writes the codes of
 * that set to the report byte by byte.
 */
#include "common/services/printer_codes.hpp"

#include "platform/files/file_errors.hpp"

namespace ov {

bool SendsPrinterCodes(const PrinterCodeRule& rule, ReportDestination destination, int set) {
  // The range also keeps the index set - 1 in SendPrinterCodes within the six sets.
  if (set < 1 || set > PRINTER_CODE_SET_COUNT) return false;
  uint8_t sets = 0;
  switch (destination) {
    case ReportDestination::Printer: sets = rule.printer; break;
    case ReportDestination::Display: sets = rule.display; break;
    case ReportDestination::File: sets = rule.file; break;
    case ReportDestination::PlainFile: sets = rule.plainFile; break;
  }
  // Bit n stands for set n: with sets = 6 (binary 110), set 2 gives 6 >> 2 = 1 and is sent, set 3
  // gives 0.
  return (sets >> set) & 1;
}

int SendPrinterCodes(ProgramState& state, int set, const WriteErrorHandler& onError) {
  if (!SendsPrinterCodes(state.profile.reportOutput.printerCodes, DestinationOf(state.outputDestination), set))
    return files::FILE_OK;
  const auto& codes = state.options.printerCodeSets[static_cast<size_t>(set - 1)];
  // A first code of 0 or less marks the set as empty, whatever the other six hold.
  if (codes[0] <= 0) return files::FILE_OK;
  for (const int16_t code : codes) {
    if (code < 0 || code > 255) continue;
    const char byte = static_cast<char>(static_cast<unsigned char>(code));
    if (const int error = WriteReport(state, std::string_view(&byte, 1), onError)) return error;
  }
  return files::FILE_OK;
}

}  // namespace ov
