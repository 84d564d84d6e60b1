// Reads by record number, highest record numbers, the person count and the location file in
// name order. Unexpected statuses are shown with a pause and the program goes on.
#include <chrono>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/records/record_store_detail.hpp"

namespace ov::records {

namespace {

using detail::ArgumentsOf;
using detail::CallFile;
using detail::ClearBuffer;
using detail::StatusNumber;

// The number shown after "NFCB3=": the marriage buffer's file channel, which names it for
// the whole run.
constexpr long MARRIAGE_BUFFER_NUMBER = 3;

// Stat: the data length asked for, and where the record count lies in the answer.
constexpr size_t STAT_DATA_LENGTH = 345;
constexpr size_t STAT_RECORD_COUNT_OFFSET = 6;
constexpr size_t STAT_KEY_BUFFER_LENGTH = 64;

constexpr size_t LOCATION_NAME_KEY_LENGTH = 40;

void Diagnose(RecordStore& store, bool beep, const std::string& line, int seconds) {
  if (beep) store.machine.clock().Beep();
  store.machine.screen().PrintLine(line);
  store.machine.clock().Pause(std::chrono::seconds(seconds));
}

// Get Equal on key 0 with the number in recordNumberArgument. Mended: a read that found no
// record used to leave the previous record in the buffer (for persons all but the number and
// the name), so a report printed or followed it; now the buffer is cleared.
bool ReadByNumber(RecordStore& store, RecordFile file) {
  const RecordKey key = NumberToKey(store.recordNumberArgument);
  ArgumentsOf(store, file).keyBuffer.assign(key.begin(), key.end());
  CallFile(store, file, recman::OP_GET_EQUAL, 0);
  if (store.btrieveStatus == recman::STATUS_OK) return true;
  ClearBuffer(store, file);
  return false;
}

// A source or mail number that is not in its file is shown too (status 4 included).
void ReadShowingEveryFailure(RecordStore& store, RecordFile file, std::string_view fileWord) {
  if (ReadByNumber(store, file)) return;
  Diagnose(store, true,
           std::string(fileWord) + " GETEQUAL STAT=" + StatusNumber(store.btrieveStatus) + "XCODE=" +
               StatusNumber(store.recordNumberArgument),
           2);
}

// Get Last on key 0 into recordNumberArgument: 0 for an empty file, whose buffer keeps the
// EMPTY_KEY set here.
void FindLastNumber(RecordStore& store, RecordFile file, size_t keyBufferLength, std::string_view failure) {
  const detail::FileArguments arguments = ArgumentsOf(store, file);
  std::memcpy(arguments.buffer.data(), EMPTY_KEY.data(), EMPTY_KEY.size());
  arguments.keyBuffer.assign(keyBufferLength, ' ');
  CallFile(store, file, recman::OP_GET_LAST, 0);
  const int16_t status = store.btrieveStatus;
  if (status != recman::STATUS_OK && status != recman::STATUS_END_OF_FILE)
    Diagnose(store, false, std::string(failure) + StatusNumber(status), 4);
  if (status != recman::STATUS_OK) ClearBuffer(store, file);
  RecordKey number;
  std::memcpy(number.data(), arguments.buffer.data(), number.size());
  store.recordNumberArgument = KeyToNumber(number);
}

// Key 1 of the location file, in place-name order; the caller tests btrieveStatus.
void ReadLocationByName(RecordStore& store, int16_t operation) {
  CallFile(store, RecordFile::Location, operation, 1);
  if (store.btrieveStatus != recman::STATUS_OK) ClearBuffer(store, RecordFile::Location);
}

}  // namespace

void ReadPersonByNumber(RecordStore& store) {
  if (ReadByNumber(store, RecordFile::Person)) return;
  const int16_t status = store.btrieveStatus;
  if (status == recman::STATUS_KEY_NOT_FOUND) return;
  store.machine.clock().Beep();
  store.machine.screen().PrintLine("GETEQUAL STAT=" + StatusNumber(status));
  Diagnose(store, false, "DID NOT FIND" + StatusNumber(store.recordNumberArgument), 4);
}

void ReadMarriageByNumber(RecordStore& store) {
  if (ReadByNumber(store, RecordFile::Marriage)) return;
  const int16_t status = store.btrieveStatus;
  if (status == recman::STATUS_KEY_NOT_FOUND) return;
  Diagnose(store, true,
           "marriage GETEQUAL STAT=" + StatusNumber(status) + "NFCB3=" + StatusNumber(MARRIAGE_BUFFER_NUMBER), 2);
}

void ReadLocationByNumber(RecordStore& store) { ReadByNumber(store, RecordFile::Location); }

void ReadSourceByNumber(RecordStore& store) { ReadShowingEveryFailure(store, RecordFile::Source, "SOURCE"); }

void ReadMailByNumber(RecordStore& store) { ReadShowingEveryFailure(store, RecordFile::Mail, "mail"); }

void FindLastPersonNumber(RecordStore& store) {
  FindLastNumber(store, RecordFile::Person, 40, "PERSON GETLAST STAT=");
}
void FindLastMarriageNumber(RecordStore& store) {
  FindLastNumber(store, RecordFile::Marriage, 4, "MARR READLAST STAT=");
}
void FindLastLocationNumber(RecordStore& store) {
  FindLastNumber(store, RecordFile::Location, 40, "LOC READLAST STAT=");
}
void FindLastSourceNumber(RecordStore& store) {
  FindLastNumber(store, RecordFile::Source, 40, "SOURCE READLAST STAT=");
}
void FindLastMailNumber(RecordStore& store) { FindLastNumber(store, RecordFile::Mail, 40, "MAIL READLAST STAT="); }

void CountPersons(RecordStore& store) {
  store.personKeyBuffer.assign(STAT_KEY_BUFFER_LENGTH, ' ');
  int16_t operation = recman::OP_STAT;
  int16_t keyNumber = 0;
  store.personDataLength = static_cast<uint16_t>(STAT_DATA_LENGTH);
  const std::span<char> answer = std::span<char>(store.personBuffer).first(STAT_DATA_LENGTH);
  store.recordManager.BtrieveCall(operation, store.btrieveStatus, store.personPosition, answer,
                                  store.personDataLength, store.personKeyBuffer, keyNumber);
  // Mended: a failed Stat left whatever the buffer held as the count; it counts 0 now.
  int32_t count = 0;
  if (store.btrieveStatus != recman::STATUS_OK) {
    Diagnose(store, true, "GET STAT ERROR", 2);
  } else {
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i)
      bits |= static_cast<uint32_t>(static_cast<unsigned char>(answer[STAT_RECORD_COUNT_OFFSET + i])) << (8 * i);
    count = static_cast<int32_t>(bits);
  }
  store.recordNumberArgument = count;
  // The Stat answer is no person: the buffer is left holding none.
  store.person().Clear();
}

void SeekLocationByName(RecordStore& store) {
  // A name shorter than the key is searched as the key's 40 characters, blank padded, as the
  // names are stored; the record manager would refuse a shorter key buffer.
  std::string& key = store.locationKeyBuffer;
  if (key.size() < LOCATION_NAME_KEY_LENGTH) key.resize(LOCATION_NAME_KEY_LENGTH, ' ');
  ReadLocationByName(store, recman::OP_GET_GREATER_OR_EQUAL);
}

void ReadNextLocationByName(RecordStore& store) { ReadLocationByName(store, recman::OP_GET_NEXT); }

}  // namespace ov::records
