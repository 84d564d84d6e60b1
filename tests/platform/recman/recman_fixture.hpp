#pragma once
// Helpers of the record manager tests: create buffers built byte by byte from the Create
// layout, person records with their keys, and a file session over one position block.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/recman/record_manager.hpp"
#include "tests/support/test_files.hpp"

namespace ov::recman::testing {

struct KeyDef {
  uint16_t position, length, flags;
  uint8_t nullValue = 0;
};

// The 265-byte alternate collating sequence: ACh, an 8-character name, a table that turns
// a-z into A-Z and keeps every other byte.
inline std::string AlternateSequence() {
  std::string sequence =
      "\xAC"
      "ORVANDEL";
  for (int i = 0; i < 256; ++i) sequence += static_cast<char>(i >= 'a' && i <= 'z' ? i - 32 : i);
  return sequence;
}

inline void PutWord(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

// A Create buffer: 16-byte file specification, 16 bytes per key, then the sequence when asked.
inline std::string CreateBuffer(uint16_t recordLength, uint16_t fileFlags, const std::vector<KeyDef>& keys,
                                bool withSequence) {
  std::string out(16 + 16 * keys.size(), '\0');
  PutWord(out, 0, recordLength);
  PutWord(out, 2, 1024);
  PutWord(out, 4, static_cast<uint16_t>(keys.size()));
  PutWord(out, 10, fileFlags);
  for (size_t k = 0; k < keys.size(); ++k) {
    const size_t at = 16 + 16 * k;
    PutWord(out, at, keys[k].position);
    PutWord(out, at + 2, keys[k].length);
    PutWord(out, at + 4, keys[k].flags);
    out[at + 11] = static_cast<char>(keys[k].nullValue);
  }
  if (withSequence) out += AlternateSequence();
  return out;
}

// The create buffers of the five record files.
inline std::string PersonCreateBuffer() {
  return CreateBuffer(992, 9, {{1, 4, 0x100}, {5, 10, 0x123}, {15, 40, 0x123}, {95, 15, 0x12B, 32}}, true);
}
inline std::string MarriageCreateBuffer() { return CreateBuffer(242, 8, {{1, 4, 0x100}}, false); }
inline std::string LocationCreateBuffer() { return CreateBuffer(47, 8, {{1, 4, 0x100}, {5, 40, 0x122}}, true); }
inline std::string SourceCreateBuffer() { return CreateBuffer(241, 8, {{1, 4, 0x100}, {5, 40, 0x123}}, true); }
inline std::string MailCreateBuffer() { return CreateBuffer(265, 8, {{1, 4, 0x100}, {5, 10, 0x103}}, false); }

// A record number as key 0 holds it: four bytes, most significant first.
inline std::string NumberKey(uint32_t number) {
  return {static_cast<char>(number >> 24), static_cast<char>((number >> 16) & 0xFF),
          static_cast<char>((number >> 8) & 0xFF), static_cast<char>(number & 0xFF)};
}

inline uint32_t KeyNumber(const std::string& record) {
  uint32_t n = 0;
  for (size_t i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(record[i]);
  return n;
}

inline std::string Padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// A 992-byte person record with its four keys filled.
inline std::string Person(uint32_t number, const std::string& searchCode, const std::string& fullName,
                          const std::string& referenceCode = "") {
  std::string record(992, ' ');
  record.replace(0, 4, NumberKey(number));
  record.replace(4, 10, Padded(searchCode, 10));
  record.replace(14, 40, Padded(fullName, 40));
  record.replace(94, 15, Padded(referenceCode, 15));
  record[991] = '*';
  return record;
}

inline PositionBlock BlankBlock() {
  PositionBlock block;
  block.fill(' ');
  return block;
}

// One record file opened on its own position block.
class FileSession {
 public:
  explicit FileSession(RecordManager& manager) : manager_(manager) { block.fill(' '); }

  int16_t Call(int16_t operation, std::span<char> data, uint16_t& dataLength, std::span<char> key, int16_t keyNumber) {
    int16_t status = -1;
    manager_.BtrieveCall(operation, status, block, data, dataLength, key, keyNumber);
    return status;
  }

  int16_t Create(const std::string& name, std::string createBuffer) {
    std::string key = name + " ";
    uint16_t length = static_cast<uint16_t>(createBuffer.size());
    return Call(OP_CREATE, createBuffer, length, key, 0);
  }

  int16_t Open(const std::string& name) {
    std::string key = name + " ";
    std::string data(1, ' ');
    uint16_t length = 0;
    return Call(OP_OPEN, data, length, key, 0);
  }

  int16_t Simple(int16_t operation) {
    std::string data(1, ' ');
    std::string key(1, ' ');
    uint16_t length = 0;
    return Call(operation, data, length, key, 0);
  }

  int16_t Insert(std::string record) {
    std::string key(255, ' ');
    uint16_t length = static_cast<uint16_t>(record.size());
    return Call(OP_INSERT, record, length, key, 0);
  }

  // A read into `record` (resized to `recordLength`) with `key` as the key buffer.
  int16_t Read(int16_t operation, int16_t keyNumber, std::string& key, std::string& record, size_t recordLength) {
    if (record.size() != recordLength) record.assign(recordLength, ' ');
    uint16_t length = static_cast<uint16_t>(recordLength);
    return Call(operation, record, length, key, keyNumber);
  }

  PositionBlock block;

 private:
  RecordManager& manager_;
};

// Each test works in a directory of its own, which is also the current directory.
class TempDirTest : public ::testing::Test {
 protected:
  test::WorkingDirectory directory_;
};

}  // namespace ov::recman::testing
