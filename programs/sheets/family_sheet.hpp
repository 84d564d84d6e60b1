#pragma once
// One family group sheet: the heading, the main person's block, each marriage with the spouse's
// block and the children, the notes, and the numbered source list.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/base/message_table.hpp"
#include "programs/sheets/sheet_context.hpp"
#include "programs/sheets/sheet_settings.hpp"

namespace ov::sheets {

class SheetWriter;

// The five rule lines from the captions of messages 94 and 95: 76 characters, 127 in the wide
// child layout. The run builds them at its start and again when the options choose the wide
// layout.
RuleLines MakeRuleLines(const MessageTable& messages, bool wideLayout);

namespace detail {

// The day, month and year values of a date by the positions of `dateFormat` (1 to 11; any other
// format gives zeros). A month name not found in `monthAbbreviations` is 0, as is a part that is
// not a number.
struct SplitDateValues {
  int day = 0;
  int month = 0;
  int year = 0;
};
SplitDateValues SplitDate(std::string_view date, int dateFormat, std::string_view monthAbbreviations);

// What the sheet prints for an age: `label`, the age in years with a blank before and after it,
// from `first` to `second` (today when `second` is blank); empty when the dates are free text
// (format 0 or unknown), the first date is blank, either year is 0, or the age is not 0 to 124.
std::string AgeText(std::string_view label, std::string_view first, std::string_view second,
                    int dateFormat, std::string_view monthAbbreviations, const SplitDateValues& today);

// The word wrap of a source list entry: the first line holds up to `firstWidth` characters,
// the others up to `width`; a line breaks before the last blank that leaves it more than 20
// characters, so every later line begins with that blank; a word too long for that is cut.
std::vector<std::string> WrapSourceText(std::string_view text, int firstWidth, int width);

// A sheet's sources, numbered from 1 in the order of their first citation; one number per
// source text and detail (the first 18 characters of the citation).
class SourceCitationCache {
 public:
  static constexpr int MAX_CITED_SOURCES = 100;
  struct Entry {
    std::string sourceText;
    std::string detail;
  };
  // The number of the text and detail: an earlier entry's, or a new entry's; 0 when the cache
  // is full (the citation then gets no number and stays out of the list).
  int NumberFor(std::string_view sourceText, std::string_view detail);
  int Count() const { return static_cast<int>(entries_.size()); }
  // Entry `number`, 1 to Count().
  const Entry& At(int number) const { return entries_[static_cast<size_t>(number - 1)]; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};

// Whether an include file name (upper-cased) names a picture, which the sheet passes over.
bool IsPictureFileName(std::string_view name);

}  // namespace detail

class FamilySheet {
 public:
  FamilySheet(SheetContext& context, SheetWriter& writer);

  // The sheet of the person in the person buffer, recordNumberArgument its number (the empty
  // form when context.run.blankForm).
  void PrintFamilySheet();
  // The field-set routines the selection also uses (the empty form).
  void SaveSpouseFields();
  void ClearRecordBuffers();

 private:
  static constexpr int MARRIAGE_SLOTS = 8;
  static constexpr int CHILD_SLOTS = 24;
  static constexpr int NOTE_LINES = 7;

  // A person as the sheet prints it, copied out of the person buffer (with the place names
  // looked up) so that it survives the reads of spouses, parents and children.
  struct PersonFields {
    std::string fullName;
    std::string sex;
    std::array<std::string, 5> dates;  // by PersonEvent 1-5
    int32_t parentsMarriageNumber = 0;
    std::string occupation;
    std::string alternateName;
    int32_t personNumber = 0;
    std::string numberText;  // the record number as digits
    int32_t mailingAddressNumber = 0;
    std::array<int32_t, MARRIAGE_SLOTS> marriageNumbers{};
    std::array<std::string, NOTE_LINES> noteLines;
    std::string referenceCode;
    std::array<std::string, 5> placeNames;  // by PersonEvent 1-5
    std::array<int32_t, 6> sourceNumbers{};  // by PersonEvent 1-6
    std::array<std::string, 6> citationTexts;
  };

  // A marriage as the sheet prints it.
  struct MarriageFields {
    int32_t marriageNumber = 0;
    std::string marriageDate;
    std::string extraEventDate;
    std::array<std::string, 2> placeNames;  // by MarriageEvent 1-2
    std::string status;  // upper-cased
    std::string statusMark;
    std::string statusText;
    std::array<std::string, 3> citationTexts;  // by MarriageEvent 1-3
    std::array<int32_t, 3> sourceNumbers{};
    std::array<int32_t, CHILD_SLOTS> childNumbers{};
  };

  // --- The sheet frame and the person block (family_sheet.cpp).
  PersonFields LoadPersonFields(const std::string& numberText);
  MarriageFields LoadMarriageFields();
  PersonFields BlankPersonFields() const;
  std::string PlaceName(int32_t locationNumber);
  // Reads the spouse of the marriage in the marriage buffer for a person of sex `sex` into
  // spouse_; false when there is none to print (no link, no record, or deleted).
  bool ReadSpouse(const std::string& sex);
  void PrintPersonBlock(const PersonFields& person, int personRole);
  void PrintMarriageLines(const PersonFields& spouse);
  void PrintMarriageExtraLines(const MarriageFields& marriage, int sourcesOption);
  void PrintEventLines(const PersonFields& person, int sourcesOption);
  void PrintMailingAddress(int32_t mailNumber);
  void PrintParents(int32_t parentsMarriageNumber);
  void PrintParentLine(const std::string& label, int32_t personNumber);
  void PrintAge(std::string_view label, std::string_view first, std::string_view second);
  void WriteEmphasised(const std::string& name);
  // The line under a person block and the closing line of the children.
  void WriteClosingRule();
  void PageBreak();
  std::string FittedName(const std::string& fullName) const;
  bool IsDeletedName(const std::string& fullName) const;
  bool IsMaleSex(const std::string& sex) const;
  bool IsFemaleSex(const std::string& sex) const;
  bool IsNotMarried(const MarriageFields& marriage) const;
  bool CodesReachPaper() const;  // neither the display nor a plain file
  const std::string& Message(int number) const;
  void Write(std::string_view text);
  void LineEnd();

  // --- The children (sheet_children.cpp).
  void PrintChildren();
  void PrintWideChildren();
  std::vector<int32_t> PrintableChildren();
  PersonFields ReadChild(int32_t childNumber);
  // A child's marriage and the spouse in it, as both child layouts print them.
  struct ChildMarriage {
    int32_t spouseNumber = 0;
    MarriageFields marriage;
    std::string spouseName;
  };
  // Reads marriage `link` of a child of sex `childSex`, then its spouse, who stays in the person
  // buffer; nothing when the marriage names no spouse or the spouse's record is not there or is
  // deleted.
  std::optional<ChildMarriage> ReadChildMarriage(int32_t link, const std::string& childSex);
  void PrintChildMarriages(const PersonFields& child);
  void WriteChildSeparator();

  // --- Source marks and the source list (sheet_sources.cpp).
  void WriteSourceMark(int sourcesOption, int32_t sourceNumber, const std::string& citation);
  void PrintSourceMark(int32_t sourceNumber, const std::string& citation);
  void EmitFootnoteMark(const std::string& numberText);
  void WriteFootnoteCodes(int set);
  void PrintSourceList();
  void PrintSourceLines(const detail::SourceCitationCache::Entry& entry, int number);

  // --- Notes and include files (sheet_notes.cpp).
  void PrintPersonNotes(const std::array<std::string, NOTE_LINES>& noteLines);
  void PrintChildNotes(const std::array<std::string, NOTE_LINES>& noteLines);
  // Whether a note line is printed under notesOption, or followed as an include line.
  enum class NoteKind { PassedOver, Printed, Include };
  NoteKind ClassifyNoteLine(const std::string& line) const;
  void PrintNoteLine(const std::string& line, const std::string& indent);
  void IncludeNoteFile(const std::string& line, bool forChild);
  bool OpenIncludeFile(const std::string& name);

  SheetContext& context_;
  SheetWriter& writer_;

  // The main person (MainPersonFields), the spouse of the marriage being printed
  // (SpouseFieldSet) and that marriage (SheetMarriageFields).
  PersonFields main_;
  PersonFields spouse_;
  MarriageFields marriage_;
  // The spouse of marriage_ is missing (no link or no record) or deleted: no spouse block.
  bool spouseMissing_ = true;
  // The sheet's numbered sources; emptied by every source list and at every sheet start.
  detail::SourceCitationCache sources_;
};

}  // namespace ov::sheets
