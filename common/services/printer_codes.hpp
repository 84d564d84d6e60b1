#pragma once
// The printer code sets of the options, written into the report output to switch the printer
// between its modes: 1 normal, 2 compressed, 3 emphasis on, 4 emphasis off, 5 and 6 before and
// after a footnote number.
#include "common/services/program_state.hpp"
#include "common/services/report_output.hpp"

namespace ov {

inline constexpr int PRINTER_CODE_SET_COUNT = 6;

// Whether `rule` sends code set `set` (1 to 6) to `destination`; false for any other set.
bool SendsPrinterCodes(const PrinterCodeRule& rule, ReportDestination destination, int set);

// Writes code set `set` to the report channel when the program's rule sends it to
// outputDestination and the set's first code is above 0: each code of 0 to 255 as one byte, in
// order, each byte a write of its own (so that a failed write is retried alone); codes of 256
// or more (fillers) and codes below 0 are skipped. A failed write goes to `onError`, which may
// have it written again; otherwise the set stops there and its error is the answer (0: done).
int SendPrinterCodes(ProgramState& state, int set, const WriteErrorHandler& onError = {});

}  // namespace ov
