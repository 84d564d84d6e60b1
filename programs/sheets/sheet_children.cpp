// The children of a marriage on the family sheet: the standard and full entries, the three
// one-line layouts and the wide table for compressed print, the separators and the closing
// line, the empty entries of the empty form, and which children's notes are printed.
#include <optional>
#include <string>
#include <utility>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/records/record_store.hpp"
#include "common/services/names.hpp"
#include "programs/sheets/family_sheet.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {

namespace {

constexpr int MSG_CHILD = 65;
constexpr int MSG_BORN_SHORT = 103;
constexpr int MSG_BORN_ONE_LINE = 104;
constexpr int MSG_DIED_ONE_LINE = 105;
constexpr int MSG_SPOUSE = 106;
constexpr int MSG_WIDE_SPOUSE = 125;
constexpr int MSG_MARRIED = 46;
constexpr int MSG_BORN = 47;
constexpr int MSG_DIED = 48;
constexpr int MSG_MARRIAGE_PLACE = 97;
constexpr int MSG_DEATH_PLACE = 99;
constexpr int MSG_BIRTH_PLACE = 129;
constexpr int MSG_AGE = 134;

constexpr long WIDE_LINE_WIDTH = 127;
constexpr long WIDE_NAME_WIDTH = 40;
constexpr long WIDE_NUMBER_WIDTH = 7;
constexpr long WIDE_SPOUSE_WIDTH = 47;
// A fitted name shorter than this leaves room for the record number and the age inside the
// wide name column.
constexpr size_t WIDE_SHORT_NAME = 28;

std::string Backspaces(size_t count) { return std::string(count, '\b'); }

}  // namespace

// The children to print, in child order up to the first empty slot. Mended: a deleted child, or
// a child link to a record that is not there, used to print as a child of the family (a deleted
// one under the deleted marker, a missing one as a blank entry); such children are now left out,
// and the others are numbered 1, 2, 3 ... without them.
std::vector<int32_t> FamilySheet::PrintableChildren() {
  records::RecordStore& store = context_.state.store;
  std::vector<int32_t> children;
  for (const int32_t child : marriage_.childNumbers) {
    if (child == 0) break;
    store.recordNumberArgument = child;
    records::ReadPersonByNumber(store);
    if (store.btrieveStatus != 0 || IsDeletedName(store.person().fullName().Get())) continue;
    children.push_back(child);
  }
  return children;
}

FamilySheet::PersonFields FamilySheet::ReadChild(int32_t childNumber) {
  records::RecordStore& store = context_.state.store;
  store.recordNumberArgument = childNumber;
  records::ReadPersonByNumber(store);
  return LoadPersonFields(DigitsText(childNumber));
}

void FamilySheet::WriteChildSeparator() {
  const SheetSettings& s = context_.settings;
  if (s.ruleStyle == 4) return;
  if (s.ruleStyle == 3) Write(s.rules.ruleSingle);
  else if (s.ruleStyle == 1 || s.ruleStyle == 2) Write(s.rules.ruleDashes);
  LineEnd();
}

void FamilySheet::PrintChildren() {
  if (context_.WideLayout()) {
    PrintWideChildren();
    return;
  }
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const bool blankForm = context_.run.blankForm;
  const int layout = s.childLayout;
  const bool multiLine = layout == CHILD_LAYOUT_STANDARD || layout == CHILD_LAYOUT_FULL;
  const int entryLines = (multiLine ? 4 : 2) - (s.ruleStyle == 4 ? 1 : 0);
  const char marker = static_cast<char>(state.options.recordMarkerChar);

  const std::vector<int32_t> children = PrintableChildren();
  size_t next = 0;
  for (int index = 1;; ++index) {
    const bool emptyEntry = blankForm && entryLines + state.lineCount + 3 < state.linesPerPage;
    if (!emptyEntry && next >= children.size()) return;  // no closing line
    PersonFields child;
    if (emptyEntry) {
      child = BlankPersonFields();
    } else {
      if (state.lineCount >= state.linesPerPage - entryLines) PageBreak();
      child = ReadChild(children[next++]);
    }
    // In the full layout a married child that leaves less than 6 lines after its entry starts
    // the next page. Mended: the page used to end after the entry had been counted and its page
    // recorded, so the index named the page before the child's and the new page lost the
    // entry's lines from its count; the threshold is the same.
    if (layout == CHILD_LAYOUT_FULL && child.marriageNumbers[0] != 0 &&
        state.lineCount + entryLines + 6 > state.linesPerPage)
      PageBreak();
    state.lineCount += entryLines;
    if (!blankForm) writer_.MarkIndexPage(child.personNumber, false);

    // First line: number, name, record number, the layout's dates, the age.
    if (layout == CHILD_LAYOUT_STANDARD) {
      Write(NumberText(index) + "  ");
    } else if (layout == CHILD_LAYOUT_FULL) {
      Write(child.sex + " " + LTrim(Message(MSG_CHILD)) + NumberText(index) + " ");
    } else {
      Write("  " + NumberText(index) + "  ");
    }
    WriteEmphasised(FittedName(child.fullName));
    if (!blankForm && s.refNumberOption == 1) Write(std::string("  ") + marker + child.numberText + "  ");
    else Write("  ");
    const std::string& birth = child.dates[0];
    const std::string& death = child.dates[2];
    if (layout == CHILD_LAYOUT_BIRTH_LINE) {
      if (blankForm) Write(Space(40));
      Write(RTrim(Message(MSG_BORN_SHORT)) + " " + birth + "  ");
    } else if (layout == CHILD_LAYOUT_BIRTH_DEATH_LINE) {
      if (blankForm) {
        Write(Space(40) + Message(MSG_BORN_ONE_LINE) + Space(20) + Message(MSG_DIED_ONE_LINE));
      } else {
        if (!IsBlank(birth)) Write(Message(MSG_BORN_ONE_LINE) + " " + RTrim(birth) + "  ");
        if (!IsBlank(death)) Write(Message(MSG_DIED_ONE_LINE) + " " + RTrim(death) + "  ");
      }
    }
    if (s.agesOption == 1) PrintAge(RTrim(Message(MSG_AGE)), birth, death);
    LineEnd();

    if (layout == CHILD_LAYOUT_STANDARD) {
      Write(" " + child.sex + " " + Message(MSG_BORN_SHORT) + " " + birth + Message(MSG_BIRTH_PLACE) +
            child.placeNames[0] + "  ");
      WriteSourceMark(s.childSourcesOption, child.sourceNumbers[0], child.citationTexts[0]);
      LineEnd();
      Write(Message(MSG_DIED) + " " + death + Message(MSG_DEATH_PLACE) + child.placeNames[2] + "  ");
      WriteSourceMark(s.childSourcesOption, child.sourceNumbers[2], child.citationTexts[2]);
      LineEnd();
    } else if (layout == CHILD_LAYOUT_FULL) {
      PrintEventLines(child, s.childSourcesOption);
      PrintChildMarriages(child);
    }

    bool married = false;
    for (const int32_t marriage : child.marriageNumbers) married = married || marriage != 0;
    if (s.childNotesOption == 1 || (s.childNotesOption == 2 && !married)) PrintChildNotes(child.noteLines);

    const bool last = index >= CHILD_SLOTS || (!blankForm && next >= children.size());
    if (last) {
      WriteClosingRule();
      return;
    }
    WriteChildSeparator();
  }
}

std::optional<FamilySheet::ChildMarriage> FamilySheet::ReadChildMarriage(int32_t link, const std::string& childSex) {
  records::RecordStore& store = context_.state.store;
  store.recordNumberArgument = link;
  records::ReadMarriageByNumber(store);
  const int32_t spouseNumber = records::SpouseNumber(store.marriage(), IsMaleSex(childSex));
  if (spouseNumber < 1) return std::nullopt;
  MarriageFields marriage = LoadMarriageFields();
  store.recordNumberArgument = spouseNumber;
  records::ReadPersonByNumber(store);
  if (store.btrieveStatus != 0) return std::nullopt;  // a spouse whose record is not there: as a deleted one
  std::string spouseName = store.person().fullName().Get();
  if (IsDeletedName(spouseName)) return std::nullopt;
  return ChildMarriage{spouseNumber, std::move(marriage), std::move(spouseName)};
}

// The marriages of a child in the full layout: a spouse line and the marriage lines for each.
void FamilySheet::PrintChildMarriages(const PersonFields& child) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  for (const int32_t link : child.marriageNumbers) {
    if (link == 0) continue;
    if (state.lineCount > state.linesPerPage - 2) PageBreak();
    const std::optional<ChildMarriage> read = ReadChildMarriage(link, child.sex);
    if (!read) continue;
    const auto& [spouseNumber, marriage, spouseName] = *read;
    if (!context_.run.blankForm) writer_.MarkIndexPage(spouseNumber, false);

    std::string label = Message(MSG_SPOUSE);
    if (Left(label, 2) == "  ") label = Right(label, 9);
    Write((IsNotMarried(marriage) ? Space(10) : label + " ") + FittedName(spouseName));
    if (s.refNumberOption == 1)
      Write(std::string("  ") + static_cast<char>(state.options.recordMarkerChar) + DigitsText(spouseNumber));
    else
      Write("  ");
    LineEnd();
    state.lineCount += 2;
    if (!IsNotMarried(marriage)) {
      Write(Message(MSG_MARRIED) + " " + marriage.marriageDate + Message(MSG_MARRIAGE_PLACE) +
            marriage.placeNames[0] + "  ");
      WriteSourceMark(s.childSourcesOption, marriage.sourceNumbers[0], marriage.citationTexts[0]);
      LineEnd();
    }
    PrintMarriageExtraLines(marriage, s.childSourcesOption);
  }
}

// The wide table: per child a child line, a line per spouse (with the spouse's dates below it
// when another marriage follows), the death line (with the last spouse's dates) and the burial
// line, over which an underscore rule closes the entry.
void FamilySheet::PrintWideChildren() {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const Options& o = state.options;
  const bool blankForm = context_.run.blankForm;
  const std::string bar(1, static_cast<char>(o.verticalBarChar));
  const char marker = static_cast<char>(o.recordMarkerChar);
  const std::string underscores = StringOf(WIDE_LINE_WIDTH, '_');
  const auto mark = [&](int32_t source, const std::string& citation) {
    if (s.childSourcesOption == 1) PrintSourceMark(source, citation);
    else Write("  ");
  };

  writer_.SendCodeSet(2);
  const std::vector<int32_t> children = PrintableChildren();
  size_t next = 0;
  for (int index = 1;; ++index) {
    const bool emptyEntry = blankForm && state.lineCount + 7 < state.linesPerPage;
    if (!emptyEntry && next >= children.size()) return;  // no closing line
    if (state.lineCount >= state.linesPerPage - 3) {
      writer_.EndPage();
      if (!context_.OnDisplay()) {
        writer_.PrintContinuationHeading();
        Write("\r" + s.marginText + underscores);
        LineEnd();
      }
    }
    const PersonFields child = emptyEntry ? BlankPersonFields() : ReadChild(children[next++]);
    if (!blankForm) writer_.MarkIndexPage(child.personNumber, false);
    state.lineCount += 3;
    const std::string fitted = FittedName(child.fullName);
    const std::string nameField = PadRight(fitted, WIDE_NAME_WIDTH);
    const std::string numberField = !blankForm && s.refNumberOption == 1
                                        ? PadRight(std::string(1, marker) + child.numberText, WIDE_NUMBER_WIDTH)
                                        : Space(WIDE_NUMBER_WIDTH);
    const std::string& birth = child.dates[0];
    const std::string& death = child.dates[2];
    const std::string& burial = child.dates[3];

    // Child line.
    Write(bar + PadLeft(DigitsText(index), 2) + "  " + child.sex + "  ");
    const auto& emphasis = o.printerCodeSets[2];
    const bool emphasisByCodes = emphasis[0] == 27 && emphasis[1] == 40 && emphasis[2] == 115 && CodesReachPaper();
    const bool plain = o.printerCanBackspace == 0 || !CodesReachPaper();
    if (emphasisByCodes) {
      writer_.SendCodeSet(3);
      Write(nameField);
      writer_.SendCodeSet(4);
    } else if (plain) {
      Write(nameField + numberField);
    } else {
      Write(nameField + Backspaces(WIDE_NAME_WIDTH) + nameField);
    }
    if (emphasisByCodes || !plain) {
      // The record number (and the age) go back into the blank end of a short name.
      const bool shortName = fitted.size() < WIDE_SHORT_NAME;
      if (shortName) Write(Backspaces(12) + numberField + Space(12));
      else Write(numberField);
      if (s.agesOption == 1 && o.printerCanReturn == 1 && o.printerCanBackspace == 1 && !IsBlank(birth) &&
          !context_.OnPlainFile() && shortName) {
        const std::string ageLabel = RTrim(Message(MSG_AGE));
        Write(Backspaces(ageLabel.size() > 4 ? 11 : 8));
        PrintAge(ageLabel, birth, death);
        Write("\r" + s.marginText + Space(55));
      }
    }
    Write(" " + bar + Message(MSG_BORN) + " " + birth + " " + child.placeNames[0] + " ");
    mark(child.sourceNumbers[0], child.citationTexts[0]);
    Write(bar);
    LineEnd();

    if (blankForm) {
      Write(bar + Message(MSG_WIDE_SPOUSE) + " " + Space(WIDE_SPOUSE_WIDTH) + " " + bar + Message(MSG_MARRIED) + " " +
            Space(15) + " " + Space(40) + Space(3) + bar);
      LineEnd();
      state.lineCount += 1;
    }

    // The child's marriages. The dates of the spouse of the last marriage handled go on the
    // death line, so only a spouse line printed by that marriage brings them there.
    bool lastSpousePrinted = false;
    std::string spouseBirth, spouseDeath;
    records::RecordStore& store = state.store;
    for (int k = 1; k <= MARRIAGE_SLOTS; ++k) {
      const int32_t link = child.marriageNumbers[static_cast<size_t>(k - 1)];
      if (link == 0) continue;
      lastSpousePrinted = false;
      const std::optional<ChildMarriage> read = ReadChildMarriage(link, child.sex);
      if (!read) continue;
      const auto& [spouseNumber, marriage, spouseName] = *read;
      spouseBirth = store.person().birthDate().Get();
      spouseDeath = store.person().deathDate().Get();
      if (!blankForm) writer_.MarkIndexPage(spouseNumber, false);

      std::string spouseField = FittedName(spouseName);
      if (s.refNumberOption == 1) spouseField += std::string("  ") + marker + DigitsText(spouseNumber);
      const bool notMarried = IsNotMarried(marriage);
      Write(bar + (notMarried ? Space(7) : Message(MSG_WIDE_SPOUSE) + " ") + PadRight(spouseField, WIDE_SPOUSE_WIDTH) +
            " " + bar + (notMarried ? Space(10) : Message(MSG_MARRIED) + " ") + marriage.marriageDate + " " +
            marriage.placeNames[0] + " ");
      mark(marriage.sourceNumbers[0], marriage.citationTexts[0]);
      Write(bar);
      LineEnd();
      state.lineCount += 1;
      lastSpousePrinted = true;

      const bool spouseDates = !IsBlank(spouseBirth) || !IsBlank(spouseDeath);
      if (k < MARRIAGE_SLOTS && spouseDates && child.marriageNumbers[static_cast<size_t>(k)] != 0) {
        Write(bar + "   " + Message(MSG_BORN) + " " + spouseBirth + " " + Message(MSG_DIED) + " " + spouseDeath + " " +
              bar + Space(67) + "  " + bar);
        LineEnd();
        state.lineCount += 1;
      }
    }

    // Death line.
    Write(bar);
    if (lastSpousePrinted && (!IsBlank(spouseBirth) || !IsBlank(spouseDeath)))
      Write("   " + Message(MSG_BORN) + " " + spouseBirth + " " + Message(MSG_DIED) + " " + spouseDeath);
    else
      Write(Space(54));
    Write(" " + bar + Message(MSG_DIED) + " " + death + " " + child.placeNames[2] + " ");
    mark(child.sourceNumbers[2], child.citationTexts[2]);
    Write(bar);
    LineEnd();

    // Burial line; on paper the underscore rule is printed over it.
    Write(bar + Space(55) + bar + o.burialLabel + " " + burial + " " + child.placeNames[3] + " ");
    mark(child.sourceNumbers[3], child.citationTexts[3]);
    Write(bar);
    if (context_.OnPlainFile()) {
      // Mended: the rule used to follow a full line end, whose margin came on top of the rule's
      // own, so on a plain file with a left margin the rule stood out of line.
      writer_.LineEndAlone();
      state.lineCount += 1;
    } else {
      Write("\r");
    }
    Write(s.marginText + underscores);
    LineEnd();

    if (index >= CHILD_SLOTS) {
      WriteClosingRule();
      return;
    }
    if (!blankForm && next >= children.size()) return;
  }
}

}  // namespace ov::sheets
