#include "common/services/sort_program.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <vector>

#include "common/base/text.hpp"
#include "platform/dos/dos_path.hpp"

namespace fs = std::filesystem;

namespace ov {

namespace {

constexpr std::string_view kProgramName = "LINSORT";
constexpr char kCtrlZ = '\x1A';

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// Ends a file name or a word: a blank or one of the command processor's redirection signs.
bool EndsWord(char c) { return IsBlankChar(c) || c == '<' || c == '>' || c == '|'; }

// Reads "/R" or "/+n" into `command`; false with `error` set for anything else.
bool ParseOption(std::string_view option, SortCommand& command, bool& haveColumn, bool& haveReverse,
                 std::string& error) {
  const std::string upper = UCase(option);
  if (upper == "/R") {
    if (haveReverse) {
      error = "/R is given twice";
      return false;
    }
    haveReverse = true;
    command.descending = true;
    return true;
  }
  if (upper.size() >= 2 && upper[0] == '/' && upper[1] == '+') {
    if (haveColumn) {
      error = "/+ is given twice";
      return false;
    }
    const std::string_view digits = option.substr(2);
    size_t column = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), column);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || column == 0) {
      error = "the column of " + std::string(option) + " is not a number from 1 up";
      return false;
    }
    haveColumn = true;
    command.keyColumn = column;
    return true;
  }
  if (!option.empty() && option[0] == '/') {
    error = "unknown option " + std::string(option);
  } else {
    error = "unexpected text " + std::string(option);
  }
  return false;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const size_t common = std::min(a.size(), b.size());
  if (common > 0) {
    // memcmp compares as unsigned char: bytes above 127 sort after "Z".
    const int c = std::memcmp(a.data(), b.data(), common);
    if (c != 0) return c;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// One line of the text being sorted. `head` holds the first bytes of the line's key, most
// significant first and zero-padded, so that most comparisons are settled without reading
// the text itself: with a million lines that is what keeps the sort fast.
struct LineSpan {
  std::array<uint64_t, 2> head{};
  size_t start = 0;   // offset of the line's first byte in the text
  size_t length = 0;  // without the line end
};

constexpr size_t kHeadBytes = 16;

std::array<uint64_t, 2> KeyHead(std::string_view key) {
  std::array<uint64_t, 2> head{};
  const size_t n = std::min(key.size(), kHeadBytes);
  for (size_t i = 0; i < n; ++i) {
    head[i / 8] |= uint64_t{static_cast<unsigned char>(key[i])} << (56 - 8 * (i % 8));
  }
  return head;
}

// A short English reason for a system error number, for the screen. strerror is not used:
// its text follows the locale and may not be code page 437.
std::string ErrorText(int error) {
  switch (error) {
    case ENOENT: return "not found";
    case EACCES:
    case EPERM: return "access denied";
    case EROFS: return "the disk is write-protected";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file is too large";
    case EISDIR: return "it is a directory";
    case ENAMETOOLONG: return "the name is too long";
    case ENOMEM: return "not enough memory";
    case EIO: return "a device error";
    default: return "system error " + std::to_string(error);
  }
}

SortResult Failure(SortStatus status, std::string message) {
  SortResult result;
  result.ok = false;
  result.status = status;
  result.message = "Sort failed: " + std::move(message);
  return result;
}

// Reads a whole regular file. Anything else is refused before it is opened (opening a
// device can act on it) and the open does not block, so that a pipe put in place meanwhile
// is refused rather than waited on. On failure `error` holds the errno: EISDIR for a
// directory, 0 for a device or pipe.
bool ReadWholeFile(const fs::path& path, std::string& data, int& error) {
  const auto notRegular = [&](const struct stat& info) {
    error = S_ISDIR(info.st_mode) ? EISDIR : 0;
    return false;
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISREG(info.st_mode)) return notRegular(info);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    error = errno;
  } else if (!S_ISREG(info.st_mode)) {
    ok = notRegular(info);
  }
  if (ok) {
    data.clear();
    data.resize(static_cast<size_t>(info.st_size) + 1);
    size_t used = 0;
    for (;;) {
      if (used == data.size()) data.resize(data.size() * 2);  // the file grew meanwhile
      const ssize_t got = ::read(fd, data.data() + used, data.size() - used);
      if (got < 0) {
        if (errno == EINTR) continue;
        error = errno;
        ok = false;
        break;
      }
      if (got == 0) break;
      used += static_cast<size_t>(got);
    }
    data.resize(used);
  }
  ::close(fd);
  return ok;
}

// The new content of the output file, written beside it and renamed over it only once it
// is complete. Until then the destructor removes it, whatever way the sort ends.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  // Creates a new file in the directory of `target`; `mode` is kept from a file it replaces.
  bool Create(const fs::path& target, std::optional<mode_t> mode, int& error) {
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string base = "." + target.filename().string() + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
      fs::path candidate = dir / (base + "." + std::to_string(attempt) + ".tmp");
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_ = fd;
        path_ = std::move(candidate);
        if (mode) ::fchmod(fd_, *mode);
        return true;
      }
      if (errno != EEXIST) {
        error = errno;
        return false;
      }
    }
    error = EEXIST;
    return false;
  }

  bool Write(std::string_view bytes, int& error) {
    while (!bytes.empty()) {
      const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
      if (put < 0) {
        if (errno == EINTR) continue;
        error = errno;
        return false;
      }
      bytes.remove_prefix(static_cast<size_t>(put));
    }
    return true;
  }

  // Closes the file (some file systems report a full disk only here) and renames it over
  // `target`.
  bool Commit(const fs::path& target, int& error) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      error = errno;
      return false;
    }
    if (::rename(path_.c_str(), target.c_str()) != 0) {
      error = errno;
      return false;
    }
    path_.clear();
    return true;
  }

 private:
  int fd_ = -1;
  fs::path path_;  // empty once renamed
};

SortResult RunSort(std::string_view commandLine) {
  std::string parseError;
  const std::optional<SortCommand> command = ParseSortCommand(commandLine, parseError);
  if (!command) return Failure(SortStatus::BadCommand, "the command is not understood: " + parseError);
  const std::string& inName = command->inputPath;
  const std::string& outName = command->outputPath;

  const dos::ResolvedPath input = dos::ResolvePath(inName);
  if (input.state != dos::PathState::Exists) return Failure(SortStatus::InputMissing, "cannot find " + inName);

  const dos::ResolvedPath output = dos::ResolvePath(outName);
  std::optional<mode_t> outputMode;
  if (output.state == dos::PathState::MissingDirectory) {
    return Failure(SortStatus::OutputUnwritable, "cannot find the directory of " + outName);
  }
  if (output.state == dos::PathState::Exists) {
    struct stat info {};
    if (::stat(output.host.c_str(), &info) != 0) {
      return Failure(SortStatus::OutputUnwritable, "cannot write " + outName + ": " + ErrorText(errno));
    }
    // Only a plain file is replaced: renaming over a directory fails anyway, and over a
    // device or pipe it would destroy the device entry.
    if (S_ISDIR(info.st_mode)) return Failure(SortStatus::OutputUnwritable, outName + " is a directory");
    if (!S_ISREG(info.st_mode)) return Failure(SortStatus::OutputUnwritable, outName + " is not a file");
    outputMode = info.st_mode & 07777;
  }

  std::string data;
  int error = 0;
  if (!ReadWholeFile(input.host, data, error)) {
    if (error == EISDIR) return Failure(SortStatus::InputUnreadable, inName + " is a directory");
    if (error == 0) return Failure(SortStatus::InputUnreadable, inName + " is not a file");
    if (error == ENOENT) return Failure(SortStatus::InputMissing, "cannot find " + inName);
    return Failure(SortStatus::InputUnreadable, "cannot read " + inName + ": " + ErrorText(error));
  }

  std::string sorted;
  const size_t lineCount = SortLines(data, command->keyColumn, command->descending, sorted);
  std::string().swap(data);

  TemporaryFile temporary;
  if (!temporary.Create(output.host, outputMode, error) || !temporary.Write(sorted, error) ||
      !temporary.Commit(output.host, error)) {
    return Failure(SortStatus::OutputUnwritable, "cannot write " + outName + ": " + ErrorText(error));
  }
  SortResult result;
  result.ok = true;
  result.status = SortStatus::Ok;
  result.lineCount = lineCount;
  return result;
}

}  // namespace

std::optional<SortCommand> ParseSortCommand(std::string_view commandLine, std::string& error) {
  const std::string_view text = dos::UpToNul(commandLine);
  size_t at = 0;
  const auto skipBlanks = [&] {
    while (at < text.size() && IsBlankChar(text[at])) ++at;
  };
  const auto word = [&] {
    const size_t start = at;
    while (at < text.size() && !EndsWord(text[at])) ++at;
    return text.substr(start, at - start);
  };

  skipBlanks();
  if (UCase(word()) != kProgramName) {
    error = "it does not begin with " + std::string(kProgramName);
    return std::nullopt;
  }
  SortCommand command;
  std::optional<std::string> input, output;
  bool haveColumn = false, haveReverse = false;
  for (;;) {
    skipBlanks();
    if (at == text.size()) break;
    const char sign = text[at];
    if (sign == '|') {
      error = "a pipe | is not supported";
      return std::nullopt;
    }
    if (sign == '<' || sign == '>') {
      ++at;
      if (sign == '>' && at < text.size() && text[at] == '>') {
        error = "appending with >> is not supported";
        return std::nullopt;
      }
      std::optional<std::string>& path = sign == '<' ? input : output;
      if (path) {
        error = std::string("more than one ") + sign;
        return std::nullopt;
      }
      skipBlanks();
      const std::string_view name = word();
      if (name.empty()) {
        error = std::string("no file name after ") + sign;
        return std::nullopt;
      }
      path = std::string(name);
      continue;
    }
    if (!ParseOption(word(), command, haveColumn, haveReverse, error)) return std::nullopt;
  }
  if (!input) {
    error = "no input file after <";
    return std::nullopt;
  }
  if (!output) {
    error = "no output file after >";
    return std::nullopt;
  }
  command.inputPath = std::move(*input);
  command.outputPath = std::move(*output);
  return command;
}

size_t SortLines(std::string_view text, size_t keyColumn, bool descending, std::string& sorted) {
  if (!text.empty() && text.back() == kCtrlZ) text.remove_suffix(1);

  std::vector<LineSpan> lines;
  size_t textBytes = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back({{}, start, i - start});
    textBytes += i - start;
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) {
    lines.push_back({{}, start, text.size() - start});
    textBytes += text.size() - start;
  }

  const size_t skip = keyColumn > 0 ? keyColumn - 1 : 0;
  const auto keyLength = [&](const LineSpan& line) { return line.length > skip ? line.length - skip : 0; };
  const auto key = [&](const LineSpan& line) {
    const size_t length = keyLength(line);
    return length > 0 ? text.substr(line.start + skip, length) : std::string_view();
  };
  for (LineSpan& line : lines) line.head = KeyHead(key(line));
  // Heads that differ order the keys as the bytes do (a key that ends early has zeros
  // there, below any byte it is compared with). When the heads are equal and one key lies
  // wholly in its head, it is the start of the other key: the shorter comes first.
  // Otherwise the whole keys are compared.
  const auto less = [&](const LineSpan& a, const LineSpan& b) {
    if (a.head != b.head) return a.head < b.head;
    const size_t lengthA = keyLength(a), lengthB = keyLength(b);
    if (lengthA <= kHeadBytes || lengthB <= kHeadBytes) return lengthA < lengthB;
    return CompareBytes(key(a), key(b)) < 0;
  };
  if (descending) {
    std::stable_sort(lines.begin(), lines.end(), [&](const LineSpan& a, const LineSpan& b) { return less(b, a); });
  } else {
    std::stable_sort(lines.begin(), lines.end(), less);
  }

  sorted.clear();
  sorted.reserve(textBytes + 2 * lines.size());
  for (const LineSpan& line : lines) {
    sorted.append(text.substr(line.start, line.length));
    sorted.append("\r\n");
  }
  return lines.size();
}

SortResult RunSortCommand(std::string_view commandLine) {
  try {
    return RunSort(commandLine);
  } catch (const std::bad_alloc&) {
    return Failure(SortStatus::OutOfMemory, "not enough memory to sort");
  } catch (const std::length_error&) {
    return Failure(SortStatus::OutOfMemory, "not enough memory to sort");
  } catch (...) {
    return Failure(SortStatus::OutputUnwritable, "an unexpected error; the output file is unchanged");
  }
}

}  // namespace ov
