#pragma once
// The file error numbers (`FileErrorNumber`) that the file routines leave for their callers,
// and how the host system's errors stand for the DOS errors behind them.
// Not platform/files/file_errors.hpp: that table gives the file channels' own error numbers,
// straight from the host error; these go through the DOS error and critical-error codes, and the
// same host error can end as another number (EROFS is 75 here, 70 there).
#include <array>
#include <cerrno>
#include <cstdint>

namespace ov::screen {

// Critical-error codes 0-12 (13 and above count as 13) to the file error number.
inline constexpr std::array<uint16_t, 14> CRITICAL_ERROR_NUMBERS = {
    70,  // 0 write-protected disk
    68,  // 1 unknown unit
    71,  // 2 drive not ready
    57,  // 3 unknown command
    57,  // 4 data error (CRC)
    57,  // 5 bad request structure length
    57,  // 6 seek error
    72,  // 7 unknown media type
    57,  // 8 sector not found
    27,  // 9 printer out of paper
    25,  // 10 write fault
    57,  // 11 read fault
    57,  // 12 general failure
    127, // 13 and above
};

// DOS error codes 0-18 and the library's own reasons 19-32 (33 and above count as 33).
inline constexpr std::array<uint16_t, 34> DOS_ERROR_NUMBERS = {
    0,    // 0 no error
    127,  // 1 invalid function
    53,   // 2 file not found
    76,   // 3 path not found
    78,   // 4 too many open files
    75,   // 5 access denied
    52,   // 6 invalid handle (also handles 0-4 given to CloseHandle)
    127, 127, 127, 127, 127, 127, 127, 127,  // 7-14 memory, environment, format, access code, data, reserved
    77,   // 15 invalid drive
    75,   // 16 attempt to remove the current directory
    74,   // 17 not the same device
    53,   // 18 no more files
    64,   // 19 file name empty or longer than 64 characters
    58,   // 20 file already exists
    61,   // 21 fewer bytes written than asked
    67,   // 22 access denied on create and no such file (directory full)
    62,   // 23 fewer bytes read than asked
    80, 81, 82,  // 24-26
    83,   // 27 byte count 0
    84,   // 28
    73,   // 29 invalid function
    85,   // 30 lock violation
    86,   // 31 sharing violation
    87,   // 32 read-only file
    127,  // 33 and above
};

// Reason codes of the DOS table that the routines give by name.
inline constexpr int DOS_FILE_NOT_FOUND = 2;
inline constexpr int DOS_PATH_NOT_FOUND = 3;
inline constexpr int DOS_ACCESS_DENIED = 5;
inline constexpr int DOS_INVALID_HANDLE = 6;
inline constexpr int DOS_NO_MORE_FILES = 18;
inline constexpr int REASON_BAD_NAME = 19;
inline constexpr int REASON_SHORT_READ = 23;
inline constexpr int REASON_ZERO_COUNT = 27;

constexpr int MapCriticalError(int code) {
  if (code < 0 || code > 13) code = 13;
  return CRITICAL_ERROR_NUMBERS[static_cast<size_t>(code)];
}

constexpr int MapDosError(int code) {
  if (code < 0 || code > 33) code = 33;
  return DOS_ERROR_NUMBERS[static_cast<size_t>(code)];
}

// A host error as the DOS error it stands for: a DOS error code (or own reason) of the second
// table, or a critical-error code of the first (the failures DOS reports to its critical-error
// handler: media and device faults).
struct HostErrorRow {
  int hostErrno;
  bool critical;
  int code;
};

inline constexpr HostErrorRow HOST_ERRORS[] = {
    {ENOENT, false, 2},        // file not found
    {ENOTDIR, false, 3},       // a directory on the way is a file: path not found
    {ENAMETOOLONG, false, 3},  // path not found
    {ELOOP, false, 3},         // path not found
    {EMFILE, false, 4},        // too many open files
    {ENFILE, false, 4},
    {EACCES, false, 5},        // access denied
    {EPERM, false, 5},
    {EROFS, false, 5},
    {EISDIR, false, 5},        // a directory opened as a file
    {EBADF, false, 6},         // invalid handle
    {ENOMEM, false, 8},        // insufficient memory
    {EINVAL, false, 1},        // invalid function
    {EXDEV, false, 17},        // not the same device
    {EEXIST, false, 20},       // file already exists
    {ENOSPC, false, 21},       // a write that wrote fewer bytes than asked
    {EDQUOT, false, 21},
    {EFBIG, false, 21},
    {EAGAIN, false, 30},       // a lock held by another program: lock violation
    {ETXTBSY, false, 31},      // in use by another program: sharing violation
    {EBUSY, false, 31},
    {EIO, true, 11},           // read fault
    {ENXIO, true, 1},          // unknown unit
    {ENODEV, true, 1},
    {ENOMEDIUM, true, 2},      // drive not ready
};

constexpr HostErrorRow HostErrorFor(int hostErrno) {
  for (const HostErrorRow& row : HOST_ERRORS) {
    if (row.hostErrno == hostErrno) return row;
  }
  return HostErrorRow{hostErrno, false, 33};  // anything else: "other"
}

// The file error number a host error gives.
constexpr int FileErrorForHostError(int hostErrno) {
  const HostErrorRow row = HostErrorFor(hostErrno);
  return row.critical ? MapCriticalError(row.code) : MapDosError(row.code);
}

}  // namespace ov::screen
