/*
 * Turns a Create buffer into a FileSpec and a FileSpec back into the bytes of a Stat answer, both
 * with little-endian fields at the same offsets. The parser checks lengths before it reads each
 * part, since the key count and the key flags decide how long the buffer must be. It then leaves
 * the judgement of the values to the same check that a caller can run on a specification from
 * elsewhere.
 */
#include "platform/recman/create_buffer.hpp"

#include <algorithm>

#include "platform/recman/record_manager.hpp"

namespace ov::recman::detail {

namespace {

// The casts to unsigned char keep a byte of 0x80 or more from being sign-extended into the high
// byte: 90 01 reads as 0x0190, which is 400.
uint16_t Word(std::span<const char> bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Writes the low `width` bytes of the value, lowest first, into space that must already exist: 258
// in width 4 becomes 02 01 00 00.
void PutWord(std::vector<char>& out, size_t at, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

int16_t CheckFileSpec(const FileSpec& spec) {
  if (spec.recordLength == 0) return STATUS_INVALID_RECORD_LENGTH;
  if (spec.keys.empty() || spec.keys.size() > MAX_KEYS) return STATUS_CREATE_FAILED;
  bool needsSequence = false;
  for (const KeySpec& key : spec.keys) {
    if ((key.flags & ~KEY_KNOWN_FLAGS) != 0) return STATUS_CREATE_FAILED;
    if ((key.flags & KEY_EXTENDED_TYPE) != 0 && key.extendedType != EXTENDED_TYPE_STRING) return STATUS_CREATE_FAILED;
    if (key.position < 1 || key.length < 1 || key.length > MAX_KEY_LENGTH) return STATUS_CREATE_FAILED;
    // The position is known to be at least 1 here, so the subtraction cannot wrap. Position 10
    // with length 5 needs 9 + 5 = 14 bytes: a record of 14 holds it, one of 13 does not.
    if (static_cast<uint32_t>(key.position) - 1 + key.length > spec.recordLength) return STATUS_CREATE_FAILED;
    needsSequence = needsSequence || key.UsesAlternateSequence();
  }
  if (needsSequence && !spec.collatingSequence) return STATUS_CREATE_FAILED;
  if (spec.collatingSequence && (*spec.collatingSequence)[0] != COLLATING_SEQUENCE_MARK) return STATUS_CREATE_FAILED;
  return STATUS_OK;
}

int16_t ParseCreateBuffer(std::span<const char> buffer, FileSpec& spec) {
  spec = FileSpec{};
  if (buffer.size() < FILE_SPEC_LENGTH) return STATUS_DATA_BUFFER_TOO_SHORT;
  spec.recordLength = Word(buffer, 0);
  spec.pageSize = Word(buffer, 2);
  const uint16_t keyCount = Word(buffer, 4);
  spec.fileFlags = Word(buffer, 10);
  if (spec.recordLength == 0) return STATUS_INVALID_RECORD_LENGTH;
  if (keyCount == 0 || keyCount > MAX_KEYS) return STATUS_CREATE_FAILED;
  // Covers each key block read below; two keys need 16 + 16 * 2 = 48 bytes.
  if (buffer.size() < FILE_SPEC_LENGTH + KEY_SPEC_LENGTH * keyCount) return STATUS_DATA_BUFFER_TOO_SHORT;
  bool needsSequence = false;
  for (size_t k = 0; k < keyCount; ++k) {
    const size_t at = FILE_SPEC_LENGTH + KEY_SPEC_LENGTH * k;
    KeySpec key;
    key.position = Word(buffer, at);
    key.length = Word(buffer, at + 2);
    key.flags = Word(buffer, at + 4);
    key.extendedType = static_cast<uint8_t>(buffer[at + 10]);
    key.nullValue = static_cast<uint8_t>(buffer[at + 11]);
    needsSequence = needsSequence || key.UsesAlternateSequence();
    spec.keys.push_back(key);
  }
  // The sequence follows the last key block and is read only when a key asks for it; without such
  // a key, further bytes are ignored.
  if (needsSequence) {
    const size_t at = FILE_SPEC_LENGTH + KEY_SPEC_LENGTH * keyCount;
    if (buffer.size() < at + COLLATING_SEQUENCE_LENGTH) return STATUS_DATA_BUFFER_TOO_SHORT;
    CollatingSequence sequence;
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(at), COLLATING_SEQUENCE_LENGTH, sequence.begin());
    spec.collatingSequence = sequence;
  }
  return CheckFileSpec(spec);
}

std::vector<char> StatLayout(const FileSpec& spec, uint32_t recordCount) {
  const size_t keysEnd = FILE_SPEC_LENGTH + KEY_SPEC_LENGTH * spec.keys.size();
  std::vector<char> out(keysEnd + (spec.collatingSequence ? COLLATING_SEQUENCE_LENGTH : 0), '\0');
  PutWord(out, 0, spec.recordLength, 2);
  PutWord(out, 2, spec.pageSize, 2);
  PutWord(out, 4, static_cast<uint32_t>(spec.keys.size()), 2);
  PutWord(out, 6, recordCount, 4);
  PutWord(out, 10, spec.fileFlags, 2);
  for (size_t k = 0; k < spec.keys.size(); ++k) {
    const size_t at = FILE_SPEC_LENGTH + KEY_SPEC_LENGTH * k;
    PutWord(out, at, spec.keys[k].position, 2);
    PutWord(out, at + 2, spec.keys[k].length, 2);
    PutWord(out, at + 4, spec.keys[k].flags, 2);
    out[at + 10] = static_cast<char>(spec.keys[k].extendedType);
    out[at + 11] = static_cast<char>(spec.keys[k].nullValue);
  }
  if (spec.collatingSequence)
    std::copy(spec.collatingSequence->begin(), spec.collatingSequence->end(),
              out.begin() + static_cast<std::ptrdiff_t>(keysEnd));
  return out;
}

}  // namespace ov::recman::detail
