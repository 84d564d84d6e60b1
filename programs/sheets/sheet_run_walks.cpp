// The three selections of many families: a range of record numbers (with the couple mode), the
// descendants of a person (a depth-first walk over a table of generations) and the ancestors of
// a person (collected by ancestor number: father 2n, mother 2n + 1).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "common/screen/text_routines.hpp"
#include "common/services/field_editor.hpp"
#include "programs/sheets/sheet_run.hpp"
#include "programs/sheets/sheet_writer.hpp"

namespace ov::sheets {
namespace {

constexpr int PERSON_NOT_FOUND_MESSAGE = 64;
constexpr int COLLECTING_MESSAGE = 71;
constexpr int NO_MARRIAGE_MESSAGE = 73;
constexpr int COUPLE_MODE_MESSAGE_1 = 88;
constexpr int COUPLE_MODE_MESSAGE_2 = 89;
constexpr int FIRST_NUMBER_MESSAGE = 90;
constexpr int LAST_NUMBER_MESSAGE = 91;
constexpr int DESCENDANTS_MESSAGE = 92;
constexpr int ANCESTORS_MESSAGE = 93;
constexpr int CANCEL_HELP_MESSAGE = 214;
constexpr int GENERATIONS_MESSAGE = 222;
constexpr int MALE_LETTER_MESSAGE = 49;
constexpr int FEMALE_LETTER_MESSAGE = 50;
constexpr int CHILD_SLOTS = 24;
constexpr int NAME_FIELD_WIDTH = 40;
constexpr int NUMBER_FIELD_WIDTH = 9;

// The value of a typed number as the programs read one: blanks ignored, an optional sign,
// digits and a decimal fraction; 0 when it starts with anything else.
double NumericValue(std::string_view text) {
  std::string number;
  for (char c : text) {
    if (c == ' ') continue;
    const bool sign = (c == '-' || c == '+') && number.empty();
    const bool point = c == '.' && number.find('.') == std::string::npos;
    if (!sign && !point && (c < '0' || c > '9')) break;
    number += c;
  }
  if (number.size() > 15) number.resize(15);
  return number.empty() ? 0.0 : std::strtod(number.c_str(), nullptr);
}

// A field's default number: its text without the sign blank, padded to the field.
std::string NumberFieldText(int32_t number) { return PadRight(Mid(NumberText(number), 2), NUMBER_FIELD_WIDTH); }

}  // namespace

// --- The range.

FamilyGroupSheets::Next FamilyGroupSheets::SelectRange() {
  platform::TextScreen& screen = state_.machine.screen();
  BlankRows(22, 23);
  ShowMessage(20, 2, COUPLE_MODE_MESSAGE_1);
  screen.Locate(21, 1);
  screen.Print(" " + state_.messages[COUPLE_MODE_MESSAGE_2]);
  state_.editText = "1";
  state_.editRow = 21;
  state_.editColumn = 70;
  EditField(state_);
  if (state_.editExitCode == EXIT_ESCAPE) return Next::Leave;
  const int coupleMode = screen::FastIntValue(state_.editText);

  const int32_t highest = state_.nextPersonNumber - 1;
  ShowMessage(23, 2, FIRST_NUMBER_MESSAGE);
  ShowMessage(24, 2, LAST_NUMBER_MESSAGE);
  state_.editText = NumberFieldText(1);
  state_.editRow = 23;
  state_.editColumn = 27;
  EditField(state_);
  if (state_.editExitCode == EXIT_ESCAPE) return Next::Leave;
  const int32_t first = screen::FastIntValue(state_.editText);
  state_.editText = NumberFieldText(highest);
  state_.editRow = 24;
  state_.editColumn = 27;
  EditField(state_);
  if (state_.editExitCode == EXIT_ESCAPE) return Next::Leave;
  const int32_t last = screen::FastIntValue(state_.editText);
  if (first < 1 || first > highest || last < 1 || last > state_.nextPersonNumber || last < first) {
    state_.machine.clock().Beep();
    return Next::Leave;
  }

  ShowMessage(25, 2, CANCEL_HELP_MESSAGE);
  if (context_.OnDisplay()) screen.Clear();
  PrintRange(first, last, coupleMode);
  return Next::EndOfRun;
}

void FamilyGroupSheets::PrintRange(int32_t first, int32_t last, int coupleMode) {
  std::set<int32_t> printed;
  for (int64_t next = first; next <= last; ++next) {
    const auto n = static_cast<int32_t>(next);
    writer_.CheckKeyboard();
    if (!ReadPrintablePerson(n)) continue;
    const bool hasMarriage = !state_.store.person().marriageNumbers().At(1).IsEmpty();
    bool print = context_.settings.singlesOption == 1 || hasMarriage;
    if (coupleMode == 1 && hasMarriage) {
      // The marriages are read into the marriage buffer; the person stays in its own.
      print = CoupleNeedsSheet(printed);
    }
    if (!print) continue;
    PrintSheetOf(n);
    printed.insert(n);
  }
}

// Mended: the couple mode skipped a person whose first spouse had a lower number, taking the
// family as printed at the spouse; but the spouse may have been skipped in turn, and the
// person's further marriages are on no sheet but the person's own, so those marriages were
// lost. A person is now printed unless every marriage of theirs already is on a sheet printed
// in this range (their spouse's); a couple printed twice is allowed, a lost marriage is not.
bool FamilyGroupSheets::CoupleNeedsSheet(const std::set<int32_t>& printed) {
  records::RecordStore& store = state_.store;
  const records::PersonRecord person = store.person();
  const bool male = records::IsMale(person, Trim(state_.messages[MALE_LETTER_MESSAGE]));
  for (const int32_t marriage : records::OwnMarriageNumbers(person)) {
    const int32_t keep = store.recordNumberArgument;
    store.recordNumberArgument = marriage;
    records::ReadMarriageByNumber(store);
    store.recordNumberArgument = keep;
    if (store.btrieveStatus != 0) continue;  // no such marriage: nothing of it to print
    const int32_t spouse = records::SpouseNumber(store.marriage(), male);
    // A marriage without a spouse is on no other person's sheet.
    if (spouse < 1 || !printed.contains(spouse)) return true;
  }
  return false;
}

// --- The descendants.

FamilyGroupSheets::Next FamilyGroupSheets::SelectDescendants() {
  platform::TextScreen& screen = state_.machine.screen();
  const std::string typed = AskRootPerson(DESCENDANTS_MESSAGE);
  if (typed.empty()) return Next::Leave;
  const int32_t root = PersonOfAnswer(typed, typed);
  if (root == 0 && IsName(typed)) {
    BlankRows(20, 20);
    return Next::AskAgain;
  }
  if (root < 1 || root > state_.nextPersonNumber - 1 || !ReadPrintablePerson(root)) {
    screen.PrintLine();
    screen.PrintLine();
    screen.Locate(screen.Row(), 35);
    screen.Print(state_.messages[PERSON_NOT_FOUND_MESSAGE]);
    Pause(2000);
    return Next::Leave;
  }
  if (state_.store.person().marriageNumbers().At(1).IsEmpty()) {
    ShowMessage(21, 2, NO_MARRIAGE_MESSAGE);
    Pause(4000);
    return Next::Leave;
  }
  const int bound = AskGenerationBound(" 30 ) ", 1);
  if (!ReadPrintablePerson(root)) return Next::Leave;
  if (context_.OnDisplay()) {
    screen.Clear();
  } else {
    screen.Locate(20, 1);
    screen.Print(Space(8) + NumberText(root) + " " + state_.store.person().fullName().Get());
  }
  PrintDescendants(root, bound);
  EndOfWalk();
  return Next::AskAgain;
}

std::string FamilyGroupSheets::AskRootPerson(int message) {
  BlankRows(22, 23);
  ShowMessage(20, 2, message);
  state_.editText = Space(NAME_FIELD_WIDTH);
  state_.editRow = 20;
  state_.editColumn = 40;
  EditField(state_);
  return RTrim(state_.editText);
}

int FamilyGroupSheets::AskGenerationBound(const std::string& suffix, int added) {
  platform::TextScreen& screen = state_.machine.screen();
  screen.Locate(21, 2);
  screen.Print(RTrim(state_.messages[GENERATIONS_MESSAGE]) + suffix);
  state_.editText = "30";
  state_.editRow = 21;
  state_.editColumn = 55;
  EditField(state_);
  const double value = NumericValue(state_.editText) + added;
  if (!(value >= 1.5 && value < MAX_SELECTION_GENERATIONS + 0.5)) return MAX_SELECTION_GENERATIONS;
  return static_cast<int>(std::lround(value));
}

void FamilyGroupSheets::FillGeneration(int generation, const std::vector<int32_t>& marriages) {
  records::RecordStore& store = state_.store;
  std::vector<int32_t>& slots = descendantTable_[static_cast<size_t>(generation)];
  std::fill(slots.begin(), slots.end(), 0);
  int filled = 0;  // slots 1..filled are taken
  for (size_t m = 0; m < marriages.size(); ++m) {
    store.recordNumberArgument = marriages[m];
    records::ReadMarriageByNumber(store);
    if (store.btrieveStatus != 0) continue;
    const records::MarriageRecord marriage = store.marriage();
    const int filledBefore = filled;
    for (int child = 1; child <= CHILD_SLOTS && filled < KEYS_PER_GENERATION; ++child) {
      const int32_t number = marriage.childNumbers().Get(child);
      if (number == 0) break;
      // A child of an earlier marriage of the same parent is not taken twice.
      const auto before = slots.begin() + 1;
      if (m > 0 && std::find(before, before + filledBefore, number) != before + filledBefore) continue;
      slots[static_cast<size_t>(++filled)] = number;
    }
  }
}

void FamilyGroupSheets::PrintDescendants(int32_t root, int generationBound) {
  records::RecordStore& store = state_.store;
  const int bound = std::clamp(generationBound, 2, MAX_SELECTION_GENERATIONS);
  descendantTable_.assign(MAX_SELECTION_GENERATIONS + 2, std::vector<int32_t>(KEYS_PER_GENERATION + 1, 0));
  generationCursor_.assign(MAX_SELECTION_GENERATIONS + 2, 0);

  if (!ReadPrintablePerson(root)) return;
  PrintSheetOf(root);
  if (!ReadPrintablePerson(root)) return;
  descendantTable_[1][1] = root;
  generationCursor_[1] = 1;
  // Mended: the root's marriages gave only their children 1 to 20, and the others were left
  // out with all their descendants; the root takes children 1 to 24 like everyone else.
  FillGeneration(2, records::OwnMarriageNumbers(store.person()));
  ReadPrintablePerson(root);
  if (!context_.OnDisplay()) ShowMessage(24, 2, CANCEL_HELP_MESSAGE);

  int g = 2;
  generationCursor_[2] = 0;
  while (g > 1) {
    int& cursor = generationCursor_[static_cast<size_t>(g)];
    ++cursor;
    if (cursor > KEYS_PER_GENERATION || descendantTable_[static_cast<size_t>(g)][static_cast<size_t>(cursor)] == 0) {
      --g;
      continue;
    }
    const int32_t number = descendantTable_[static_cast<size_t>(g)][static_cast<size_t>(cursor)];
    // Mended: deleted persons, and numbers without a record, printed a sheet of stale data;
    // they are passed over with their descendants.
    if (!ReadPrintablePerson(number)) {
      writer_.CheckKeyboard();
      continue;
    }
    if (!context_.OnDisplay()) ShowProgress(9, number);
    const std::vector<int32_t> marriages = records::OwnMarriageNumbers(store.person());
    // Mended: cyclic links (a person among their own ancestors) made the walk go round until the
    // generation bound; a person already on the current path is printed but not expanded.
    bool onPath = false;
    for (int h = 1; h < g; ++h) {
      const size_t slot = static_cast<size_t>(generationCursor_[static_cast<size_t>(h)]);
      if (descendantTable_[static_cast<size_t>(h)][slot] == number) onPath = true;
    }
    PrintSheetOf(number);
    const bool deeper = bound > g + 1 && !onPath;
    if (deeper) FillGeneration(g + 1, marriages);
    writer_.CheckKeyboard();
    if (deeper) {
      ++g;
      generationCursor_[static_cast<size_t>(g)] = 0;
    }
  }
}

// --- The ancestors.

FamilyGroupSheets::Next FamilyGroupSheets::SelectAncestors() {
  const std::string typed = AskRootPerson(ANCESTORS_MESSAGE);
  if (typed.empty()) return Next::Leave;
  // The number is taken from the first 9 characters.
  const bool name = screen::FastIntValue(Left(typed, NUMBER_FIELD_WIDTH)) == 0 && typed.size() > 1;
  const int32_t root = name ? PersonOfAnswer(typed, typed) : screen::FastIntValue(Left(typed, NUMBER_FIELD_WIDTH));
  if (root == 0 && name) return Next::Leave;
  if (root < 1 || root > state_.nextPersonNumber - 1 || !ReadPrintablePerson(root)) {
    state_.machine.clock().Beep();
    return Next::Leave;
  }
  const int bound = AskGenerationBound(" 30 )", 0);
  ShowMessage(20, 1, COLLECTING_MESSAGE);
  PrintAncestors(root, bound);
  EndOfWalk();
  return Next::AskAgain;
}

void FamilyGroupSheets::PrintAncestors(int32_t root, int generationBound) {
  records::RecordStore& store = state_.store;
  platform::TextScreen& screen = state_.machine.screen();
  const int bound = std::clamp(generationBound, 2, MAX_SELECTION_GENERATIONS);
  const int64_t limit = int64_t{1} << bound;

  // The ancestor table: ancestor number, person number, and the row of the child it was found
  // from (for the path back to the root).
  struct Ancestor {
    int64_t number;
    int32_t person;
    size_t childRow;
  };
  std::vector<Ancestor> table{{1, root, 0}};
  for (size_t c = 0; c < table.size(); ++c) {
    const int64_t n = table[c].number;
    if (2 * n >= limit) break;
    const int32_t person = table[c].person;
    screen.Locate(screen.Row(), 35);
    screen.Print(NumberText(person) + "   ");
    // Mended: deleted persons are passed over with their ancestors, like a missing record.
    if (!ReadPrintablePerson(person)) continue;
    // Mended: a person who is their own ancestor is not expanded again on that path.
    bool onPath = false;
    for (size_t row = c; row != 0 && !onPath;) {
      row = table[row].childRow;
      onPath = table[row].person == person;
    }
    if (onPath) continue;
    const int32_t parents = store.person().parentsMarriageNumber().Get();
    if (parents == 0) continue;
    store.recordNumberArgument = parents;
    records::ReadMarriageByNumber(store);
    if (store.btrieveStatus != 0) continue;
    const records::Parents found = records::ParentsOf(store.marriage());
    if (found.fatherNumber > 0) table.push_back({2 * n, found.fatherNumber, c});
    if (found.motherNumber > 0) table.push_back({2 * n + 1, found.motherNumber, c});
    if (table.size() + 1 > static_cast<size_t>(MAX_ANCESTOR_ENTRIES)) break;
  }

  screen.Locate(screen.Row(), 1);
  screen.Print(Space(7) + Space(40));
  screen.PrintLine();
  if (!context_.OnDisplay()) ShowMessage(24, 2, CANCEL_HELP_MESSAGE);

  // Each father's sheet shows the couple and all their children, so mothers are passed over;
  // the root's own family is not printed.
  const std::string femaleLetter = Trim(state_.messages[FEMALE_LETTER_MESSAGE]);
  std::unordered_set<int64_t> printedNumbers;
  for (size_t i = 1; i < table.size(); ++i) {
    writer_.CheckKeyboard();
    const Ancestor& ancestor = table[i];
    if (!ReadPrintablePerson(ancestor.person)) continue;
    const std::string sex = store.person().sex().Get();
    const bool female = (!femaleLetter.empty() && sex == femaleLetter) || sex == "2";
    // Mended: a mother whose husband is not recorded (or has no sheet) lost her family; she
    // gets the sheet her husband would have had.
    if (female && (ancestor.number % 2 == 0 || printedNumbers.contains(ancestor.number - 1))) continue;
    if (!context_.OnDisplay()) ShowProgress(9, ancestor.person);
    PrintSheetOf(ancestor.person);
    printedNumbers.insert(ancestor.number);
  }
}

}  // namespace ov::sheets
