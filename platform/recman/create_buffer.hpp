#pragma once
// The description of one record file: record length, keys and the alternate collating
// sequence, as the Create buffer gives them and as the file stores them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ov::recman::detail {

// Key flags of a key specification.
inline constexpr uint16_t KEY_DUPLICATES = 0x01;
inline constexpr uint16_t KEY_MODIFIABLE = 0x02;
inline constexpr uint16_t KEY_NULL = 0x08;
inline constexpr uint16_t KEY_ALTERNATE_SEQUENCE = 0x20;
inline constexpr uint16_t KEY_EXTENDED_TYPE = 0x100;
// Flags we understand; any other flag (segments, other key types) is refused at Create.
inline constexpr uint16_t KEY_KNOWN_FLAGS =
    KEY_DUPLICATES | KEY_MODIFIABLE | KEY_NULL | KEY_ALTERNATE_SEQUENCE | KEY_EXTENDED_TYPE;
inline constexpr uint8_t EXTENDED_TYPE_STRING = 0;

inline constexpr size_t MAX_KEYS = 24;         // a limit of our file format
inline constexpr size_t MAX_KEY_LENGTH = 255;  // a key's bytes fit a key buffer of 255
inline constexpr size_t FILE_SPEC_LENGTH = 16;
inline constexpr size_t KEY_SPEC_LENGTH = 16;
inline constexpr size_t COLLATING_SEQUENCE_LENGTH = 265;  // ACh, 8-byte name, 256-byte table
inline constexpr unsigned char COLLATING_SEQUENCE_MARK = 0xAC;
inline constexpr size_t COLLATING_TABLE_OFFSET = 9;

struct KeySpec {
  uint16_t position = 1;  // 1-based, as the callers count
  uint16_t length = 1;
  uint16_t flags = 0;
  uint8_t extendedType = 0;
  uint8_t nullValue = 0;

  bool Duplicates() const { return (flags & KEY_DUPLICATES) != 0; }
  bool HasNullValue() const { return (flags & KEY_NULL) != 0; }
  bool UsesAlternateSequence() const { return (flags & KEY_ALTERNATE_SEQUENCE) != 0; }
};

using CollatingSequence = std::array<unsigned char, COLLATING_SEQUENCE_LENGTH>;

struct FileSpec {
  uint16_t recordLength = 0;
  uint16_t pageSize = 0;
  uint16_t fileFlags = 0;
  std::vector<KeySpec> keys;
  // Present when some key uses it; stored whole, the table compared through.
  std::optional<CollatingSequence> collatingSequence;
};

// Reads a Create buffer of `buffer.size()` bytes into `spec`; returns a status: 0, 22 when
// the buffer is shorter than what it declares, 28 for a record length of 0, 25 for any
// other specification we cannot keep.
int16_t ParseCreateBuffer(std::span<const char> buffer, FileSpec& spec);

// Whether a specification is one we can keep (also checked on every open): 0, 28 or 25.
int16_t CheckFileSpec(const FileSpec& spec);

// The bytes of a Stat answer: record length, page size, number of keys, the record count
// (4 bytes, little-endian) at offset 6, file flags at offset 10, then one 16-byte key
// specification per key in the Create layout, then the collating sequence when there is one.
std::vector<char> StatLayout(const FileSpec& spec, uint32_t recordCount);

}  // namespace ov::recman::detail
