// The existence test and the file routines by handle.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/screen/file_errors.hpp"
#include "common/screen/screen_library.hpp"
#include "platform/dos/cp437.hpp"
#include "platform/dos/dos_path.hpp"

namespace fs = std::filesystem;

namespace ov::screen {

namespace {

// DOS passes at most 64 characters of a name (the library's name buffer).
constexpr size_t DOS_NAME_LIMIT = 64;
constexpr int FIRST_HANDLE = 5;  // 0-4 are the standard devices
// Added to a DOS error code so that a failed search can be told from a critical-error code, which
// is returned bare. File not found comes out as 256 + 2 = 258, while a read fault stays 11.
constexpr int FIND_FAILED = 256;

// A wildcard name: any directory entry that matches the last name the DOS way.
int FindMatchingEntry(std::string_view dosName) {
  // The last separator splits directory from pattern: "C:\DATA\*.TXT" gives "C:\DATA\" and
  // "*.TXT". Without a separator a drive prefix is the directory, so "C:*.TXT" gives "C:" and
  // "*.TXT"; a bare pattern searches the current directory.
  size_t cut = dosName.find_last_of("\\/");
  std::string_view directory;
  std::string_view pattern = dosName;
  if (cut != std::string_view::npos) {
    directory = dosName.substr(0, cut + 1);
    pattern = dosName.substr(cut + 1);
  } else if (dosName.size() >= 2 && dosName[1] == ':') {
    directory = dosName.substr(0, 2);
    pattern = dosName.substr(2);
  }
  if (dos::HasWildcards(directory)) return FIND_FAILED + DOS_PATH_NOT_FOUND;
  fs::path host = ".";
  if (!directory.empty()) {
    const dos::ResolvedPath resolved = dos::ResolvePath(directory);
    std::error_code ec;
    if (resolved.state != dos::PathState::Exists || !fs::is_directory(resolved.host, ec)) {
      return FIND_FAILED + DOS_PATH_NOT_FOUND;
    }
    host = resolved.host;
  }
  std::error_code ec;
  // The error_code forms keep a failing directory read from throwing. Such a failure ends the loop
  // as well, so ec is tested afterwards to tell it from a directory read through without a match.
  for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name;
    if (!dos::Utf8ToCp437(it->path().filename().string(), name)) continue;  // no DOS name
    if (dos::MatchesDosPattern(name, pattern)) return 0;
  }
  if (ec) {
    const HostErrorRow row = HostErrorFor(ec.value());
    return row.critical ? row.code : FIND_FAILED + row.code;
  }
  return FIND_FAILED + DOS_NO_MORE_FILES;
}

}  // namespace

// Closed slots hold -1 and are skipped; files still open at the end are closed here.
ScreenLibrary::~ScreenLibrary() {
  for (int fd : descriptors_) {
    if (fd >= 0) ::close(fd);
  }
}

// Gives 0 when the name exists, otherwise 256 plus a DOS code, or a bare critical code from the
// wildcard search. Wildcards are accepted in the last name alone: "A*\B.TXT" is answered as path
// not found, 259.
int ScreenLibrary::FileExists(std::string_view name) {
  const std::string_view dosName = dos::UpToNul(name);
  if (dosName.empty()) return FIND_FAILED + DOS_FILE_NOT_FOUND;
  // DOS cannot reach a name longer than its path limit: the path is not there for it.
  if (dosName.size() > DOS_NAME_LIMIT) return FIND_FAILED + DOS_PATH_NOT_FOUND;
  size_t lastStart = dosName.find_last_of("\\/");
  lastStart = lastStart == std::string_view::npos ? 0 : lastStart + 1;
  if (dos::HasWildcards(dosName.substr(lastStart))) return FindMatchingEntry(dosName);
  if (dos::HasWildcards(dosName)) return FIND_FAILED + DOS_PATH_NOT_FOUND;
  switch (dos::ResolvePath(dosName).state) {
    case dos::PathState::Exists:
      return 0;
    case dos::PathState::MissingFile:
      return FIND_FAILED + DOS_FILE_NOT_FOUND;
    case dos::PathState::MissingDirectory:
      break;
  }
  return FIND_FAILED + DOS_PATH_NOT_FOUND;
}

// Selects the table by the kind of error: ENOENT maps through DOS code 2 to 53, EIO through
// critical code 11 to 57. The caller must pass errno before another system call can change it.
void ScreenLibrary::TakeHostError(int hostErrno) {
  const HostErrorRow row = HostErrorFor(hostErrno);
  criticalError_ = row.critical;
  fileErrorNumber_ = row.critical ? MapCriticalError(row.code) : MapDosError(row.code);
}

// Handle 5 is slot 0. The result points into descriptors_, so CloseHandle can free the slot
// through it; it should not be kept across an open, which may grow the table.
int* ScreenLibrary::HostDescriptor(int handle) {
  if (handle < FIRST_HANDLE) return nullptr;
  const size_t index = static_cast<size_t>(handle - FIRST_HANDLE);
  if (index >= descriptors_.size() || descriptors_[index] < 0) return nullptr;
  return &descriptors_[index];
}

// Opens an existing file and returns its handle, 5 or higher, or -1 with the reason in
// fileErrorNumber_. It never creates a file: the path must resolve as existing first.
int ScreenLibrary::OpenByHandle(std::string_view name, bool readWrite) {
  fileErrorNumber_ = 0;
  criticalError_ = false;
  const std::string_view dosName = dos::UpToNul(name);
  if (dosName.empty() || dosName.size() > DOS_NAME_LIMIT) {
    fileErrorNumber_ = MapDosError(REASON_BAD_NAME);
    return -1;
  }
  const dos::ResolvedPath path = dos::ResolvePath(dosName);
  if (path.state != dos::PathState::Exists) {
    fileErrorNumber_ = MapDosError(path.state == dos::PathState::MissingFile ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND);
    return -1;
  }
  // Non-blocking, so that a FIFO or device never holds the open; only regular files are taken.
  const int fd = ::open(path.host.c_str(), (readWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    TakeHostError(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    TakeHostError(error);
    return -1;
  }
  // A file that nobody may write has the DOS read-only attribute: it is refused for writing
  // even where the host would let the superuser write it.
  const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  // A directory can be opened read-only on the host, so it gets this far and is turned away here
  // with error number 75.
  if (!S_ISREG(st.st_mode) || (readWrite && readOnly)) {
    ::close(fd);
    fileErrorNumber_ = MapDosError(DOS_ACCESS_DENIED);
    return -1;
  }
  // The file is now known to be regular, so the flag needed for the open is taken off again before
  // the descriptor is handed to the reads.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

  // The lowest free slot is reused: with 5 and 6 open, closing 5 makes the next open return 5
  // again. A handle kept after its close may therefore mean another file.
  size_t index = 0;
  while (index < descriptors_.size() && descriptors_[index] >= 0) ++index;
  if (index == descriptors_.size()) descriptors_.push_back(-1);
  descriptors_[index] = fd;
  return FIRST_HANDLE + static_cast<int>(index);
}

int ScreenLibrary::OpenReadWrite(std::string_view name) { return OpenByHandle(name, true); }

int ScreenLibrary::OpenReadOnly(std::string_view name) { return OpenByHandle(name, false); }

// Measures by seeking to the end and back, so a following ReadHandle goes on where the last one
// stopped. Returns -1 on failure.
long ScreenLibrary::HandleFileSize(int handle) {
  fileErrorNumber_ = 0;
  criticalError_ = false;
  const int* fd = HostDescriptor(handle);
  if (fd == nullptr) {
    fileErrorNumber_ = MapDosError(DOS_INVALID_HANDLE);
    return -1;
  }
  const off_t current = ::lseek(*fd, 0, SEEK_CUR);
  // After a failed first seek no second one is made, which leaves errno as the first failure set
  // it.
  const off_t size = current < 0 ? -1 : ::lseek(*fd, 0, SEEK_END);
  if (current < 0 || size < 0 || ::lseek(*fd, current, SEEK_SET) < 0) {
    TakeHostError(errno);
    return -1;
  }
  return static_cast<long>(size);
}

// Returns the bytes read, and fileErrorNumber_ tells whether that was the full count. Asking for
// 100 bytes with 40 left in the file returns 40 with error number 62.
long ScreenLibrary::ReadHandle(int handle, std::span<char> buffer, long count) {
  fileErrorNumber_ = 0;
  criticalError_ = false;
  if (count <= 0) {
    fileErrorNumber_ = MapDosError(REASON_ZERO_COUNT);
    return 0;
  }
  const int* fd = HostDescriptor(handle);
  if (fd == nullptr) {
    fileErrorNumber_ = MapDosError(DOS_INVALID_HANDLE);
    return 0;
  }
  // Never more than the buffer holds; a count beyond it reads short.
  const size_t wanted = std::min(static_cast<size_t>(count), buffer.size());
  size_t got = 0;
  // One read may deliver less than asked, so reading goes on until the wanted bytes are in or the
  // file ends. An interrupted read is repeated; another error returns what has arrived so far.
  while (got < wanted) {
    const ssize_t n = ::read(*fd, buffer.data() + got, wanted - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      TakeHostError(errno);
      return static_cast<long>(got);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  // Compared with count, not wanted: 100 bytes asked into an 80-byte buffer return 80 and also set
  // 62.
  if (got < static_cast<size_t>(count)) fileErrorNumber_ = MapDosError(REASON_SHORT_READ);
  return static_cast<long>(got);
}

void ScreenLibrary::CloseHandle(int handle) {
  fileErrorNumber_ = 0;
  criticalError_ = false;
  int* fd = HostDescriptor(handle);
  if (fd == nullptr) {  // the standard devices 0-4, or no file open on this handle
    fileErrorNumber_ = MapDosError(DOS_INVALID_HANDLE);
    return;
  }
  // The slot is freed before the close, so even when close reports an error the handle is gone and
  // the destructor does not close the descriptor a second time.
  const int descriptor = *fd;
  *fd = -1;
  if (::close(descriptor) != 0) TakeHostError(errno);
}

}  // namespace ov::screen
