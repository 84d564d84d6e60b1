// The record store routines over real record files, on a script machine: what they show, where,
// with which pauses and beeps, and what they leave in the buffers.
#include "common/records/record_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <array>
#include <filesystem>
#include <span>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/base/text.hpp"
#include "common/records/record_files.hpp"
#include "platform/console/script_console.hpp"
#include "tests/support/test_support.hpp"

namespace ov::records {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

// The store's messages, short and distinct; 36 with trailing blanks, which open trims to one.
MessageTable TestMessages() {
  MessageTable messages;
  // The table has to reach at least number 63, the highest one set below. Numbers that are not set
  // here have no text the tests rely on.
  messages.Resize(70);
  messages.Set(34, "Creating ");
  messages.Set(36, "Opening   ");
  messages.Set(37, "No record manager.");
  messages.Set(38, "No person file in ");
  messages.Set(39, "Create? Type YES:");
  messages.Set(40, "Cannot run.");
  messages.Set(57, "Not created.");
  messages.Set(63, "YES");
  return messages;
}

// Message k is line k of a built message file (lines end in CR LF).
MessageTable BuiltMessages(const std::string& fileName) {
  const std::string bytes = test::ReadFile(test::BuiltMessageFile(fileName));
  std::vector<std::string> lines;
  size_t start = 0;
  // The loop stops once start reaches the end, so a file that ends in CR LF gives no extra empty
  // line, while a last line without a line end is still taken. An empty line in the middle is
  // kept, because dropping it would shift the number of every message after it.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  MessageTable messages;
  messages.Resize(static_cast<int>(lines.size()));
  // Messages count from 1 and the vector from 0: lines[62] becomes message 63.
  for (size_t i = 0; i < lines.size(); ++i) messages.Set(static_cast<int>(i) + 1, lines[i]);
  return messages;
}

// Several tests lean on details here. Only person 1 has an occupation, which shows up as a
// leftover if a later read fails to clear it. The place names mix upper case, lower case and a
// leading underscore and are not in name order, so a walk by name cannot be mistaken for one by
// number. Each file has a record 1 and none has a record 9.
constexpr std::string_view FAMILY = R"({
  "persons": [
    {"personNumber": 1, "nameSearchCode": "BERG ANNA ", "fullName": "Anna Berg", "sex": "F",
     "birthDate": "12 Mar 1850", "occupation": "Weaver", "eventPlaceNumbers": [1],
     "marriageNumbers": [1], "mailingAddressNumber": 1},
    {"personNumber": 2, "nameSearchCode": "BERG JON  ", "fullName": "Jon Berg", "sex": "M",
     "marriageNumbers": [1]},
    {"personNumber": 3, "nameSearchCode": "BERG KARL ", "fullName": "Karl Berg", "sex": "M",
     "parentsMarriageNumber": 1}
  ],
  "marriages": [
    {"marriageNumber": 1, "husbandNumber": 2, "wifeNumber": 1, "marriageDate": "3 May 1872",
     "childNumbers": [3]}
  ],
  "locations": [
    {"locationNumber": 1, "placeName": "Bern"},
    {"locationNumber": 2, "placeName": "zug"},
    {"locationNumber": 3, "placeName": "_Unknown"},
    {"locationNumber": 4, "placeName": "Aarau"},
    {"locationNumber": 5, "placeName": "Zurich"},
    {"locationNumber": 6, "placeName": "basel"}
  ],
  "sources": [{"sourceNumber": 1, "sourceText": "Parish book of Bern"}],
  "mail": [{"mailNumber": 1, "addressLines": ["Anna Berg", "Main Street 1"]}]
})";

constexpr std::string_view EMPTY_DATABASE = R"({"persons": [], "marriages": [], "locations": [],
  "sources": [], "mail": []})";

// The person file must stay first: the test for a failed creation skips it by taking the names
// from the second one on.
constexpr std::array<std::string_view, 5> FILE_NAMES = {PERSON_FILE_NAME, MARRIAGE_FILE_NAME, LOCATION_FILE_NAME,
                                           SOURCE_FILE_NAME, MAIL_FILE_NAME};

// A fresh working directory, a script machine and a store over `dataPath` (a DOS path).
struct StoreRun {
  // The members are built in the order they are declared, so the working directory stands before
  // the machine and the store, and goes away after them. The store is handed the member dataPath,
  // not the parameter that was moved from.
  explicit StoreRun(std::string path = "DATA\\", std::string_view script = "")
      : machine(script), channels(machine->printers), dataPath(std::move(path)),
        store(*machine, channels, messages, dataPath) {
    // The store is already built when the table is filled. It works on this same table, so a test
    // can also replace the messages later, as long as it does so before the routine that shows
    // them.
    messages = TestMessages();
  }

  test::WorkingDirectory directory;
  test::ScriptMachine machine;
  files::FileChannels channels;
  MessageTable messages;
  std::string dataPath;
  RecordStore store;

  // This is DATA under the working directory whatever dataPath says. Tests that run with an empty
  // path use directory.path() instead.
  fs::path Data() const { return directory.path() / "DATA"; }
  // The cast is unchecked and holds only because the script machine's console is a ScriptConsole.
  // It is needed to reach the pause and beep counters.
  platform::ScriptConsole& console() { return static_cast<platform::ScriptConsole&>(machine->console()); }
  std::string Row(int row) { return RTrim(test::ScreenRow(*machine, row)); }
  // Every row of the screen, trailing blanks cut; `rows` lists the rows that hold text.
  void ExpectScreen(const std::vector<std::pair<int, std::string>>& rows) {
    // Rows that are not listed must be blank, so stray output anywhere fails the test. A row
    // number outside 1 to 25 in the list would never be compared.
    for (int row = 1; row <= 25; ++row) {
      std::string expected;
      for (const auto& [r, text] : rows)
        if (r == row) expected = text;
      EXPECT_EQ(Row(row), expected) << "row " << row;
    }
  }
  // Opening leaves a file name on row 25, so a test that has opened the files must clear the
  // screen before it can expect this.
  void ExpectQuiet() {
    ExpectScreen({});
    EXPECT_EQ(console().pausedTime(), milliseconds(0));
    EXPECT_EQ(console().beepCount(), 0);
  }
};

void WriteFamily(const fs::path& directory) { test::WriteDatabase(directory, FAMILY); }

// A record file whose first page is sound and whose other pages are garbage: open gives 2.
void DamageFile(const fs::path& path) {
  const std::string bytes = test::ReadFile(path);
  constexpr size_t PAGE = 4096;
  // With one page or less there would be nothing to damage, and the unsigned subtraction below
  // would wrap round for a shorter file. The assertion leaves only this helper; the calling test
  // runs on.
  ASSERT_GT(bytes.size(), PAGE);
  // The garbage is as long as what it replaces, so the file keeps its size and only the contents
  // after the first 4096 bytes change.
  test::WriteFile(path, bytes.substr(0, PAGE) + test::Garbage(bytes.size() - PAGE));
}

bool AllFilesExist(const fs::path& directory) {
  for (std::string_view name : FILE_NAMES)
    if (!fs::exists(directory / name)) return false;
  return true;
}

// ---- Open, create, close, stop.

TEST(RecordStoreOpen, OpensTheFiveFilesShowingEachNameOnRow25) {
  StoreRun run;
  WriteFamily(run.Data());
  OpenDatabase(run.store);
  // Message 36 was set with three trailing blanks. Reading it from the run's own table shows that
  // open shortened the shared text, not a copy.
  EXPECT_EQ(run.messages[36], "Opening ");
  // Each name is written over the last at column 34; the shorter ones leave the "5 " of the
  // longer ones behind, until the shell writes its own text over them.
  run.ExpectScreen({{25, Space(33) + "Opening DATA\\OVMAIL.DT5 5"}});
  EXPECT_EQ(run.console().pausedTime(), milliseconds(0));
  // Open leaves each file's name, with a blank behind it, in that file's key buffer. Code that
  // uses a key buffer after an open has to set it first.
  EXPECT_EQ(run.store.personKeyBuffer, "DATA\\OVPERSON.DT5 ");
  EXPECT_EQ(run.store.mailKeyBuffer, "DATA\\OVMAIL.DT5 ");
  // Nothing has been read yet, so the end mark in the mail record comes from the open itself.
  EXPECT_EQ(run.store.mail().recordEndMark().Get(), "*");
  // Channel 9 carries the audit file; the next test ties its state to what stands under
  // OVAUDIT.TXT.
  EXPECT_TRUE(run.channels.IsOpen(9));
  EXPECT_FALSE(run.channels.IsOpen(2));

  // Every file reads.
  run.store.recordNumberArgument = 1;
  // All five reads take their number from recordNumberArgument and leave it alone when they
  // succeed, so setting it to 1 once serves them all.
  ReadPersonByNumber(run.store);
  ReadMarriageByNumber(run.store);
  ReadLocationByNumber(run.store);
  ReadSourceByNumber(run.store);
  ReadMailByNumber(run.store);
  EXPECT_EQ(RTrim(run.store.person().fullName().Get()), "Anna Berg");
  EXPECT_EQ(run.store.marriage().childNumbers().Get(1), 3);
  EXPECT_EQ(RTrim(run.store.location().placeName().Get()), "Bern");
  EXPECT_EQ(RTrim(run.store.source().sourceText().Get()), "Parish book of Bern");
  EXPECT_EQ(RTrim(run.store.mail().addressLines().Get(2)), "Main Street 1");
  EXPECT_EQ(run.console().beepCount(), 0);
}

TEST(RecordStoreOpen, AuditFileCreatedEmptyKeptOrPassedOver) {
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> prepare;  // given the audit file's path
    std::function<void(const fs::path&)> check;
    // Tells whether channel 9 should be open afterwards. It is false only where a directory takes
    // the audit file's name, and even then the database opens as usual.
    bool open;
  };
  const Row rows[] = {
      {"missing: created empty", [](const fs::path&) {},
       [](const fs::path& p) {
         EXPECT_TRUE(fs::is_regular_file(p));
         EXPECT_EQ(test::ReadFile(p), "");
       },
       true},
      {"present: left as it is", [](const fs::path& p) { test::WriteFile(p, "kept\r\nas it was\x1A"); },
       [](const fs::path& p) { EXPECT_EQ(test::ReadFile(p), "kept\r\nas it was\x1A"); }, true},
      {"cannot be made (its name is a directory): passed over",
       [](const fs::path& p) { fs::create_directory(p); },
       [](const fs::path& p) { EXPECT_TRUE(fs::is_directory(p)); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreRun run;
    WriteFamily(run.Data());
    // This has to come before the open, which is the step that looks for the audit file and
    // creates it when it is missing.
    row.prepare(run.Data() / "OVAUDIT.TXT");
    OpenDatabase(run.store);
    run.ExpectScreen({{25, Space(33) + "Opening DATA\\OVMAIL.DT5 5"}});
    EXPECT_EQ(run.channels.IsOpen(9), row.open);
    // The channels are closed before the file is looked at, so the check sees the contents as they
    // finally stand on disk.
    run.channels.CloseAll();
    row.check(run.Data() / "OVAUDIT.TXT");
  }
}

TEST(RecordStoreOpen, AcceptedOfferCreatesTheFilesAndOpensThem) {
  // The answer is typed in lower case while message 63 is "YES", so the comparison must ignore
  // case.
  StoreRun run("DATA\\", "yes{Enter}");
  fs::create_directory(run.Data());
  OpenDatabase(run.store);
  // The first open writes this name on row 25. The offer, the answer and the five creations then
  // scroll the screen by 11 lines, which carries it up to row 14. The last line on row 25 comes
  // from the second round of opening.
  const std::string opened = Space(33) + "Opening DATA\\OVPERSON.DT5";
  run.ExpectScreen({
      {14, opened},
      {16, "No person file in DATA\\"},
      {18, "Create? Type YES: yes"},
      {20, "Creating DATA\\OVPERSON.DT5"},
      {21, "Creating DATA\\OVMARR.DT5"},
      {22, "Creating DATA\\OVLOCATE.DT5"},
      {23, "Creating DATA\\OVSOURCE.DT5"},
      {24, "Creating DATA\\OVMAIL.DT5"},
      {25, Space(33) + "Opening DATA\\OVMAIL.DT5 5"},
  });
  // The single beep belongs to the offer; creating the files adds none.
  EXPECT_EQ(run.console().beepCount(), 1);
  EXPECT_EQ(run.console().pausedTime(), milliseconds(0));
  EXPECT_TRUE(AllFilesExist(run.Data()));
  EXPECT_TRUE(fs::is_regular_file(run.Data() / "OVAUDIT.TXT"));
  EXPECT_TRUE(run.channels.IsOpen(9));

  // The new files are open and empty.
  FindLastPersonNumber(run.store);
  // An empty file gives 0 as its highest number, so a caller that adds one starts at 1.
  EXPECT_EQ(run.store.recordNumberArgument, 0);
  CountPersons(run.store);
  // Counting runs into the end of the file at once here, yet the status left behind is 0, not an
  // end-of-file status.
  EXPECT_EQ(run.store.btrieveStatus, 0);
  EXPECT_EQ(run.store.recordNumberArgument, 0);
}

TEST(RecordStoreOpen, OfferCreatesOnlyTheMissingFiles) {
  StoreRun run("DATA\\", "Yes{Enter}");
  const fs::path full = run.directory.path() / "FULL";
  WriteFamily(full);
  fs::create_directory(run.Data());
  // Only the marriage file is put in place. The offer hangs on the person file, so it still
  // appears.
  fs::copy_file(full / "OVMARR.DT5", run.Data() / "OVMARR.DT5");
  const std::string marriages = test::ReadFile(run.Data() / "OVMARR.DT5");
  OpenDatabase(run.store);
  // One file fewer is created than when all five are missing, so the screen scrolls one line less
  // and the question stands on row 19 instead of 18.
  EXPECT_EQ(run.Row(19), "Create? Type YES: Yes");
  EXPECT_EQ(run.Row(20), "");
  EXPECT_EQ(run.Row(21), "Creating DATA\\OVPERSON.DT5");
  EXPECT_EQ(run.Row(22), "Creating DATA\\OVLOCATE.DT5");
  EXPECT_EQ(run.Row(23), "Creating DATA\\OVSOURCE.DT5");
  EXPECT_EQ(run.Row(24), "Creating DATA\\OVMAIL.DT5");
  EXPECT_TRUE(AllFilesExist(run.Data()));
  // The bytes are compared as a whole, so neither the creation round nor the open after it may
  // change a file that was already there.
  EXPECT_EQ(test::ReadFile(run.Data() / "OVMARR.DT5"), marriages);
  run.store.recordNumberArgument = 1;
  ReadMarriageByNumber(run.store);
  EXPECT_EQ(run.store.btrieveStatus, 0);
  EXPECT_EQ(run.store.marriage().husbandNumber().Get(), 2);
}

// A person file name that leads nowhere (a link to nothing) cannot be created: the failure is
// shown, the other files are still created, and the offer comes again.
TEST(RecordStoreOpen, CreateFailureOfOneFileDoesNotStopTheOthers) {
  // Two answers are scripted because the offer comes twice: the first accepts it, and the second
  // refuses it and so ends the program. Without the second the test would have no way out of the
  // repeated offer.
  StoreRun run("DATA\\", "yes{Enter}no{Enter}");
  fs::create_directory(run.Data());
  // The link's target lies in a directory that does not exist. An existence check follows the link
  // and finds nothing, and creating a file through it fails as well.
  fs::create_symlink(run.directory.path() / "NOWHERE" / "X", run.Data() / "OVPERSON.DT5");
  EXPECT_THROW(OpenDatabase(run.store), ProgramEnd);
  std::vector<std::string> rows;
  for (int row = 1; row <= 25; ++row) rows.push_back(run.Row(row));
  EXPECT_EQ(rows[7 - 1], "Create? Type YES: yes");
  // The vector counts from 0, so these iterators cover screen rows 9 to 14: the five creations,
  // with the error line straight after the person file.
  const std::vector<std::string> creating(rows.begin() + 8, rows.begin() + 14);
  EXPECT_EQ(creating, (std::vector<std::string>{
                          "Creating DATA\\OVPERSON.DT5",
                          "Error during CREATE.   STAT= 59",
                          "Creating DATA\\OVMARR.DT5",
                          "Creating DATA\\OVLOCATE.DT5",
                          "Creating DATA\\OVSOURCE.DT5",
                          "Creating DATA\\OVMAIL.DT5",
                      }));
  // The person file is still missing when the files are opened again.
  EXPECT_EQ(rows[15 - 1], Space(33) + "Opening DATA\\OVPERSON.DT5");
  EXPECT_EQ(rows[19 - 1], "Create? Type YES: no");
  for (std::string_view name : std::span(FILE_NAMES).subspan(1)) EXPECT_TRUE(fs::is_regular_file(run.Data() / name)) << name;
  // One beep for each of the two offers; the failed creation itself does not beep.
  EXPECT_EQ(run.console().beepCount(), 2);
}

TEST(RecordStoreOpen, RefusedOfferStopsTheRecordManagerAndEnds) {
  StoreRun run("", "no{Enter}");
  // The exception is caught by hand instead of with EXPECT_THROW because its exit status and
  // hand-over are examined too. ADD_FAILURE is reached only if the open returns.
  try {
    OpenDatabase(run.store);
    ADD_FAILURE() << "the program should end";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.exitStatus, 0);
    EXPECT_EQ(end.handOverTo, "");
  }
  run.ExpectScreen({
      {15, Space(33) + "Opening OVPERSON.DT5"},
      {17, "No person file in"},
      {19, "Create? Type YES: no"},
      {22, "Not created."},
      {24, "Cannot run."},
  });
  // The record manager is stopped before the program ends, so a refusal does not leave it loaded.
  EXPECT_TRUE(run.store.recordManager.Stopped());
  EXPECT_FALSE(fs::exists(run.directory.path() / "OVPERSON.DT5"));
  // No audit file either: a refused offer leaves nothing new on the disk.
  EXPECT_FALSE(fs::exists(run.directory.path() / "OVAUDIT.TXT"));
  EXPECT_EQ(run.console().beepCount(), 1);
}

// Each program's own message file holds the accepting answer (63); typed in lower case it is
// accepted, whatever else that program uses the number for.
TEST(RecordStoreOpen, EveryProgramsAnswerAcceptsTheOffer) {
  for (const std::string file : {"LANGUAGE.OVC", "VAZIRURI.RIZ", "LANGUAGE.OVN", "LANGUAGE.OVA", "LANGUAGE.OVT"}) {
    SCOPED_TRACE(file);
    const MessageTable messages = BuiltMessages(file);
    // A blank answer would make the script press Enter alone, and the test would no longer show
    // that the file's own word is accepted. A failed assertion here ends the whole test, not just
    // this round.
    ASSERT_FALSE(IsBlank(messages[63]));
    ASSERT_FALSE(IsBlank(messages[39]));
    StoreRun run("DATA\\", LCase(messages[63]) + "{Enter}");
    // The table is replaced after the store was built but before the open, which is the first
    // routine to use it.
    run.messages = messages;
    fs::create_directory(run.Data());
    OpenDatabase(run.store);
    EXPECT_TRUE(AllFilesExist(run.Data()));
    EXPECT_EQ(run.Row(18), RTrim(messages[39] + " " + LCase(messages[63])));
  }
}

TEST(RecordStoreOpen, DamagedPersonFileIsShownWithAPauseAndTheOpenGoesOn) {
  StoreRun run;
  WriteFamily(run.Data());
  DamageFile(run.Data() / "OVPERSON.DT5");
  OpenDatabase(run.store);
  // The diagnostic follows the file name on row 25, running on into the next row; its line
  // end scrolls the screen.
  const std::string line = Space(33) + "Opening DATA\\OVPERSON.DT5 ERROR opening OVPERSON.DT5 file.   STAT= 2 ";
  // The name part fills columns 34 to 59, which leaves 21 columns on the row. So "ERROR opening
  // OVPERSO" ends it at column 80 and "N.DT5 file." starts the next. The wrap and the line end
  // scroll once each, which puts the two parts on rows 23 and 24.
  run.ExpectScreen({
      {23, Left(line, 80)},
      {24, RTrim(Mid(line, 81))},
      {25, Space(33) + "Opening DATA\\OVMAIL.DT5 5"},
  });
  EXPECT_EQ(run.console().pausedTime(), milliseconds(8000));
  EXPECT_EQ(run.console().beepCount(), 0);
  // The marriage file is read to show that the damaged person file did not keep the later files
  // from being opened.
  run.store.recordNumberArgument = 1;
  ReadMarriageByNumber(run.store);
  EXPECT_EQ(run.store.marriage().wifeNumber().Get(), 1);
  EXPECT_TRUE(run.channels.IsOpen(9));
}

TEST(RecordStoreOpen, OtherFilesThatFailAreShownWithoutAPause) {
  StoreRun run("");
  WriteFamily(run.directory.path());
  // Relative names work here because the run's working directory is the current one, and the empty
  // data path makes the store look there too.
  test::WriteFile("OVMARR.DT5", "not a record file");
  fs::remove("OVSOURCE.DT5");
  OpenDatabase(run.store);
  // Only a failure ends its line and scrolls, so the location file's name, which opened well, was
  // overwritten on row 25 by the source file's. The mail file's name starts on a fresh row after
  // the source failure, so no leftover "5" follows it.
  run.ExpectScreen({
      {23, Space(33) + "Opening OVMARR.DT5 MARR open STAT= 30"},
      {24, Space(33) + "Opening OVSOURCE.DT5 SOURCE open STAT= 12"},
      {25, Space(33) + "Opening OVMAIL.DT5"},
  });
  EXPECT_EQ(run.console().pausedTime(), milliseconds(0));
  // No offer for a file other than the person file.
  EXPECT_FALSE(fs::exists("OVSOURCE.DT5"));
}

TEST(RecordStoreOpen, RecordManagerNotLoadedEndsTheProgram) {
  StoreRun run;
  WriteFamily(run.Data());
  OpenDatabase(run.store);
  StopRecordManager(run.store);
  // The marker on row 1 shows the scrolling: two line ends push it off the top, so it is missing
  // from the expected screen.
  run.machine->screen().Locate(1, 1);
  run.machine->screen().Print("before the second start");
  try {
    OpenDatabase(run.store);
    ADD_FAILURE() << "the program should end";
  } catch (const ProgramEnd& end) {
    EXPECT_NE(end.exitStatus, 0);
  }
  // Row 25 was blanked over the file name before the two line ends scrolled it up.
  run.ExpectScreen({{24, "No record manager."}});
  EXPECT_EQ(run.console().pausedTime(), milliseconds(4000));
  EXPECT_EQ(run.console().beepCount(), 1);
}

TEST(RecordStoreOpen, RecordManagerNotLoadedWhileCreatingEndsTheProgram) {
  StoreRun run;
  fs::create_directory(run.Data());
  // Stopping works on a store that never opened a file and shows nothing. The creation is then
  // called directly, with the cursor still at the top, so its lines start on row 1.
  StopRecordManager(run.store);
  EXPECT_THROW(CreateDatabaseFiles(run.store), ProgramEnd);
  // The missing manager ends the program at the first file; no "Creating" line for a second one
  // may appear.
  run.ExpectScreen({{1, "Creating DATA\\OVPERSON.DT5"}, {3, "No record manager."}});
  EXPECT_EQ(run.console().pausedTime(), milliseconds(4000));
  EXPECT_FALSE(fs::exists(run.Data() / "OVPERSON.DT5"));
}

TEST(RecordStoreClose, ClosesQuietlyThenReadsFindNoOpenFile) {
  StoreRun run;
  WriteFamily(run.Data());
  OpenDatabase(run.store);
  run.machine->screen().Clear();
  CloseDatabase(run.store);
  run.ExpectQuiet();
  run.store.recordNumberArgument = 1;
  // The location read suits this check because it shows nothing when it fails. The caller learns
  // of the failure only from btrieveStatus.
  ReadLocationByNumber(run.store);
  EXPECT_EQ(run.store.btrieveStatus, 3);
  // The files can be opened again in the same run.
  OpenDatabase(run.store);
  // The number is not set again: the argument stays 1 through the failed read and the second open.
  ReadLocationByNumber(run.store);
  EXPECT_EQ(run.store.btrieveStatus, 0);
}

TEST(RecordStoreClose, DiagnosticsOfCloseResetAndStop) {
  {
    SCOPED_TRACE("files never opened");
    StoreRun run;
    // Every file is tried even when the one before it fails, and each failure takes one line
    // without a pause or beep. The person file's line carries no file name.
    CloseDatabase(run.store);
    run.ExpectScreen({{1, "close STAT= 3"},
                      {2, "MARR close STAT= 3"},
                      {3, "LOCATE close STAT= 3"},
                      {4, "SOURCE close STAT= 3"},
                      {5, "MAIL close STAT= 3"}});
    EXPECT_EQ(run.console().pausedTime(), milliseconds(0));
    EXPECT_EQ(run.console().beepCount(), 0);
  }
  {
    SCOPED_TRACE("record manager stopped");
    StoreRun run;
    WriteFamily(run.Data());
    OpenDatabase(run.store);
    run.machine->screen().Clear();
    StopRecordManager(run.store);
    EXPECT_EQ(run.Row(1), "");
    EXPECT_TRUE(run.store.recordManager.Stopped());
    // A file that is not open gives status 3 while the manager runs; once it is stopped each call
    // gives 20. The second stop shows two lines, one for the reset and one for the stop.
    CloseDatabase(run.store);
    StopRecordManager(run.store);
    run.ExpectScreen({{1, "close STAT= 20"},
                      {2, "MARR close STAT= 20"},
                      {3, "LOCATE close STAT= 20"},
                      {4, "SOURCE close STAT= 20"},
                      {5, "MAIL close STAT= 20"},
                      {6, "RESET STAT= 20"},
                      {7, "error stop STAT= 20"}});
    EXPECT_EQ(run.console().pausedTime(), milliseconds(0));
  }
}

// ---- Reads and counts.

struct OpenFamily : StoreRun {
  // The base is built first, so the working directory exists before the files are written, and
  // they must be written before the open or it would offer to create them. Clearing the screen
  // removes the last file name, so tests can expect a blank screen.
  explicit OpenFamily(std::string_view json = FAMILY) {
    test::WriteDatabase(Data(), json);
    OpenDatabase(store);
    machine->screen().Clear();
  }
};

template <class View, class Buffer>
std::vector<char> ClearedBytes() {
  // The bytes start as '#' so that any byte Clear does not write stays visible in the expected
  // image, instead of passing for a zero that was there anyway. The view works on these same
  // bytes, which is why they can be returned afterwards.
  Buffer bytes{};
  bytes.fill('#');
  View(bytes).Clear();
  return std::vector<char>(bytes.begin(), bytes.end());
}

template <class Buffer>
std::vector<char> BytesOf(const Buffer& buffer) {
  return std::vector<char>(buffer.begin(), buffer.end());
}

TEST(RecordStoreReads, PersonNotFoundLeavesNothingOfThePreviousPerson) {
  OpenFamily run;
  // The numbers stand below the first person, just past the last one (3), below zero and far
  // beyond the end. All must give the same status 4.
  for (int32_t missing : {0, 4, -1, 1000000}) {
    SCOPED_TRACE(missing);
    // Each round loads person 1 again, so there is something in the buffer that a failed read
    // could leave behind.
    run.store.recordNumberArgument = 1;
    ReadPersonByNumber(run.store);
    ASSERT_EQ(run.store.btrieveStatus, 0);
    ASSERT_EQ(RTrim(run.store.person().occupation().Get()), "Weaver");
    run.store.recordNumberArgument = missing;
    ReadPersonByNumber(run.store);
    EXPECT_EQ(run.store.btrieveStatus, 4);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's own arguments.
    EXPECT_EQ(BytesOf(run.store.personBuffer), (ClearedBytes<PersonRecord, PersonBuffer>()));
    EXPECT_EQ(run.store.person().personNumber().Get(), 0);
    EXPECT_TRUE(IsBlank(run.store.person().fullName().Get()));
    // The argument still holds the number asked for, so a caller can use it after a failed read.
    EXPECT_EQ(run.store.recordNumberArgument, missing);
  }
  run.ExpectQuiet();
}

// After a good read of record 1, a number that is not in the file: the buffer is cleared;
// only sources and mail addresses say so.
TEST(RecordStoreReads, OtherFilesNumberNotFound) {
  struct Row {
    const char* what;
    void (*read)(RecordStore&);
    std::function<std::vector<char>(RecordStore&)> bytes;
    // Kept as data for each row because every record type has its own length and its own cleared
    // form.
    std::vector<char> cleared;
    std::string diagnostic;  // row 1; empty: nothing shown, no beep, no pause
  };
  const Row rows[] = {
      {"marriage", ReadMarriageByNumber, [](RecordStore& s) { return BytesOf(s.marriageBuffer); },
       ClearedBytes<MarriageRecord, MarriageBuffer>(), ""},
      {"location", ReadLocationByNumber, [](RecordStore& s) { return BytesOf(s.locationBuffer); },
       ClearedBytes<LocationRecord, LocationBuffer>(), ""},
      {"source", ReadSourceByNumber, [](RecordStore& s) { return BytesOf(s.sourceBuffer); },
       ClearedBytes<SourceRecord, SourceBuffer>(), "SOURCE GETEQUAL STAT= 4 XCODE= 9"},
      {"mail", ReadMailByNumber, [](RecordStore& s) { return BytesOf(s.mailBuffer); },
       ClearedBytes<MailRecord, MailBuffer>(), "mail GETEQUAL STAT= 4 XCODE= 9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OpenFamily run;
    run.store.recordNumberArgument = 1;
    row.read(run.store);
    ASSERT_EQ(run.store.btrieveStatus, 0);
    // Makes sure that record 1 really filled the buffer; otherwise finding it cleared later would
    // prove nothing.
    ASSERT_NE(row.bytes(run.store), row.cleared);
    run.store.recordNumberArgument = 9;
    run.machine->screen().Locate(1, 1);
    row.read(run.store);
    EXPECT_EQ(run.store.btrieveStatus, 4);
    EXPECT_EQ(row.bytes(run.store), row.cleared);
    if (row.diagnostic.empty()) {
      run.ExpectQuiet();
    } else {
      run.ExpectScreen({{1, row.diagnostic}});
      EXPECT_EQ(run.console().pausedTime(), milliseconds(2000));
      EXPECT_EQ(run.console().beepCount(), 1);
    }
  }
}

// With the files not open every call answers 3: each routine's own diagnostic at the cursor.
TEST(RecordStoreReads, UnexpectedStatusDiagnostics) {
  struct Row {
    const char* what;
    void (*routine)(RecordStore&);
    std::vector<std::pair<int, std::string>> screen;
    int pauseMs;
    int beeps;
  };
  const Row rows[] = {
      {"person", ReadPersonByNumber, {{3, "GETEQUAL STAT= 3"}, {4, "DID NOT FIND 7"}}, 4000, 1},
      {"marriage", ReadMarriageByNumber, {{3, "marriage GETEQUAL STAT= 3 NFCB3= 3"}}, 2000, 1},
      {"location", ReadLocationByNumber, {}, 0, 0},
      {"source", ReadSourceByNumber, {{3, "SOURCE GETEQUAL STAT= 3 XCODE= 7"}}, 2000, 1},
      {"mail", ReadMailByNumber, {{3, "mail GETEQUAL STAT= 3 XCODE= 7"}}, 2000, 1},
      {"last person", FindLastPersonNumber, {{3, "PERSON GETLAST STAT= 3"}}, 4000, 0},
      {"last marriage", FindLastMarriageNumber, {{3, "MARR READLAST STAT= 3"}}, 4000, 0},
      {"last location", FindLastLocationNumber, {{3, "LOC READLAST STAT= 3"}}, 4000, 0},
      {"last source", FindLastSourceNumber, {{3, "SOURCE READLAST STAT= 3"}}, 4000, 0},
      {"last mail", FindLastMailNumber, {{3, "MAIL READLAST STAT= 3"}}, 4000, 0},
      {"count", CountPersons, {{3, "GET STAT ERROR"}}, 2000, 1},
      {"seek location", SeekLocationByName, {}, 0, 0},
      {"next location", ReadNextLocationByName, {}, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StoreRun run;
    // The number 7 turns up again in the messages, as in "DID NOT FIND 7" and "XCODE= 7", so the
    // texts are seen to use the number asked for.
    run.store.recordNumberArgument = 7;
    run.store.personBuffer.fill('#');
    // Starting on row 3 shows that the diagnostics go to the cursor and not to a fixed row.
    run.machine->screen().Locate(3, 1);
    row.routine(run.store);
    // The status is left in place by every routine, including the three that show nothing.
    EXPECT_EQ(run.store.btrieveStatus, 3);
    run.ExpectScreen(row.screen);
    EXPECT_EQ(run.console().pausedTime(), milliseconds(row.pauseMs));
    EXPECT_EQ(run.console().beepCount(), row.beeps);
  }
  // The highest numbers and the count give 0 when the call fails.
  for (void (*routine)(RecordStore&) : {FindLastPersonNumber, FindLastMarriageNumber, FindLastLocationNumber,
                                        FindLastSourceNumber, FindLastMailNumber, CountPersons}) {
    StoreRun run;
    run.store.recordNumberArgument = 7;
    // With '#' in every byte, a routine that took its result from an old buffer would give a
    // number other than 0.
    run.store.personBuffer.fill('#');
    run.store.marriageBuffer.fill('#');
    run.store.locationBuffer.fill('#');
    run.store.sourceBuffer.fill('#');
    run.store.mailBuffer.fill('#');
    routine(run.store);
    EXPECT_EQ(run.store.recordNumberArgument, 0);
  }
}

TEST(RecordStoreReads, HighestNumbersAndPersonCount) {
  struct Row {
    const char* what;
    std::string_view json;
    // The gaps row separates the highest number from the count: two persons, the highest numbered
    // 70000. That number does not fit in 16 bits, and 256 has a low byte of zero, so a result cut
    // short would differ.
    int32_t person, marriage, location, source, mail, count;
  };
  const Row rows[] = {
      {"family", FAMILY, 3, 1, 6, 1, 1, 3},
      {"empty files", EMPTY_DATABASE, 0, 0, 0, 0, 0, 0},
      {"gaps in the numbers", R"({"persons": [
          {"personNumber": 2, "nameSearchCode": "A         ", "fullName": "A"},
          {"personNumber": 70000, "nameSearchCode": "B         ", "fullName": "B"}],
        "marriages": [{"marriageNumber": 300}], "locations": [], "sources": [{"sourceNumber": 9}],
        "mail": [{"mailNumber": 256}]})",
       70000, 300, 0, 9, 256, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OpenFamily run(row.json);
    const std::pair<void (*)(RecordStore&), int32_t> reads[] = {
        {FindLastPersonNumber, row.person}, {FindLastMarriageNumber, row.marriage},
        {FindLastLocationNumber, row.location}, {FindLastSourceNumber, row.source},
        {FindLastMailNumber, row.mail}, {CountPersons, row.count}};
    for (const auto& [routine, expected] : reads) {
      // No row expects -5, so a routine that left the argument untouched would be found out, even
      // in the empty files.
      run.store.recordNumberArgument = -5;
      routine(run.store);
      EXPECT_EQ(run.store.recordNumberArgument, expected);
    }
    // The key buffers of Get Last: 4 blanks for the marriage file, 40 for the others, with the
    // key of the record found in front.
    EXPECT_EQ(run.store.marriageKeyBuffer.size(), 4u);
    EXPECT_EQ(run.store.locationKeyBuffer.size(), 40u);
    run.ExpectQuiet();
  }
}

TEST(RecordStoreReads, CountLeavesNoPersonInTheBuffer) {
  OpenFamily run;
  run.store.recordNumberArgument = 1;
  ReadPersonByNumber(run.store);
  CountPersons(run.store);
  // The count is returned in recordNumberArgument and overwrites the number used for the read, so
  // the number must be set again before the next one.
  EXPECT_EQ(run.store.recordNumberArgument, 3);
  EXPECT_EQ(BytesOf(run.store.personBuffer), (ClearedBytes<PersonRecord, PersonBuffer>()));
  // A read afterwards finds its person as usual.
  run.store.recordNumberArgument = 2;
  ReadPersonByNumber(run.store);
  EXPECT_EQ(RTrim(run.store.person().fullName().Get()), "Jon Berg");
}

std::vector<std::string> WalkLocations(RecordStore& store, std::string start) {
  std::vector<std::string> names;
  store.locationKeyBuffer = std::move(start);
  SeekLocationByName(store);
  // Any status other than 0 ends the walk, a failure as well as the end of the file. That is why
  // the test checks for 9 afterwards. The seek already delivers the first record, so its name is
  // taken before moving on.
  while (store.btrieveStatus == 0) {
    names.push_back(RTrim(store.location().placeName().Get()));
    ReadNextLocationByName(store);
  }
  return names;
}

TEST(RecordStoreReads, LocationsInNameOrder) {
  OpenFamily run;
  // a-z fold to A-Z; "_" sorts after "Z".
  using Names = std::vector<std::string>;
  // Compared as BASEL and BERN, the A puts "basel" first; compared as ZUG and ZURICH, the G puts
  // "zug" before "Zurich".
  EXPECT_EQ(WalkLocations(run.store, Space(40)), (Names{"Aarau", "basel", "Bern", "zug", "Zurich", "_Unknown"}));
  EXPECT_EQ(run.store.btrieveStatus, 9);
  EXPECT_EQ(BytesOf(run.store.locationBuffer), (ClearedBytes<LocationRecord, LocationBuffer>()));
  // A start text shorter than the key, in any case.
  EXPECT_EQ(WalkLocations(run.store, "c"), (Names{"zug", "Zurich", "_Unknown"}));
  EXPECT_EQ(WalkLocations(run.store, "BERN"), (Names{"Bern", "zug", "Zurich", "_Unknown"}));
  // The tilde sorts after the underscore, so no name is left and the seek itself ends with status
  // 9.
  EXPECT_EQ(WalkLocations(run.store, "~"), Names{});
  EXPECT_EQ(run.store.btrieveStatus, 9);
  run.ExpectQuiet();
}

TEST(RecordStoreReads, PersonFileCallReturnsToARememberedPlace) {
  OpenFamily run;
  RecordStore& store = run.store;
  // Key 2 runs over the full name, here found in lower case. The text is padded with blanks to the
  // 40 characters of the key.
  store.personKeyBuffer = PadRight("jon berg", 40);
  CallPersonFile(store, recman::OP_GET_EQUAL, 2);
  ASSERT_EQ(store.btrieveStatus, 0);
  EXPECT_EQ(store.person().personNumber().Get(), 2);
  CallPersonFile(store, recman::OP_GET_POSITION, 2);
  ASSERT_EQ(store.btrieveStatus, 0);
  // The position comes back in the first four bytes of the person buffer, so it has to be copied
  // out before the next read overwrites them.
  const std::string position(store.personBuffer.begin(), store.personBuffer.begin() + 4);

  store.recordNumberArgument = 3;
  ReadPersonByNumber(store);
  ASSERT_EQ(RTrim(store.person().fullName().Get()), "Karl Berg");

  // Get Direct takes the position from the same four bytes. The key buffer is blanked as well, so
  // the person can only be found through the position.
  std::copy(position.begin(), position.end(), store.personBuffer.begin());
  store.personKeyBuffer = Space(40);
  CallPersonFile(store, recman::OP_GET_DIRECT, 2);
  ASSERT_EQ(store.btrieveStatus, 0);
  EXPECT_EQ(RTrim(store.person().fullName().Get()), "Jon Berg");
  EXPECT_EQ(store.personDataLength, PERSON_RECORD_LENGTH);
  // The path on key 2 goes on from there.
  CallPersonFile(store, recman::OP_GET_NEXT, 2);
  ASSERT_EQ(store.btrieveStatus, 0);
  EXPECT_EQ(RTrim(store.person().fullName().Get()), "Karl Berg");
  run.ExpectQuiet();
}

}  // namespace
}  // namespace ov::records
