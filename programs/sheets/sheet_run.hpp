#pragma once
// The family group sheets' report procedure: one run opens the report output for the
// destination, shows the options screen, and then asks which families to print: one person (by
// number or name), the empty form, a range of record numbers, a person's descendants or a
// person's ancestors. At the end of the run the last page is closed and the name index printed.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/services/program_state.hpp"
#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class NameIndex;
class SheetWriter;

// What the selection prints for each person it chooses: the sheet of the person in the person
// buffer (recordNumberArgument its number), and before the empty form the cleared fields. The
// program prints through FamilySheet; a test can record the order of the persons instead.
class SheetPrinter {
 public:
  virtual ~SheetPrinter() = default;
  virtual void PrintSheet() = 0;
  // The record buffers cleared and the spouse fields taken from them.
  virtual void PrepareBlankForm() = 0;
};

// SHEETS5's report procedure, called by the shell's run loop.
void PrintFamilyGroupSheets(ProgramState& state, SheetsProgramValues& program);

inline constexpr int KEYS_PER_GENERATION = 30;
inline constexpr int MAX_SELECTION_GENERATIONS = 30;
inline constexpr int MAX_ANCESTOR_ENTRIES = 2500;
inline constexpr int SCREEN_PAGE_LINES = 21;
inline constexpr int PRINTER_PAGE_LINES = 60;

// The run once its output is open and its options are set: the selection prompt and the four
// selections, the end of the run, and the cancel.
class FamilyGroupSheets {
 public:
  // `indexReady`: the page-mark file of the name index was prepared for this run.
  FamilyGroupSheets(SheetContext& context, SheetWriter& writer, SheetPrinter& printer, NameIndex& index,
                    bool indexReady = false);

  // The selection prompt until the run ends, then the end of the run; a cancel (Esc) sends the
  // cancel note to the printer. Channels 15 and 7 are closed on every way out.
  void Run();

  // The selections once their questions are answered.
  // Every readable, not deleted person from first to last; with coupleMode 1 a couple once.
  void PrintRange(int32_t first, int32_t last, int coupleMode);
  // The root and its descendants, depth first, generations 1 to generationBound - 1 (at least
  // two); the root has been read and has a marriage.
  void PrintDescendants(int32_t root, int generationBound);
  // The fathers among the ancestors below number 2 to the power generationBound.
  void PrintAncestors(int32_t root, int generationBound);

 private:
  enum class Next { AskAgain, EndOfRun, Leave };

  Next AskPerson();
  void PrintOnePerson(const std::string& answer, const std::string& typed);
  void PrintOneSheet();
  Next SelectRange();
  Next SelectDescendants();
  Next SelectAncestors();
  void EndOfRun();
  void SendCancelNote();

  // The person number of a typed answer: its value, or for a name (two or more characters
  // without a number) the person chosen from the pick list, 0 when none was chosen.
  int32_t PersonOfAnswer(const std::string& answer, const std::string& typed);
  static bool IsName(const std::string& answer);
  // The number or name of the walk's first person, asked at row 20 after `message`; the answer
  // without trailing blanks, empty when nothing was typed.
  std::string AskRootPerson(int message);
  // The generation bound asked at row 21 (the answer plus `added`, kept within 2 to 30).
  int AskGenerationBound(const std::string& suffix, int added);
  // Reads person n; false when there is no such record or it is deleted.
  bool ReadPrintablePerson(int32_t number);
  bool IsFemale();
  bool CoupleNeedsSheet(const std::set<int32_t>& printed);
  void FillGeneration(int generation, const std::vector<int32_t>& marriages);
  void PrintSheetOf(int32_t number);
  void ShowProgress(int column, int32_t number);
  void EndOfWalk();
  void BlankRows(int first, int last);
  void ShowMessage(int row, int column, int message);
  void Pause(int milliseconds);

  SheetContext& context_;
  ProgramState& state_;
  SheetWriter& writer_;
  SheetPrinter& printer_;
  NameIndex& index_;
  bool indexReady_;

  // The descendant walk's generation table: generation g (1-31), slot s (1-30) a person number.
  std::vector<std::vector<int32_t>> descendantTable_;
  std::vector<int> generationCursor_;
};

}  // namespace ov::sheets
