#pragma once
// The error numbers of the file channels: the DOS BASIC numbers that the programs test and show
// ("Error 25 ..."), and the one table that turns a POSIX errno into one of them.
// The screen library's file routines have a table of their own (common/screen/file_errors.hpp):
// they answer with `FileErrorNumber` by way of the DOS error codes, which differ from these.
#include <cerrno>

namespace ov::files {

inline constexpr int FILE_OK = 0;
inline constexpr int ERROR_ILLEGAL_FUNCTION_CALL = 5;  // record length or width out of range
inline constexpr int ERROR_DEVICE_TIMEOUT = 24;        // printer busy
inline constexpr int ERROR_DEVICE_FAULT = 25;          // printer off line or in error
inline constexpr int ERROR_OUT_OF_PAPER = 27;
inline constexpr int ERROR_BAD_FILE_NUMBER = 52;  // channel outside 1-255, or not open
inline constexpr int ERROR_FILE_NOT_FOUND = 53;
inline constexpr int ERROR_BAD_FILE_MODE = 54;     // e.g. PRINT on an input channel
inline constexpr int ERROR_FILE_ALREADY_OPEN = 55;  // channel in use, or the file held for writing
inline constexpr int ERROR_DEVICE_IO = 57;
inline constexpr int ERROR_DISK_FULL = 61;
inline constexpr int ERROR_INPUT_PAST_END = 62;
inline constexpr int ERROR_BAD_RECORD_NUMBER = 63;
inline constexpr int ERROR_BAD_FILE_NAME = 64;
inline constexpr int ERROR_TOO_MANY_FILES = 67;
inline constexpr int ERROR_DEVICE_UNAVAILABLE = 68;
inline constexpr int ERROR_PERMISSION_DENIED = 70;  // write-protected medium
inline constexpr int ERROR_DISK_NOT_READY = 71;
inline constexpr int ERROR_PATH_FILE_ACCESS = 75;  // access denied, or not a plain file
inline constexpr int ERROR_PATH_NOT_FOUND = 76;

struct PosixErrorRow {
  int posixError;
  int dosError;
};

// Every errno the file calls can give that the programs should see as something other than
// a plain device I/O error.
inline constexpr PosixErrorRow POSIX_TO_DOS_ERRORS[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_PATH_FILE_ACCESS},
    {EPERM, ERROR_PATH_FILE_ACCESS},
    {EISDIR, ERROR_PATH_FILE_ACCESS},
    {ETXTBSY, ERROR_PATH_FILE_ACCESS},
    {EROFS, ERROR_PERMISSION_DENIED},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {EMFILE, ERROR_TOO_MANY_FILES},
    {ENFILE, ERROR_TOO_MANY_FILES},
    {ENAMETOOLONG, ERROR_BAD_FILE_NAME},
    {EILSEQ, ERROR_BAD_FILE_NAME},
    {EINVAL, ERROR_BAD_FILE_NAME},
    {ENXIO, ERROR_DEVICE_UNAVAILABLE},
    {ENODEV, ERROR_DEVICE_UNAVAILABLE},
    {EBUSY, ERROR_DEVICE_UNAVAILABLE},
    {ENOMEDIUM, ERROR_DISK_NOT_READY},
    {EAGAIN, ERROR_DEVICE_TIMEOUT},
    {ETIMEDOUT, ERROR_DEVICE_TIMEOUT},
    {EPIPE, ERROR_DEVICE_FAULT},
    {EIO, ERROR_DEVICE_IO},
};

// The DOS error number for a POSIX errno; anything not in the table is a device I/O error.
constexpr int DosErrorFromPosix(int posixError) {
  if (posixError == 0) return FILE_OK;
  for (const PosixErrorRow& row : POSIX_TO_DOS_ERRORS) {
    if (row.posixError == posixError) return row.dosError;
  }
  return ERROR_DEVICE_IO;
}

}  // namespace ov::files
