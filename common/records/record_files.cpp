/*
 * Turns the constant file definitions into the bytes that Create takes. BuildCreateBuffer looks up
 * the file's specification, sizes a zeroed buffer from it and fills it front to back.
 */
#include "common/records/record_files.hpp"

#include <algorithm>

namespace ov::records {

const RecordFileSpec& RecordFileSpecOf(RecordFile file) {
  const auto it = std::find_if(RECORD_FILE_SPECS.begin(), RECORD_FILE_SPECS.end(),
                               [file](const RecordFileSpec& spec) { return spec.file == file; });
  // A value not in the table gets the first entry, the person file, so the reference is valid for
  // any argument.
  return it != RECORD_FILE_SPECS.end() ? *it : RECORD_FILE_SPECS.front();
}

namespace {

void PutWord(std::vector<char>& buffer, size_t at, uint16_t value) {
  buffer[at] = static_cast<char>(value & 0xFF);
  buffer[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::vector<char> BuildCreateBuffer(RecordFile file) {
  const RecordFileSpec& spec = RecordFileSpecOf(file);
  std::vector<char> buffer(spec.CreateBufferLength(), 0);
  PutWord(buffer, 0, spec.recordLength);
  PutWord(buffer, 2, RECORD_FILE_PAGE_SIZE);
  PutWord(buffer, 4, static_cast<uint16_t>(spec.keys.size()));
  PutWord(buffer, 10, spec.fileFlags);
  size_t at = FILE_SPEC_LENGTH;
  // The order of the specifications sets the key numbers: the first is key 0.
  for (const KeySpec& key : spec.keys) {
    PutWord(buffer, at, key.position);
    PutWord(buffer, at + 2, key.length);
    PutWord(buffer, at + 4, key.flags);
    buffer[at + 10] = 0;  // extended key type: string
    buffer[at + 11] = static_cast<char>(key.nullValue);
    at += KEY_SPEC_LENGTH;
  }
  if (spec.hasCollatingSequence) {
    const CollatingSequence sequence = AlternateCollatingSequence();
    // After the loop `at` is just past the last key: 16 + 4 * 16 = 80 for persons, and 265 more
    // bytes fill the buffer to 345.
    std::copy(sequence.begin(), sequence.end(), buffer.begin() + static_cast<long>(at));
  }
  return buffer;
}

}  // namespace ov::records
