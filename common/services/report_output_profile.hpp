#pragma once
// What differs between the five programs in the report output: the file-name question, the
// page lengths it sets, which destinations receive printer codes and how the printer device is
// named. One of these sits in each program's ProgramProfile; the defaults are FORBEAR5's.
#include <cstdint>
#include <string>

namespace ov {

// Which printer code sets reach each destination: bit s (1 to 6) set means set s is sent.
struct PrinterCodeRule {
  uint8_t printer = 0;
  uint8_t display = 0;
  uint8_t file = 0;       // "A", a text file laid out for printing
  uint8_t plainFile = 0;  // "B"
};

inline constexpr uint8_t PRINTER_CODE_SETS_ALL = 0x7E;            // sets 1 to 6
inline constexpr uint8_t PRINTER_CODE_SETS_3_TO_6 = 0x78;         // emphasis and footnote marks
// Codes go to the printer and to a file laid out for printing, never to the display or a plain
// file.
inline constexpr PrinterCodeRule COMMON_PRINTER_CODES{PRINTER_CODE_SETS_ALL, 0, PRINTER_CODE_SETS_ALL, 0};
// SHEETS5's own rule: a plain file also gets the emphasis and footnote sets, only the pitch
// sets 1 and 2 stay out of it.
inline constexpr PrinterCodeRule SHEETS_PRINTER_CODES{PRINTER_CODE_SETS_ALL, 0, PRINTER_CODE_SETS_ALL,
                                                      PRINTER_CODE_SETS_3_TO_6};

// How printerPort becomes the printer device's name.
enum class PrinterDeviceRule {
  AnyPort,        // "LPT" + printerPort as digits + ":"
  FirstOrSecond,  // "LPT2:" when printerPort is 2, "LPT1:" for every other value (BRANCH5)
};

struct ReportOutputProfile {
  // The file-name question: an optional heading line (BRANCH5's " Tree chart "), an empty line,
  // then this message; the answer field follows on the message's row at column 26.
  int fileQuestionMessage = 61;
  std::string fileQuestionHeading{};
  // Whether leaving the question with exit code 6 (F7, or Esc) ends the report.
  bool escapeEndsFileQuestion = false;
  // linesPerPage set when a file is opened for "A" and for "B"; 0 leaves linesPerPage as it is.
  int filePageLines = 60;
  int plainFilePageLines = 5000;
  PrinterCodeRule printerCodes = COMMON_PRINTER_CODES;
  PrinterDeviceRule printerDevice = PrinterDeviceRule::AnyPort;
};

}  // namespace ov
