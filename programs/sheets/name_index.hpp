#pragma once
// The page-numbered name index of a run: the page marks of OVINDEXX.DTA (channel 15), and at
// the end of the run the index lines, sorted, printed in two or three columns.
#include <cstdint>

#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class SheetWriter;

class NameIndex {
 public:
  explicit NameIndex(SheetContext& context);

  // Creates OVINDEXX.DTA for every person number below nextPersonNumber + 13 (zero records) and
  // opens it on channel 15 with 17-byte records; false (and nothing is recorded) when it cannot.
  bool Prepare();
  // Records pageNumber for the person (a parent only in slots 1-3); nothing when the index is
  // off, page numbers are off, the destination is the display or the empty form is printed.
  void MarkPage(int32_t personNumber, bool asParent);
  // The index at the end of the run.
  void PrintNameIndex(SheetWriter& writer);
  // Closes channel 15 (every exit path of a run, so a repeated run works).
  void Close();

 private:
  SheetContext& context_;
};

}  // namespace ov::sheets
