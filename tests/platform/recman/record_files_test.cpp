// Creating and opening record files: create buffers, DOS names, foreign and damaged files,
// read-only opens, position blocks, Close, Reset and Stop.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/recman/record_manager.hpp"
#include "tests/platform/recman/recman_fixture.hpp"

namespace fs = std::filesystem;

namespace ov::recman::testing {
namespace {

// Must equal the record length in PersonCreateBuffer and the size of the string that Person
// builds.
constexpr size_t PERSON = 992;

using test::Garbage;
using test::ReadFile;
using test::WriteFile;

// Runs SQL on a file with SQLite directly, as another program (or damage) would change it.
void RawSql(const fs::path& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // Stays null when the SQL succeeds, which is why the message below tests it before printing;
  // sqlite3_free accepts null.
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // EXPECT rather than ASSERT, so that a failing statement still reaches the free and the close
  // below.
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// Adds to the temporary directory a way to make a filled person file and a way to read one back
// completely. The tests copy, damage or reopen what MakePersons leaves on disk.
class RecordFilesTest : public TempDirTest {
 protected:
  // A person file of ours with `count` persons, closed again.
  void MakePersons(const std::string& name, uint32_t count) {
    // The manager is local, so nothing of it outlives the helper. The ASSERTs below return only
    // from this helper: a calling test records the failure but runs on.
    RecordManager manager(Access::ReadWrite);
    FileSession file(manager);
    ASSERT_EQ(file.Create(name, PersonCreateBuffer()), STATUS_OK);
    ASSERT_EQ(file.Open(name), STATUS_OK);
    ASSERT_EQ(file.Simple(OP_BEGIN_TRANSACTION), STATUS_OK);
    // The keys are chosen to repeat: n % 7 gives only the codes CODE0 to CODE6, and every third
    // person has a blank reference code, the null value 32 of key 3. Person 3 gets CODE3 and
    // blanks, person 8 gets CODE1 and R8.
    for (uint32_t n = 1; n <= count; ++n)
      ASSERT_EQ(file.Insert(Person(n, "CODE" + std::to_string(n % 7), "Person " + std::to_string(n),
                                   n % 3 ? "R" + std::to_string(n) : "")),
                STATUS_OK);
    // The transaction has to end before the Close, so that the file on disk holds all the inserts
    // when a test reads its bytes.
    ASSERT_EQ(file.Simple(OP_END_TRANSACTION), STATUS_OK);
    ASSERT_EQ(file.Simple(OP_CLOSE), STATUS_OK);
  }

  // Reads every record on every key; the status that ended the walks first other than 9.
  int16_t WalkEverything(FileSession& file) {
    // The bound 4 is the number of keys in PersonCreateBuffer, so this walk fits person files
    // only.
    for (int16_t keyNumber = 0; keyNumber < 4; ++keyNumber) {
      // 255 bytes hold a key of the greatest length that Create accepts, and so any of the four
      // person keys.
      std::string key(255, ' '), record;
      int16_t status = file.Read(OP_GET_FIRST, keyNumber, key, record, PERSON);
      while (status == STATUS_OK) status = file.Read(OP_GET_NEXT, keyNumber, key, record, PERSON);
      // End of file is the normal end of one walk, so only another status stops the loop over the
      // keys.
      if (status != STATUS_END_OF_FILE) return status;
    }
    return STATUS_END_OF_FILE;
  }
};

// Takes each of the five layouts through Create, Open, Insert, Stat and a read by key 0. The
// sessions are never closed, so the single manager ends up holding all five files open at once.
TEST_F(RecordFilesTest, TheFiveFilesAreCreatedAsSpecified) {
  struct Row {
    const char* name;
    std::string buffer;
    uint16_t recordLength, keys;
  };
  const Row rows[] = {
      {"OVPERSON.DT5", PersonCreateBuffer(), 992, 4},  {"OVMARR.DT5", MarriageCreateBuffer(), 242, 1},
      {"OVLOCATE.DT5", LocationCreateBuffer(), 47, 2}, {"OVSOURCE.DT5", SourceCreateBuffer(), 241, 2},
      {"OVMAIL.DT5", MailCreateBuffer(), 265, 2},
  };
  // Each length is 16 + 16 per key, plus 265 with a collating sequence: persons 16 + 64 + 265 =
  // 345, marriages 16 + 16 = 32, locations and sources 16 + 32 + 265 = 313, mail 16 + 32 = 48.
  const size_t lengths[] = {345, 32, 313, 313, 48};
  RecordManager manager(Access::ReadWrite);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    ASSERT_EQ(r.buffer.size(), lengths[i]);
    FileSession file(manager);
    ASSERT_EQ(file.Create(r.name, r.buffer), STATUS_OK);
    ASSERT_EQ(file.Open(r.name), STATUS_OK);
    // Key 0 covers the first four bytes, so only these need a real value; the remaining bytes just
    // have to come back unchanged.
    std::string record(r.recordLength, 'x');
    record.replace(0, 4, NumberKey(7));
    ASSERT_EQ(file.Insert(record), STATUS_OK);
    std::vector<char> stat(400, '#');
    uint16_t length = static_cast<uint16_t>(stat.size());
    std::string key(64, ' ');
    ASSERT_EQ(file.Call(OP_STAT, stat, length, key, 0), STATUS_OK);
    // Words are stored low byte first: 992 is E0h 03h. Without the unsigned cast a byte such as
    // E0h would be sign-extended where char is signed, and spoil the result.
    EXPECT_EQ(static_cast<unsigned char>(stat[0]) | static_cast<unsigned char>(stat[1]) << 8, r.recordLength);
    // The 1024 is the word that CreateBuffer puts at offset 2.
    EXPECT_EQ(static_cast<unsigned char>(stat[2]) | static_cast<unsigned char>(stat[3]) << 8, 1024);
    EXPECT_EQ(stat[4], static_cast<char>(r.keys));
    // The record count is four bytes at offset 6, low byte first, and is 1 after the single
    // insert. The explicit size 4 keeps the zero bytes in the expected string.
    EXPECT_EQ(std::string(stat.begin() + 6, stat.begin() + 10), std::string("\x01\0\0\0", 4));
    std::string number = NumberKey(7), read;
    ASSERT_EQ(file.Read(OP_GET_EQUAL, 0, number, read, r.recordLength), STATUS_OK);
    EXPECT_EQ(read, record);
  }
}

// Each row spoils one thing in a valid person buffer, or passes a data length that does not fit
// it. The last row is the counterpart that must still succeed.
TEST_F(RecordFilesTest, CreateBuffersThatCannotBeKeptGiveAStatusAndNoFile) {
  const std::string person = PersonCreateBuffer();
  // Returns a changed copy, so the rows do not affect each other.
  auto with = [&person](const std::function<void(std::string&)>& change) {
    std::string b = person;
    change(b);
    return b;
  };
  struct Row {
    const char* what;
    std::string buffer;
    size_t dataLength;
    int16_t expected;
  };
  // Key k starts at offset 16 + 16 * k: 20 and 26 lie in key 0, 32 and 34 are position and length
  // of key 1, 64 is the position of key 3, and 80 is the first byte of the sequence. Positions
  // count from 1, so the 15 bytes of key 3 may start at 978 (978 + 14 = 992) but not at 979.
  const Row rows[] = {
      {"shorter than a file specification", person, 15, STATUS_DATA_BUFFER_TOO_SHORT},
      {"shorter than its key specifications", person, 40, STATUS_DATA_BUFFER_TOO_SHORT},
      {"collating sequence missing", person, 16 + 4 * 16, STATUS_DATA_BUFFER_TOO_SHORT},
      {"data length beyond the buffer", person.substr(0, 100), 345, STATUS_DATA_BUFFER_TOO_SHORT},
      {"record length 0", with([](std::string& b) { PutWord(b, 0, 0); }), 345, STATUS_INVALID_RECORD_LENGTH},
      {"no keys", with([](std::string& b) { PutWord(b, 4, 0); }), 345, STATUS_CREATE_FAILED},
      {"too many keys", with([](std::string& b) { PutWord(b, 4, 25); }), 345, STATUS_CREATE_FAILED},
      {"key at position 0", with([](std::string& b) { PutWord(b, 32, 0); }), 345, STATUS_CREATE_FAILED},
      {"key of length 0", with([](std::string& b) { PutWord(b, 34, 0); }), 345, STATUS_CREATE_FAILED},
      {"key of length 256", with([](std::string& b) { PutWord(b, 34, 256); }), 345, STATUS_CREATE_FAILED},
      {"key beyond the record", with([](std::string& b) { PutWord(b, 64, 979); }), 345, STATUS_CREATE_FAILED},
      {"segmented key", with([](std::string& b) { PutWord(b, 20, 0x110); }), 345, STATUS_CREATE_FAILED},
      {"extended type not a string", with([](std::string& b) { b[26] = 1; }), 345, STATUS_CREATE_FAILED},
      {"sequence without its mark", with([](std::string& b) { b[80] = 'X'; }), 345, STATUS_CREATE_FAILED},
      {"key ending at the last byte", with([](std::string& b) { PutWord(b, 64, 978); }), 345, STATUS_OK},
  };
  RecordManager manager(Access::ReadWrite);
  for (const Row& r : rows) {
    FileSession file(manager);
    std::string buffer = r.buffer;
    std::string key = "NEW.DT5 ";
    // Passed apart from the buffer's real size, because some rows make the two disagree: 345 is
    // claimed for a buffer of 100 bytes.
    uint16_t length = static_cast<uint16_t>(r.dataLength);
    EXPECT_EQ(file.Call(OP_CREATE, buffer, length, key, 0), r.expected) << r.what;
    EXPECT_EQ(fs::exists("NEW.DT5"), r.expected == STATUS_OK) << r.what;
    // Clears the name for the next row; a file left behind would turn its status into one about an
    // existing file.
    fs::remove("NEW.DT5");
  }
}

// An existing name is refused in whatever case it is written and whatever the file holds, and a
// missing directory is not made on the way.
TEST_F(RecordFilesTest, CreateNeverReplacesAFile) {
  fs::create_directory("Data");
  RecordManager manager(Access::ReadWrite);
  FileSession file(manager);
  // A created file gets its name as written.
  ASSERT_EQ(file.Create("C:DATA\\OvPerson.Dt5", PersonCreateBuffer()), STATUS_OK);
  EXPECT_TRUE(fs::is_regular_file("Data/OvPerson.Dt5"));
  WriteFile("Data/other.dt5", "not a record file");
  // A link to nothing still occupies its name. Creating through it would make the target appear,
  // which the check on missing-target below rules out.
  fs::create_symlink("missing-target", "Data/LINK.DT5");
  const std::string before = ReadFile("Data/OvPerson.Dt5");

  struct Row {
    const char* name;
    int16_t expected;
  };
  const Row rows[] = {
      {"DATA\\OVPERSON.DT5", STATUS_FILE_ALREADY_EXISTS}, {"data\\ovperson.dt5", STATUS_FILE_ALREADY_EXISTS},
      {"DATA\\OTHER.DT5", STATUS_FILE_ALREADY_EXISTS},    {"DATA\\LINK.DT5", STATUS_FILE_ALREADY_EXISTS},
      {"NODIR\\OVPERSON.DT5", STATUS_CREATE_FAILED},
  };
  for (const Row& r : rows) EXPECT_EQ(file.Create(r.name, PersonCreateBuffer()), r.expected) << r.name;
  EXPECT_EQ(ReadFile("Data/OvPerson.Dt5"), before);
  EXPECT_EQ(ReadFile("Data/other.dt5"), "not a record file");
  EXPECT_FALSE(fs::exists("missing-target"));
  EXPECT_FALSE(fs::exists("NODIR"));
}

// The directory is made as Data and the file as OvPerson.Dt5, so the rows succeed only if both
// parts of the path are matched without regard to case.
TEST_F(RecordFilesTest, OpenFollowsDosNames) {
  fs::create_directory("Data");
  MakePersons("DATA\\OvPerson.Dt5", 3);
  struct Row {
    std::string keyBuffer;
    int16_t expected;
  };
  // The name ends at the first blank, at a NUL or at the end of the buffer, so a leading blank
  // leaves no name at all. The count 25 is 17 characters of path, the NUL and 7 of garbage;
  // without it the string would stop at the NUL.
  const Row rows[] = {
      {"DATA\\OVPERSON.DT5 ", STATUS_OK},
      {"c:data\\ovperson.dt5 ", STATUS_OK},
      {"data/OvPerson.Dt5", STATUS_OK},
      {"DATA\\OVPERSON.DT5 and what follows the blank", STATUS_OK},
      {std::string("DATA\\OVPERSON.DT5\0garbage", 25), STATUS_OK},
      {"DATA\\OVMARR.DT5 ", STATUS_FILE_NOT_FOUND},
      {"NODIR\\OVPERSON.DT5 ", STATUS_FILE_NOT_FOUND},
      {" DATA\\OVPERSON.DT5", STATUS_FILE_NOT_FOUND},
      {"", STATUS_FILE_NOT_FOUND},
  };
  RecordManager manager(Access::ReadOnly);
  for (const Row& r : rows) {
    FileSession file(manager);
    // Goes through Call because FileSession::Open would add a blank of its own and hide the rows
    // that have none.
    std::string key = r.keyBuffer, data(1, ' ');
    uint16_t length = 0;
    EXPECT_EQ(file.Call(OP_OPEN, data, length, key, 0), r.expected) << r.keyBuffer;
    // Reading person 2 shows that the status belongs to the right file and not merely to some open
    // one.
    if (r.expected == STATUS_OK) {
      std::string number = NumberKey(2), record;
      EXPECT_EQ(file.Read(OP_GET_EQUAL, 0, number, record, PERSON), STATUS_OK) << r.keyBuffer;
    }
  }
}

// Open accepts only a file with exactly the expected schema, key rows and application id. Anything
// more, less or different counts as foreign, even when the records themselves are intact.
TEST_F(RecordFilesTest, ForeignFilesAreNotOurs) {
  MakePersons("OURS.DT5", 3);
  // Taken after MakePersons has closed the file, so these bytes are a complete file that the rows
  // can copy and alter.
  const std::string ours = ReadFile("OURS.DT5");
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  // The FIFO has no writer, so a plain blocking open for reading would hang the test instead of
  // giving a status. The database row relies on sqlite3_open creating a file that is not there.
  const Row rows[] = {
      {"a text file", [](const fs::path& p) { WriteFile(p, "0123456789 some text\r\n"); }},
      {"an empty file", [](const fs::path& p) { WriteFile(p, ""); }},
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"another program's database", [](const fs::path& p) { RawSql(p, "CREATE TABLE people(name TEXT)"); }},
      {"ours with a table more",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "CREATE TABLE extra(x)");
       }},
      {"ours with an index more",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "CREATE INDEX extra ON ov_record(data)");
       }},
      {"ours with a trigger",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "CREATE TRIGGER t AFTER INSERT ON ov_record BEGIN DELETE FROM ov_record; END");
       }},
      {"ours with a view",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "CREATE VIEW v AS SELECT 1");
       }},
      {"ours without an index",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "DROP INDEX ov_record_k2");
       }},
      {"ours with a key spec removed",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "DELETE FROM ov_key WHERE key_number = 3");
       }},
      {"ours with another application id",
       [&ours](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "PRAGMA application_id = 7");
       }},
  };
  RecordManager manager(Access::ReadOnly);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const fs::path path = "FOREIGN" + std::to_string(i) + ".DT5";
    rows[i].make(path);
    FileSession file(manager);
    EXPECT_EQ(file.Open(path.string()), STATUS_NOT_A_RECORD_FILE) << rows[i].what;
    // A failed Open must leave the position block as it was, here still all blanks.
    EXPECT_EQ(file.block, BlankBlock()) << rows[i].what;
  }
}

// Unlike the foreign files, these are recognised as ours but cannot be trusted. The damage shows
// either at Open or, where the open does not meet it, during a walk over all keys.
TEST_F(RecordFilesTest, DamagedFilesGiveStatusTwo) {
  MakePersons("OURS.DT5", 400);
  const std::string ours = ReadFile("OURS.DT5");
  // The file has to span many pages, or the cuts at a half and at three quarters would hit the
  // first pages and change what the rows test. 400 records of 992 bytes come to 396800 bytes.
  ASSERT_GT(ours.size(), 100000u);
  const size_t page = 4096;
  struct Row {
    const char* what;
    std::function<void(const fs::path&)> damage;
    bool atOpen;  // else the open succeeds and reading meets the damage
  };
  // The last-pages row rounds three quarters of the size down to a page boundary: 102400 bytes
  // would give 76800 and then 73728. Its garbage keeps the file size unchanged. Position 990 with
  // length 15 would end at byte 1004 of a 992-byte record, which the key rows alone reveal, hence
  // at Open.
  const Row rows[] = {
      {"cut in half", [&](const fs::path& p) { WriteFile(p, ours.substr(0, ours.size() / 2)); }, true},
      {"garbage after the first page",
       [&](const fs::path& p) { WriteFile(p, ours.substr(0, page) + Garbage(ours.size() - page)); }, true},
      {"garbage in the last pages",
       [&](const fs::path& p) {
         const size_t at = ours.size() * 3 / 4 / page * page;
         WriteFile(p, ours.substr(0, at) + Garbage(ours.size() - at));
       },
       false},
      {"a key specification outside the record",
       [&](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "UPDATE ov_key SET position = 990 WHERE key_number = 3");
       },
       true},
      {"a record of the wrong length",
       [&](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "UPDATE ov_record SET data = substr(data, 1, 500) WHERE id = 5");
       },
       false},
      {"a key column that disagrees with its record",
       [&](const fs::path& p) {
         WriteFile(p, ours);
         RawSql(p, "UPDATE ov_record SET k2 = x'00' WHERE id = 5");
       },
       false},
  };
  RecordManager manager(Access::ReadOnly);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const fs::path path = "DAMAGED" + std::to_string(i) + ".DT5";
    rows[i].damage(path);
    FileSession file(manager);
    const int16_t opened = file.Open(path.string());
    if (rows[i].atOpen) {
      EXPECT_EQ(opened, STATUS_IO_ERROR) << rows[i].what;
      continue;
    }
    ASSERT_EQ(opened, STATUS_OK) << rows[i].what;
    // The walk must end in the I/O error; an end of file would mean that the damage was passed
    // over in silence.
    EXPECT_EQ(WalkEverything(file), STATUS_IO_ERROR) << rows[i].what;
  }

  // The record of the wrong length is refused when read by number, with the buffer untouched.
  FileSession file(manager);
  // DAMAGED4 is the fifth row above, the shortened record 5, so inserting or reordering rows there
  // changes which file this opens.
  ASSERT_EQ(file.Open("DAMAGED4.DT5"), STATUS_OK);
  std::string key = NumberKey(5), record(PERSON, '#');
  EXPECT_EQ(file.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_IO_ERROR);
  EXPECT_EQ(record, std::string(PERSON, '#'));
  // The failed read leaves no current record, so there is nothing for Get Next to go on from.
  EXPECT_EQ(file.Read(OP_GET_NEXT, 0, key, record, PERSON), STATUS_INVALID_POSITIONING);
  key = NumberKey(6);
  // The damage stays confined to its record: the same session goes on to read person 6.
  EXPECT_EQ(file.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK);
}

// Reads by every key and tries two writing operations, then compares the file's bytes, its
// modification time and the directory listing with the state before.
TEST_F(RecordFilesTest, ReadOnlyOpenChangesNothing) {
  MakePersons("OVPERSON.DT5", 50);
  const std::string before = ReadFile("OVPERSON.DT5");
  // Catches a rewrite with identical bytes, which the comparison of contents would miss.
  const auto modified = fs::last_write_time("OVPERSON.DT5");
  {
    RecordManager manager(Access::ReadOnly);
    FileSession file(manager);
    ASSERT_EQ(file.Open("OVPERSON.DT5"), STATUS_OK);
    std::string key(255, ' '), record;
    EXPECT_EQ(WalkEverything(file), STATUS_END_OF_FILE);
    EXPECT_EQ(file.Read(OP_GET_LAST, 0, key, record, PERSON), STATUS_OK);
    EXPECT_EQ(file.Insert(Person(99, "X", "New")), STATUS_ACCESS_DENIED);
    // Refused at the start of the transaction already, not first at a write inside it.
    EXPECT_EQ(file.Simple(OP_BEGIN_TRANSACTION), STATUS_ACCESS_DENIED);
    std::vector<char> stat(400);
    uint16_t length = 400;
    EXPECT_EQ(file.Call(OP_STAT, stat, length, key, 0), STATUS_OK);
    EXPECT_EQ(file.Simple(OP_CLOSE), STATUS_OK);
  }
  // Compared after the manager is gone, so that anything written while it shuts down would show as
  // well.
  EXPECT_EQ(ReadFile("OVPERSON.DT5"), before);
  EXPECT_EQ(fs::last_write_time("OVPERSON.DT5"), modified);
  // The directory belongs to this test alone, so a journal or other side file left by SQLite would
  // appear as a second name.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"OVPERSON.DT5"});
}

// A block is honoured only by the manager that filled it and only while its file is open. Each
// invalid block is tried with reading, writing and closing operations, and all must give the same
// status.
TEST_F(RecordFilesTest, PositionBlocksNameOnlyOpenFilesOfTheirManager) {
  MakePersons("OVPERSON.DT5", 3);
  RecordManager manager(Access::ReadOnly);
  RecordManager other(Access::ReadOnly);
  FileSession mine(manager), theirs(other), closed(manager);
  ASSERT_EQ(mine.Open("OVPERSON.DT5"), STATUS_OK);
  ASSERT_EQ(theirs.Open("OVPERSON.DT5"), STATUS_OK);
  ASSERT_EQ(closed.Open("OVPERSON.DT5"), STATUS_OK);
  // Copied before the Close, which blanks the session's own block.
  const PositionBlock stale = closed.block;
  ASSERT_EQ(closed.Simple(OP_CLOSE), STATUS_OK);
  EXPECT_EQ(closed.block, BlankBlock());
  // A new open may take the closed file's slot; the old block must not reach it.
  FileSession reopened(manager);
  ASSERT_EQ(reopened.Open("OVPERSON.DT5"), STATUS_OK);

  PositionBlock garbage;
  // A fixed pattern instead of random bytes, so a failure can be repeated.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37);
  const PositionBlock blanks = BlankBlock();
  // A valid block of an open file except for its first byte, so only the check of the magic can
  // reject it.
  PositionBlock truncatedMagic = mine.block;
  truncatedMagic[0] = 'X';
  const std::pair<const char*, PositionBlock> rows[] = {
      {"blanks", blanks},
      {"garbage", garbage},
      {"a closed file's block", stale},
      {"another manager's block", theirs.block},
      {"a broken magic", truncatedMagic},
  };
  for (const auto& [what, block] : rows) {
    // OP_CLOSE belongs in the list: a stale or foreign block that got through would close somebody
    // else's file.
    for (int16_t operation :
         {OP_GET_EQUAL, OP_GET_NEXT, OP_GET_FIRST, OP_STAT, OP_GET_POSITION, OP_GET_DIRECT, OP_INSERT, OP_CLOSE}) {
      FileSession file(manager);
      file.block = block;
      std::string key = NumberKey(1), record(PERSON, ' ');
      uint16_t length = PERSON;
      EXPECT_EQ(file.Call(operation, record, length, key, 0), STATUS_FILE_NOT_OPEN)
          << what << ", operation " << operation;
    }
  }
  // The files that are really open must have survived all those calls, above all the Close calls
  // with the stale block.
  std::string key = NumberKey(1), record;
  EXPECT_EQ(mine.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK);
  EXPECT_EQ(reopened.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK);
  // An unknown operation on a valid block gets its own status; it is not reported as a file that
  // is not open.
  EXPECT_EQ(mine.Simple(99), STATUS_INVALID_OPERATION);
}

// Reset closes the files but leaves the manager usable, while Stop ends it for good.
TEST_F(RecordFilesTest, ResetClosesEveryFileAndStopEndsEveryCall) {
  MakePersons("OVPERSON.DT5", 3);
  {
    RecordManager manager(Access::ReadWrite);
    FileSession persons(manager), marriages(manager);
    ASSERT_EQ(marriages.Create("OVMARR.DT5", MarriageCreateBuffer()), STATUS_OK);
    ASSERT_EQ(persons.Open("OVPERSON.DT5"), STATUS_OK);
    ASSERT_EQ(marriages.Open("OVMARR.DT5"), STATUS_OK);
    // Given through one session, yet it closes the other session's file too, as the marriage read
    // below shows.
    ASSERT_EQ(persons.Simple(OP_RESET), STATUS_OK);
    std::string key = NumberKey(1), record;
    EXPECT_EQ(persons.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_FILE_NOT_OPEN);
    EXPECT_EQ(marriages.Read(OP_GET_FIRST, 0, key, record, 242), STATUS_FILE_NOT_OPEN);
    // The same session and block can be used again for an Open after the Reset.
    ASSERT_EQ(persons.Open("OVPERSON.DT5"), STATUS_OK);
    EXPECT_EQ(persons.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK);

    ASSERT_EQ(persons.Simple(OP_STOP), STATUS_OK);
    EXPECT_TRUE(manager.Stopped());
    // The stopped state is checked before anything else: even the unknown operation 99 and a
    // second Stop give STATUS_NOT_LOADED. The braces make 99 an int16_t, since all elements of the
    // list must have one type.
    for (int16_t operation : {OP_GET_EQUAL, OP_OPEN, OP_CREATE, OP_CLOSE, OP_RESET, OP_STOP, OP_INSERT, int16_t{99}}) {
      FileSession file(manager);
      std::string name = "OVPERSON.DT5 ", data = PersonCreateBuffer();
      uint16_t length = static_cast<uint16_t>(data.size());
      EXPECT_EQ(file.Call(operation, data, length, name, 0), STATUS_NOT_LOADED) << "operation " << operation;
      // A refused call must not write to the caller's data buffer.
      EXPECT_EQ(data, PersonCreateBuffer()) << "operation " << operation;
    }
  }
  // The stopped state belongs to that manager: a new one starts afresh.
  RecordManager manager(Access::ReadOnly);
  EXPECT_FALSE(manager.Stopped());
  FileSession persons(manager);
  ASSERT_EQ(persons.Open("OVPERSON.DT5"), STATUS_OK);
  std::string key = NumberKey(3), record;
  EXPECT_EQ(persons.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK);
}

}  // namespace
}  // namespace ov::recman::testing
