// Reads on key paths: ordering, folding, duplicates, null keys, positions and buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/recman/record_manager.hpp"
#include "tests/platform/recman/recman_fixture.hpp"

namespace ov::recman::testing {
namespace {

constexpr size_t PERSON = 992;

// Gives a test an empty person file, created and open in persons_, before its body runs. Add and
// Walk use that same session, so a Walk moves the current record and must not be called where a
// test still depends on its place.
class RecordReadsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(persons_.Create("OVPERSON.DT5", PersonCreateBuffer()), STATUS_OK);
    ASSERT_EQ(persons_.Open("OVPERSON.DT5"), STATUS_OK);
  }

  void Add(const std::string& record) { ASSERT_EQ(persons_.Insert(record), STATUS_OK) << KeyNumber(record); }

  // The record numbers met by Get First and Get Next on a key, up to the end of the path.
  std::vector<uint32_t> Walk(int16_t keyNumber) {
    // The first status other than OK ends the walk, so an error looks the same as the end of the
    // path, and an empty path gives an empty vector.
    std::vector<uint32_t> numbers;
    std::string key(255, ' '), record;
    for (int16_t status = persons_.Read(OP_GET_FIRST, keyNumber, key, record, PERSON); status == STATUS_OK;
         status = persons_.Read(OP_GET_NEXT, keyNumber, key, record, PERSON))
      numbers.push_back(KeyNumber(record));
    return numbers;
  }

  // Declared before the session, which is built on it: members are destroyed in reverse order, so
  // the session goes first and the manager outlives it.
  RecordManager manager_{Access::ReadWrite};
  FileSession persons_{manager_};
};

TEST_F(RecordReadsTest, KeyZeroComparesBytesSoCaseNeverJoinsNumbers) {
  // 65 is "\0\0\0A" and 97 is "\0\0\0a": the folding of names must not reach key 0.
  for (uint32_t n : {97u, 65u, 256u, 255u, 1u}) Add(Person(n, "CODE", "Name"));
  for (uint32_t n : {65u, 97u, 255u, 256u}) {
    std::string key = NumberKey(n), record;
    ASSERT_EQ(persons_.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_OK) << n;
    EXPECT_EQ(KeyNumber(record), n);
  }
  // Inserted as 97, 65, 256, 255, 1 and read back in numeric order: 255 is 00 00 00 FF and 256 is
  // 00 00 01 00, so comparing from the first byte gives the order of the numbers.
  EXPECT_EQ(Walk(0), (std::vector<uint32_t>{1, 65, 97, 255, 256}));
  // 66 lies between two stored numbers and 0 below the lowest; Get Equal must not settle for a
  // neighbour in either case.
  std::string key = NumberKey(66), record;
  EXPECT_EQ(persons_.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_KEY_NOT_FOUND);
  key = NumberKey(0);
  EXPECT_EQ(persons_.Read(OP_GET_EQUAL, 0, key, record, PERSON), STATUS_KEY_NOT_FOUND);
}

// Key 2 holds the full name. It is compared folded but handed back as written, and names equal
// after folding come in the order they were inserted.
TEST_F(RecordReadsTest, NamesFoldOnlyAToZAndDuplicatesKeepInsertionOrder) {
  struct Row {
    uint32_t number;
    const char* name;
  };
  const Row rows[] = {
      {1, "Zoe"},       {2, "anna berg"}, {3, "_under"},
      {4, "ANNA BERG"}, {5, "Anna Berg"}, {6, "\x90mile"},  // code page 437 capital E acute: above Z, kept as it is
      {7, "\x82mile"},                                      // small e acute: not folded, so after the capital one
      {8, "zed"},       {9, "Zed"},       {10, "[bracket"},
  };
  for (const Row& r : rows) Add(Person(r.number, "X", r.name));
  // "[" (5Bh) and "_" (5Fh) sort after "Z" (5Ah) because only a-z fold.
  EXPECT_EQ(Walk(2), (std::vector<uint32_t>{2, 4, 5, 8, 9, 1, 10, 3, 7, 6}));

  std::string key = Padded("ANNA berg", 40), record;
  ASSERT_EQ(persons_.Read(OP_GET_EQUAL, 2, key, record, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 2u);
  // The key buffer gets the record's own bytes, not the folded ones.
  EXPECT_EQ(key, Padded("anna berg", 40));

  std::string last(40, ' ');
  ASSERT_EQ(persons_.Read(OP_GET_LAST, 2, last, record, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 6u);
  EXPECT_EQ(last, Padded("\x90mile", 40));
}

// Key 3 is the reference code, whose null value is a blank. A code made of blanks gives the record
// no place on this path, while the record itself is stored and stays on the other keys.
TEST_F(RecordReadsTest, NullReferenceCodesAreNotOnTheirPath) {
  Add(Person(1, "A", "One", ""));
  Add(Person(2, "B", "Two", "REF2"));
  Add(Person(3, "C", "Three", ""));
  Add(Person(4, "D", "Four", "ref1"));
  Add(Person(5, "E", "Five", " "));
  EXPECT_EQ(Walk(3), (std::vector<uint32_t>{4, 2}));
  // Searching for the null value finds nothing although three records hold it. Get Greater Or
  // Equal with the same blanks lands on the lowest real code, ref1 of person 4.
  std::string key(15, ' '), record;
  EXPECT_EQ(persons_.Read(OP_GET_EQUAL, 3, key, record, PERSON), STATUS_KEY_NOT_FOUND);
  ASSERT_EQ(persons_.Read(OP_GET_GREATER_OR_EQUAL, 3, key, record, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 4u);
  std::string last(15, ' ');
  ASSERT_EQ(persons_.Read(OP_GET_LAST, 3, last, record, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 2u);
  // Other keys still hold every record.
  EXPECT_EQ(Walk(1).size(), 5u);
}

// A read that finds a record also sets the place from which Get Next goes on, whichever operation
// found it. The rows enter one path at different places: 4, then 1, 3, 5, then 2, then 6, 7.
TEST_F(RecordReadsTest, GetNextContinuesAfterGetEqualAndGetGreaterOrEqual) {
  Add(Person(1, "BERG ANNA", "Anna Berg"));
  Add(Person(2, "BERG JAN", "Jan Berg"));
  Add(Person(3, "BERG ANNA", "Anna Maria Berg"));
  Add(Person(4, "ADAM EVA", "Eva Adam"));
  Add(Person(5, "berg anna", "anna berg"));
  Add(Person(6, "CARL OLE", "Ole Carl"));
  Add(Person(7, "CARL OLE", "Ole Carl"));

  struct Row {
    int16_t operation;
    const char* key;
    std::vector<uint32_t> expected;  // the record found, then every Get Next to the end
  };
  // BERG is padded with blanks, which sort below letters, so it stands before BERG ANNA and finds
  // person 1. BERG B is above BERG ANNA and below BERG JAN, so it finds person 2.
  const Row rows[] = {
      {OP_GET_EQUAL, "BERG ANNA", {1, 3, 5, 2, 6, 7}},
      {OP_GET_EQUAL, "Berg Anna", {1, 3, 5, 2, 6, 7}},
      {OP_GET_GREATER_OR_EQUAL, "BERG ANNA", {1, 3, 5, 2, 6, 7}},
      {OP_GET_GREATER_OR_EQUAL, "BERG", {1, 3, 5, 2, 6, 7}},
      {OP_GET_GREATER_OR_EQUAL, "BERG B", {2, 6, 7}},
      {OP_GET_GREATER_OR_EQUAL, "A", {4, 1, 3, 5, 2, 6, 7}},
      {OP_GET_LAST, "", {7}},  // the last of the duplicates is the last inserted
  };
  for (const Row& r : rows) {
    std::string key = Padded(r.key, 10), record;
    std::vector<uint32_t> got;
    // The key filled by one read goes into the next, but it cannot tell persons 6 and 7 apart, as
    // both have CARL OLE: Get Next has to go by the current record.
    for (int16_t status = persons_.Read(r.operation, 1, key, record, PERSON); status == STATUS_OK;
         status = persons_.Read(OP_GET_NEXT, 1, key, record, PERSON))
      got.push_back(KeyNumber(record));
    EXPECT_EQ(got, r.expected) << "operation " << r.operation << " key \"" << r.key << "\"";
  }
  std::string key = Padded("D", 10), record(PERSON, '#');
  EXPECT_EQ(persons_.Read(OP_GET_GREATER_OR_EQUAL, 1, key, record, PERSON), STATUS_END_OF_FILE);
  EXPECT_EQ(record, std::string(PERSON, '#'));
}

// Saves a place with Get Position, goes off to another key, comes back with Get Direct and
// compares the remaining walk with the tail of the full one. This is done from each entry on keys
// 1, 2 and 3.
TEST_F(RecordReadsTest, GetDirectReturnsToASavedPlaceOnEachKey) {
  // Two persons share every key value, so the walk must come back to the exact duplicate.
  Add(Person(1, "BERG ANNA", "Anna Berg", "R1"));
  Add(Person(2, "BERG ANNA", "Anna Berg", "R1"));
  Add(Person(3, "ADAM EVA", "Eva Adam", ""));
  Add(Person(4, "BERG ANNA", "Anna Berg", "R1"));
  Add(Person(5, "CARL OLE", "Ole Carl", "R2"));
  Add(Person(6, "ADAM EVA", "Eva Adam", "R0"));

  for (int16_t keyNumber : {1, 2, 3}) {
    const std::vector<uint32_t> all = Walk(keyNumber);
    for (size_t at = 0; at < all.size(); ++at) {
      SCOPED_TRACE("key " + std::to_string(keyNumber) + ", saved at entry " + std::to_string(at));
      std::string key(255, ' '), record;
      ASSERT_EQ(persons_.Read(OP_GET_FIRST, keyNumber, key, record, PERSON), STATUS_OK);
      for (size_t i = 0; i < at; ++i) ASSERT_EQ(persons_.Read(OP_GET_NEXT, keyNumber, key, record, PERSON), STATUS_OK);
      // Get Position writes a four-byte answer and sets the length to 4. The buffer is as long as
      // a record because a copy of it later serves as the data buffer of Get Direct, which takes
      // the position from its start and puts the record over it.
      std::string position(PERSON, ' ');
      uint16_t length = PERSON;
      std::string noKey(1, ' ');
      ASSERT_EQ(persons_.Call(OP_GET_POSITION, position, length, noKey, keyNumber), STATUS_OK);
      EXPECT_EQ(length, 4);
      // Reads on another key between, as a search reading its match by number does.
      std::string other = NumberKey(5);
      ASSERT_EQ(persons_.Read(OP_GET_EQUAL, 0, other, record, PERSON), STATUS_OK);

      std::string direct = position;
      std::string directKey(40, ' ');
      ASSERT_EQ(persons_.Read(OP_GET_DIRECT, keyNumber, directKey, direct, PERSON), STATUS_OK);
      // Get Direct itself delivers the saved record, so that is the first entry of the rest. The
      // path of key 1 is 3, 6, 1, 2, 4, 5: saved at entry 3, the rest is 2, 4, 5, beginning with
      // the exact duplicate and not with 1, the first of its group.
      std::vector<uint32_t> rest{KeyNumber(direct)};
      while (persons_.Read(OP_GET_NEXT, keyNumber, directKey, direct, PERSON) == STATUS_OK)
        rest.push_back(KeyNumber(direct));
      EXPECT_EQ(rest, std::vector<uint32_t>(all.begin() + static_cast<long>(at), all.end()));
    }
  }
}

TEST_F(RecordReadsTest, GetDirectRefusesPositionsThatAreNoPlaceOnThePath) {
  Add(Person(1, "A", "One", ""));
  Add(Person(2, "B", "Two", "R2"));
  std::string key(40, ' '), record;
  ASSERT_EQ(persons_.Read(OP_GET_FIRST, 0, key, record, PERSON), STATUS_OK);
  std::string position(PERSON, ' ');
  uint16_t length = PERSON;
  ASSERT_EQ(persons_.Call(OP_GET_POSITION, position, length, key, 0), STATUS_OK);

  struct Row {
    std::string position;
    int16_t keyNumber;
    int16_t expected;
  };
  // The literal of zeros needs its length given, or it would end at the first zero byte. Keys run
  // from 0 to 3, so 4 is the first number that is not a key.
  const Row rows[] = {
      {std::string("\0\0\0\0", 4), 0, STATUS_INVALID_RECORD_ADDRESS},
      {"\xFF\xFF\xFF\x7F", 0, STATUS_INVALID_RECORD_ADDRESS},
      {"    ", 1, STATUS_INVALID_RECORD_ADDRESS},
      {position.substr(0, 4), 3, STATUS_INVALID_POSITIONING},  // person 1 has no reference code
      {position.substr(0, 4), 4, STATUS_INVALID_KEY_NUMBER},
  };
  for (const Row& r : rows) {
    std::string data(PERSON, '#');
    data.replace(0, 4, r.position);
    const std::string before = data;
    EXPECT_EQ(persons_.Read(OP_GET_DIRECT, r.keyNumber, key, data, PERSON), r.expected) << "key " << r.keyNumber;
    EXPECT_EQ(data, before) << "key " << r.keyNumber;
  }
  // The position refused on key 3 is accepted on key 1, though it was saved on key 0: it belongs
  // to the record, and the call chooses the key to go on with.
  std::string data = position;
  EXPECT_EQ(persons_.Read(OP_GET_DIRECT, 1, key, data, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(data), 1u);
}

TEST_F(RecordReadsTest, PositionRulesOfGetNext) {
  std::string key(40, ' '), record;
  EXPECT_EQ(persons_.Read(OP_GET_FIRST, 2, key, record, PERSON), STATUS_END_OF_FILE);
  EXPECT_EQ(persons_.Read(OP_GET_LAST, 0, key, record, PERSON), STATUS_END_OF_FILE);
  // Inserting sets no current record, as the Get Next that follows is still refused.
  Add(Person(1, "A", "One"));
  Add(Person(2, "B", "Two"));

  // No read yet, and after a read that found nothing: no current record.
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 0, key, record, PERSON), STATUS_INVALID_POSITIONING);
  std::string missing = NumberKey(9);
  EXPECT_EQ(persons_.Read(OP_GET_EQUAL, 0, missing, record, PERSON), STATUS_KEY_NOT_FOUND);
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 0, key, record, PERSON), STATUS_INVALID_POSITIONING);
  std::string position(4, ' ');
  uint16_t length = 4;
  EXPECT_EQ(persons_.Call(OP_GET_POSITION, position, length, key, 0), STATUS_INVALID_POSITIONING);

  ASSERT_EQ(persons_.Read(OP_GET_FIRST, 2, key, record, PERSON), STATUS_OK);
  // A walk is bound to the key it began on. A key that does not exist is reported as such, ahead
  // of the mismatch with the current key.
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 1, key, record, PERSON), STATUS_DIFFERENT_KEY_NUMBER);
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 7, key, record, PERSON), STATUS_INVALID_KEY_NUMBER);
  // The two refused calls have not moved the place: the walk goes from person 1 to person 2 as if
  // they had not been made.
  ASSERT_EQ(persons_.Read(OP_GET_NEXT, 2, key, record, PERSON), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 2u);
  const std::string lastRead = record;
  // End of file can be met repeatedly: the second Get Next neither wraps to the start nor turns
  // into a positioning error.
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 2, key, record, PERSON), STATUS_END_OF_FILE);
  EXPECT_EQ(persons_.Read(OP_GET_NEXT, 2, key, record, PERSON), STATUS_END_OF_FILE);
  EXPECT_EQ(record, lastRead);
}

TEST_F(RecordReadsTest, StatCountsRecordsWithoutACurrentRecord) {
  std::vector<char> data(992, '#');
  uint16_t length = 345;
  std::string key(64, ' ');
  auto stat = [&] { return persons_.Call(OP_STAT, data, length, key, 0); };
  ASSERT_EQ(stat(), STATUS_OK);
  // Bytes 6 to 9 are the record count, zero for a file just created. No read came before, so Stat
  // needs no current record.
  EXPECT_EQ(std::vector<char>(data.begin() + 6, data.begin() + 10), std::vector<char>(4, '\0'));
  for (uint32_t n = 1; n <= 300; ++n) Add(Person(n, "C", "N"));
  ASSERT_EQ(stat(), STATUS_OK);
  // Record length, page size, number of keys, then the count (300 = 012Ch) little-endian.
  const std::vector<char> head{'\xE0', '\x03', '\x00', '\x04', '\x04', '\x00', '\x2C', '\x01', '\x00', '\x00'};
  EXPECT_EQ(std::vector<char>(data.begin(), data.begin() + 10), head);
  // 16 bytes for the file, 16 for each of the 4 keys and 265 for the collating sequence make 345;
  // the byte after them must still be the filler.
  EXPECT_EQ(length, 16 + 4 * 16 + 265);
  EXPECT_EQ(data[length], '#');

  // A buffer shorter than the answer gets what fits and nothing beyond it.
  std::vector<char> room(40, '#');
  length = 12;
  ASSERT_EQ(persons_.Call(OP_STAT, std::span<char>(room.data(), 12), length, key, 0), STATUS_OK);
  EXPECT_EQ(length, 12);
  EXPECT_EQ(std::vector<char>(room.begin(), room.begin() + 10), head);
  EXPECT_EQ(std::string(room.begin() + 12, room.end()), std::string(28, '#'));
  // Nine bytes would cut the four-byte count at offsets 6 to 9, and the answer is then refused
  // instead of shortened.
  EXPECT_EQ(persons_.Call(OP_STAT, std::span<char>(room.data(), 9), length, key, 0), STATUS_DATA_BUFFER_TOO_SHORT);
}

TEST_F(RecordReadsTest, BuffersAreWrittenOnlyWithinTheirSizes) {
  Add(Person(1, "BERG ANNA", "Anna Berg", "R1"));
  // A data buffer shorter than the record: 22, and the buffer untouched.
  std::vector<char> data(PERSON + 8, '#');
  std::string key = NumberKey(1);
  uint16_t length = PERSON;
  EXPECT_EQ(persons_.Call(OP_GET_EQUAL, std::span<char>(data.data(), PERSON - 1), length, key, 0),
            STATUS_DATA_BUFFER_TOO_SHORT);
  EXPECT_EQ(std::string(data.begin(), data.end()), std::string(PERSON + 8, '#'));

  // A key buffer shorter than the key: the read cuts the key to it.
  std::vector<char> keyRoom(12, '#');
  // The session sees four of the twelve bytes, so Anna Berg is cut to Anna and the eight fillers
  // behind it stay. The short buffer is no error here because Get First returns a key but does not
  // search by one.
  ASSERT_EQ(
      persons_.Call(OP_GET_FIRST, std::span<char>(data.data(), PERSON), length, std::span<char>(keyRoom.data(), 4), 2),
      STATUS_OK);
  EXPECT_EQ(std::string(keyRoom.begin(), keyRoom.end()), "Anna########");
  EXPECT_EQ(std::string(data.begin() + PERSON, data.end()), std::string(8, '#'));
  EXPECT_EQ(length, PERSON);
  // A search key shorter than the key cannot be searched for.
  EXPECT_EQ(
      persons_.Call(OP_GET_EQUAL, std::span<char>(data.data(), PERSON), length, std::span<char>(keyRoom.data(), 9), 1),
      STATUS_KEY_BUFFER_TOO_SHORT);

  // Not found leaves the data buffer as it was.
  std::string record(PERSON, '#');
  std::string missing = NumberKey(2);
  EXPECT_EQ(persons_.Read(OP_GET_EQUAL, 0, missing, record, PERSON), STATUS_KEY_NOT_FOUND);
  EXPECT_EQ(record, std::string(PERSON, '#'));
}

// The location file has two unique keys, the number and the folded place name. An insert that
// breaks either must leave nothing behind, which the walk at the end checks.
TEST_F(RecordReadsTest, InsertKeepsUniqueKeysUnique) {
  FileSession locations(manager_);
  ASSERT_EQ(locations.Create("OVLOCATE.DT5", LocationCreateBuffer()), STATUS_OK);
  ASSERT_EQ(locations.Open("OVLOCATE.DT5"), STATUS_OK);
  auto place = [](uint32_t n, const std::string& name) { return NumberKey(n) + Padded(name, 40) + "   "; };
  struct Row {
    std::string record;
    int16_t expected;
  };
  // Paris with a trailing blank pads to the same 40 bytes as Paris. The last row is one byte short
  // and repeats a name as well, yet it gets the length status, so the length is judged before the
  // keys.
  const Row rows[] = {
      {place(1, "Paris"), STATUS_OK},
      {place(2, "Lyon"), STATUS_OK},
      {place(1, "Nice"), STATUS_DUPLICATE_KEY},   // key 0
      {place(3, "PARIS"), STATUS_DUPLICATE_KEY},  // the place name key folds case and is unique
      {place(4, "Paris "), STATUS_DUPLICATE_KEY},
      {place(5, "Pariz"), STATUS_OK},
      {place(6, "Paris").substr(0, 46), STATUS_INVALID_RECORD_LENGTH},
  };
  for (const Row& r : rows) EXPECT_EQ(locations.Insert(r.record), r.expected) << r.record;

  // Blanks sort below the names, so Get Greater Or Equal starts at the first one: Lyon (2), Paris
  // (1), Pariz (5). Numbers 3, 4 and 6 are missing because their inserts were refused.
  std::vector<uint32_t> order;
  std::string key(40, ' '), record;
  for (int16_t status = locations.Read(OP_GET_GREATER_OR_EQUAL, 1, key, record, 47); status == STATUS_OK;
       status = locations.Read(OP_GET_NEXT, 1, key, record, 47))
    order.push_back(KeyNumber(record));
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 1, 5}));
}

// Key 1 of the mail file is not folded: ABC starts with 41h and sorts before abc with 61h,
// although it was inserted later. Were it folded, Get Equal would find 1, the earlier duplicate.
TEST_F(RecordReadsTest, MailSortKeyComparesBytes) {
  FileSession mail(manager_);
  ASSERT_EQ(mail.Create("OVMAIL.DT5", MailCreateBuffer()), STATUS_OK);
  ASSERT_EQ(mail.Open("OVMAIL.DT5"), STATUS_OK);
  auto address = [](uint32_t n, const std::string& sortKey) {
    return NumberKey(n) + Padded(sortKey, 10) + std::string(250, ' ') + "*";
  };
  ASSERT_EQ(mail.Insert(address(1, "abc")), STATUS_OK);
  ASSERT_EQ(mail.Insert(address(2, "ABC")), STATUS_OK);
  std::string key = Padded("ABC", 10), record;
  ASSERT_EQ(mail.Read(OP_GET_EQUAL, 1, key, record, 265), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 2u);
  ASSERT_EQ(mail.Read(OP_GET_NEXT, 1, key, record, 265), STATUS_OK);
  EXPECT_EQ(KeyNumber(record), 1u);
}

// A file stores key 0 as the row id when it is unique and at most 4 bytes long, and as a key
// column otherwise; both layouts must read alike.
TEST_F(RecordReadsTest, BothFileLayoutsKeepKeyOrderAndInsertionOrder) {
  struct Layout {
    const char* name;
    uint16_t keyZeroFlags;
    std::vector<std::string> walk0, walk1, walk2;  // labels in key order
    std::string last0, last1, last2;
  };
  // Record r5 repeats the number of r1. With key 0 unique it is refused and missing from the three
  // walks; with duplicates allowed it follows r1 on key 0. In both layouts r2 is missing from
  // walk2 because its code is blank.
  const Layout layouts[] = {
      {"key 0 unique", 0x000, {"r2", "r1", "r4", "r3"}, {"r3", "r1", "r2", "r4"}, {"r1", "r4", "r3"}, "r3", "r4", "r3"},
      {"key 0 with duplicates",
       0x001,
       {"r2", "r1", "r5", "r4", "r3"},
       {"r3", "r1", "r2", "r4", "r5"},
       {"r1", "r4", "r3", "r5"},
       "r3",
       "r5",
       "r5"},
  };
  // Record: key 0 (4 bytes), key 1 (6 bytes, case folded, duplicates), key 2 (2 bytes, null
  // when blank), then a 2-byte label.
  auto record = [](const std::string& number, const std::string& name, const std::string& code,
                   const std::string& label) { return number + name + code + label; };
  const std::string records[] = {
      record(std::string("\0\0\0\x05", 4), "smith ", "AA", "r1"),
      record(std::string("\0\0\0\x03", 4), "SMITH ", "  ", "r2"),
      record(std::string("\0\0\x01\x00", 4), "adams ", "BB", "r3"),
      record(std::string("\0\0\0\xFF", 4), "Smith ", "AB", "r4"),
      record(std::string("\0\0\0\x05", 4), "zed   ", "CC", "r5"),
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::string name = layout.keyZeroFlags == 0 ? "UNIQUE.DT5" : "DUPS.DT5";
    FileSession file(manager_);
    // Key positions count from 1: bytes 1 to 4, 5 to 10 and 11 to 12 of the 14. That leaves the
    // label at offset 12, where substr(12) reads it.
    ASSERT_EQ(
        file.Create(name, CreateBuffer(14, 0, {{1, 4, layout.keyZeroFlags}, {5, 6, 0x23}, {11, 2, 0x0B, ' '}}, true)),
        STATUS_OK);
    ASSERT_EQ(file.Open(name), STATUS_OK);
    for (const std::string& r : records)
      EXPECT_EQ(file.Insert(r), layout.walk0.size() == 5 || r.substr(12) != "r5" ? STATUS_OK : STATUS_DUPLICATE_KEY);

    const std::vector<std::string>* walks[] = {&layout.walk0, &layout.walk1, &layout.walk2};
    const std::string lasts[] = {layout.last0, layout.last1, layout.last2};
    for (int16_t keyNumber = 0; keyNumber < 3; ++keyNumber) {
      const std::vector<std::string>& walk = *walks[keyNumber];
      std::string key(10, ' '), got;
      ASSERT_EQ(file.Read(OP_GET_LAST, keyNumber, key, got, 14), STATUS_OK);
      EXPECT_EQ(got.substr(12), lasts[keyNumber]) << "key " << keyNumber;
      // From every place on the path: save it, walk on to the end, come back by Get Direct
      // and walk on again.
      for (size_t at = 0; at < walk.size(); ++at) {
        ASSERT_EQ(file.Read(OP_GET_FIRST, keyNumber, key, got, 14), STATUS_OK);
        std::vector<std::string> seen{got.substr(12)};
        for (size_t i = 0; i < at; ++i) {
          ASSERT_EQ(file.Read(OP_GET_NEXT, keyNumber, key, got, 14), STATUS_OK);
          seen.push_back(got.substr(12));
        }
        std::string position(14, ' ');
        uint16_t length = 14;
        ASSERT_EQ(file.Call(OP_GET_POSITION, position, length, key, keyNumber), STATUS_OK);
        while (file.Read(OP_GET_NEXT, keyNumber, key, got, 14) == STATUS_OK) seen.push_back(got.substr(12));
        EXPECT_EQ(seen, walk) << "key " << keyNumber;
        std::vector<std::string> rest;
        // The position string serves as data buffer throughout: Get Direct reads the place from it
        // and overwrites it with the record, and Get Next goes on filling it.
        for (int16_t status = file.Read(OP_GET_DIRECT, keyNumber, key, position, 14); status == STATUS_OK;
             status = file.Read(OP_GET_NEXT, keyNumber, key, position, 14))
          rest.push_back(position.substr(12));
        EXPECT_EQ(rest, std::vector<std::string>(walk.begin() + static_cast<long>(at), walk.end()))
            << "key " << keyNumber << " from entry " << at;
      }
    }
    std::string key = "SMITH ", got;
    ASSERT_EQ(file.Read(OP_GET_EQUAL, 1, key, got, 14), STATUS_OK);
    EXPECT_EQ(got.substr(12), "r1");
    EXPECT_EQ(key, "smith ");
  }
}

// A walk follows the path as it stands at the moment of a Get Next, not as it was when the walk
// began, and inserting does not move its place.
TEST_F(RecordReadsTest, InsertsDuringAWalkAreKeptAndSeenAfterTheCurrentRecord) {
  Add(Person(1, "A", "Anna"));
  Add(Person(2, "C", "Carl"));
  Add(Person(3, "E", "Erik"));
  std::string key(40, ' '), record;
  ASSERT_EQ(persons_.Read(OP_GET_FIRST, 2, key, record, PERSON), STATUS_OK);
  ASSERT_EQ(persons_.Read(OP_GET_NEXT, 2, key, record, PERSON), STATUS_OK);
  ASSERT_EQ(KeyNumber(record), 2u);
  Add(Person(4, "B", "Bo"));    // before the current record
  Add(Person(5, "D", "Dan"));   // after it
  Add(Person(6, "C", "Carl"));  // its duplicate, inserted later

  // Another manager sees the inserts at once: the walk holds back no commit.
  RecordManager reader(Access::ReadOnly);
  FileSession other(reader);
  ASSERT_EQ(other.Open("OVPERSON.DT5"), STATUS_OK);
  std::string number = NumberKey(6), found;
  EXPECT_EQ(other.Read(OP_GET_EQUAL, 0, number, found, PERSON), STATUS_OK);

  // From Carl (2) the rest is the later Carl (6), Dan (5) and Erik (3). Bo (4) sorts before Carl,
  // so the walk has already passed that place.
  std::vector<uint32_t> rest;
  while (persons_.Read(OP_GET_NEXT, 2, key, record, PERSON) == STATUS_OK) rest.push_back(KeyNumber(record));
  EXPECT_EQ(rest, (std::vector<uint32_t>{6, 5, 3}));
}

TEST_F(RecordReadsTest, TransactionsKeepInsertsTogetherOrNotAtAll) {
  ASSERT_EQ(persons_.Simple(OP_BEGIN_TRANSACTION), STATUS_OK);
  // Transactions do not nest: the second begin is refused and the first stays open, as the abort
  // below still finds it.
  EXPECT_EQ(persons_.Simple(OP_BEGIN_TRANSACTION), STATUS_INVALID_OPERATION);
  Add(Person(1, "A", "One"));
  ASSERT_EQ(persons_.Simple(OP_ABORT_TRANSACTION), STATUS_OK);
  EXPECT_EQ(persons_.Simple(OP_END_TRANSACTION), STATUS_INVALID_OPERATION);
  EXPECT_TRUE(Walk(0).empty());

  ASSERT_EQ(persons_.Simple(OP_BEGIN_TRANSACTION), STATUS_OK);
  Add(Person(2, "B", "Two"));
  // Reads inside the transaction see its inserts.
  EXPECT_EQ(Walk(0), std::vector<uint32_t>{2});
  ASSERT_EQ(persons_.Simple(OP_END_TRANSACTION), STATUS_OK);

  // Closing in the middle of a transaction keeps nothing of it.
  ASSERT_EQ(persons_.Simple(OP_BEGIN_TRANSACTION), STATUS_OK);
  // This transaction is not ended before the close, so person 3 is gone after the reopen. Person 2
  // is still there, since its transaction was ended.
  Add(Person(3, "C", "Three"));
  ASSERT_EQ(persons_.Simple(OP_CLOSE), STATUS_OK);
  ASSERT_EQ(persons_.Open("OVPERSON.DT5"), STATUS_OK);
  EXPECT_EQ(Walk(0), std::vector<uint32_t>{2});
}

}  // namespace
}  // namespace ov::recman::testing
