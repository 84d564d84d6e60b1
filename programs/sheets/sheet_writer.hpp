#pragma once
// Sheet output: every piece of a family group sheet goes through here to the report channel,
// after the printer wait, with SHEETS5's printing-error dialogue around printer writes, the line
// and margin convention, the page ends with the bottom message and page numbers, the top margin,
// the continuation heading, the keyboard poll between persons and the page pause on the display.
#include <cstdint>
#include <string_view>

#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class NameIndex;

class SheetWriter {
 public:
  // `index` records the pages of the persons printed (may be null: no index this run).
  SheetWriter(SheetContext& context, NameIndex* index);

  // The printer wait before every piece of printer output (nothing off the printer).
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

 private:
  SheetContext& context_;
  NameIndex* index_;
};

}  // namespace ov::sheets
