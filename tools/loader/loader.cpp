#include "tools/loader/loader.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/base/text.hpp"
#include "common/records/record_files.hpp"
#include "platform/recman/record_manager.hpp"
#include "tools/loader/json_document.hpp"
#include "tools/loader/record_builder.hpp"

namespace ov::tools {

namespace fs = std::filesystem;
using detail::BuiltFile;
using detail::BuiltRecord;
using records::RecordFileSpec;
namespace recman = ov::recman;

namespace {

// A directory of our own beside the output directory, removed with everything in it.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const fs::path& parent) {
    std::string pattern = (parent / ".ov-load-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    else error_ = errno;
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const fs::path& path() const { return path_; }
  int error() const { return error_; }

 private:
  fs::path path_;
  int error_ = 0;
};

// The temporary directory held open, so that the record manager can be given its files by a
// name of plain characters: the record manager reads a file name as a DOS path in code page
// 437 that ends at the first blank, and the real path may hold blanks, backslashes or any
// other character.
class OpenDirectory {
 public:
  explicit OpenDirectory(const fs::path& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~OpenDirectory() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  // The directory's name through the process's open files, or an empty text.
  std::string PlainName() const {
    if (fd_ < 0) return {};
    std::string name = "/proc/self/fd/" + std::to_string(fd_);
    std::error_code ec;
    return fs::is_directory(name, ec) ? name : std::string();
  }

 private:
  int fd_;
};

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The key buffer of Create and Open: the record file's name, then one blank.
std::string RecordFileKey(const std::string& directory, std::string_view fileName) {
  return directory + "/" + std::string(fileName) + " ";
}

// Creates one record file and inserts its records in one transaction.
// `plainDirectory` names `directory` to the record manager.
bool WriteRecordFile(recman::RecordManager& manager, const fs::path& directory,
                     const std::string& plainDirectory, const BuiltFile& built,
                     std::vector<std::string>& errors) {
  const RecordFileSpec& spec = records::RecordFileSpecOf(built.file);
  const fs::path path = directory / spec.fileName;
  recman::PositionBlock positionBlock;
  positionBlock.fill(' ');
  int16_t status = 0;
  int16_t keyNumber = 0;
  std::string keyBuffer = RecordFileKey(plainDirectory, spec.fileName);

  std::vector<char> createBuffer = records::BuildCreateBuffer(built.file);
  uint16_t dataLength = static_cast<uint16_t>(createBuffer.size());
  int16_t operation = recman::OP_CREATE;
  manager.BtrieveCall(operation, status, positionBlock, createBuffer, dataLength, keyBuffer, keyNumber);
  if (status != recman::STATUS_OK) {
    errors.push_back("cannot create " + Quoted(path) + " (record manager status " + std::to_string(status) + ")");
    return false;
  }
  std::vector<char> record(spec.recordLength, ' ');
  keyBuffer = RecordFileKey(plainDirectory, spec.fileName);
  dataLength = spec.recordLength;
  keyNumber = 0;
  operation = recman::OP_OPEN;
  manager.BtrieveCall(operation, status, positionBlock, record, dataLength, keyBuffer, keyNumber);
  if (status != recman::STATUS_OK) {
    errors.push_back("cannot open " + Quoted(path) + " (record manager status " + std::to_string(status) + ")");
    return false;
  }

  std::string key(255, '\0');
  const auto call = [&](int16_t op, std::span<char> data) {
    operation = op;
    dataLength = static_cast<uint16_t>(data.size());
    keyNumber = 0;
    manager.BtrieveCall(operation, status, positionBlock, data, dataLength, key, keyNumber);
    return status;
  };
  bool good = call(recman::OP_BEGIN_TRANSACTION, record) == recman::STATUS_OK;
  if (!good) {
    errors.push_back("cannot begin a transaction on " + Quoted(path) + " (record manager status " +
                     std::to_string(status) + ")");
  }
  for (const BuiltRecord& builtRecord : built.records) {
    if (!good) break;
    record = builtRecord.bytes;
    if (call(recman::OP_INSERT, record) != recman::STATUS_OK) {
      errors.push_back(builtRecord.label + ": the record manager refused the record (status " +
                       std::to_string(status) + ")");
      good = false;
    }
  }
  if (good && call(recman::OP_END_TRANSACTION, record) != recman::STATUS_OK) {
    errors.push_back("cannot complete the records of " + Quoted(path) + " (record manager status " +
                     std::to_string(status) + ")");
    good = false;
  }
  if (!good) call(recman::OP_ABORT_TRANSACTION, record);
  if (call(recman::OP_CLOSE, record) != recman::STATUS_OK && good) {
    errors.push_back("cannot close " + Quoted(path) + " (record manager status " + std::to_string(status) + ")");
    good = false;
  }
  return good;
}

// The name of an entry of `directory` that DOS would take for one of the record files.
bool FindRecordFile(const fs::path& directory, fs::path& found, std::vector<std::string>& errors) {
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = UCase(it->path().filename().string());
    for (const RecordFileSpec& spec : records::RECORD_FILE_SPECS) {
      if (name == spec.fileName) {
        found = it->path();
        return true;
      }
    }
  }
  if (ec) errors.push_back("cannot read the directory " + Quoted(directory) + ": " + ec.message());
  return false;
}

// Moves the built files into `target` without replacing anything: a hard link fails when the
// name exists. On a failure the files already moved are taken out again.
bool MoveFilesIn(const fs::path& built, const fs::path& target, bool targetCreated,
                 std::vector<std::string>& errors) {
  std::vector<fs::path> moved;
  for (const RecordFileSpec& spec : records::RECORD_FILE_SPECS) {
    const fs::path from = built / spec.fileName;
    const fs::path to = target / spec.fileName;
    if (::link(from.c_str(), to.c_str()) == 0) {
      moved.push_back(to);
      continue;
    }
    errors.push_back("cannot move " + std::string(spec.fileName) + " into " + Quoted(target) + ": " +
                     std::strerror(errno) + "; nothing was changed");
    for (const fs::path& file : moved) ::unlink(file.c_str());
    if (targetCreated) ::rmdir(target.c_str());
    return false;
  }
  return true;
}

bool WriteDatabase(const std::vector<BuiltFile>& files, const fs::path& outputDirectory,
                   std::vector<std::string>& errors) {
  std::error_code ec;
  fs::path target = fs::absolute(outputDirectory, ec).lexically_normal();
  if (ec) {
    errors.push_back("cannot use the output directory " + Quoted(outputDirectory) + ": " + ec.message());
    return false;
  }
  if (!target.has_filename()) target = target.parent_path();  // "out/" names "out"

  const fs::file_status state = fs::status(target, ec);
  const bool exists = fs::exists(state);
  if (exists && !fs::is_directory(state)) {
    errors.push_back(Quoted(target) + " is not a directory");
    return false;
  }
  fs::path existing;
  if (exists && FindRecordFile(target, existing, errors)) {
    errors.push_back(Quoted(existing) + " already exists; nothing was changed");
    return false;
  }
  if (!errors.empty()) return false;
  const fs::path parent = target.parent_path();
  if (!exists && !fs::is_directory(parent, ec)) {
    errors.push_back("the directory " + Quoted(parent) + " does not exist");
    return false;
  }

  // The files are built in a temporary directory inside the output directory when it exists,
  // else beside it, where the output directory is to be made: the loader needs to write only
  // where it writes anyway (an output directory whose parent is read-only still works).
  const fs::path workPlace = exists ? target : parent;
  const TemporaryDirectory temporary(workPlace);
  if (temporary.path().empty()) {
    errors.push_back("cannot make a temporary directory in " + Quoted(workPlace) + ": " +
                     std::strerror(temporary.error()));
    return false;
  }
  {
    const OpenDirectory directory(temporary.path());
    const std::string plainName = directory.PlainName();
    if (plainName.empty()) {
      errors.push_back("cannot open the temporary directory " + Quoted(temporary.path()) +
                       " through /proc/self/fd");
      return false;
    }
    recman::RecordManager manager(recman::Access::ReadWrite);
    for (const BuiltFile& file : files)
      if (!WriteRecordFile(manager, temporary.path(), plainName, file, errors)) return false;
  }

  bool created = false;
  if (!exists) {
    created = fs::create_directory(target, ec);
    if (ec) {
      errors.push_back("cannot make the directory " + Quoted(target) + ": " + ec.message());
      return false;
    }
  }
  return MoveFilesIn(temporary.path(), target, created, errors);
}

}  // namespace

bool LoadDatabase(std::string_view json, const fs::path& outputDirectory, LoadDiagnostics& diagnostics,
                  const LoadOptions& options) {
  const size_t errorsBefore = diagnostics.errors.size();
  detail::Json document;
  if (!detail::ReadJsonDocument(json, document, diagnostics.errors)) return false;
  const std::vector<BuiltFile> files = detail::BuildRecords(document, options, diagnostics);
  if (diagnostics.errors.size() != errorsBefore) return false;
  std::vector<std::string> errors;
  const bool written = WriteDatabase(files, outputDirectory, errors);
  diagnostics.errors.insert(diagnostics.errors.end(), errors.begin(), errors.end());
  return written;
}

}  // namespace ov::tools
