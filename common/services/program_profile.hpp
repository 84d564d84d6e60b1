#pragma once
// What differs between the five programs' shells: filled once per program, read by the shell
// and the common services.
#include <string>

#include "common/services/report_output_profile.hpp"
#include "common/services/shell_profile.hpp"

namespace ov {

enum class ProgramId { Roster5, Sheets5, Ovnew, Forbear5, Branch5 };

struct ProgramProfile {
  ProgramId id = ProgramId::Forbear5;
  std::string name{};             // "SHEETS5"
  std::string messageFileName{};  // "VAZIRURI.RIZ"
  // Message numbers of this program's file that the shared modules read.
  int deletedMarkerMessage = 56;
  int maleLetterMessage = 0;
  int femaleLetterMessage = 0;
  int monthMessage = 45;
  // The file-name question, page lengths of files, printer codes and printer device.
  ReportOutputProfile reportOutput{};
  // Start-up, end prompt and end of run.
  ShellProfile shell{};
};

// The profile of each program, filled once; lives for the whole process.
const ProgramProfile& ProfileFor(ProgramId id);

}  // namespace ov
