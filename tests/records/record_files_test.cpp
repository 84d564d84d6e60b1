/*
 * Compares the bytes built for creating the five record files with bytes written out by hand. One
 * test checks the collating sequence, a 9-byte head and 256 entries that map a-z to A-Z. The other
 * checks the file and key specifications of each file, and that the same sequence follows them
 * where the row asks for it. Both turn bytes into hex text first, so that a mismatch can be read
 * in the test output.
 */
#include "common/records/record_files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ov::records {
namespace {

std::string Hex(const char* data, size_t length) {
  std::string out;
  char cell[4];
  for (size_t i = 0; i < length; ++i) {
    // Without the cast a byte such as ACh could be negative as a char and print as FFFFFFAC. The
    // cell holds two digits, a blank and the closing zero.
    std::snprintf(cell, sizeof cell, "%02X ", static_cast<unsigned char>(data[i]));
    out += cell;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

TEST(RecordFiles, CollatingSequence) {
  const CollatingSequence sequence = AlternateCollatingSequence();
  EXPECT_EQ(Hex(sequence.data(), 9), "AC 4F 52 56 41 4E 44 45 4C");  // ACh "ORVANDEL"
  struct Row { int character; int entry; };
  const Row rows[] = {{'a', 'A'}, {'m', 'M'}, {'z', 'Z'}, {'A', 'A'}, {'Z', 'Z'}, {'`', '`'},
                      {'{', '{'}, {'0', '0'}, {' ', ' '}, {0, 0},     {0x81, 0x81},
                      {0x84, 0x84}, {0xE1, 0xE1}, {0xFF, 0xFF}};
  for (const Row& r : rows)
    EXPECT_EQ(static_cast<unsigned char>(sequence[9 + static_cast<size_t>(r.character)]), r.entry)
        << r.character;
  // The rows above sample single entries; counting the changed ones covers the rest of the table.
  // 26 means that nothing beyond the letters a-z is mapped elsewhere.
  int changed = 0;
  for (int c = 0; c < 256; ++c) changed += sequence[9 + static_cast<size_t>(c)] != static_cast<char>(c);
  EXPECT_EQ(changed, 26);
}

TEST(RecordFiles, CreateBuffers) {
  // The file and key specifications written out by hand, byte by byte:
  //   record length, page size 1024 (00 04), number of keys, 4 bytes 0, file flags, 4 bytes 0;
  //   per key: position, length, flags, 4 bytes 0, type 0, null value, 4 bytes 0.
  const std::string zero4 = "00 00 00 00";
  const std::string key0 = "01 00 04 00 00 01 " + zero4 + " 00 00 " + zero4;
  struct Row { RecordFile file; std::string name; size_t length; std::string specs; bool sequence; };
  // The length is 16 bytes for the file, 16 per key, and 265 more with a sequence: 16 + 4 * 16 +
  // 265 = 345 for persons, 16 + 16 = 32 for marriages.
  const Row rows[] = {
      {RecordFile::Person, "OVPERSON.DT5", 345,
       "E0 03 00 04 04 00 " + zero4 + " 09 00 " + zero4 + " " + key0 +
           " 05 00 0A 00 23 01 " + zero4 + " 00 00 " + zero4 +   // nameSearchCode
           " 0F 00 28 00 23 01 " + zero4 + " 00 00 " + zero4 +   // fullName
           " 5F 00 0F 00 2B 01 " + zero4 + " 00 20 " + zero4,    // referenceCode, null value 32
       true},
      {RecordFile::Marriage, "OVMARR.DT5", 32,
       "F2 00 00 04 01 00 " + zero4 + " 08 00 " + zero4 + " " + key0, false},
      {RecordFile::Location, "OVLOCATE.DT5", 313,
       "2F 00 00 04 02 00 " + zero4 + " 08 00 " + zero4 + " " + key0 +
           " 05 00 28 00 22 01 " + zero4 + " 00 00 " + zero4,
       true},
      {RecordFile::Source, "OVSOURCE.DT5", 313,
       "F1 00 00 04 02 00 " + zero4 + " 08 00 " + zero4 + " " + key0 +
           " 05 00 28 00 23 01 " + zero4 + " 00 00 " + zero4,
       true},
      {RecordFile::Mail, "OVMAIL.DT5", 48,
       "09 01 00 04 02 00 " + zero4 + " 08 00 " + zero4 + " " + key0 +
           " 05 00 0A 00 03 01 " + zero4 + " 00 00 " + zero4,
       false},
  };
  const CollatingSequence sequence = AlternateCollatingSequence();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const RecordFileSpec& spec = RecordFileSpecOf(r.file);
    EXPECT_EQ(spec.fileName, r.name);
    EXPECT_EQ(spec.CreateBufferLength(), r.length);
    const std::vector<char> buffer = BuildCreateBuffer(r.file);
    ASSERT_EQ(buffer.size(), r.length);
    // A byte takes three characters of hex text, except the last, which has no blank after it: 95
    // characters give (95 + 1) / 3 = 32 bytes.
    const size_t specsLength = (r.specs.size() + 1) / 3;
    EXPECT_EQ(Hex(buffer.data(), specsLength), r.specs);
    EXPECT_EQ(std::string(buffer.begin() + static_cast<long>(specsLength), buffer.end()),
              r.sequence ? std::string(sequence.begin(), sequence.end()) : std::string());
  }
}

}  // namespace
}  // namespace ov::records
