#pragma once
// The option file OVOPTION.DT5, read once at start-up. `ReadOptionFile` turns the file's bytes
// into `Options`; reading the file from disk is the thin `LoadOptionFile` beside it. The
// program shell tests that the file exists and is exactly 1980 bytes before either is called;
// given other bytes, they read what is there and take a missing field as blank.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/message_table.hpp"

namespace ov {

// Every value the programs take from the option file, under the names the programs use. A
// default-constructed `Options` is what an all-blank option file reads as: numbers 0, texts
// blank, and the substitutes for 0 or blank values (record marker "#", surname delimiters
// "[" and "]", private note mark "#", attention statuses 999, line end CR LF).
struct Options {
  int highlightColour = 0;
  int backgroundColour = 0;
  // Background of edit fields and pick lists: the option's background colour, which report
  // code may change afterwards.
  int fieldBackgroundColour = 0;
  int textColour = 0;
  int dateFormat = 0;  // 0 to 11; any other value is taken as the free form by the date routines
  int showPersonDetails = 0;
  // printerCodeSets[s - 1] is set s: 1 normal, 2 compressed, 3 emphasis on, 4 emphasis off,
  // 5 and 6 before and after a footnote number. A first code of 0 or less: the set is empty.
  std::array<std::array<int16_t, 7>, 6> printerCodeSets{};
  int graphicsLineSpacing = 0;
  int pauseBetweenPages = 0;
  int emphasisByCodes = 0;
  int printerCanBackspace = 0;
  int printerCanReturn = 0;
  int lineEndChoice = 0;
  std::string lineEnd = "\r\n";  // from lineEndChoice: 1 LF CR, 2 CR, 3 LF, else CR LF
  // Horizontal, vertical, corner, left tee, top tee.
  std::array<int, 5> lineDrawingCodes{};
  int repeatChartRuler = 0;
  int printerPort = 0;
  int longDateStyle = 0;
  int screenWipes = 0;
  int blankMeansDisplay = 0;
  int mixedCaseMonths = 0;
  int acceptSingleKey = 0;
  int recordMarkerChar = 35;  // 0 in the file becomes "#"

  // Event labels: the first 9 characters of their text records (the occupation label all 11),
  // as stored, blanks included.
  std::string baptismLabel = std::string(9, ' ');
  std::string burialLabel = std::string(9, ' ');
  std::string extraEventLabel = std::string(9, ' ');
  std::string referenceLabel = std::string(9, ' ');
  std::string occupationLabel = std::string(11, ' ');
  std::string extraMarriageEventLabel = std::string(9, ' ');
  // The data directory as stored: 42 characters; the program shell completes it.
  std::string dataPath = std::string(42, ' ');

  std::string surnameOpenDelimiter = "[";   // blank becomes "["
  std::string surnameCloseDelimiter = "]";  // blank becomes "]"
  int labelHeight = 0;
  std::array<int, 6> addressLineMap{};
  int verticalBarChar = 0;
  std::string privateNoteMark = "#";  // blank becomes "#"
  int exactNameFirst = 0;
  int escapeLeavesField = 0;
  int useF10ForHelp = 0;
  int rightJustifyCodes = 0;
  int coupleNameStyle = 0;
  int noMouse = 0;
  std::array<int, 2> printerReadyStatuses{};
  std::array<int, 2> printerAttentionStatuses{999, 999};  // 0 becomes 999, which no printer reports
  int printerKind = 0;
  std::string runMode;            // record 179, leading and trailing blanks removed
  std::string outputDestination;  // record 180, likewise: "P", "D", "A", "B" or empty

  // Records that are read but used nowhere, kept so the values are complete as read. The
  // FORBEAR5-only ones are filled by its longer reading alone.
  struct Unused {
    int record36 = 0;
    int record49 = 0;
    std::array<int, 2> records128And129{};
    int record131 = 0;
    int record142 = 0;
    std::array<std::string, 3> longTextRecords14To16{std::string(42, ' '), std::string(42, ' '),
                                                    std::string(42, ' ')};
    int textRecord35 = 0;                  // FORBEAR5 only, read as a number
    std::string textRecord36 = std::string(11, ' ');  // FORBEAR5 only
    std::string longTextRecord17 = std::string(42, ' ');  // FORBEAR5 only
    std::array<int, 9> records143To151{};  // FORBEAR5 only
    bool operator==(const Unused&) const = default;
  } unused;

  bool operator==(const Options&) const = default;
};

// FORBEAR5 reads a few more records than the other programs (text records 35 and 36, long
// text record 17, records 143 to 151); none of them is used.
enum class OptionReading { Standard, Forbear };

// The message whose " F1 " stays when F10 is the help key.
inline constexpr int KEEP_F1_MESSAGE = 466;

// Reads the option values from the file's bytes. With `useF10ForHelp` 1 the first " F1 " of
// every message but 466 becomes " F10" in place (same length). Bytes beyond the end of a short
// file read as blanks.
Options ReadOptionFile(std::string_view fileBytes, MessageTable& messages,
                       OptionReading reading = OptionReading::Standard);

// Reads the file at `path` (at most its first 1980 bytes) with `ReadOptionFile`. Nothing when
// the path is not a regular file or cannot be read.
std::optional<Options> LoadOptionFile(const std::filesystem::path& path, MessageTable& messages,
                                      OptionReading reading = OptionReading::Standard);

// The line end for a `lineEndChoice`: 1 LF CR, 2 CR, 3 LF, anything else CR LF.
std::string LineEndFor(int lineEndChoice);

}  // namespace ov
