/*
 * Directs each record-manager call to the buffers that the store keeps for one file. CallFile
 * takes references to them from ArgumentsOf, restores the data length and makes the call. Every
 * call overwrites btrieveStatus, so a caller must test or copy it before the next one.
 */
#include "common/base/text.hpp"
#include "common/records/record_store.hpp"
#include "common/records/record_store_detail.hpp"

namespace ov::records {

namespace detail {

FileArguments ArgumentsOf(RecordStore& store, RecordFile file) {
  switch (file) {
    case RecordFile::Person:
      return {store.personPosition, store.personBuffer, store.personDataLength, store.personKeyBuffer};
    case RecordFile::Marriage:
      return {store.marriagePosition, store.marriageBuffer, store.marriageDataLength, store.marriageKeyBuffer};
    case RecordFile::Location:
      return {store.locationPosition, store.locationBuffer, store.locationDataLength, store.locationKeyBuffer};
    case RecordFile::Source:
      return {store.sourcePosition, store.sourceBuffer, store.sourceDataLength, store.sourceKeyBuffer};
    case RecordFile::Mail:
      break;
  }
  // Mail leaves the switch to return here, so every path has buffers for the references to bind
  // to.
  return {store.mailPosition, store.mailBuffer, store.mailDataLength, store.mailKeyBuffer};
}

void CallFile(RecordStore& store, RecordFile file, int16_t operation, int16_t keyNumber) {
  // The struct is const but its members are references, so the assignment below still changes the
  // store's own data length.
  const FileArguments arguments = ArgumentsOf(store, file);
  // The call returns the length transferred in the data length; a later call must not take a
  // shorter transfer (a Stat, a Get Position) for the buffer's size.
  arguments.dataLength = static_cast<uint16_t>(arguments.buffer.size());
  store.recordManager.BtrieveCall(operation, store.btrieveStatus, arguments.position, arguments.buffer,
                                  arguments.dataLength, arguments.keyBuffer, keyNumber);
}

// Changes only the record buffer; the file's position block, key buffer and data length stay as
// they were, and so does btrieveStatus.
void ClearBuffer(RecordStore& store, RecordFile file) {
  switch (file) {
    case RecordFile::Person: store.person().Clear(); break;
    case RecordFile::Marriage: store.marriage().Clear(); break;
    case RecordFile::Location: store.location().Clear(); break;
    case RecordFile::Source: store.source().Clear(); break;
    case RecordFile::Mail: store.mail().Clear(); break;
  }
}

std::string StatusNumber(long value) { return NumberText(value) + " "; }

}  // namespace detail

// Gives code outside `detail` the call for the person file alone. Whatever key the operation needs
// must already be in personKeyBuffer.
void CallPersonFile(RecordStore& store, int16_t operation, int16_t keyNumber) {
  detail::CallFile(store, RecordFile::Person, operation, keyNumber);
}

}  // namespace ov::records
