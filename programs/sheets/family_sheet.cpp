// The family sheet's frame: the heading, the person block of the main person and of each
// spouse with events, places, ages, the mailing address and the parents, the marriage lines,
// and the field sets that keep what is printed across the reads of other records.
#include "programs/sheets/family_sheet.hpp"

#include <chrono>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/records/record_store.hpp"
#include "common/services/dates.hpp"
#include "common/services/names.hpp"
#include "common/screen/text_routines.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {

namespace {

// A place without a record number, and the fields of BlankPersonFields, are filled out to these
// widths with blanks, so that whatever follows them on a line keeps its column.
constexpr long DATE_WIDTH = 15;
constexpr long PLACE_WIDTH = 40;
constexpr long LABEL_WIDTH = 10;  // a label of 9 characters and its blank
constexpr long RULE_WIDTH = 76;
constexpr long WIDE_RULE_WIDTH = 127;

// Messages of SHEETS5's message file that the sheet prints.
constexpr int MSG_HUSBAND = 44;
constexpr int MSG_WIFE = 45;
constexpr int MSG_MARRIED = 46;
constexpr int MSG_BORN = 47;
constexpr int MSG_DIED = 48;
constexpr int MSG_MALE_LETTER = 49;
constexpr int MSG_FEMALE_LETTER = 50;
// Serves two ways: IsDeletedName compares names with it, and ReadSpouse writes it into the person
// buffer to make a missing spouse look deleted.
constexpr int MSG_DELETED_MARKER = 63;
constexpr int MSG_NO_MARRIAGE = 73;
constexpr int MSG_DATE_CAPTION = 94;
constexpr int MSG_PLACE_CAPTION = 95;
constexpr int MSG_SHEET_TITLE = 96;
constexpr int MSG_MARRIAGE_PLACE = 97;
constexpr int MSG_EXTRA_MARRIAGE_PLACE = 98;
constexpr int MSG_DEATH_PLACE = 99;
constexpr int MSG_EXTRA_EVENT_PLACE = 100;
constexpr int MSG_FATHER = 101;
constexpr int MSG_MOTHER = 102;
constexpr int MSG_PAGE = 87;
constexpr int MSG_BIRTH_PLACE = 129;
constexpr int MSG_BAPTISM_PLACE = 130;
constexpr int MSG_BURIAL_PLACE = 131;
constexpr int MSG_AGE = 134;
constexpr int MSG_HUSBAND_AGE = 135;
constexpr int MSG_WIFE_AGE = 136;
constexpr int MSG_ALSO_CALLED = 137;
constexpr int MSG_STATUS = 138;
constexpr int MSG_STATUS_MARK = 139;
constexpr int MSG_STATUS_TEXT = 140;
constexpr int MSG_ADDRESS = 227;

// Message 73 on the screen when a single person gets no sheet.
constexpr int NO_MARRIAGE_ROW = 21;
constexpr int NO_MARRIAGE_COLUMN = 2;

// The room a sheet and a spouse block need before the page ends.
constexpr int SHEET_START_ROOM = 13;
// With 60 lines per page a spouse block still starts at line count 48, and from 49 on it goes to a
// new page.
constexpr int SPOUSE_BLOCK_ROOM = 12;
// Lines a person block counts in advance: the name, birth and death, the two parents and the
// line after the block.
constexpr int PERSON_BLOCK_LINES = 6;

}  // namespace

RuleLines MakeRuleLines(const MessageTable& messages, bool wideLayout) {
  const long width = wideLayout ? WIDE_RULE_WIDTH : RULE_WIDTH;
  RuleLines rules;
  rules.ruleEquals = StringOf(width, '=');
  rules.ruleDashes = StringOf(width, '-');
  // The fixed dashes come to 13 + 16 + 36 = 65, or 13 + 16 + 87 = 116 in the wide layout. The rule
  // is therefore as long as the others, 76 or 127, only while the two trimmed captions have 11
  // characters together.
  rules.ruleCaptioned = StringOf(13, '-') + RTrim(messages[MSG_DATE_CAPTION]) + StringOf(16, '-') +
                        RTrim(messages[MSG_PLACE_CAPTION]) + StringOf(wideLayout ? 87 : 36, '-');
  // CD and C4 are the double and single horizontal line characters of code page 437.
  rules.ruleDouble = StringOf(width, '\xCD');
  rules.ruleSingle = StringOf(width, '\xC4');
  return rules;
}

namespace detail {

SplitDateValues SplitDate(std::string_view date, int dateFormat, std::string_view monthAbbreviations) {
  // The zero year returned here is what AgeText takes as an unknown date.
  if (dateFormat < 1 || dateFormat > LAST_DATE_FORMAT) return {};
  return SplitDateValues{DateDay(date, dateFormat), DateMonth(date, dateFormat, monthAbbreviations),
                         DateYear(date, dateFormat)};
}

std::string AgeText(std::string_view label, std::string_view first, std::string_view second,
                    int dateFormat, std::string_view monthAbbreviations, const SplitDateValues& today) {
  if (dateFormat < 1 || dateFormat > LAST_DATE_FORMAT || IsBlank(first)) return {};
  const SplitDateValues from = SplitDate(first, dateFormat, monthAbbreviations);
  if (from.year == 0) return {};
  // Only a blank second date means today. One that is filled in but yields no year gives no age at
  // all, rather than an age counted to today.
  const SplitDateValues to = IsBlank(second) ? today : SplitDate(second, dateFormat, monthAbbreviations);
  if (to.year == 0) return {};
  long age = static_cast<long>(to.year) - from.year;
  // Takes a year off when the birthday has not been reached: from 20 May 1900 to 3 March 1950 is
  // 50 by the years, and month 3 before month 5 makes it 49. Unknown parts are 0 and compare as
  // earliest, so 20 May 1900 to a bare 1950 also gives 49, while a bare 1900 to 3 March 1950 gives
  // 50.
  if (to.month < from.month || (to.month == from.month && to.day < from.day)) --age;
  if (age < 0 || age > 124) return {};
  return std::string(label) + NumberText(age) + " ";
}

}  // namespace detail

FamilySheet::FamilySheet(SheetContext& context, SheetWriter& writer) : context_(context), writer_(writer) {}

// --- Small pieces.

const std::string& FamilySheet::Message(int number) const { return context_.state.messages[number]; }

void FamilySheet::Write(std::string_view text) { writer_.Write(text); }

void FamilySheet::LineEnd() { writer_.LineEnd(); }

bool FamilySheet::CodesReachPaper() const { return !context_.OnDisplay() && !context_.OnPlainFile(); }

std::string FamilySheet::FittedName(const std::string& fullName) const {
  std::string name = fullName;
  std::string result;
  FitName(context_.state.nameRules, name, result, static_cast<int>(FULL_NAME_LENGTH));
  // Without the trailing blanks the record marker and number follow close after the name, and
  // WriteEmphasised strikes the name itself and no padding.
  return RTrim(result);
}

bool FamilySheet::IsDeletedName(const std::string& fullName) const {
  const std::string& marker = Message(MSG_DELETED_MARKER);
  // A blank marker turns the test off; otherwise every blank name would count as deleted.
  if (IsBlank(marker)) return false;
  const auto width = static_cast<long>(records::DELETED_NAME_MARKER_LENGTH);
  // Only the start of the name is compared, at the marker's fixed width and without regard to
  // case, so text after the marker makes no difference.
  return UCase(Left(fullName, width)) == UCase(PadRight(marker, width));
}

bool FamilySheet::IsMaleSex(const std::string& sex) const { return records::IsMale(sex, Message(MSG_MALE_LETTER)); }

bool FamilySheet::IsFemaleSex(const std::string& sex) const {
  // The test for an empty letter keeps an empty sex field from matching an empty message. The
  // value 2 counts as female whatever letter the message file holds.
  return (!Message(MSG_FEMALE_LETTER).empty() && sex == Message(MSG_FEMALE_LETTER)) || sex == "2";
}

bool FamilySheet::IsNotMarried(const MarriageFields& marriage) const {
  // The whole status must equal the letter, so a blank or any other status counts as married.
  // LoadMarriageFields has already upper-cased it.
  return marriage.status == std::string(1, context_.program.noLetter);
}

void FamilySheet::PageBreak() {
  writer_.EndPage();
  // The display gets the page end alone; the continuation heading is for the other outputs.
  if (!context_.OnDisplay()) writer_.PrintContinuationHeading();
}

void FamilySheet::WriteClosingRule() {
  const SheetSettings& s = context_.settings;
  if (s.ruleStyle == 3) Write(s.rules.ruleDouble);
  else if (s.ruleStyle == 1 || s.ruleStyle == 2) Write(s.rules.ruleEquals);
  // Ends the line in every style, so a style without a rule leaves an empty line and the callers'
  // line counts hold for all of them.
  LineEnd();
}

void FamilySheet::PrintAge(std::string_view label, std::string_view first, std::string_view second) {
  const SheetRunState& run = context_.run;
  const ProgramState& state = context_.state;
  // Today's date comes from the run, so a blank second date gives the person's present age.
  Write(detail::AgeText(label, first, second, state.options.dateFormat, state.monthAbbreviations,
                        detail::SplitDateValues{run.todayDay, run.todayMonth, run.todayYear}));
}

// Emphasis by the codes of sets 3 and 4 where they reach paper, else by striking the name
// twice where the printer can go back, else plain.
void FamilySheet::WriteEmphasised(const std::string& name) {
  const Options& o = context_.state.options;
  // The code sets are numbered from 1 and stored from 0, so index 2 is the set 3 sent below.
  if (o.printerCodeSets[2][0] > 0 && CodesReachPaper()) {
    writer_.SendCodeSet(3);
    Write(name);
    writer_.SendCodeSet(4);
  } else if (o.printerCanBackspace == 0 || !CodesReachPaper()) {
    Write(name);
  } else {
    // One backspace for each character brings the head back to where the name began: a name of 5
    // characters is printed, backed over by 5 and printed again in the same place.
    Write(name + std::string(name.size(), '\b') + name);
  }
}

// --- Field sets.

std::string FamilySheet::PlaceName(int32_t locationNumber) {
  // Number 0 means no place and reads nothing. Any other number overwrites recordNumberArgument,
  // so a caller that still needs the old value must take it first.
  if (locationNumber == 0) return Space(PLACE_WIDTH);
  records::RecordStore& store = context_.state.store;
  store.recordNumberArgument = locationNumber;
  records::ReadLocationByNumber(store);
  // A location that is not there leaves a cleared buffer: a blank place, never the last one read.
  return store.location().placeName().Get();
}

FamilySheet::PersonFields FamilySheet::LoadPersonFields(const std::string& numberText) {
  const records::PersonRecord person = context_.state.store.person();
  PersonFields f;
  f.fullName = person.fullName().Get();
  f.sex = person.sex().Get();
  f.dates = {person.birthDate().Get(), person.baptismDate().Get(), person.deathDate().Get(),
             person.burialDate().Get(), person.extraEventDate().Get()};
  f.parentsMarriageNumber = person.parentsMarriageNumber().Get();
  f.occupation = person.occupation().Get();
  f.alternateName = person.alternateName().Get();
  // The number is handed in as text because the place lookups at the end of this method change
  // recordNumberArgument; both callers convert it before the call.
  f.numberText = numberText;
  f.personNumber = screen::FastIntValue(numberText);
  f.mailingAddressNumber = person.mailingAddressNumber().Get();
  // Record lists count from 1 and the arrays from 0: marriage slot 1 lands in marriageNumbers[0],
  // the element that tells PrintFamilySheet whether there is a marriage.
  for (int k = 1; k <= MARRIAGE_SLOTS; ++k)
    f.marriageNumbers[static_cast<size_t>(k - 1)] = person.marriageNumbers().Get(k);
  for (int k = 1; k <= NOTE_LINES; ++k) f.noteLines[static_cast<size_t>(k - 1)] = person.noteLines().Get(k);
  f.referenceCode = person.referenceCode().Get();
  // There are six source slots for five dated events; the sixth belongs to the line with the
  // reference code and occupation.
  for (int k = 1; k <= 6; ++k) {
    f.sourceNumbers[static_cast<size_t>(k - 1)] = person.sourceNumbers().Get(k);
    f.citationTexts[static_cast<size_t>(k - 1)] = person.citationTexts().Get(k);
  }
  // The place lookups read the location file only; the person buffer is copied already.
  std::array<int32_t, 5> places{};
  for (int k = 1; k <= 5; ++k) places[static_cast<size_t>(k - 1)] = person.eventPlaceNumbers().Get(k);
  for (size_t k = 0; k < places.size(); ++k) f.placeNames[k] = PlaceName(places[k]);
  return f;
}

FamilySheet::PersonFields FamilySheet::BlankPersonFields() const {
  PersonFields f;
  // Text fields get blanks in full width instead of staying empty. The numbers keep the zeros of
  // their initializers, which the printing methods take as no link.
  f.fullName = Space(FULL_NAME_LENGTH);
  f.sex = " ";
  f.dates.fill(Space(DATE_WIDTH));
  f.occupation = Space(25);
  f.alternateName = Space(FULL_NAME_LENGTH);
  f.noteLines.fill(Space(78));
  f.referenceCode = Space(15);
  f.placeNames.fill(Space(PLACE_WIDTH));
  f.citationTexts.fill(Space(20));
  return f;
}

// Copies the marriage buffer into a field set that outlasts later reads, such as that of a
// parents' marriage. The place lookups change recordNumberArgument, so the caller must set it
// again before its next read.
FamilySheet::MarriageFields FamilySheet::LoadMarriageFields() {
  const records::MarriageRecord marriage = context_.state.store.marriage();
  MarriageFields f;
  f.marriageNumber = marriage.marriageNumber().Get();
  f.marriageDate = marriage.marriageDate().Get();
  f.extraEventDate = marriage.extraMarriageEventDate().Get();
  // Upper case lets IsNotMarried compare the letter directly.
  f.status = UCase(marriage.marriageStatus().Get());
  f.statusMark = marriage.statusMark().Get();
  f.statusText = marriage.statusText().Get();
  for (int k = 1; k <= 3; ++k) {
    f.citationTexts[static_cast<size_t>(k - 1)] = marriage.marriageCitationTexts().Get(k);
    f.sourceNumbers[static_cast<size_t>(k - 1)] = marriage.marriageSourceNumbers().Get(k);
  }
  for (int k = 1; k <= CHILD_SLOTS; ++k) f.childNumbers[static_cast<size_t>(k - 1)] = marriage.childNumbers().Get(k);
  const int32_t place1 = marriage.marriageEventPlaceNumbers().Get(1);
  const int32_t place2 = marriage.marriageEventPlaceNumbers().Get(2);
  f.placeNames = {PlaceName(place1), PlaceName(place2)};
  return f;
}

void FamilySheet::SaveSpouseFields() {
  // The number first: the place lookups change recordNumberArgument.
  spouse_ = LoadPersonFields(DigitsText(context_.state.store.recordNumberArgument));
}

void FamilySheet::ClearRecordBuffers() {
  // Empties both the person and the marriage buffer, so a marriage still needed must have been
  // copied with LoadMarriageFields beforehand. Zero numbers matter as much as blank texts: they
  // keep later steps from looking up places, parents or an address. recordNumberArgument is left
  // as it was.
  records::RecordStore& store = context_.state.store;
  // The record objects are views on the store's buffers: setting a field through this const object
  // changes the buffer that LoadPersonFields reads.
  const records::PersonRecord p = store.person();
  p.fullName().Set("");
  for (const records::TextField& date :
       {p.birthDate(), p.baptismDate(), p.deathDate(), p.burialDate(), p.extraEventDate()})
    date.Set("");
  p.sex().Set("");
  p.parentsMarriageNumber().Set(0);
  for (int k = 1; k <= MARRIAGE_SLOTS; ++k) p.marriageNumbers().Set(k, 0);
  for (int k = 1; k <= 5; ++k) p.eventPlaceNumbers().Set(k, 0);
  for (int k = 1; k <= 6; ++k) {
    p.sourceNumbers().Set(k, 0);
    p.citationTexts().Set(k, "");
  }
  p.mailingAddressNumber().Set(0);
  p.alternateParentsMarriageNumber().Set(0);
  p.occupation().Set("");
  for (int k = 1; k <= NOTE_LINES; ++k) p.noteLines().Set(k, "");
  for (const records::TextField& text : {p.referenceCode(), p.alternateName(), p.recordDate(), p.spare967(),
                                         p.parentRelationCode(), p.spare985()})
    text.Set("");
  p.recordEndMark().Set("*");

  const records::MarriageRecord m = store.marriage();
  m.husbandNumber().Set(0);
  m.wifeNumber().Set(0);
  for (int k = 1; k <= CHILD_SLOTS; ++k) m.childNumbers().Set(k, 0);
  for (int k = 1; k <= 2; ++k) m.marriageEventPlaceNumbers().Set(k, 0);
  for (int k = 1; k <= 3; ++k) {
    m.marriageSourceNumbers().Set(k, 0);
    m.marriageCitationTexts().Set(k, "");
  }
  for (const records::TextField& text : {m.marriageDate(), m.extraMarriageEventDate(), m.spare128(), m.spare132(),
                                         m.marriageStatus(), m.statusMark(), m.statusText(), m.spare233()})
    text.Set("");
}

bool FamilySheet::ReadSpouse(const std::string& sex) {
  records::RecordStore& store = context_.state.store;
  // Works on the marriage buffer, not on marriage_, so the marriage must have been read just
  // before. The sex only answers male or not male, and an unrecognised sex is handled like a
  // female one.
  const int32_t spouseNumber = records::SpouseNumber(store.marriage(), IsMaleSex(sex));
  bool found = false;
  if (spouseNumber > 0) {
    store.recordNumberArgument = spouseNumber;
    records::ReadPersonByNumber(store);
    found = store.btrieveStatus == 0;
  }
  if (!found) {
    // Mended: a spouse link to a record that is not there printed a spouse block of blanks
    // under the missing number; it now counts as no spouse, like an empty link.
    ClearRecordBuffers();
    // With the deleted marker as the name, the test at the end reports a missing spouse through
    // the same path as a deleted one. This depends on message 63 holding text.
    store.person().fullName().Set(Message(MSG_DELETED_MARKER));
  }
  // Saved whether or not a record was found, so spouse_ does not keep the partner of an earlier
  // marriage.
  SaveSpouseFields();
  return !IsDeletedName(spouse_.fullName);
}

// --- The sheet.

void FamilySheet::PrintFamilySheet() {
  ProgramState& state = context_.state;
  records::RecordStore& store = state.store;
  const SheetSettings& s = context_.settings;
  const Options& o = state.options;
  const bool blankForm = context_.run.blankForm;
  sources_.Clear();

  if (blankForm) {
    // The empty form shows cleared buffers only, whatever was read before.
    ClearRecordBuffers();
    // Gives the empty form a blank spouse_ for its second block. With all place numbers at 0 no
    // lookup takes place, and recordNumberArgument is still unchanged for the main person below.
    SaveSpouseFields();
  }
  // Must come before any other read: from here on the person buffer and recordNumberArgument are
  // reused for spouses and parents, and main_ is the only copy of the main person.
  main_ = LoadPersonFields(DigitsText(store.recordNumberArgument));
  context_.run.mainPersonName = main_.fullName;
  context_.run.mainPersonNumberText = main_.numberText;
  // Marriages are expected from slot 1 on without gaps; the loop below also stops at the first
  // zero.
  const bool hasMarriage = main_.marriageNumbers[0] != 0;

  // With singlesOption 0 a person without a marriage gets no sheet. The return comes before
  // anything is written to the output, and only a run to the printer shows the reason on the
  // screen, for three seconds.
  if (!blankForm && s.singlesOption == 0 && !hasMarriage) {
    if (context_.OnPrinter()) {
      platform::TextScreen& screen = state.machine.screen();
      screen.Locate(NO_MARRIAGE_ROW, NO_MARRIAGE_COLUMN);
      screen.Print(Message(MSG_NO_MARRIAGE));
      state.machine.clock().Pause(std::chrono::seconds(3));
      screen.Locate(NO_MARRIAGE_ROW, NO_MARRIAGE_COLUMN);
      screen.Print(state.blankLine78);
    }
    return;
  }

  if (blankForm) {
    // The marriage buffer was cleared above, so this gives a blank marriage. Setting
    // spouseMissing_ to false makes the form print its spouse block all the same.
    marriage_ = LoadMarriageFields();
    spouseMissing_ = false;
  } else if (hasMarriage) {
    store.recordNumberArgument = main_.marriageNumbers[0];
    records::ReadMarriageByNumber(store);
    // The marriage is copied before ReadSpouse, which clears the marriage buffer too when it finds
    // no spouse.
    marriage_ = LoadMarriageFields();
    spouseMissing_ = !ReadSpouse(main_.sex);
  }

  if (o.printerCodeSets[0][0] > 0 && CodesReachPaper()) writer_.SendCodeSet(1);
  // With 60 lines per page a sheet may still start at line count 47; from 48 on the page is ended
  // first.
  if (state.lineCount > state.linesPerPage - SHEET_START_ROOM) writer_.EndPage();
  else Write("\r");
  writer_.PrintTopMargin();
  Write(s.marginText);

  // Heading line: the date and the page number on a page's first sheet only.
  const bool pageTop = state.lineCount < 4;
  std::string heading = pageTop && s.dateLineOption == 1 ? PadRight(state.reportDate, 11) : Space(11);
  heading += Space(15) + Message(MSG_SHEET_TITLE);
  if (pageTop && s.pageNumberOption == 1) {
    // The gap shrinks as the left margin grows, so the page number stays in about the same place
    // on the paper: a margin of 8 gives 14 blanks, and 22 or more gives a single one.
    heading += s.sheetLeftMargin >= 22 ? std::string(" ") : Space(22 - s.sheetLeftMargin);
    heading += RTrim(Message(MSG_PAGE)) + NumberText(context_.run.pageNumber) + " ";
  }
  Write(heading);
  // Sent after the heading text, so set 2 applies to what follows the heading and not to the
  // heading itself.
  if (context_.WideLayout()) writer_.SendCodeSet(2);
  LineEnd();
  WriteClosingRule();
  // The heading line and the rule under it.
  state.lineCount += 2;

  bool noMarriage = false;
  std::string label;
  if (blankForm) {
    label = Message(MSG_HUSBAND) + " ";
  } else if (!hasMarriage) {
    // This case is tested before the next one because without a marriage marriage_ and
    // spouseMissing_ were not set for this sheet and may hold values of an earlier one.
    label = Space(LABEL_WIDTH);
    noMarriage = true;
  } else if (spouseMissing_ || IsNotMarried(marriage_)) {
    label = Space(LABEL_WIDTH);
  } else {
    // A main person not recognised as female is labelled husband. The spouse's label below turns
    // the same test round, so the two labels of a couple do not repeat each other.
    label = Message(IsFemaleSex(main_.sex) ? MSG_WIFE : MSG_HUSBAND) + " ";
  }
  Write(label);
  PrintPersonBlock(main_, 0);
  WriteClosingRule();

  if (!noMarriage) {
    // On entry marriage_ and spouse_ hold the first marriage; each pass prints one and then loads
    // the next. The loop ends after the last slot or at the first empty one.
    for (int k = 1;;) {
      if (!spouseMissing_) {
        // Pushes the count past the page end so that the next test breaks the page: with 60 lines
        // it becomes 61, which is over 48. A count of 1 or less is already a fresh page and is
        // left alone, which avoids an empty one.
        if (s.pagePerMarriageOption == 1 && k >= 2 && state.lineCount > 1) state.lineCount = state.linesPerPage + 1;
        if (state.lineCount > state.linesPerPage - SPOUSE_BLOCK_ROOM) PageBreak();
        if (IsNotMarried(marriage_)) label = Space(LABEL_WIDTH);
        else label = Message(IsFemaleSex(main_.sex) ? MSG_HUSBAND : MSG_WIFE) + " ";
        Write(label);
        PrintPersonBlock(spouse_, 1);
        WriteClosingRule();
      }
      // Stands outside the spouse test, so the children of a marriage are printed even when the
      // spouse is missing or deleted.
      PrintChildren();
      ++k;
      if (k > MARRIAGE_SLOTS || main_.marriageNumbers[static_cast<size_t>(k - 1)] == 0) break;
      // The number is taken from main_ because the person buffer no longer holds the main person.
      store.recordNumberArgument = main_.marriageNumbers[static_cast<size_t>(k - 1)];
      records::ReadMarriageByNumber(store);
      marriage_ = LoadMarriageFields();
      spouseMissing_ = !ReadSpouse(main_.sex);
    }
  }

  PrintSourceList();
  writer_.EndSheet();
}

void FamilySheet::PrintPersonBlock(const PersonFields& person, int personRole) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const bool blankForm = context_.run.blankForm;
  const char marker = static_cast<char>(state.options.recordMarkerChar);

  WriteEmphasised(FittedName(person.fullName));
  if (!blankForm && s.refNumberOption == 1) Write(std::string("  ") + marker + person.numberText + "   ");
  else Write("   ");
  // The other name is printed in the wide layout only, and only when it adds something to the full
  // name.
  if (context_.WideLayout() && !IsBlank(person.alternateName) && person.alternateName != person.fullName)
    Write(RTrim(Message(MSG_ALSO_CALLED)) + " " + RTrim(person.alternateName) + "   ");
  // Elements 0 and 2 are birth and death. Without a death date the age is counted to today.
  if (s.agesOption == 1) PrintAge(RTrim(Message(MSG_AGE)), person.dates[0], person.dates[2]);
  LineEnd();
  // The empty form has no person to index. The second argument is false here and true for a
  // parent's line.
  if (!blankForm) writer_.MarkIndexPage(person.personNumber, false);

  // Only the spouse's block, role 1, carries the marriage lines. They come from marriage_, which
  // must be the marriage this spouse was read for.
  if (personRole == 1) PrintMarriageLines(person);
  state.lineCount += PERSON_BLOCK_LINES;

  if (s.ruleStyle == 3 || s.ruleStyle == 2 || s.ruleStyle == 1) {
    // Style 3 prints the single line, 2 the captioned rule and 1 the dashes. Any other style
    // prints nothing here and counts no line.
    Write(s.ruleStyle == 3 ? s.rules.ruleSingle : s.ruleStyle == 2 ? s.rules.ruleCaptioned : s.rules.ruleDashes);
    LineEnd();
    state.lineCount += 1;
  }
  PrintEventLines(person, s.coupleSourcesOption);
  if (s.mailAddressOption == 1 && person.mailingAddressNumber != 0) PrintMailingAddress(person.mailingAddressNumber);
  // Reads the parents' marriage into the marriage buffer and the parents into the person buffer.
  // What is needed afterwards must come from main_, spouse_ and marriage_ or be read again.
  PrintParents(person.parentsMarriageNumber);
  if (s.notesOption != 0) PrintPersonNotes(person.noteLines);
}

void FamilySheet::PrintMarriageLines(const PersonFields& spouse) {
  ProgramState& state = context_.state;
  const SheetSettings& s = context_.settings;
  const MarriageFields& m = marriage_;
  // For a couple marked as not married the marriage line is dropped, while the extra event and the
  // status line can still appear.
  if (!IsNotMarried(m)) {
    state.lineCount += 1;
    Write(Message(MSG_MARRIED) + " " + m.marriageDate + Message(MSG_MARRIAGE_PLACE) + m.placeNames[0] + "  ");
    WriteSourceMark(s.coupleSourcesOption, m.sourceNumbers[0], m.citationTexts[0]);
    // The date must be filled in because PrintAge takes a blank second date as today and would
    // print present ages as ages at marriage.
    if (context_.WideLayout() && s.agesOption == 1 && !IsBlank(m.marriageDate)) {
      const bool mainIsMale = IsMaleSex(main_.sex);
      Write("    ");
      PrintAge(Message(mainIsMale ? MSG_HUSBAND_AGE : MSG_WIFE_AGE), main_.dates[0], m.marriageDate);
      Write("  ");
      PrintAge(Message(mainIsMale ? MSG_WIFE_AGE : MSG_HUSBAND_AGE), spouse.dates[0], m.marriageDate);
    }
    LineEnd();
  }
  PrintMarriageExtraLines(m, s.coupleSourcesOption);
}

// The extra marriage event line and the status line (the couple's and a child's marriages).
void FamilySheet::PrintMarriageExtraLines(const MarriageFields& m, int sourcesOption) {
  ProgramState& state = context_.state;
  const int emptyLines = context_.settings.emptyLinesOption;
  // Either a date or a place is enough to print this line, whatever emptyLinesOption says.
  if (!IsBlank(m.placeNames[1]) || !IsBlank(m.extraEventDate)) {
    Write(state.options.extraMarriageEventLabel + " " + m.extraEventDate + Message(MSG_EXTRA_MARRIAGE_PLACE) +
          m.placeNames[1] + "  ");
    WriteSourceMark(sourcesOption, m.sourceNumbers[1], m.citationTexts[1]);
    LineEnd();
    state.lineCount += 1;
  }
  // Options 4 and 5 drop the status line altogether, and 1 and 3 leave out its blank parts.
  // PrintEventLines reads the same option differently: there 1 and 5 leave out empty events.
  // Option 3 thus trims the status line only, and option 4 still prints empty events.
  if (emptyLines == 4 || emptyLines == 5) return;
  const bool leaveOutBlanks = emptyLines == 1 || emptyLines == 3;
  const bool noLetter = IsBlank(m.status);
  const bool noMarkOrText = IsBlank(m.statusMark) && IsBlank(m.statusText);
  if (leaveOutBlanks && noLetter && noMarkOrText) return;
  // The two halves are judged separately: under option 3 a blank letter with a filled status text
  // prints the second half alone.
  if (!(leaveOutBlanks && noLetter)) Write(Message(MSG_STATUS) + " " + m.status + "    ");
  if (!(leaveOutBlanks && noMarkOrText))
    Write(Message(MSG_STATUS_MARK) + " " + m.statusMark + "  " + Message(MSG_STATUS_TEXT) + " " + m.statusText);
  state.lineCount += 1;
  // The status line is marked with numbered footnotes only, never with a citation fragment.
  if (sourcesOption == 1) PrintSourceMark(m.sourceNumbers[2], m.citationTexts[2]);
  LineEnd();
}

void FamilySheet::PrintEventLines(const PersonFields& p, int sourcesOption) {
  ProgramState& state = context_.state;
  const Options& o = state.options;
  const int emptyLines = context_.settings.emptyLinesOption;
  const bool leaveOutEmpty = emptyLines == 1 || emptyLines == 5;
  struct EventLine {
    int event;
    std::string label;
    int placeMessage;
    bool optional;
  };
  // The lines are printed in this order. Birth and death are not optional: they appear even when
  // blank.
  const EventLine lines[] = {
      {records::PersonEvent::BIRTH, Message(MSG_BORN), MSG_BIRTH_PLACE, false},
      {records::PersonEvent::BAPTISM, o.baptismLabel, MSG_BAPTISM_PLACE, true},
      {records::PersonEvent::DEATH, Message(MSG_DIED), MSG_DEATH_PLACE, false},
      {records::PersonEvent::BURIAL, o.burialLabel, MSG_BURIAL_PLACE, true},
      {records::PersonEvent::EXTRA_EVENT, o.extraEventLabel, MSG_EXTRA_EVENT_PLACE, true},
  };
  for (const EventLine& line : lines) {
    // Event numbers start at 1; the same index serves the date, the place and the source of the
    // event.
    const auto e = static_cast<size_t>(line.event - 1);
    if (line.optional) {
      // An event whose label is blank is not used by this database.
      if (IsBlank(line.label)) continue;
      if (leaveOutEmpty && IsBlank(p.dates[e]) && IsBlank(p.placeNames[e])) continue;
    }
    Write(line.label + " " + p.dates[e] + Message(line.placeMessage) + p.placeNames[e] + "  ");
    WriteSourceMark(sourcesOption, p.sourceNumbers[e], p.citationTexts[e]);
    LineEnd();
    // Birth and death are already among the lines PrintPersonBlock counts in advance, so only
    // optional lines are added here.
    if (line.optional) state.lineCount += 1;
  }

  const bool bothBlank = IsBlank(p.referenceCode) && IsBlank(p.occupation);
  // The line is dropped when both values are blank and empty lines are left out, or when neither
  // label is in use. A single filled value or label prints the whole line, padded so that its
  // columns stay put.
  if ((leaveOutEmpty && bothBlank) || (IsBlank(o.referenceLabel) && IsBlank(o.occupationLabel))) return;
  Write(o.referenceLabel + " " + PadRight(p.referenceCode, 15) + Space(5) + o.occupationLabel + " " +
        PadRight(p.occupation, 25) + Space(5));
  const auto reference = static_cast<size_t>(records::PersonEvent::REFERENCE_LINE - 1);
  WriteSourceMark(sourcesOption, p.sourceNumbers[reference], p.citationTexts[reference]);
  LineEnd();
  state.lineCount += 1;
}

void FamilySheet::PrintMailingAddress(int32_t mailNumber) {
  ProgramState& state = context_.state;
  records::RecordStore& store = state.store;
  store.recordNumberArgument = mailNumber;
  // A mail record that is not there leaves a cleared buffer: no address line is printed.
  records::ReadMailByNumber(store);
  const std::string trimmed = Trim(Message(MSG_ADDRESS));
  // The trimmed text replaces the message for the rest of the run; trimming it again on the next
  // call changes nothing.
  state.messages.Set(MSG_ADDRESS, trimmed);
  // Right-aligned in 9 characters, which with the blank written after it makes the same 10 columns
  // as the labels of the person block.
  std::string label = PadLeft(trimmed, 9);
  for (const int entry : state.options.addressLineMap) {
    // The map gives the order in which the address lines are printed; entries outside 1 to 6
    // select none.
    if (entry < 1 || entry > 6) continue;
    const std::string line = store.mail().addressLines().Get(entry);
    if (IsBlank(line)) continue;
    Write(label + " " + line);
    LineEnd();
    state.lineCount += 1;
    // The label is used up by the first line actually printed, not by the first entry of the map,
    // so skipped blank lines do not lose it.
    label = Space(9);
  }
}

void FamilySheet::PrintParents(int32_t parentsMarriageNumber) {
  records::RecordStore& store = context_.state.store;
  // Without a parents' link both labels are printed bare, whereas a linked marriage that lacks one
  // parent gets no line for that parent. Neither path adds to the line count, since
  // PrintPersonBlock has counted two parent lines already.
  if (parentsMarriageNumber == 0) {
    Write(Message(MSG_FATHER));
    LineEnd();
    Write(Message(MSG_MOTHER));
    LineEnd();
    return;
  }
  store.recordNumberArgument = parentsMarriageNumber;
  // A parents' marriage that is not there leaves a cleared buffer: no parent is printed.
  records::ReadMarriageByNumber(store);
  const records::Parents parents = records::ParentsOf(store.marriage());
  PrintParentLine(Message(MSG_FATHER), parents.fatherNumber);
  PrintParentLine(Message(MSG_MOTHER), parents.motherNumber);
}

void FamilySheet::PrintParentLine(const std::string& label, int32_t personNumber) {
  if (personNumber <= 0) return;
  ProgramState& state = context_.state;
  records::RecordStore& store = state.store;
  store.recordNumberArgument = personNumber;
  records::ReadPersonByNumber(store);
  // A parent whose record is not there is left out like a deleted one.
  if (store.btrieveStatus != 0) return;
  // The name is taken from the person buffer, which this read has just overwritten; the person
  // whose block is being printed lives on in the field set.
  const std::string name = store.person().fullName().Get();
  if (IsDeletedName(name)) return;
  Write(label + " " + FittedName(name));
  if (context_.settings.refNumberOption == 1)
    Write(std::string("  ") + static_cast<char>(state.options.recordMarkerChar) + DigitsText(personNumber));
  else
    Write("  ");
  LineEnd();
  if (!context_.run.blankForm) writer_.MarkIndexPage(personNumber, true);
}

}  // namespace ov::sheets
