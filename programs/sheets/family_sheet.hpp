#pragma once
// One family group sheet: the heading, the main person's block, each marriage with the spouse's
// block and the children, the notes, and the numbered source list.
#include <cstdint>

#include "programs/sheets/sheet_context.hpp"

namespace ov::sheets {

class SheetWriter;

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
  SheetContext& context_;
  SheetWriter& writer_;
};

}  // namespace ov::sheets
