#pragma once
// What the two halves of the record store share: the one call on a file's own position block,
// buffer, data length and key buffer, and the diagnostics' number text.
#include <cstdint>
#include <span>
#include <string>

#include "common/records/record_store.hpp"

namespace ov::records::detail {

// One record file's arguments of the record-manager call, all inside the store.
struct FileArguments {
  recman::PositionBlock& position;
  std::span<char> buffer;
  uint16_t& dataLength;
  std::string& keyBuffer;
};

FileArguments ArgumentsOf(RecordStore& store, RecordFile file);

// The call on `file`: the data length is the record length again first, the status goes to
// btrieveStatus.
void CallFile(RecordStore& store, RecordFile file, int16_t operation, int16_t keyNumber);

// Text fields blank, link fields empty (the record's own number too): the buffer holds no record.
void ClearBuffer(RecordStore& store, RecordFile file);

// A number in a diagnostic: a blank (or minus), the digits and a blank.
std::string StatusNumber(long value);

}  // namespace ov::records::detail
