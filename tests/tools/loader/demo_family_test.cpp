// The demo family of data/demo: it loads cleanly, its family links agree from both ends, its
// dates are plausible, and it still shows the cases it is there to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/base/text.hpp"
#include "common/records/data_rules.hpp"
#include "tests/support/test_files.hpp"
#include "tests/tools/loader/record_reading.hpp"
#include "tools/loader/name_search_codes.hpp"

namespace ov::tools {
namespace {

namespace fs = std::filesystem;
using namespace ov::records;

// The values the demo's records are tested against, some of them handed to the shared record
// rules. "M" is not the whole story for men: the last test also requires one stored as "1".
constexpr std::string_view MALE_LETTER = "M";
constexpr std::string_view FEMALE_LETTER = "F";
constexpr std::string_view DELETED_MARKER = "*DELETED*";
constexpr std::string_view PRIVATE_NOTE_MARK = "#";

// A date of the demo's layout, "dd Mon yyyy" in 15 characters, as a comparable yyyymmdd.
std::optional<int> DateValue(const std::string& text) {
  // The names run together, so the position of a name divided by three is its month counted from
  // 0.
  static const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // February is given 29 days, as the year is not looked at here.
  static const int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Mid counts from 1 and the subscripts from 0: text[2] and text[6] are the blanks after day and
  // month, and Mid(text, 12) is what follows the year. The size is tested first because the
  // subscripts rely on it. "12 Mar 1850" with four blanks passes; "1 May 1875" with five does not,
  // since its index 2 is "M", so a one-digit day needs a leading zero.
  if (text.size() != 15 || !IsBlank(Mid(text, 12)) || text[2] != ' ' || text[6] != ' ') return std::nullopt;
  const std::string day = Left(text, 2);
  const std::string year = Mid(text, 8, 4);
  const size_t month = months.find(Mid(text, 4, 3));
  // A remainder means that the match straddles two names: "anF" is found at 1 and refused. "Mar"
  // is found at 6, which is month 2 counted from 0.
  if (month == std::string::npos || month % 3 != 0) return std::nullopt;
  // std::stoi skips leading blanks, stops at the first character that is no digit and throws when
  // it finds none, so each character is checked beforehand.
  for (const char c : day + year)
    if (c < '0' || c > '9') return std::nullopt;
  const int d = std::stoi(day);
  if (d < 1 || d > lengths[month / 3]) return std::nullopt;
  // 12 Mar 1850 gives 18500000 + 300 + 12 = 18500312. The year weighs most and the day least, so
  // comparing two values compares the dates.
  return std::stoi(year) * 10000 + static_cast<int>(month / 3 + 1) * 100 + d;
}

// Whole years from one date value to a later one.
int YearsBetween(int from, int to) { return (to - from) / 10000; }

// Keeps the person and marriage records of the demo as raw bytes, keyed by record number. Person
// and Marriage lay a view over the bytes in the maps, and the tests follow the family links from
// one map to the other by number.
class DemoFamilyTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The tests share this one load, so they must
  // leave the maps as they are.
  static void SetUpTestSuite() {
    std::ifstream in(OV_DEMO_FAMILY, std::ios::binary);
    ASSERT_TRUE(in) << OV_DEMO_FAMILY;
    std::ostringstream json;
    json << in.rdbuf();

    // The database is needed just long enough to be read back: the record bytes are moved into the
    // maps, which outlive this directory object.
    const test::WorkingDirectory directory;
    const fs::path db = directory.path() / "DATA";
    std::string error;
    const std::optional<NameRules> rules = LoadNameRules({}, error);
    ASSERT_TRUE(rules) << error;
    LoadDiagnostics diagnostics;
    const bool loaded = LoadDatabase(json.str(), db, diagnostics, DeriveNameSearchCodes(*rules));
    if (loaded) {
      // The number is read through a view on the bytes before they are moved away. The view needs
      // a record of at least PERSON_RECORD_LENGTH characters.
      for (std::string& bytes : loader_testing::ReadAll(db, RECORD_FILE_SPECS[0])) {
        const int32_t number = PersonRecord(std::span(bytes).first<PERSON_RECORD_LENGTH>()).personNumber().Get();
        persons_[number] = std::move(bytes);
      }
      for (std::string& bytes : loader_testing::ReadAll(db, RECORD_FILE_SPECS[1])) {
        const int32_t number = MarriageRecord(std::span(bytes).first<MARRIAGE_RECORD_LENGTH>()).marriageNumber().Get();
        marriages_[number] = std::move(bytes);
      }
    }
    // Checked before the fatal test of loaded, so a failed load shows its warnings as well as its
    // errors.
    EXPECT_TRUE(diagnostics.warnings.empty()) << ::testing::PrintToString(diagnostics.warnings);
    ASSERT_TRUE(loaded) << ::testing::PrintToString(diagnostics.errors);
  }
  // With empty maps the loops over persons and marriages would find nothing to fail on, so a test
  // stops here instead of passing.
  void SetUp() override { ASSERT_FALSE(persons_.empty()) << "the demo family did not load"; }

  // The view points into the string held by the map. A number that was not loaded makes at()
  // throw, so a link that may lead nowhere is looked up with count first.
  static PersonRecord Person(int32_t number) {
    return PersonRecord(std::span(persons_.at(number)).first<PERSON_RECORD_LENGTH>());
  }
  static MarriageRecord Marriage(int32_t number) {
    return MarriageRecord(std::span(marriages_.at(number)).first<MARRIAGE_RECORD_LENGTH>());
  }
  // Goes into failure messages, also for a number that no record has, hence the lookup before
  // Person is called.
  static std::string Name(int32_t number) {
    return persons_.count(number) ? "person " + std::to_string(number) + " (" + RTrim(Person(number).fullName().Get()) + ")"
                                  : "person " + std::to_string(number) + " (not in the demo)";
  }
  // The children of a marriage, slot 1 upward; an empty slot ends the list.
  static std::vector<int32_t> Children(const MarriageRecord& marriage) {
    // The slot limit is tested before Get. A child stored behind a zero is not returned: slots 3,
    // 0, 4 give just 3.
    std::vector<int32_t> children;
    for (int slot = 1; slot <= marriage.childNumbers().Count() && marriage.childNumbers().Get(slot) != 0; ++slot)
      children.push_back(marriage.childNumbers().Get(slot));
    return children;
  }
  // Empty when the birth date is blank or malformed; callers then skip the comparison.
  static std::optional<int> Birth(int32_t number) { return DateValue(Person(number).birthDate().Get()); }

  static std::map<int32_t, std::string> persons_;
  static std::map<int32_t, std::string> marriages_;
};

std::map<int32_t, std::string> DemoFamilyTest::persons_;
std::map<int32_t, std::string> DemoFamilyTest::marriages_;

TEST_F(DemoFamilyTest, ChildrenAndParentsAgree) {
  for (const auto& [number, bytes] : persons_) {
    // From the child's end: 0 means that no parents are recorded, and another number must be a
    // marriage that lists this child exactly once.
    const int32_t parents = Person(number).parentsMarriageNumber().Get();
    if (parents == 0) continue;
    ASSERT_TRUE(marriages_.count(parents)) << Name(number) << ": parents' marriage " << parents << " is missing";
    const std::vector<int32_t> children = Children(Marriage(parents));
    EXPECT_EQ(std::count(children.begin(), children.end(), number), 1)
        << Name(number) << " is not listed once among the children of marriage " << parents;
  }
  // From the marriage's end: a listed child must exist and point back here. With the loop above, a
  // link kept on one side alone is caught whichever side it is.
  for (const auto& [number, bytes] : marriages_) {
    const MarriageRecord marriage = Marriage(number);
    const std::vector<int32_t> children = Children(marriage);
    // Children stops at the first zero, so the slots behind it are looked at here: with three
    // children, slots 4 to Count must hold 0.
    for (int slot = static_cast<int>(children.size()) + 1; slot <= marriage.childNumbers().Count(); ++slot)
      EXPECT_EQ(marriage.childNumbers().Get(slot), 0) << "marriage " << number << ": a child after an empty slot";
    std::optional<int> previousBirth;
    for (const int32_t child : children) {
      ASSERT_TRUE(persons_.count(child)) << "marriage " << number << ": " << Name(child);
      EXPECT_EQ(Person(child).parentsMarriageNumber().Get(), number)
          << Name(child) << " is a child of marriage " << number << " but names other parents";
      const std::optional<int> birth = Birth(child);
      // Children without a usable date are passed over, and the next dated one is compared with
      // the last dated one. Equal dates pass, as twins need.
      if (birth && previousBirth) {
        EXPECT_LE(*previousBirth, *birth) << "marriage " << number << ": children not in birth order";
      }
      if (birth) previousBirth = birth;
    }
  }
}

TEST_F(DemoFamilyTest, SpousesAndTheirMarriagesAgree) {
  for (const auto& [number, bytes] : marriages_) {
    const MarriageRecord marriage = Marriage(number);
    // Pairs each spouse with the sex that the slot calls for, so husband and wife run through the
    // same checks.
    const struct {
      int32_t person;
      bool male;
    } spouses[] = {{marriage.husbandNumber().Get(), true}, {marriage.wifeNumber().Get(), false}};
    for (const auto& spouse : spouses) {
      ASSERT_TRUE(persons_.count(spouse.person)) << "marriage " << number << ": " << Name(spouse.person);
      const PersonRecord person = Person(spouse.person);
      const std::vector<int32_t> own = OwnMarriageNumbers(person);
      EXPECT_EQ(std::count(own.begin(), own.end(), number), 1)
          << Name(spouse.person) << " does not list marriage " << number << " once";
      EXPECT_EQ(IsMale(person, MALE_LETTER), spouse.male) << "marriage " << number << ": " << Name(spouse.person);
      // Not being male does not prove the letter "F", so the wife's field is compared itself.
      if (!spouse.male) {
        EXPECT_EQ(person.sex().Get(), FEMALE_LETTER) << Name(spouse.person);
      }
    }
  }
  // From the person's end: a listed marriage must exist and name this person as husband or wife.
  for (const auto& [number, bytes] : persons_) {
    const PersonRecord person = Person(number);
    const std::vector<int32_t> own = OwnMarriageNumbers(person);
    // The size of own is taken as the number of filled slots, so the slots after it must hold 0.
    for (int slot = static_cast<int>(own.size()) + 1; slot <= person.marriageNumbers().Count(); ++slot)
      EXPECT_EQ(person.marriageNumbers().Get(slot), 0) << Name(number) << ": a marriage after an empty slot";
    std::optional<int> previousDate;
    for (const int32_t m : own) {
      ASSERT_TRUE(marriages_.count(m)) << Name(number) << ": marriage " << m << " is missing";
      const MarriageRecord marriage = Marriage(m);
      EXPECT_TRUE(marriage.husbandNumber().Get() == number || marriage.wifeNumber().Get() == number)
          << Name(number) << " lists marriage " << m << ", which is not theirs";
      const std::optional<int> date = DateValue(marriage.marriageDate().Get());
      // Undated marriages are passed over, as undated children are above.
      if (date && previousDate) {
        EXPECT_LE(*previousDate, *date) << Name(number) << ": marriages not in date order";
      }
      if (date) previousDate = date;
    }
  }
}

TEST_F(DemoFamilyTest, DatesAreWellFormedAndPlausible) {
  for (const auto& [number, bytes] : persons_) {
    const PersonRecord person = Person(number);
    const TextField dates[] = {person.birthDate(), person.baptismDate(), person.deathDate(), person.burialDate(),
                               person.extraEventDate()};
    // A blank date is allowed as unknown; text that is neither blank nor a date fails.
    for (const TextField& date : dates)
      EXPECT_TRUE(IsBlank(date.Get()) || DateValue(date.Get())) << Name(number) << ": date \"" << date.Get() << "\"";
    const std::optional<int> birth = Birth(number);
    const std::optional<int> death = DateValue(person.deathDate().Get());
    if (birth && death) {
      EXPECT_LE(*birth, *death) << Name(number);
      // Whole years come from dividing the difference by 10000. From 18500312 to 18750311 it is
      // 249999, which gives 24; one day later it is 250000, which gives 25.
      EXPECT_LE(YearsBetween(*birth, *death), 105) << Name(number);
    }
    // These events are held against the birth alone, not against the death or one another.
    for (const TextField& later : {person.baptismDate(), person.burialDate(), person.extraEventDate()}) {
      const std::optional<int> date = DateValue(later.Get());
      if (birth && date) {
        EXPECT_LE(*birth, *date) << Name(number) << ": an event before the birth";
      }
    }
  }
  for (const auto& [number, bytes] : marriages_) {
    const MarriageRecord marriage = Marriage(number);
    EXPECT_TRUE(IsBlank(marriage.marriageDate().Get()) || DateValue(marriage.marriageDate().Get()))
        << "marriage " << number;
    // Empty when the marriage date is blank, which switches off the checks below that need it.
    const std::optional<int> married = DateValue(marriage.marriageDate().Get());
    for (const int32_t spouse : {marriage.husbandNumber().Get(), marriage.wifeNumber().Get()}) {
      const std::optional<int> birth = Birth(spouse);
      const std::optional<int> death = DateValue(Person(spouse).deathDate().Get());
      if (married && birth) {
        EXPECT_GE(YearsBetween(*birth, *married), 16) << "marriage " << number << ": " << Name(spouse);
      }
      if (married && death) {
        EXPECT_LE(*married, *death) << "marriage " << number << ": " << Name(spouse);
      }
    }
    // Only the mother's dates limit the births. The ages are whole years, so a birth on the day
    // before her 47th birthday still counts as 46.
    const std::optional<int> motherBirth = Birth(marriage.wifeNumber().Get());
    const std::optional<int> motherDeath = DateValue(Person(marriage.wifeNumber().Get()).deathDate().Get());
    for (const int32_t child : Children(marriage)) {
      const std::optional<int> birth = Birth(child);
      if (!birth) continue;
      if (married) {
        EXPECT_LE(*married, *birth) << Name(child) << " born before the marriage " << number;
      }
      if (motherBirth) {
        EXPECT_GE(YearsBetween(*motherBirth, *birth), 16) << Name(child);
        EXPECT_LE(YearsBetween(*motherBirth, *birth), 46) << Name(child);
      }
      // A birth on the day of the mother's death passes.
      if (motherDeath) {
        EXPECT_LE(*birth, *motherDeath) << Name(child) << " born after the mother's death";
      }
    }
  }
}

// What the demo is there to show: the search codes derived from the names, and the cases a
// family group sheet and the lists have rules for.
TEST_F(DemoFamilyTest, ShowsTheCasesItIsMeantToShow) {
  // A set for each name, since several persons may share one. The comparison below then demands
  // one code for all bearers of the name; a name that is not in the demo yields an empty set and
  // fails.
  std::map<std::string, std::set<std::string>> codesByName;
  for (const auto& [number, bytes] : persons_)
    codesByName[RTrim(Person(number).fullName().Get())].insert(Person(number).nameSearchCode().Get());
  // The expected codes are five characters of the surname and five of the first name, filled up
  // with blanks: "Jan van Berg" gives "VAN B" and "JAN  ". The rows cover surnames with a prefix,
  // a bracketed surname holding a blank, a trailing "Jr." that must not be taken for the surname,
  // and a short first name.
  const struct {
    std::string fullName;
    std::string code;
  } codes[] = {
      {"Jan van Berg", "VAN BJAN  "},
      {"Louisa de Lacy", "DE LALOUIS"},
      {"William [Castle Smith]", "CASTLWILLI"},
      {"George Hartley Jr.", "HARTLGEORG"},
      {"Ann Hartley", "HARTLANN  "},
  };
  for (const auto& row : codes)
    EXPECT_EQ(codesByName[row.fullName], std::set<std::string>{row.code}) << row.fullName;

  // Generations: the longest line of descent from a person without recorded parents.
  std::function<int(int32_t, int)> depth = [&](int32_t number, int guard) {
    // A person without parents counts 1, a child of two such persons 2. guard counts the steps
    // upward and limits the depth of the recursion should the links lead back to the same person.
    const int32_t parents = Person(number).parentsMarriageNumber().Get();
    if (parents == 0 || guard > 50) return 1;
    // The longer of the two parents' lines counts.
    return 1 + std::max(depth(Marriage(parents).husbandNumber().Get(), guard + 1),
                        depth(Marriage(parents).wifeNumber().Get(), guard + 1));
  };
  int generations = 0;
  for (const auto& [number, bytes] : persons_) generations = std::max(generations, depth(number, 0));

  // These helpers turn a question about one record into a search of the whole map, so the table
  // below can state most cases in one line.
  const auto anyPerson = [&](const std::function<bool(const PersonRecord&)>& test) {
    return std::any_of(persons_.begin(), persons_.end(), [&](const auto& entry) { return test(Person(entry.first)); });
  };
  const auto anyMarriage = [&](const std::function<bool(const MarriageRecord&)>& test) {
    return std::any_of(marriages_.begin(), marriages_.end(), [&](const auto& entry) { return test(Marriage(entry.first)); });
  };
  const auto anyNoteLine = [&](const std::function<bool(const std::string&)>& test) {
    return anyPerson([&](const PersonRecord& p) {
      for (int line = 1; line <= p.noteLines().Count(); ++line)
        if (test(p.noteLines().Get(line))) return true;
      return false;
    });
  };
  int deleted = 0;
  // A deleted record must be cut off from the family, with neither parents nor marriages of its
  // own. Counting them lets the table below ask for exactly one.
  for (const auto& [number, bytes] : persons_) {
    if (!IsDeletedPerson(Person(number), DELETED_MARKER)) continue;
    ++deleted;
    EXPECT_EQ(Person(number).parentsMarriageNumber().Get(), 0) << Name(number);
    EXPECT_TRUE(OwnMarriageNumbers(Person(number)).empty()) << Name(number);
  }

  // The answers are worked out while the table is built; the loop after it then reports each case
  // that is missing, not just the first.
  const struct {
    const char* what;
    bool shown;
  } cases[] = {
      {"about sixty persons", persons_.size() >= 50 && persons_.size() <= 80},
      {"six generations", generations >= 6},
      {"one deleted record", deleted == 1},
      {"a person with two marriages", anyPerson([](const PersonRecord& p) { return OwnMarriageNumbers(p).size() >= 2; })},
      {"an adult who never married",
       anyPerson([](const PersonRecord& p) {
         // Both dates must be usable, and the 40 years between them keep out persons who died
         // young.
         const std::optional<int> birth = DateValue(p.birthDate().Get());
         const std::optional<int> death = DateValue(p.deathDate().Get());
         return OwnMarriageNumbers(p).empty() && birth && death && YearsBetween(*birth, *death) >= 40;
       })},
      {"a couple not married", anyMarriage([](const MarriageRecord& m) { return m.marriageStatus().Get() == "U"; })},
      {"a marriage without children", anyMarriage([](const MarriageRecord& m) { return m.childNumbers().Get(1) == 0; })},
      {"a man stored as 1", anyPerson([](const PersonRecord& p) { return p.sex().Get() == "1"; })},
      {"a private note line", anyNoteLine([](const std::string& l) { return Left(l, 1) == PRIVATE_NOTE_MARK; })},
      {"a starred note line", anyNoteLine([](const std::string& l) { return Left(l, 1) == "*"; })},
      {"a mailing address", anyPerson([](const PersonRecord& p) { return p.mailingAddressNumber().Get() != 0; })},
      {"a reference code", anyPerson([](const PersonRecord& p) { return !IsBlank(p.referenceCode().Get()); })},
      {"a cited source", anyPerson([](const PersonRecord& p) { return p.sourceNumbers().Get(1) != 0; })},
      {"a person without recorded parents who has children",
       anyPerson([](const PersonRecord& p) { return p.parentsMarriageNumber().Get() == 0 && !OwnMarriageNumbers(p).empty(); })},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.shown) << c.what;
}

}  // namespace
}  // namespace ov::tools
