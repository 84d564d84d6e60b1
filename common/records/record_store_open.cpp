// Opening, creating, closing and stopping the database: the only places where the programs
// create or change anything in the data directory.
#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/base/program_end.hpp"
#include "common/base/text.hpp"
#include "common/records/record_files.hpp"
#include "common/records/record_store.hpp"
#include "common/records/record_store_detail.hpp"
#include "platform/dos/dos_path.hpp"

namespace ov::records {

namespace {

using detail::ArgumentsOf;
using detail::CallFile;
using detail::StatusNumber;

// Exit status of a start-up that cannot open the database: no record manager, or the offer to
// create the files refused.
constexpr int EXIT_NO_DATABASE = 1;

constexpr int MESSAGE_CREATING = 34;
constexpr int MESSAGE_OPENING = 36;
constexpr int MESSAGE_NOT_LOADED = 37;
constexpr int MESSAGE_PERSON_FILE_MISSING = 38;
constexpr int MESSAGE_CREATE_QUESTION = 39;
constexpr int MESSAGE_CANNOT_RUN = 40;
constexpr int MESSAGE_NOT_CREATED = 57;
constexpr int MESSAGE_CREATE_ANSWER = 63;

constexpr std::string_view AUDIT_FILE_NAME = "OVAUDIT.TXT";
constexpr int AUDIT_CHANNEL = 9;

// What the open and close diagnostics call each file, in the order person, marriage,
// location, source, mail.
struct FileTexts {
  RecordFile file;
  std::string_view openFailure;
  std::string_view closeFailure;
};
constexpr FileTexts FILE_TEXTS[] = {
    {RecordFile::Person, "ERROR opening OVPERSON.DT5 file.   STAT=", "close STAT="},
    {RecordFile::Marriage, "MARR open STAT=", "MARR close STAT="},
    {RecordFile::Location, "LOCATE open STAT=", "LOCATE close STAT="},
    {RecordFile::Source, "SOURCE open STAT=", "SOURCE close STAT="},
    {RecordFile::Mail, "OVMAIL open STAT=", "MAIL close STAT="},
};

platform::TextScreen& Screen(RecordStore& store) { return store.machine.screen(); }

void Pause(RecordStore& store, int seconds) { store.machine.clock().Pause(std::chrono::seconds(seconds)); }

// The buffer holds no record yet; the mail buffer gets its end mark.
void PrepareBuffer(RecordStore& store, RecordFile file) {
  detail::ClearBuffer(store, file);
  if (file == RecordFile::Mail) store.mail().recordEndMark().Set("*");
}

std::string FileKey(const RecordStore& store, std::string_view fileName) {
  return store.dataPath + std::string(fileName) + " ";
}

// Prepares the buffer, sets the key buffer to the file's path and shows both at row 25
// column 34; the open then runs with key number 0 (normal mode).
void OpenFile(RecordStore& store, RecordFile file) {
  PrepareBuffer(store, file);
  std::string& keyBuffer = ArgumentsOf(store, file).keyBuffer;
  keyBuffer = FileKey(store, RecordFileSpecOf(file).fileName);
  platform::TextScreen& screen = Screen(store);
  screen.Locate(25, 34);
  screen.Print(store.messages[MESSAGE_OPENING] + keyBuffer);
  CallFile(store, file, recman::OP_OPEN, 0);
}

[[noreturn]] void EndNotLoaded(RecordStore& store) {
  platform::TextScreen& screen = Screen(store);
  store.machine.clock().Beep();
  screen.PrintLine();
  screen.PrintLine(store.messages[MESSAGE_NOT_LOADED]);
  Pause(store, 4);
  throw ProgramEnd{EXIT_NO_DATABASE, {}};
}

// The person file is missing: returns when the user accepts to create the database; a refusal
// stops the record manager and ends the program.
void OfferToCreate(RecordStore& store) {
  platform::TextScreen& screen = Screen(store);
  store.machine.clock().Beep();
  screen.PrintLine();
  screen.PrintLine();
  screen.PrintLine(store.messages[MESSAGE_PERSON_FILE_MISSING] + store.dataPath);
  screen.PrintLine();
  screen.Print(store.messages[MESSAGE_CREATE_QUESTION]);
  const std::string answer = screen.LineInput(" ");
  screen.PrintLine();
  // Only the answer is upper-cased; the accepting texts of the message files are capitals.
  if (UCase(answer) == store.messages[MESSAGE_CREATE_ANSWER]) return;
  screen.PrintLine();
  screen.PrintLine(store.messages[MESSAGE_NOT_CREATED]);
  screen.PrintLine();
  screen.PrintLine(store.messages[MESSAGE_CANNOT_RUN]);
  StopRecordManager(store);
  throw ProgramEnd{EXIT_NO_DATABASE, {}};
}

// The audit file is created when missing and held open for appending; nothing is written to
// it. One that cannot be created or opened (a read-only directory) is passed over.
void OpenAuditFile(RecordStore& store) {
  const std::string name = store.dataPath + std::string(AUDIT_FILE_NAME);
  files::FileChannels& channels = store.channels;
  channels.Close(AUDIT_CHANNEL);
  if (channels.Open(name, files::FileMode::Random, AUDIT_CHANNEL) == files::FILE_OK) channels.Close(AUDIT_CHANNEL);
  channels.Open(name, files::FileMode::Append, AUDIT_CHANNEL);
}

// A file is there when its name leads to something that exists (a link to nothing does not).
bool FileIsThere(const std::string& path) {
  const dos::ResolvedPath resolved = dos::ResolvePath(path);
  std::error_code ec;
  return resolved.state == dos::PathState::Exists && std::filesystem::exists(resolved.host, ec);
}

}  // namespace

void OpenDatabase(RecordStore& store) {
  platform::TextScreen& screen = Screen(store);
  for (;;) {
    store.messages.Set(MESSAGE_OPENING, RTrim(store.messages[MESSAGE_OPENING]) + " ");
    OpenFile(store, RecordFile::Person);
    const int16_t status = store.btrieveStatus;
    if (status == recman::STATUS_NOT_LOADED) {
      screen.Locate(25, 1);
      screen.Print(Space(78));
      EndNotLoaded(store);
    }
    if (status == recman::STATUS_FILE_NOT_FOUND) {
      OfferToCreate(store);
      CreateDatabaseFiles(store);
      continue;
    }
    if (status != recman::STATUS_OK) {
      screen.PrintLine(std::string(FILE_TEXTS[0].openFailure) + StatusNumber(status));
      Pause(store, 8);
    }
    break;
  }
  for (const FileTexts& texts : std::span(FILE_TEXTS).subspan(1)) {
    OpenFile(store, texts.file);
    if (store.btrieveStatus != recman::STATUS_OK)
      screen.PrintLine(std::string(texts.openFailure) + StatusNumber(store.btrieveStatus));
  }
  OpenAuditFile(store);
}

void CreateDatabaseFiles(RecordStore& store) {
  platform::TextScreen& screen = Screen(store);
  for (const RecordFileSpec& spec : RECORD_FILE_SPECS) {
    const std::string path = store.dataPath + std::string(spec.fileName);
    // Mended: the offer tried to create all five files although only the person file was
    // known to be missing; a file that is there (with its records) is left alone, unmentioned.
    if (FileIsThere(path)) continue;
    std::vector<char> createBuffer = BuildCreateBuffer(spec.file);
    screen.Print(store.messages[MESSAGE_CREATING]);
    screen.PrintLine(path);
    const detail::FileArguments arguments = ArgumentsOf(store, spec.file);
    arguments.keyBuffer = path + " ";
    int16_t operation = recman::OP_CREATE;
    uint16_t dataLength = spec.CreateBufferLength();
    int16_t keyNumber = 0;
    store.recordManager.BtrieveCall(operation, store.btrieveStatus, arguments.position, createBuffer, dataLength,
                                    arguments.keyBuffer, keyNumber);
    if (spec.file == RecordFile::Person && store.btrieveStatus == recman::STATUS_NOT_LOADED) EndNotLoaded(store);
    if (store.btrieveStatus != recman::STATUS_OK)
      screen.PrintLine("Error during CREATE.   STAT=" + StatusNumber(store.btrieveStatus));
  }
}

void CloseDatabase(RecordStore& store) {
  platform::TextScreen& screen = Screen(store);
  for (const FileTexts& texts : FILE_TEXTS) {
    CallFile(store, texts.file, recman::OP_CLOSE, 0);
    if (store.btrieveStatus != recman::STATUS_OK)
      screen.PrintLine(std::string(texts.closeFailure) + StatusNumber(store.btrieveStatus));
  }
  CallFile(store, RecordFile::Person, recman::OP_RESET, 0);
  if (store.btrieveStatus != recman::STATUS_OK) screen.PrintLine("RESET STAT=" + StatusNumber(store.btrieveStatus));
}

void StopRecordManager(RecordStore& store) {
  CallFile(store, RecordFile::Person, recman::OP_STOP, 0);
  if (store.btrieveStatus != recman::STATUS_OK)
    Screen(store).PrintLine("error stop STAT=" + StatusNumber(store.btrieveStatus));
}

}  // namespace ov::records
