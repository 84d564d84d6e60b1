/*
 * Runs LoadDatabase on small JSON documents and checks what it leaves on disk and in the
 * diagnostics. After a successful load the records are read back as raw bytes through ReadAll and
 * compared with records filled in by hand through the same views, or with bytes at fixed offsets.
 * For a refused load the exact error text counts, and a Snapshot of the tree before and after
 * shows that nothing was touched. Links that lead nowhere are the middle case: the load succeeds
 * and the warnings are compared.
 */
#include "tools/loader/loader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/records/record_files.hpp"
#include "platform/recman/record_manager.hpp"
#include "tests/support/test_files.hpp"
#include "tests/tools/loader/record_reading.hpp"

namespace ov::tools {
namespace {

namespace fs = std::filesystem;
using namespace ov::records;
using namespace ov::recman;
using loader_testing::ReadAll;

// A directory of the test's own, removed afterwards.
class LoaderTest : public ::testing::Test {
 protected:
  const fs::path& root() const { return directory_.path(); }
  // The framework builds a new fixture object for each test, so tests do not see one another's
  // files.
  test::WorkingDirectory directory_;
};

// Every file under `dir` with its contents, to see that nothing changed.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to dir. A directory that does not exist gives an empty map, so a
  // snapshot can be taken before anything is created.
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    // A directory gets an entry with empty contents, so a stray empty directory also makes two
    // snapshots differ.
    if (entry.is_regular_file()) text << in.rdbuf();
    files[fs::relative(entry.path(), dir).string()] = text.str();
  }
  return files;
}

// Compares two records of one layout field by field, naming the field that differs.
void ExpectSameFields(std::string actual, std::string expected, RecordFile file) {
  // Fatal, because the fields below are read at their places in both records and need the same
  // length.
  ASSERT_EQ(actual.size(), expected.size());
  for (const FieldSpec& spec : FieldsOf(file)) {
    // Entries of a repeated field count from 1.
    for (int entry = 1; entry <= spec.count; ++entry) {
      EXPECT_EQ(TextFieldAt(actual, spec, entry).Get(), TextFieldAt(expected, spec, entry).Get())
          << spec.name << " entry " << entry;
    }
  }
  // The field loop names a difference but sees just the fields; this also catches a difference in
  // the bytes between them.
  EXPECT_EQ(actual, expected);
}

// A record to compare with: a buffer of the layout's length and a view that writes into it. The
// view points at this object's own buffer, so a copy would hold a view onto the buffer of the
// object it was copied from; use it in place.
template <class View>
struct Expected {
  // Must stay declared before view, which takes the address of this buffer when it is initialized.
  std::string bytes = std::string(View::LENGTH, ' ');
  View view{std::span<char, View::LENGTH>(bytes.data(), View::LENGTH)};
  // Starts from the cleared record, so a test sets just the fields that its document gives or the
  // loader fills in.
  Expected() { view.Clear(); }
};

// A family whose links all lead to records in the document, so it loads without warnings. Persons
// and locations are given out of number order, sourceNumbers, citationTexts and noteLines have an
// empty entry in the middle, and the second child sits in slot 9 behind zeros. Greta alone gives a
// recordEndMark. The umlauts arrive as UTF-8 and have to be stored as single bytes.
const char* const FAMILY = R"({
  "persons": [
    {"personNumber": 4, "nameSearchCode": "MULLE", "fullName": "Greta Müller", "sex": "2",
     "parentsMarriageNumber": 1, "recordEndMark": "#"},
    {"personNumber": 1, "nameSearchCode": "MULLEHANS", "fullName": "Hans Müller", "sex": "M",
     "birthDate": "12 Mar 1850", "eventPlaceNumbers": [1], "sourceNumbers": [1, 0, 1],
     "citationTexts": ["Kirchenbuch S. 12", "", "Totenbuch"], "occupation": "Bäcker",
     "marriageNumbers": [1], "noteLines": ["Zog 1875 nach Bern.", "", "Dritte Zeile"],
     "mailingAddressNumber": 1, "recordDate": "19990101", "spare986": "xy"},
    {"personNumber": 2, "nameSearchCode": "SCHMIANNA", "fullName": "Anna Schmidt", "sex": "F",
     "marriageNumbers": [1]},
    {"personNumber": 3, "nameSearchCode": "MULLE", "fullName": "Karl Müller", "sex": "1",
     "parentsMarriageNumber": 1}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 1, "wifeNumber": 2, "marriageDate": "1 May 1875",
     "marriageEventPlaceNumbers": [2], "childNumbers": [3, 0, 0, 0, 0, 0, 0, 0, 4],
     "marriageStatus": "M", "statusText": "verh"}
  ],
  "locations": [
    {"locationNumber": 2, "placeName": "Bern"},
    {"locationNumber": 1, "placeName": "Zürich", "spare44": "ab"}
  ],
  "sources": [{"sourceNumber": 1, "sourceText": "Kirchenbuch Zürich 1850-1880"}],
  "mail": [{"mailNumber": 1, "mailSortKey": "MULLER",
            "addressLines": ["Hans Müller", "Bahnhofstrasse 1", "8001 Zürich"]}]
})";

TEST_F(LoaderTest, FamilyRoundTrip) {
  const fs::path db = root() / "db";
  LoadDiagnostics diagnostics;
  ASSERT_TRUE(LoadDatabase(FAMILY, db, diagnostics)) << ::testing::PrintToString(diagnostics.errors);
  EXPECT_TRUE(diagnostics.errors.empty());
  EXPECT_TRUE(diagnostics.warnings.empty()) << ::testing::PrintToString(diagnostics.warnings);

  // Exactly the five record files, nothing left beside the output directory.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(db)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"OVLOCATE.DT5", "OVMAIL.DT5", "OVMARR.DT5",
                                             "OVPERSON.DT5", "OVSOURCE.DT5"}));
  // The one entry under root is db itself, so a working file or directory left next to it would be
  // counted.
  EXPECT_EQ(std::distance(fs::directory_iterator(root()), fs::directory_iterator()), 1);

  // Persons, written out as the layout says; "ü" is byte 81h, "ä" 84h.
  Expected<PersonRecord> hans, anna, karl, greta;
  hans.view.personNumber().Set(1);
  hans.view.nameSearchCode().Set("MULLEHANS");
  hans.view.fullName().Set("Hans M\x81ller");
  hans.view.sex().Set("M");
  hans.view.birthDate().Set("12 Mar 1850");
  hans.view.eventPlaceNumbers().Set(1, 1);
  hans.view.sourceNumbers().Set(1, 1);
  // The slot comes first, then the value. The 0 that the document gives for slot 2 equals the
  // cleared slot, so it is not set here.
  hans.view.sourceNumbers().Set(3, 1);
  hans.view.citationTexts().Set(1, "Kirchenbuch S. 12");
  hans.view.citationTexts().Set(3, "Totenbuch");
  // The literal is split because "c" is a hexadecimal digit and would be read as part of the
  // escape. "M\x81ller" needs no split, as "l" is not one.
  hans.view.occupation().Set("B\x84""cker");
  hans.view.marriageNumbers().Set(1, 1);
  hans.view.noteLines().Set(1, "Zog 1875 nach Bern.");
  hans.view.noteLines().Set(3, "Dritte Zeile");
  hans.view.mailingAddressNumber().Set(1);
  hans.view.recordDate().Set("19990101");
  hans.view.spare986().Set("xy");
  // The document gives no end mark for Hans; the loader fills in "*".
  hans.view.recordEndMark().Set("*");
  anna.view.personNumber().Set(2);
  anna.view.nameSearchCode().Set("SCHMIANNA");
  anna.view.fullName().Set("Anna Schmidt");
  anna.view.sex().Set("F");
  anna.view.marriageNumbers().Set(1, 1);
  anna.view.recordEndMark().Set("*");
  karl.view.personNumber().Set(3);
  karl.view.nameSearchCode().Set("MULLE");
  karl.view.fullName().Set("Karl M\x81ller");
  // The sex is stored as given: "1" and "2" are not turned into letters.
  karl.view.sex().Set("1");
  karl.view.parentsMarriageNumber().Set(1);
  karl.view.recordEndMark().Set("*");
  greta.view.personNumber().Set(4);
  greta.view.nameSearchCode().Set("MULLE");
  greta.view.fullName().Set("Greta M\x81ller");
  greta.view.sex().Set("2");
  greta.view.parentsMarriageNumber().Set(1);
  // A mark given in the document is kept instead of the "*".
  greta.view.recordEndMark().Set("#");

  // Read in number order, so the records come back as 1, 2, 3, 4 although the document starts with
  // 4.
  const std::vector<std::string> persons = ReadAll(db, RECORD_FILE_SPECS[0]);
  ASSERT_EQ(persons.size(), 4u);
  // Pointers, since copies of these objects would not carry usable views. The order is that of the
  // person numbers.
  const Expected<PersonRecord>* expectedPersons[] = {&hans, &anna, &karl, &greta};
  for (size_t i = 0; i < persons.size(); ++i) {
    SCOPED_TRACE("person " + std::to_string(i + 1));
    ExpectSameFields(persons[i], expectedPersons[i]->bytes, RecordFile::Person);
  }
  // A few bytes straight from the layout, not through the views.
  EXPECT_EQ(persons[0].substr(0, 4), std::string("\0\0\0\1", 4));
  // The name starts at 14, after the 4 bytes of the number and the 10 of the search code. "Hans
  // Müller" takes 11 bytes, one for the umlaut, and the twelfth is padding.
  EXPECT_EQ(persons[0].substr(14, 12), "Hans M\x81ller ");
  // The substring runs to the end of the record, so this also fixes the length at 992 bytes with
  // the end mark last.
  EXPECT_EQ(persons[0].substr(991), "*");
  // Equal search codes come back in insertion order, which is number order.
  std::vector<int32_t> byCode;
  // Reads by key 1, the search code. Karl (3) and Greta (4) share "MULLE", whose padding sorts
  // before "MULLEHANS" (1), and "SCHMIANNA" (2) comes last. The document lists Greta before Karl,
  // so 3 before 4 shows that the loader inserts by number. The first four bytes of each record are
  // its number.
  for (const std::string& p : ReadAll(db, RECORD_FILE_SPECS[0], 1))
    byCode.push_back(KeyToNumber({p[0], p[1], p[2], p[3]}));
  EXPECT_EQ(byCode, (std::vector<int32_t>{3, 4, 1, 2}));

  Expected<MarriageRecord> marriage;
  marriage.view.marriageNumber().Set(1);
  marriage.view.husbandNumber().Set(1);
  marriage.view.wifeNumber().Set(2);
  marriage.view.marriageDate().Set("1 May 1875");
  marriage.view.marriageEventPlaceNumbers().Set(1, 2);
  marriage.view.childNumbers().Set(1, 3);
  // Slots 2 to 8 stay cleared: a child's slot is its position in the array, and the loader does
  // not close the gap.
  marriage.view.childNumbers().Set(9, 4);
  marriage.view.marriageStatus().Set("M");
  marriage.view.statusText().Set("verh");
  const std::vector<std::string> marriages = ReadAll(db, RECORD_FILE_SPECS[1]);
  ASSERT_EQ(marriages.size(), 1u);
  ExpectSameFields(marriages[0], marriage.bytes, RecordFile::Marriage);
  // The slots are not one unbroken run: bytes 165 to 168 are blanks and slot 9 follows at 169,
  // high byte first. The string is built with an explicit length because the literal holds zero
  // bytes.
  EXPECT_EQ(marriages[0].substr(165, 8), std::string("    \0\0\0\4", 8));  // gap, then slot 9

  Expected<LocationRecord> zurich, bern;
  zurich.view.locationNumber().Set(1);
  zurich.view.placeName().Set("Z\x81rich");
  zurich.view.spare44().Set("ab");
  bern.view.locationNumber().Set(2);
  bern.view.placeName().Set("Bern");
  const std::vector<std::string> locations = ReadAll(db, RECORD_FILE_SPECS[2]);
  // Again in number order, although the document gives Bern (2) before Zürich (1).
  ASSERT_EQ(locations.size(), 2u);
  ExpectSameFields(locations[0], zurich.bytes, RecordFile::Location);
  ExpectSameFields(locations[1], bern.bytes, RecordFile::Location);

  Expected<SourceRecord> source;
  source.view.sourceNumber().Set(1);
  source.view.sourceText().Set("Kirchenbuch Z\x81rich 1850-1880");
  const std::vector<std::string> sources = ReadAll(db, RECORD_FILE_SPECS[3]);
  ASSERT_EQ(sources.size(), 1u);
  ExpectSameFields(sources[0], source.bytes, RecordFile::Source);

  Expected<MailRecord> mail;
  mail.view.mailNumber().Set(1);
  mail.view.mailSortKey().Set("MULLER");
  mail.view.addressLines().Set(1, "Hans M\x81ller");
  mail.view.addressLines().Set(2, "Bahnhofstrasse 1");
  mail.view.addressLines().Set(3, "8001 Z\x81rich");
  // Mail records get the "*" from the loader too.
  mail.view.recordEndMark().Set("*");
  const std::vector<std::string> mailRecords = ReadAll(db, RECORD_FILE_SPECS[4]);
  ASSERT_EQ(mailRecords.size(), 1u);
  ExpectSameFields(mailRecords[0], mail.bytes, RecordFile::Mail);
}

TEST_F(LoaderTest, EmptyDocumentGivesFiveEmptyFilesBesideWhatIsThere) {
  const fs::path db = root() / "db";
  fs::create_directories(db);
  // The output directory may exist and hold other files; just the five record files must not be
  // there yet.
  std::ofstream(db / "OVOPTION.DT5") << "options";
  LoadDiagnostics diagnostics;
  // The other four arrays are left out, which counts as empty and still creates their files.
  ASSERT_TRUE(LoadDatabase(R"({"persons": []})", db, diagnostics));
  for (const RecordFileSpec& spec : RECORD_FILE_SPECS) EXPECT_TRUE(ReadAll(db, spec).empty());
  const auto files = Snapshot(db);
  // Five record files plus OVOPTION.DT5 make six. Directories would be counted as well.
  EXPECT_EQ(files.size(), 6u);  // the five record files, and nothing of the loader's left over
  EXPECT_EQ(files.at("OVOPTION.DT5"), "options");
}

TEST_F(LoaderTest, BadInputNamesRecordAndFieldAndChangesNothing) {
  // Five characters more than the 40 that fullName holds.
  const std::string bad45(45, 'x');
  struct Row { std::string json; std::string error; };
  // Each row has its whole message compared, so a change of wording must be made here too. Records
  // count from 0, as in persons[3] for the fourth, but entries of a field count from 1. The number
  // in parentheses is missing where none could be read, as with 1.5. The two rows with invalid
  // UTF-8 also lack a nameSearchCode, yet the bad byte is the one error expected; in the first it
  // is byte 48, the one after the "M".
  const Row rows[] = {
      {R"({"persons": [{"personNumber": 9, "nameSearchCode": "A"}, {"personNumber": 10, "nameSearchCode": "B"},
                       {"personNumber": 11, "nameSearchCode": "C"},
                       {"personNumber": 12, "nameSearchCode": "D", "fullName": ")" + bad45 + R"("}]})",
       R"(persons[3] (personNumber 12): field "fullName": text of 45 characters is longer than its 40)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "fulName": "x"}]})",
       R"(persons[0] (personNumber 1): field "fulName": unknown field)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "fullName": 5}]})",
       R"(persons[0] (personNumber 1): field "fullName": expected text, found a number)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "parentsMarriageNumber": "2"}]})",
       R"(persons[0] (personNumber 1): field "parentsMarriageNumber": expected a record number (0 for none), found text)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "parentsMarriageNumber": -2}]})",
       R"(persons[0] (personNumber 1): field "parentsMarriageNumber": -2 is not a record number (0 for none))"},
      {R"({"persons": [{"personNumber": 1.5, "nameSearchCode": "A"}]})",
       R"(persons[0]: field "personNumber": expected a record number, found the number 1.5)"},
      {R"({"persons": [{"personNumber": 0, "nameSearchCode": "A"}]})",
       R"(persons[0] (personNumber 0): field "personNumber": 0 is not a record number (1 or more))"},
      {R"({"sources": [{"sourceNumber": -3}]})",
       R"(sources[0] (sourceNumber -3): field "sourceNumber": -3 is not a record number (1 or more))"},
      {R"({"mail": [{"mailNumber": 2147483648}]})",
       R"(mail[0] (mailNumber 2147483648): field "mailNumber": 2147483648 is larger than the largest record number 2147483647)"},
      {R"({"locations": [{"placeName": "Bern"}]})", R"(locations[0]: field "locationNumber" is missing)"},
      {R"({"persons": [{"personNumber": 1}]})",
       R"(persons[0] (personNumber 1): field "nameSearchCode" is missing (it is required))"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A"}, {"personNumber": 1, "nameSearchCode": "B"}]})",
       R"(persons[1] (personNumber 1): field "personNumber": 1 is already the number of persons[0] (personNumber 1))"},
      {R"({"locations": [{"locationNumber": 1, "placeName": "Bern"}, {"locationNumber": 2, "placeName": "BERN"}]})",
       R"(locations[1] (locationNumber 2): field "placeName": "BERN" is already the place name of locations[0] (locationNumber 1) (place names are unique, whatever the case of a-z))"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "fullName": "Łukasz"}]})",
       R"(persons[0] (personNumber 1): field "fullName": character "Ł" (U+0141) is not in the PC character set (code page 437))"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "noteLines": ["", "", "", "", "", "", "", ""]}]})",
       R"(persons[0] (personNumber 1): field "noteLines": 8 entries, more than its 7)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "noteLines": "one line"}]})",
       R"(persons[0] (personNumber 1): field "noteLines": expected an array of up to 7 entries, found text)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "noteLines": ["", ")" + std::string(79, 'n') + R"("]}]})",
       R"(persons[0] (personNumber 1): field "noteLines" entry 2: text of 79 characters is longer than its 78)"},
      {R"({"marriages": [{"marriageNumber": 1, "childNumbers": [3, null]}]})",
       R"(marriages[0] (marriageNumber 1): field "childNumbers" entry 2: expected a record number (0 for none), found null)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A", "fullName": "a", "fullName": "b"}]})",
       R"(persons[0] (personNumber 1): field "fullName": given twice in one object)"},
      {"{\"persons\": [{\"personNumber\": 1, \"fullName\": \"M\xFCller\"}]}",
       R"(persons[0] (personNumber 1): field "fullName": invalid UTF-8 at line 1, column 48)"},
      {"{\"persons\": [{\"personNumber\": 1, \"noteLines\": [\"a\", \"\xC0\x80\"]}]}",  // overlong form
       R"(persons[0] (personNumber 1): field "noteLines" entry 2: invalid UTF-8 at line 1, column 54)"},
      {R"({"people": []})",
       R"(unknown top-level key "people" (the keys are persons, marriages, locations, sources and mail))"},
      {R"([])",
       "the document must be a JSON object holding the arrays persons, marriages, locations, sources and mail; found an array"},
      {R"({"persons": {}})", R"("persons": expected an array, found an object)"},
      {R"({"persons": [{"personNumber": 1, "nameSearchCode": "A"}, 7]})", "persons[1]: expected an object, found a number"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.json);
    // An output directory that exists, with a file of its own, and one that does not.
    const fs::path existing = root() / "existing";
    // Made again for each row, which does no harm: the directory stays and keep.txt is rewritten
    // before the snapshot is taken.
    fs::create_directories(existing);
    std::ofstream(existing / "keep.txt") << "kept";
    const auto before = Snapshot(root());
    // The snapshots cover root, not just db, so creating "new" or leaving a working file beside
    // the output would also fail.
    for (const fs::path& db : {existing, root() / "new"}) {
      LoadDiagnostics diagnostics;
      EXPECT_FALSE(LoadDatabase(r.json, db, diagnostics));
      // One error for each refused load. Fatal, because errors[0] is read next.
      ASSERT_EQ(diagnostics.errors.size(), 1u) << ::testing::PrintToString(diagnostics.errors);
      EXPECT_EQ(diagnostics.errors[0], r.error);
      EXPECT_EQ(Snapshot(root()), before);
    }
  }
}

// Checks the start of each message, up to the position; the words after it are left open.
TEST_F(LoaderTest, InvalidJsonTellsWhere) {
  struct Row { std::string json; std::string start; };
  const Row rows[] = {
      {R"({"persons": [{"personNumber": 1,}]})", "persons[0] (personNumber 1): invalid JSON at line 1, column 33: "},
      {"{\"persons\": [\n  {\"personNumber\": 2, \"fullName\": \"x}\n]}",
       "persons[0] (personNumber 2): field \"fullName\": invalid JSON at line 2, column 38: "},
      {"", "invalid JSON at line 1, column 1: "},
      {R"({"persons": []} x)", "invalid JSON at line 1, column 17: "},
  };
  for (const Row& r : rows) {
    LoadDiagnostics diagnostics;
    EXPECT_FALSE(LoadDatabase(r.json, root() / "db", diagnostics));
    ASSERT_EQ(diagnostics.errors.size(), 1u) << r.json;
    EXPECT_EQ(diagnostics.errors[0].substr(0, r.start.size()), r.start) << diagnostics.errors[0];
    // A document that cannot be parsed must not even leave an empty output directory.
    EXPECT_FALSE(fs::exists(root() / "db"));
  }
}

TEST_F(LoaderTest, ExistingRecordFileIsNeverReplaced) {
  const fs::path db = root() / "db";
  LoadDiagnostics first;
  ASSERT_TRUE(LoadDatabase(FAMILY, db, first));
  const auto before = Snapshot(root());
  LoadDiagnostics second;
  // This document loads by itself in the test above, so the files already there are the reason for
  // the refusal.
  EXPECT_FALSE(LoadDatabase(R"({"persons": []})", db, second));
  ASSERT_EQ(second.errors.size(), 1u);
  EXPECT_NE(second.errors[0].find("already exists; nothing was changed"), std::string::npos) << second.errors[0];
  EXPECT_EQ(Snapshot(root()), before);

  // DOS would take a name in another case for the same file.
  const fs::path other = root() / "other";
  fs::create_directories(other);
  // One of the five files is enough to refuse the load, here under a name in lower case.
  std::ofstream(other / "ovmail.dt5") << "someone's mail file";
  const auto otherBefore = Snapshot(root());
  LoadDiagnostics third;
  EXPECT_FALSE(LoadDatabase(R"({})", other, third));
  ASSERT_EQ(third.errors.size(), 1u);
  // The message quotes the name as it is spelled on disk, not as the loader would write it.
  EXPECT_EQ(third.errors[0], "\"" + (other / "ovmail.dt5").string() + "\" already exists; nothing was changed");
  EXPECT_EQ(Snapshot(root()), otherBefore);
}

TEST_F(LoaderTest, OutputPathsOfAnyCharacters) {
  // The record manager reads a file name as a DOS path that ends at a blank; the loader must
  // still write into a directory whose path holds blanks, backslashes and other characters.
  const fs::path db = root() / "with blank" / "Daten \xC3\xA4\\x";
  // Just the parent is created; the loader makes the last directory itself.
  fs::create_directories(db.parent_path());
  LoadDiagnostics diagnostics;
  ASSERT_TRUE(LoadDatabase(FAMILY, db, diagnostics)) << ::testing::PrintToString(diagnostics.errors);
  // Looked up through the file system under the original path, which shows that the files went to
  // this very directory and not to one with a shortened name.
  for (const RecordFileSpec& spec : RECORD_FILE_SPECS) EXPECT_TRUE(fs::is_regular_file(db / spec.fileName));
  // Moved to a path without blanks before the records are read back.
  fs::rename(db, root() / "plain");
  EXPECT_EQ(ReadAll(root() / "plain", RECORD_FILE_SPECS[0]).size(), 4u);
}

// The loader creates the output directory but not the directories above it, and a refused load
// leaves none behind.
TEST_F(LoaderTest, MissingParentDirectoryIsAnError) {
  LoadDiagnostics diagnostics;
  EXPECT_FALSE(LoadDatabase("{}", root() / "no" / "db", diagnostics));
  ASSERT_EQ(diagnostics.errors.size(), 1u);
  EXPECT_EQ(diagnostics.errors[0], "the directory \"" + (root() / "no").string() + "\" does not exist");
  EXPECT_FALSE(fs::exists(root() / "no"));
}

// A link to a record that the document lacks does not stop the load. Zeros raise no warning, nor
// do husband 1 and child 1, who exist.
TEST_F(LoaderTest, LinkToAMissingRecordIsAWarning) {
  const char* json = R"({
    "persons": [{"personNumber": 1, "nameSearchCode": "A", "parentsMarriageNumber": 9,
                 "eventPlaceNumbers": [0, 0, 5]}],
    "marriages": [{"marriageNumber": 2, "husbandNumber": 1, "childNumbers": [1, 44]}]
  })";
  LoadDiagnostics diagnostics;
  ASSERT_TRUE(LoadDatabase(json, root() / "db", diagnostics)) << ::testing::PrintToString(diagnostics.errors);
  // The expected order is not that of the JSON: eventPlaceNumbers is reported before
  // parentsMarriageNumber, although the document gives it later.
  EXPECT_EQ(diagnostics.warnings,
            (std::vector<std::string>{
                R"(persons[0] (personNumber 1): field "eventPlaceNumbers" entry 3: location 5 is not in the document)",
                R"(persons[0] (personNumber 1): field "parentsMarriageNumber": marriage 9 is not in the document)",
                R"(marriages[0] (marriageNumber 2): field "childNumbers" entry 2: person 44 is not in the document)"}));
  const std::vector<std::string> persons = ReadAll(root() / "db", RECORD_FILE_SPECS[0]);
  ASSERT_EQ(persons.size(), 1u);
  // The number 9 is stored as given, high byte first, although no such marriage exists.
  EXPECT_EQ(persons[0].substr(374, 4), std::string("\0\0\0\x09", 4));
}

TEST_F(LoaderTest, NameSearchCodeCanBeDerived) {
  LoadOptions options;
  // Receives the record as a view and works from its other fields, so fullName must already be
  // filled in when the loader calls it.
  options.deriveNameSearchCode = [](const PersonRecord& person) {
    return "FROM" + person.fullName().Get().substr(0, 3);
  };
  LoadDiagnostics diagnostics;
  // With this option a missing nameSearchCode is no longer an error, as it is for the same gap in
  // the table of bad input. The second person shows that a code given in the document wins over
  // the derived one.
  ASSERT_TRUE(LoadDatabase(R"({"persons": [{"personNumber": 1, "fullName": "Eva Lind"},
                                          {"personNumber": 2, "fullName": "Ola", "nameSearchCode": "GIVEN"}]})",
                           root() / "db", diagnostics, options));
  const std::vector<std::string> persons = ReadAll(root() / "db", RECORD_FILE_SPECS[0]);
  ASSERT_EQ(persons.size(), 2u);
  // The code fills bytes 4 to 13. "FROM" and "Eva" make seven characters, stored in the case
  // returned and padded with three blanks.
  EXPECT_EQ(persons[0].substr(4, 10), "FROMEva   ");
  EXPECT_EQ(persons[1].substr(4, 10), "GIVEN     ");
}

}  // namespace
}  // namespace ov::tools
