#pragma once
// The record-number key: key 0 of every record file and every link field. A record number is
// held in four bytes, most significant first, so that key 0, which the record manager compares
// byte by byte, sorts in numeric order.
#include <array>
#include <cstddef>
#include <cstdint>

namespace ov::records {

inline constexpr size_t RECORD_KEY_LENGTH = 4;

using RecordKey = std::array<char, RECORD_KEY_LENGTH>;

// Links nothing; its number is 0, and 0 means no record everywhere.
inline constexpr RecordKey EMPTY_KEY{};

// The number's 32-bit two's-complement bytes, most significant first.
constexpr RecordKey NumberToKey(int32_t number) {
  const auto bits = static_cast<uint32_t>(number);
  return RecordKey{static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                   static_cast<char>(bits >> 8), static_cast<char>(bits)};
}

// The four bytes read back as a 32-bit two's-complement number.
constexpr int32_t KeyToNumber(const RecordKey& key) {
  uint32_t bits = 0;
  for (char byte : key) bits = (bits << 8) | static_cast<unsigned char>(byte);
  return static_cast<int32_t>(bits);
}

}  // namespace ov::records
