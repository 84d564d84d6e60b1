#pragma once
// Sheet output: every piece of a family group sheet goes through here to the report channel,
// after the printer wait, with SHEETS5's printing-error dialogue around printer writes, the line
// and margin convention, the page ends with the bottom message and page numbers, the top margin,
// the continuation heading, the keyboard poll between persons and the page pause on the display.
//
// How a write can end: a failed printer write shows the printing-error dialogue and is retried
// with the same bytes (Q there ends the program with ProgramEnd); any other output error is told
// on the screen, the report channel is closed and SheetRunEnded is thrown. Esc throws
// SheetRunEnded too (with the cancel note where the run sends one).
#include <cstdint>
#include <string_view>

#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class NameIndex;

class SheetWriter {
 public:
  // `index` records the pages of the persons printed (may be null: no index this run).
  SheetWriter(SheetContext& context, NameIndex* index);

  // The printer wait before every piece of printer output (nothing off the printer). Esc at its
  // first look at the keyboard ends the run with the cancel note, Esc while it waits for the
  // printer ends it at once.
  void WaitForPrinter();
  // Writes the bytes as they are (after the printer wait). A printer write that fails goes
  // through the error dialogue and is retried with the same bytes; any other error ends the run.
  void Write(std::string_view text);
  // The end of an ordinary sheet line: reportLineEnd followed at once by marginText.
  void LineEnd();
  // reportLineEnd alone (note, include-file and source-list lines).
  void LineEndAlone();
  // A lone carriage return when marginText is not empty.
  void ReturnToLineStart();

  // Printer code sets 1-6 (normal, compressed, emphasis on, off, before and after a footnote
  // number) by SHEETS5's rule of destinations; nothing when the set's first code is 0 or less.
  void SendCodeSet(int set);

  void PrintTopMargin();
  void EndPage();
  void EndLastPage();
  void WaitScreenPage();
  void CheckKeyboard();
  void PrintContinuationHeading();
  void EndSheet();
  // Records the current page for the person in the name index (parents only in slots 1-3).
  void MarkIndexPage(int32_t personNumber, bool asParent);

  // Output that does not wait for the printer (the name index): the same error handling as
  // Write and SendCodeSet.
  void WriteWithoutWait(std::string_view text);
  void SendCodesWithoutWait(int set);
  // Writes what the report channel still holds back (a file writes in blocks, so a full disk may
  // show only here); the end of a run calls it. Errors as for Write.
  void FlushOutput();

 private:
  // The write itself, with the retry of a failed printer write.
  void Output(std::string_view bytes);
  // The answer to a failed write: true after the printer dialogue (write again); otherwise the
  // error is told and the run ends.
  bool RetryAfterWriteError(int error, bool printerCodes);
  [[noreturn]] void EndRunAfterOutputError(int error);
  // The status loop of the printer wait; `keyboardJustPolled` spares its first poll when the
  // keyboard was polled a moment ago and held nothing.
  void WaitUntilPrinterReady(bool keyboardJustPolled, int& status, bool& keyRead, bool& escapePressed);
  // The P pause: message 215 after an empty line, a key other than P; that key is returned.
  uint8_t PauseForKey();
  bool PrinterReady(int status) const;
  bool PrinterNeedsAttention(int status) const;
  // Starts the page that follows a closed last page (see EndLastPage).
  void OpenPageAfterLastPage();
  // The bottom message of a page end (when it is on).
  void PrintBottomMessage();

  SheetContext& context_;
  NameIndex* index_;
  // EndLastPage put a form feed behind the last page without counting the page; should the run
  // print on, the next sheet begins a new page.
  bool lastPageClosed_ = false;
};

}  // namespace ov::sheets
