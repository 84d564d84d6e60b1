#include "common/services/report_output.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "common/base/text.hpp"
#include "common/services/field_editor.hpp"
#include "platform/dos/dos_path.hpp"
#include "platform/files/file_errors.hpp"

namespace ov {

namespace {

constexpr int FILE_NAME_WIDTH = 21;
constexpr int FILE_NAME_COLUMN = 26;
constexpr int PATH_NOT_FOUND_RESULT = 259;  // FileExists: a directory on the way is missing
constexpr std::chrono::milliseconds OPEN_FAILURE_PAUSE{3000};

// Files of the package that a report must never be appended to, by their file-name part.
constexpr std::array<std::string_view, 33> PACKAGE_FILE_NAMES = {
    "OVOPTION.DT5", "LANGUAGE.OVC", "VAZIRURI.RIZ", "LANGUAGE.OVN", "LANGUAGE.OVA", "LANGUAGE.OVT",
    "ALTKEYS.DT5",  "OVPERSON.DT5", "OVMARR.DT5",   "OVLOCATE.DT5", "OVSOURCE.DT5", "OVMAIL.DT5",
    "OVAUDIT.TXT",  "OVTEMPN.DTA",  "BOTTMESS.DTA", "PARAMETR.DTA", "OVINDEXX.DTA", "OVINDEX1.DTA",
    "OVINDEX2.DTA", "SIDEWAYS.DTA", "OVLEVNT1.DTA", "OVLEVNT2.DTA", "OVLAST1.DTA",  "OVLAST2.DTA",
    "OVSPLIT.DTA",  "OVSPLITM.DTA", "ALPHA1.DTA",   "ALPHA2.DTA",   "BIRTH1.DTA",   "BIRTH2.DTA",
    "REPORTS.DT5",  "LPT1.PRN",     "LPT2.PRN",
};

// An existing name that is not a plain file (a directory, a FIFO, a device): appending to it
// would fail or do harm, so the name is asked again.
bool NamesSomethingElseThanAFile(std::string_view dosName) {
  const dos::ResolvedPath resolved = dos::ResolvePath(dosName);
  if (resolved.state != dos::PathState::Exists) return false;
  std::error_code error;
  return !std::filesystem::is_regular_file(resolved.host, error);
}

// Tells on the screen, on `row` (0: after an empty line at the cursor), that the output could
// not be opened, and gives the user time to read it before the report ends.
void TellOpenFailure(ProgramState& state, int row, std::string_view name, int error) {
  platform::TextScreen& screen = state.machine.screen();
  if (row > 0) {
    screen.Locate(row, 1);
  } else {
    screen.PrintLine();
  }
  screen.PrintLine("Can not open " + std::string(name) + " - error " + DigitsText(error));
  state.machine.clock().Beep();
  state.machine.clock().Pause(OPEN_FAILURE_PAUSE);
}

}  // namespace

ReportDestination DestinationOf(std::string_view outputDestination) {
  if (outputDestination == "D") return ReportDestination::Display;
  if (outputDestination == "A") return ReportDestination::File;
  if (outputDestination == "B") return ReportDestination::PlainFile;
  return ReportDestination::Printer;
}

std::string PrinterDeviceName(int printerPort, PrinterDeviceRule rule) {
  if (rule == PrinterDeviceRule::FirstOrSecond) return printerPort == 2 ? "LPT2:" : "LPT1:";
  return "LPT" + DigitsText(printerPort) + ":";
}

int OpenPrinterChannel(ProgramState& state) {
  const std::string device = PrinterDeviceName(state.options.printerPort, state.profile.reportOutput.printerDevice);
  // Mended: a printerPort other than 1 to 3 named no printer, and the report went unseen into
  // a disk file called "LPT0:" or the like; it is now a bad file name, as DOS answers it.
  if (device != "LPT1:" && device != "LPT2:" && device != "LPT3:") {
    state.reportChannel.Close();
    return files::ERROR_BAD_FILE_NAME;
  }
  const int error = state.reportChannel.OpenDevice(device);
  if (error != files::FILE_OK) return error;
  state.reportLineEnd = state.options.lineEnd;
  state.lineCount = 0;
  return state.reportChannel.SetWidth(files::UNLIMITED_WIDTH);
}

int OpenDisplayChannel(ProgramState& state) {
  const int error = state.reportChannel.OpenDevice("SCRN:");
  if (error != files::FILE_OK) return error;
  state.reportLineEnd = "\r";
  state.lineCount = 0;
  return files::FILE_OK;
}

ReportOpenResult AskOutputFileName(ProgramState& state) {
  platform::TextScreen& screen = state.machine.screen();
  const ReportOutputProfile& profile = state.profile.reportOutput;
  for (;;) {
    screen.Clear();
    if (!profile.fileQuestionHeading.empty()) screen.PrintLine(profile.fileQuestionHeading);
    screen.PrintLine();
    const int questionRow = screen.Row();
    screen.PrintLine(state.messages[profile.fileQuestionMessage]);

    state.editText = PadRight(state.defaultReportFileName, FILE_NAME_WIDTH);
    state.editRow = questionRow;
    state.editColumn = FILE_NAME_COLUMN;
    EditField(state);
    state.defaultReportFileName = PadRight(state.editText, FILE_NAME_WIDTH);
    // Trailing blanks are never part of the file name.
    const std::string name = RTrim(state.defaultReportFileName);
    const bool escaped = profile.escapeEndsFileQuestion && state.editExitCode == EXIT_ESCAPE;
    if (escaped || name.empty()) {
      // The report ends here; the channel of an earlier report is not left for it.
      state.reportChannel.Close();
      return escaped ? ReportOpenResult::Escaped : ReportOpenResult::Blank;
    }

    // Mended: a directory, a special file or one of the package's own files was taken as the
    // report file, and appending destroyed the package's file; such a name now beeps and is
    // asked again, like a missing path.
    const int exists = state.screenLibrary.FileExists(name);
    if (exists == PATH_NOT_FOUND_RESULT || IsPackageFileName(name) || NamesSomethingElseThanAFile(name)) {
      state.machine.clock().Beep();
      continue;
    }

    // Opening for appending creates a missing file, so no separate create step can empty a
    // file that the existence test missed.
    if (const int error = state.reportChannel.OpenAppend(name); error != files::FILE_OK) {
      TellOpenFailure(state, questionRow + 2, name, error);
      return ReportOpenResult::Failed;
    }
    state.lineCount = 0;
    state.reportLineEnd = state.options.lineEnd;
    const int pageLines = DestinationOf(state.outputDestination) == ReportDestination::PlainFile
                              ? profile.plainFilePageLines
                              : profile.filePageLines;
    if (pageLines > 0) state.linesPerPage = pageLines;
    return ReportOpenResult::Opened;
  }
}

ReportOpenResult OpenReportChannel(ProgramState& state) {
  int error = files::FILE_OK;
  switch (DestinationOf(state.outputDestination)) {
    case ReportDestination::File:
    case ReportDestination::PlainFile:
      return AskOutputFileName(state);
    case ReportDestination::Display:
      error = OpenDisplayChannel(state);
      if (error != files::FILE_OK) TellOpenFailure(state, 0, "SCRN:", error);
      break;
    case ReportDestination::Printer:
      error = OpenPrinterChannel(state);
      if (error != files::FILE_OK)
        TellOpenFailure(state, 0,
                        PrinterDeviceName(state.options.printerPort, state.profile.reportOutput.printerDevice), error);
      break;
  }
  if (error != files::FILE_OK) {
    state.reportChannel.Close();
    return ReportOpenResult::Failed;
  }
  return ReportOpenResult::Opened;
}

bool IsPackageFileName(std::string_view dosPath) {
  std::string_view name = dos::UpToNul(dosPath);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  const size_t separator = name.find_last_of("\\/:");
  if (separator != std::string_view::npos) name.remove_prefix(separator + 1);
  const std::string upper = UCase(name);
  return std::find(PACKAGE_FILE_NAMES.begin(), PACKAGE_FILE_NAMES.end(), upper) != PACKAGE_FILE_NAMES.end();
}

int WriteReport(ProgramState& state, std::string_view bytes, const WriteErrorHandler& onError) {
  for (;;) {
    const int error = state.reportChannel.Write(bytes);
    if (error == files::FILE_OK || !onError || !onError(error)) return error;
  }
}

int WriteReportLine(ProgramState& state, std::string_view text, const WriteErrorHandler& onError) {
  std::string line(text);
  line += state.reportLineEnd;
  return WriteReport(state, line, onError);
}

}  // namespace ov
