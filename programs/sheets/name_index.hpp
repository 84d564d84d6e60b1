#pragma once
// The page-numbered name index of a run: the page marks of OVINDEXX.DTA (channel 15), and at
// the end of the run the index lines, sorted, printed in two or three columns.
//
// Files, all in dataPath:
//   OVINDEXX.DTA  17-byte page marks, record k for person k: "*" once a page is recorded, then
//                 eight 16-bit page numbers, least significant byte first (0 = free slot)
//   OVINDEX1.DTA  the index lines of this run (or added to those of earlier runs): 35 characters
//                 and CR LF each
//   OVINDEX2.DTA  the same lines sorted, printed from there
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/base/message_table.hpp"
#include "common/services/names.hpp"
#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class SheetWriter;

inline constexpr int PAGE_MARK_RECORD_LENGTH = 17;
inline constexpr int PAGE_SLOTS = 8;
inline constexpr int PARENT_PAGE_SLOTS = 3;
inline constexpr int INDEX_LINE_LENGTH = 35;
inline constexpr int INDEX_RECORD_LENGTH = 37;
inline constexpr int INDEX_ROWS_PER_PAGE = 55;

// The page slots of one page mark, in the order the pages were printed.
using PageSlots = std::array<int16_t, PAGE_SLOTS>;

// A 40-character full name written surname first, with "[" and "]" marking a surname whatever
// the options say: "Kari [Moss]" gives "Moss, Kari " and the rest of the blanks; otherwise the
// last word is the surname, passing over words that end in "." and suffix words (messages 25 to
// 33, by their first three letters) and taking in one particle before it (messages 11 to 22,
// not the name's first word): "Lin van Dam" gives "van Dam, Lin". A single word stays as it is.
std::string FormatNameSurnameFirst(const MessageTable& messages, std::string_view name);

// The name part of a person's index line: fitted to the room the page numbers leave (slots 1
// to 4) and written surname first; a name with the surname delimiter of the options is not
// fitted but cut at a blank (or at the room) instead.
std::string IndexEntryName(const NameRules& rules, const MessageTable& messages, std::string_view fullName,
                           const PageSlots& pages);

// The 35-character index line: the entry and a blank over a row of dots, and the page numbers
// of slots 1 to 4 separated by ", " with a blank before them, ending in the last column.
std::string BuildIndexLine(std::string_view entry, const PageSlots& pages);

class NameIndex {
 public:
  explicit NameIndex(SheetContext& context);

  // Creates OVINDEXX.DTA for every person number below nextPersonNumber + 13 (zero records) and
  // opens it on channel 15 with 17-byte records; false (and nothing is recorded) when it cannot
  // (told on the screen), or when this run has no index (index or page numbers off, the display).
  bool Prepare();
  // Records pageNumber for the person (a parent only in slots 1-3); nothing when the index is
  // off, page numbers are off, the destination is the display or the empty form is printed.
  // A failed read or write of the file is told and ends the run (SheetRunEnded).
  void MarkPage(int32_t personNumber, bool asParent);
  // The index at the end of the run. Closes channels 15 and 7 on every way out.
  void PrintNameIndex(SheetWriter& writer);
  // Closes channel 15 (every exit path of a run, so a repeated run works).
  void Close();

 private:
  // The index lines into OVINDEX1.DTA, the sort, the printout; false where it stopped.
  void BuildAndPrint(SheetWriter& writer);
  bool OpenIndexLines();
  bool WriteIndexLines();
  bool SortIndexLines();
  void PrintSortedLines(SheetWriter& writer);
  // The record of person `personNumber`, read into `pages`; false when it holds no mark.
  bool ReadMark(int32_t personNumber, PageSlots& pages);
  void WriteMark(int32_t personNumber, const PageSlots& pages);

  SheetContext& context_;
  // OVINDEXX.DTA is open on channel 15 with this many records.
  bool prepared_ = false;
  int64_t markRecords_ = 0;
  // The next record of OVINDEX1.DTA to write.
  int64_t nextIndexRecord_ = 1;
};

}  // namespace ov::sheets
