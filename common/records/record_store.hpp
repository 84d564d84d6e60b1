#pragma once
// The record store: the five record buffers with their position blocks, data lengths and key
// buffers, the record manager behind them, and the routines that open, create, read, count and
// close the genealogy database. Every routine takes the store and leaves its results in it
// (`btrieveStatus`, `recordNumberArgument`, the buffers), as the report code expects.
#include <cstdint>
#include <string>

#include "common/base/message_table.hpp"
#include "common/records/record_layouts.hpp"
#include "platform/console/machine.hpp"
#include "platform/files/file_channels.hpp"
#include "platform/recman/record_manager.hpp"

namespace ov::records {

struct RecordStore {
  // The screen, clock and beep of diagnostics, the file channels (the audit file is channel 9),
  // the program's messages and its completed data path all belong to the program and outlive
  // the store.
  RecordStore(platform::Machine& machine, files::FileChannels& channels, MessageTable& messages,
              const std::string& dataPath)
      : machine(machine), channels(channels), messages(messages), dataPath(dataPath) {}

  platform::Machine& machine;
  files::FileChannels& channels;
  MessageTable& messages;
  const std::string& dataPath;

  // Our record manager; its "stopped" state belongs to this program run.
  recman::RecordManager recordManager{recman::Access::ReadOnly};

  // Each buffer holds the last record read from its file; every read of that file overwrites it,
  // so a caller copies what it still needs before the next read of the same file.
  PersonBuffer personBuffer{};
  MarriageBuffer marriageBuffer{};
  LocationBuffer locationBuffer{};
  SourceBuffer sourceBuffer{};
  MailBuffer mailBuffer{};
  PersonRecord person() { return PersonRecord(personBuffer); }
  MarriageRecord marriage() { return MarriageRecord(marriageBuffer); }
  LocationRecord location() { return LocationRecord(locationBuffer); }
  SourceRecord source() { return SourceRecord(sourceBuffer); }
  MailRecord mail() { return MailRecord(mailBuffer); }

  // 128 blanks until the file is opened; then the record manager's.
  recman::PositionBlock personPosition = BlankPositionBlock();
  recman::PositionBlock marriagePosition = BlankPositionBlock();
  recman::PositionBlock locationPosition = BlankPositionBlock();
  recman::PositionBlock sourcePosition = BlankPositionBlock();
  recman::PositionBlock mailPosition = BlankPositionBlock();

  // The record lengths; each call returns the length transferred here.
  uint16_t personDataLength = PERSON_RECORD_LENGTH;
  uint16_t marriageDataLength = MARRIAGE_RECORD_LENGTH;
  uint16_t locationDataLength = LOCATION_RECORD_LENGTH;
  uint16_t sourceDataLength = SOURCE_RECORD_LENGTH;
  uint16_t mailDataLength = MAIL_RECORD_LENGTH;

  // Key buffers: the file name at open, a record key or search text for reads; the record
  // manager copies the key of the record read into them (within their length).
  std::string personKeyBuffer;
  std::string marriageKeyBuffer;
  std::string locationKeyBuffer;
  std::string sourceKeyBuffer;
  std::string mailKeyBuffer;

  // Status of the last record-manager call.
  int16_t btrieveStatus = 0;
  // Input of the reads by number; result of the highest-number routines and CountPersons.
  int32_t recordNumberArgument = 0;

  static recman::PositionBlock BlankPositionBlock() {
    recman::PositionBlock block;
    block.fill(' ');
    return block;
  }
};

// Opening, creating, closing and stopping (dataPath, messages 34-40, 57, 63).
void OpenDatabase(RecordStore& store);
void CreateDatabaseFiles(RecordStore& store);
void CloseDatabase(RecordStore& store);
void StopRecordManager(RecordStore& store);

// Reads by the number in recordNumberArgument (key 0). A read that finds no record leaves a
// cleared buffer (text blank, links empty, the record's own number empty).
void ReadPersonByNumber(RecordStore& store);
void ReadMarriageByNumber(RecordStore& store);
void ReadLocationByNumber(RecordStore& store);
void ReadSourceByNumber(RecordStore& store);
void ReadMailByNumber(RecordStore& store);

// Highest record number of a file into recordNumberArgument (0 for an empty file).
void FindLastPersonNumber(RecordStore& store);
void FindLastMarriageNumber(RecordStore& store);
void FindLastLocationNumber(RecordStore& store);
void FindLastSourceNumber(RecordStore& store);
void FindLastMailNumber(RecordStore& store);
// Number of person records into recordNumberArgument (0 when Stat fails).
void CountPersons(RecordStore& store);

// The location file in place-name order: the first place at or after locationKeyBuffer, then
// the next ones; the caller tests btrieveStatus.
void SeekLocationByName(RecordStore& store);
void ReadNextLocationByName(RecordStore& store);

// The one call on a file's buffers: for the person search and ROSTER5's walk on key 3.
void CallPersonFile(RecordStore& store, int16_t operation, int16_t keyNumber);

}  // namespace ov::records
