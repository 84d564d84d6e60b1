/*
 * Pins the translation from POSIX errno values to DOS error codes, once from the caller's side
 * through DosErrorFromPosix and once by inspecting the rows of POSIX_TO_DOS_ERRORS themselves.
 */
#include "platform/files/file_errors.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace ov::files {
namespace {

TEST(DosErrorFromPosix, MapsEveryErrnoTheFileCallsGive) {
  struct Row {
    int posixError;
    int dosError;
  };
  const Row rows[] = {
      {0, FILE_OK},
      {ENOENT, ERROR_FILE_NOT_FOUND},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
      {EACCES, ERROR_PATH_FILE_ACCESS},
      {EISDIR, ERROR_PATH_FILE_ACCESS},
      {EROFS, ERROR_PERMISSION_DENIED},
      {ENOSPC, ERROR_DISK_FULL},
      {EDQUOT, ERROR_DISK_FULL},
      {EFBIG, ERROR_DISK_FULL},
      {EMFILE, ERROR_TOO_MANY_FILES},
      {ENFILE, ERROR_TOO_MANY_FILES},
      {ENAMETOOLONG, ERROR_BAD_FILE_NAME},
      {ENXIO, ERROR_DEVICE_UNAVAILABLE},
      {ENOMEDIUM, ERROR_DISK_NOT_READY},
      {EAGAIN, ERROR_DEVICE_TIMEOUT},
      {EPIPE, ERROR_DEVICE_FAULT},
      {EIO, ERROR_DEVICE_IO},
      {EBADF, ERROR_DEVICE_IO},  // not in the table: a device I/O error
      {99999, ERROR_DEVICE_IO},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(DosErrorFromPosix(r.posixError), r.dosError) << "errno " << r.posixError << " (" << std::strerror(r.posixError) << ")";
  }
  // Evaluated by the compiler, so DosErrorFromPosix has to stay usable in constant expressions.
  static_assert(DosErrorFromPosix(ENOSPC) == ERROR_DISK_FULL);
}

TEST(DosErrorFromPosix, TableNamesEachErrnoOnce) {
  std::set<int> seen;
  for (const PosixErrorRow& row : POSIX_TO_DOS_ERRORS) {
    // insert().second is false when the errno is already in the set, so a duplicate row fails
    // here.
    EXPECT_TRUE(seen.insert(row.posixError).second) << "errno " << row.posixError << " twice";
    // A row giving FILE_OK would report a failed call as a success.
    EXPECT_NE(row.dosError, FILE_OK) << "errno " << row.posixError;
  }
}

}  // namespace
}  // namespace ov::files
