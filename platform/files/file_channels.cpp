#include "platform/files/file_channels.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/base/text.hpp"
#include "platform/dos/dos_path.hpp"

namespace fs = std::filesystem;

namespace ov::files {

namespace detail {

enum class Device { None, Nul, Screen, Printer };

struct Channel {
  FileMode mode = FileMode::Input;
  Device device = Device::None;
  int printerPort = 0;  // 1-3 for the printer device
  // The open file; for the printer device opened at the first write (-1 until then).
  int fd = -1;
  bool readOnly = false;  // a random file that could only be opened for reading
  bool pipeLike = false;  // the printer file is a FIFO: a write to it may raise SIGPIPE
  dev_t fileDevice = 0;   // identity of the disk file, for the double-open test
  ino_t fileInode = 0;
  int width = UNLIMITED_WIDTH;

  // Random: the record buffer, always exactly the record length.
  std::string record;
  bool lastGetPastEnd = false;

  // Output taken by Print but not yet written, in order; kept until it is written.
  std::string pending;
  bool writeFailed = false;  // the last write of `pending` failed: retry it before taking more

  // Input: one chunk of the file; input[inputPos] is the next byte to read.
  std::string input;
  size_t inputPos = 0;
  int64_t inputOffset = 0;  // file offset just after the chunk
  bool inputAtEnd = false;  // the file has no bytes after the chunk
  bool textEnded = false;   // only Ctrl-Z bytes remain
  int inputError = 0;
};

}  // namespace detail

namespace {

using detail::Channel;
using detail::Device;

constexpr size_t OUTPUT_BUFFER_SIZE = 64 * 1024;
constexpr size_t INPUT_CHUNK_SIZE = 64 * 1024;
constexpr char CTRL_Z = '\x1A';
constexpr int64_t MAX_RECORD_NUMBER = 2147483647;
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return UpperChar(x) == y; });
}

struct DeviceMatch {
  Device device = Device::None;
  int printerPort = 0;
};

// "NUL" and "LPT1".."LPT3" are DOS device names and need no colon; "SCRN:" is known only with it.
DeviceMatch MatchDevice(std::string_view name) {
  const bool colon = !name.empty() && name.back() == ':';
  if (colon) name.remove_suffix(1);
  if (EqualsNoCase(name, "NUL")) return {Device::Nul, 0};
  if (colon && EqualsNoCase(name, "SCRN")) return {Device::Screen, 0};
  if (name.size() == 4 && EqualsNoCase(name.substr(0, 3), "LPT") && name[3] >= '1' && name[3] <= '3')
    return {Device::Printer, name[3] - '0'};
  return {};
}

// The name as DOS sees it: up to a NUL byte, trailing blanks not part of it.
std::string_view CleanName(std::string_view name) {
  name = dos::UpToNul(name);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

bool IsValidName(std::string_view name) { return !name.empty() && !dos::HasWildcards(name); }

bool Writes(FileMode mode) { return mode == FileMode::Output || mode == FileMode::Append; }

std::string PrinterFileName(int port) { return "LPT" + std::to_string(port) + ".PRN"; }

// The error a printer write gets from the status register (bits 3, 6 and 7 active low).
int PrinterWriteError(uint8_t reg) {
  if (reg & 0x20) return ERROR_OUT_OF_PAPER;
  if (!(reg & 0x10) || !(reg & 0x08)) return ERROR_DEVICE_FAULT;  // off line, or error
  if (!(reg & 0x80)) return ERROR_DEVICE_TIMEOUT;                  // busy
  return FILE_OK;
}

bool HasLineEnd(std::string_view text) { return text.find_first_of("\r\n\f") != std::string_view::npos; }

int ClearNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) return errno;
  return 0;
}

// Blocks SIGPIPE around a write to a FIFO, and drops the signal that write raised, so that a
// printer file whose reader went away gives an error number instead of ending the program.
class SigpipeGuard {
 public:
  explicit SigpipeGuard(bool active) : active_(active) {
    if (!active_) return;
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    sigset_t pipeSet = PipeSet();
    pthread_sigmask(SIG_BLOCK, &pipeSet, &saved_);
  }
  ~SigpipeGuard() {
    if (!active_) return;
    if (!wasPending_) {
      const sigset_t pipeSet = PipeSet();
      const timespec zero{0, 0};
      while (sigtimedwait(&pipeSet, nullptr, &zero) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeGuard(const SigpipeGuard&) = delete;
  SigpipeGuard& operator=(const SigpipeGuard&) = delete;

 private:
  static sigset_t PipeSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
  }
  bool active_;
  bool wasPending_ = false;
  sigset_t saved_{};
};

// Writes `data` to fd and removes what was written from its front; the errno of a failure.
int WriteFront(int fd, std::string& data, bool pipeLike) {
  size_t done = 0;
  int error = 0;
  {
    SigpipeGuard guard(pipeLike);
    while (done < data.size()) {
      const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        error = n < 0 ? errno : ENOSPC;
        break;
      }
    }
  }
  data.erase(0, done);
  return error;
}

int WritePending(Channel& ch) {
  if (ch.pending.empty()) return FILE_OK;
  const int error = WriteFront(ch.fd, ch.pending, ch.pipeLike);
  ch.writeFailed = error != 0;
  return DosErrorFromPosix(error);
}

// Takes all of `text`, or none of it when output taken earlier cannot be written now; so a
// caller that retries the same text after an error writes it exactly once.
int TakeOutput(Channel& ch, std::string_view text, bool writeNow) {
  if (!ch.pending.empty() && (writeNow || ch.writeFailed || ch.pending.size() + text.size() >= OUTPUT_BUFFER_SIZE)) {
    if (const int error = WritePending(ch)) return error;
  }
  ch.pending.append(text);
  if (writeNow || ch.pending.size() >= OUTPUT_BUFFER_SIZE) {
    // Here `pending` is this text alone. When none of it went out it is refused whole; when
    // part did, the rest stays taken and the next call on the channel reports the failure.
    const size_t taken = ch.pending.size();
    if (const int error = WritePending(ch); error != FILE_OK && ch.pending.size() == taken) {
      ch.pending.clear();
      ch.writeFailed = false;
      return error;
    }
  }
  return FILE_OK;
}

// Reads the next chunk of an input file; false at the end of the file or on a read error.
bool FillInput(Channel& ch) {
  ch.input.clear();
  ch.inputPos = 0;
  if (ch.inputAtEnd) return false;
  ch.input.resize(INPUT_CHUNK_SIZE);
  ssize_t n;
  do {
    n = ::read(ch.fd, ch.input.data(), ch.input.size());
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    ch.input.clear();
    ch.inputAtEnd = true;
    if (n < 0) ch.inputError = DosErrorFromPosix(errno);
    return false;
  }
  ch.input.resize(static_cast<size_t>(n));
  ch.inputOffset += n;
  return true;
}

// True when the input from `from` to the end of the file is nothing but Ctrl-Z bytes. Looks
// ahead without reading, so that a Ctrl-Z inside the text stays part of it.
bool OnlyCtrlZToEnd(const Channel& ch, size_t from) {
  for (size_t i = from; i < ch.input.size(); ++i) {
    if (ch.input[i] != CTRL_Z) return false;
  }
  if (ch.inputAtEnd) return true;
  char ahead[4096];
  int64_t offset = ch.inputOffset;
  for (;;) {
    const ssize_t n = ::pread(ch.fd, ahead, sizeof ahead, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return true;
    if (std::any_of(ahead, ahead + n, [](char c) { return c != CTRL_Z; })) return false;
    offset += n;
  }
}

bool AtEndOfText(Channel& ch) {
  if (ch.textEnded) return true;
  if (ch.inputPos >= ch.input.size() && !FillInput(ch)) return true;
  if (ch.input[ch.inputPos] == CTRL_Z && OnlyCtrlZToEnd(ch, ch.inputPos)) {
    ch.textEnded = true;
    return true;
  }
  return false;
}

// Opens a disk file (never a directory, FIFO, socket or device file) into ch.
int OpenDiskFile(std::string_view name, FileMode mode, Channel& ch) {
  const dos::ResolvedPath resolved = dos::ResolvePath(name);
  if (resolved.state == dos::PathState::MissingDirectory) return ERROR_PATH_NOT_FOUND;
  const std::string host = resolved.host.string();
  struct stat st {};
  bool exists = false;
  if (::stat(host.c_str(), &st) == 0) {
    // Tested before the open, so that a FIFO never makes the open wait for its other end.
    if (!S_ISREG(st.st_mode)) return ERROR_PATH_FILE_ACCESS;
    exists = true;
  } else if (errno != ENOENT) {
    return DosErrorFromPosix(errno);
  }
  if (!exists && mode == FileMode::Input) return ERROR_FILE_NOT_FOUND;

  int flags = OPEN_FLAGS;
  switch (mode) {
    case FileMode::Input: flags |= O_RDONLY; break;
    case FileMode::Output: flags |= O_WRONLY | O_CREAT; break;  // truncated once no other channel holds it
    case FileMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case FileMode::Random: flags |= O_RDWR | O_CREAT; break;
  }
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0 && mode == FileMode::Random && exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // A read-only file can still be read by records (the option file on a protected disk);
    // only its Put fails.
    fd = ::open(host.c_str(), OPEN_FLAGS | O_RDONLY);
    ch.readOnly = fd >= 0;
  }
  if (fd < 0) return DosErrorFromPosix(errno);
  int error = 0;
  if (::fstat(fd, &st) != 0) {
    error = DosErrorFromPosix(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = ERROR_PATH_FILE_ACCESS;  // replaced between the test and the open
  } else if (const int e = ClearNonBlocking(fd)) {
    error = DosErrorFromPosix(e);
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  ch.fd = fd;
  ch.fileDevice = st.st_dev;
  ch.fileInode = st.st_ino;
  return FILE_OK;
}

// LPTn.PRN in the current directory, followed when it is a link, opened for appending.
int OpenPrinterFile(Channel& ch) {
  const dos::ResolvedPath resolved = dos::ResolvePath(PrinterFileName(ch.printerPort));
  const int fd = ::open(resolved.host.c_str(), OPEN_FLAGS | O_WRONLY | O_APPEND | O_CREAT, 0666);
  if (fd < 0) return ERROR_DEVICE_FAULT;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || ClearNonBlocking(fd) != 0) {
    ::close(fd);
    return ERROR_DEVICE_FAULT;
  }
  ch.fd = fd;
  ch.pipeLike = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  return FILE_OK;
}

bool DirectoryWritable(const fs::path& dir) {
  return ::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// Whether a write to the printer device could open LPTn.PRN, without creating or changing it.
bool PrinterFileWritable(int port) {
  const dos::ResolvedPath resolved = dos::ResolvePath(PrinterFileName(port));
  if (resolved.state != dos::PathState::Exists) return DirectoryWritable(resolved.host.parent_path());
  const int fd = ::open(resolved.host.c_str(), OPEN_FLAGS | O_WRONLY | O_APPEND);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno != ENOENT) return false;
  // A link to a file not there yet: the write creates it when the link's directory allows.
  std::error_code ec;
  fs::path target = fs::read_symlink(resolved.host, ec);
  if (ec) return false;
  if (target.is_relative()) target = resolved.host.parent_path() / target;
  return DirectoryWritable(target.parent_path());
}

// Reads record bytes at offset; past the end (or after a failed read) the bytes are NUL.
int ReadRecord(int fd, std::string& record, int64_t offset, bool& pastEnd) {
  size_t got = 0;
  int error = 0;
  while (got < record.size()) {
    const ssize_t n = ::pread(fd, record.data() + got, record.size() - got, offset + static_cast<int64_t>(got));
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0) error = errno;
      break;
    }
  }
  if (error != 0) got = 0;
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(got), record.end(), '\0');
  pastEnd = got < record.size();
  return error;
}

int WriteRecord(int fd, const std::string& record, int64_t offset) {
  size_t done = 0;
  while (done < record.size()) {
    const ssize_t n = ::pwrite(fd, record.data() + done, record.size() - done, offset + static_cast<int64_t>(done));
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return n < 0 ? errno : ENOSPC;
    }
  }
  return 0;
}

}  // namespace

FileChannels::FileChannels(const platform::PrinterPorts& ports) : ports_(ports) {}

FileChannels::~FileChannels() { CloseAll(); }

void FileChannels::SetScreenSink(ScreenSink sink) { screenSink_ = std::move(sink); }

Channel* FileChannels::Find(int channel) const {
  if (channel < 1 || channel > MAX_CHANNEL) return nullptr;
  return channels_[static_cast<size_t>(channel)].get();
}

bool FileChannels::IsOpen(int channel) const { return Find(channel) != nullptr; }

int FileChannels::Open(std::string_view name, FileMode mode, int channel, int recordLength) {
  if (channel < 1 || channel > MAX_CHANNEL) return ERROR_BAD_FILE_NUMBER;
  if (Find(channel)) return ERROR_FILE_ALREADY_OPEN;
  if (mode == FileMode::Random && (recordLength < 1 || recordLength > MAX_RECORD_LENGTH))
    return ERROR_ILLEGAL_FUNCTION_CALL;
  name = CleanName(name);
  if (!IsValidName(name)) return ERROR_BAD_FILE_NAME;

  auto ch = std::make_unique<Channel>();
  ch->mode = mode;
  if (mode == FileMode::Random) ch->record.assign(static_cast<size_t>(recordLength), '\0');

  const DeviceMatch device = MatchDevice(name);
  if (device.device != Device::None) {
    const bool outputOnly = device.device == Device::Screen || device.device == Device::Printer;
    if (outputOnly && !Writes(mode)) return ERROR_BAD_FILE_MODE;
    ch->device = device.device;
    ch->printerPort = device.printerPort;
    channels_[static_cast<size_t>(channel)] = std::move(ch);
    return FILE_OK;
  }

  if (const int error = OpenDiskFile(name, mode, *ch)) return error;
  // A file may be open on several channels for reading, but once for writing (as DOS BASIC).
  for (const auto& other : channels_) {
    if (!other || other->device != Device::None) continue;
    if (other->fileDevice == ch->fileDevice && other->fileInode == ch->fileInode &&
        (Writes(mode) || Writes(other->mode))) {
      ::close(ch->fd);
      return ERROR_FILE_ALREADY_OPEN;
    }
  }
  if (mode == FileMode::Output && ::ftruncate(ch->fd, 0) != 0) {
    const int error = DosErrorFromPosix(errno);
    ::close(ch->fd);
    return error;
  }
  channels_[static_cast<size_t>(channel)] = std::move(ch);
  return FILE_OK;
}

int FileChannels::Close(int channel) {
  if (channel < 1 || channel > MAX_CHANNEL) return ERROR_BAD_FILE_NUMBER;
  std::unique_ptr<Channel>& slot = channels_[static_cast<size_t>(channel)];
  if (!slot) return FILE_OK;
  // The channel is freed even when its last bytes cannot be written; the error tells of them.
  int result = WritePending(*slot);
  if (slot->fd >= 0 && ::close(slot->fd) != 0 && result == FILE_OK && errno != EINTR) {
    result = DosErrorFromPosix(errno);
  }
  slot.reset();
  return result;
}

int FileChannels::CloseAll() {
  int result = FILE_OK;
  for (int k = 1; k <= MAX_CHANNEL; ++k) {
    const int error = Close(k);
    if (result == FILE_OK) result = error;
  }
  return result;
}

int FileChannels::Flush(int channel) {
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  return WritePending(*ch);
}

int FileChannels::Print(int channel, std::string_view text) {
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  if (!Writes(ch->mode)) return ERROR_BAD_FILE_MODE;
  switch (ch->device) {
    case Device::Nul:
      return FILE_OK;
    case Device::Screen:
      if (screenSink_ && !text.empty()) screenSink_(text);
      return FILE_OK;
    case Device::Printer: {
      // A printer that is not ready takes nothing, so the caller's retry prints the text once.
      const std::optional<uint8_t>& fixed = ports_.fixedStatusRegister[static_cast<size_t>(ch->printerPort - 1)];
      if (fixed) {
        if (const int error = PrinterWriteError(*fixed)) return error;
      }
      if (ch->fd < 0) {
        if (const int error = OpenPrinterFile(*ch)) return error;
      }
      // Each line goes out as it ends, so a printer behind the file prints while the report runs.
      return TakeOutput(*ch, text, HasLineEnd(text));
    }
    case Device::None:
      break;
  }
  return TakeOutput(*ch, text, false);
}

int FileChannels::LineInput(int channel, std::string& line) {
  line.clear();
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  if (ch->mode != FileMode::Input) return ERROR_BAD_FILE_MODE;
  if (ch->device == Device::Nul) return ERROR_INPUT_PAST_END;
  if (AtEndOfText(*ch)) return ch->inputError ? ch->inputError : ERROR_INPUT_PAST_END;
  for (;;) {
    if (ch->inputPos >= ch->input.size() && !FillInput(*ch)) return ch->inputError;  // last line without end
    const char* begin = ch->input.data() + ch->inputPos;
    const char* end = ch->input.data() + ch->input.size();
    const char* stop = std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n' || c == CTRL_Z; });
    line.append(begin, stop);
    ch->inputPos += static_cast<size_t>(stop - begin);
    if (stop == end) continue;
    const char c = *stop;
    ++ch->inputPos;
    if (c == '\n') return FILE_OK;
    if (c == '\r') {
      if (ch->inputPos >= ch->input.size()) FillInput(*ch);
      if (ch->inputPos < ch->input.size() && ch->input[ch->inputPos] == '\n') ++ch->inputPos;
      return FILE_OK;
    }
    // Ctrl-Z: the end of the text when only Ctrl-Z bytes follow; inside the text it is a character.
    if (OnlyCtrlZToEnd(*ch, ch->inputPos - 1)) {
      ch->textEnded = true;
      return FILE_OK;
    }
    line += c;
  }
}

bool FileChannels::Eof(int channel) {
  Channel* ch = Find(channel);
  if (!ch) return true;
  if (ch->mode == FileMode::Random) return ch->lastGetPastEnd;
  if (ch->mode != FileMode::Input || ch->device != Device::None) return true;
  return AtEndOfText(*ch);
}

int64_t FileChannels::Lof(int channel) {
  Channel* ch = Find(channel);
  if (!ch || ch->device != Device::None) return 0;
  struct stat st {};
  if (::fstat(ch->fd, &st) != 0) return 0;
  return static_cast<int64_t>(st.st_size) + static_cast<int64_t>(ch->pending.size());
}

std::span<char> FileChannels::RecordBuffer(int channel) {
  Channel* ch = Find(channel);
  if (!ch || ch->mode != FileMode::Random) return {};
  return {ch->record.data(), ch->record.size()};
}

int FileChannels::Get(int channel, int64_t recordNumber) {
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  if (ch->mode != FileMode::Random) return ERROR_BAD_FILE_MODE;
  if (recordNumber < 1 || recordNumber > MAX_RECORD_NUMBER) return ERROR_BAD_RECORD_NUMBER;
  if (ch->device == Device::Nul) {
    std::fill(ch->record.begin(), ch->record.end(), '\0');
    ch->lastGetPastEnd = true;
    return FILE_OK;
  }
  const int64_t offset = (recordNumber - 1) * static_cast<int64_t>(ch->record.size());
  return DosErrorFromPosix(ReadRecord(ch->fd, ch->record, offset, ch->lastGetPastEnd));
}

int FileChannels::Put(int channel, int64_t recordNumber) {
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  if (ch->mode != FileMode::Random) return ERROR_BAD_FILE_MODE;
  if (recordNumber < 1 || recordNumber > MAX_RECORD_NUMBER) return ERROR_BAD_RECORD_NUMBER;
  if (ch->device == Device::Nul) return FILE_OK;
  if (ch->readOnly) return ERROR_PATH_FILE_ACCESS;
  const int64_t offset = (recordNumber - 1) * static_cast<int64_t>(ch->record.size());
  return DosErrorFromPosix(WriteRecord(ch->fd, ch->record, offset));
}

int FileChannels::SetWidth(int channel, int width) {
  Channel* ch = Find(channel);
  if (!ch) return ERROR_BAD_FILE_NUMBER;
  if (width < 1 || width > UNLIMITED_WIDTH) return ERROR_ILLEGAL_FUNCTION_CALL;
  ch->width = width;
  return FILE_OK;
}

int FileChannels::Kill(std::string_view name) {
  name = CleanName(name);
  if (!IsValidName(name)) return ERROR_BAD_FILE_NAME;
  if (MatchDevice(name).device != Device::None) return ERROR_PATH_FILE_ACCESS;
  const dos::ResolvedPath resolved = dos::ResolvePath(name);
  if (resolved.state == dos::PathState::MissingDirectory) return ERROR_PATH_NOT_FOUND;
  if (resolved.state == dos::PathState::MissingFile) return ERROR_FILE_NOT_FOUND;
  struct stat st {};
  if (::lstat(resolved.host.c_str(), &st) != 0) return DosErrorFromPosix(errno);
  if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return ERROR_PATH_FILE_ACCESS;
  // A file held by a channel stays, as DOS BASIC refuses to delete an open file.
  if (::stat(resolved.host.c_str(), &st) == 0) {
    for (const auto& other : channels_) {
      if (other && other->device == Device::None && other->fileDevice == st.st_dev && other->fileInode == st.st_ino)
        return ERROR_FILE_ALREADY_OPEN;
    }
  }
  if (::unlink(resolved.host.c_str()) != 0) return DosErrorFromPosix(errno);
  return FILE_OK;
}

uint8_t FileChannels::PrinterStatusRegister(int port) const {
  if (port < 1 || port > 3) return PRINTER_REGISTER_OFFLINE_ERROR;
  const std::optional<uint8_t>& fixed = ports_.fixedStatusRegister[static_cast<size_t>(port - 1)];
  if (fixed) return *fixed;
  return PrinterFileWritable(port) ? platform::PRINTER_REGISTER_READY : PRINTER_REGISTER_OFFLINE_ERROR;
}

}  // namespace ov::files
