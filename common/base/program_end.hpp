#pragma once
// Thrown where the program ends on purpose (a fatal start-up condition, the stop answer, the
// hand-over to another program) and caught once, in main or in a test, after the terminal and
// the files are put back in order.
#include <string>

namespace ov {

struct ProgramEnd {
  int exitStatus = 0;
  // Program to start in place of this one (empty: none).
  std::string handOverTo;
};

}  // namespace ov
