#pragma once
// The line sort that SHEETS5, OVNEW and ROSTER5 run on their work files. The programs build
// the same command line text as always and show it on the screen:
//
//   "LINSORT < " + dataPath + "ALPHA1.DTA > " + dataPath + "ALPHA2.DTA " [+ " /+n"] [+ " /R"]
//
// RunSortCommand reads that text itself (it is never handed to a shell), sorts in the
// program and reports the outcome, so that a caller can tell the user about a failed sort
// instead of printing a stale file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ov {

// What one command line asks for.
struct SortCommand {
  std::string inputPath;    // the DOS path after "<", as written
  std::string outputPath;   // the DOS path after ">", as written
  size_t keyColumn = 1;     // "/+n": the key starts at column n of each line (1 = first)
  bool descending = false;  // "/R"
};

// Reads "LINSORT < input > output" followed by the options "/+n" and "/R", in any case, with
// any number of blanks (or tabs) between the parts; the text ends at its first NUL byte.
// Anything else makes the line malformed: the result is empty and `error` says why in one
// short English text. Nothing in the line is ever taken as a command.
std::optional<SortCommand> ParseSortCommand(std::string_view commandLine, std::string& error);

// Sorts the lines of `text` into `sorted`, each written with CR LF; returns the number of
// lines. A line ends with CR LF, LF or CR; a last line without an end counts; a Ctrl-Z as
// the text's last byte is not part of it. The key is the line's bytes, compared unsigned,
// from `keyColumn` (1-based) to the end of the line; a line shorter than that has an empty
// key. Equal keys keep their input order, also with `descending`.
size_t SortLines(std::string_view text, size_t keyColumn, bool descending, std::string& sorted);

enum class SortStatus {
  Ok,
  BadCommand,         // the command line is malformed
  InputMissing,       // the input file or its directory does not exist
  InputUnreadable,    // a directory, a device, or a read error
  OutputUnwritable,   // its directory missing, a directory or device, no space, a write error
  OutOfMemory,
};

struct SortResult {
  bool ok = false;
  SortStatus status = SortStatus::BadCommand;
  std::string message;   // empty on success; otherwise one English line for the screen
  size_t lineCount = 0;  // the lines written on success
};

// Runs one sort command line. The input is read whole, sorted with SortLines and written to
// a new temporary file beside the output, which then replaces the output in one rename; on
// any failure the output file is left exactly as it was and the temporary file is removed.
// The paths are DOS paths (dos::ResolvePath): a new output file gets the name as written.
// Never throws.
SortResult RunSortCommand(std::string_view commandLine);

}  // namespace ov
