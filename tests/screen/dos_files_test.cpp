/*
 * DOS-style file access is checked here against real files in a temporary directory. Names with
 * backslashes, drive letters, wildcards and any letter case have to find their way to files on a
 * disk that may be case-sensitive. After a file call the library holds an error number, 0 for
 * success, which the tests read back with GetFileError. The last two tests check the tables that
 * turn host, critical and DOS error codes into those numbers.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/screen/file_errors.hpp"
#include "screen_fixture.hpp"
#include "tests/support/test_files.hpp"

namespace fs = std::filesystem;

namespace ov::screen {
namespace {

// Gives each test a fresh directory tree and a library without open files. The members are built
// in the order written, and lib refers to m, so m has to stay before it.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(directory_.path() / "Data" / "Sub");
    std::ofstream(directory_.path() / "Data" / "OvPerson.dt5") << "hello world";
    std::ofstream(directory_.path() / "Data" / "ReadOnly.txt") << "locked";
    // Without write permission the file can be opened for reading only, which the failure table
    // and the read-only test depend on.
    fs::permissions(directory_.path() / "Data" / "ReadOnly.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    std::ofstream(directory_.path() / "Data" / "empty.txt");
    // A plain blocking open of a pipe for reading waits until a writer comes, so the library has
    // to turn it down without hanging the test.
    ASSERT_EQ(::mkfifo((directory_.path() / "Data" / "pipe").c_str(), 0600), 0);
  }
  test::WorkingDirectory directory_;
  fixture::Machine m;
  ScreenLibrary lib{m.video, m.bios, m.mouse};
};

TEST_F(DosFiles, ExistenceResults) {
  // 5 characters of directory and 59 of name make exactly 64, the longest name accepted.
  const std::string long64 = "DATA\\" + std::string(59, 'L');
  std::ofstream(directory_.path() / "Data" / std::string(59, 'L')) << "x";
  struct Row {
    std::string name;
    int result;
  };
  // A failure is 256 plus the DOS error code: 258 is code 2, 259 is code 3 and 274 is code 18. A
  // name ends at its first zero byte, so the "junk" after it is ignored. Only the last part of a
  // path may hold wildcards, and they match directories too, as "S*" finds Sub.
  const Row rows[] = {
      {"DATA\\OVPERSON.DT5", 0},
      {"data/ovperson.DT5", 0},
      {"C:DATA\\OvPerson.Dt5", 0},
      {"c:\\" + (directory_.path() / "data" / "ovperson.dt5").relative_path().string(), 0},
      {std::string("DATA\\OVPERSON.DT5\0junk", 22), 0},
      {"DATA\\READONLY.TXT", 0},
      {"DATA", 0},                       // a directory counts as found
      {"DATA\\SUB", 0},
      {"DATA\\MISSING.DT5", 258},        // missing file
      {"NODIR\\OVPERSON.DT5", 259},      // missing directory
      {"DATA\\OVPERSON.DT5\\X", 259},    // a file taken for a directory
      {"DATA\\*.DT5", 0},
      {"data\\ovpe????.dt?", 0},
      {"DATA\\*.XYZ", 274},              // nothing matches
      {"DATA\\S*", 0},
      {"NODIR\\*.*", 259},
      {"D*\\OVPERSON.DT5", 259},         // no wildcards in directories
      {"C:*.*", 0},
      {"", 258},
      {long64, 0},
      {long64 + "L", 259},               // beyond the 64 characters DOS takes
  };
  for (const Row& r : rows) EXPECT_EQ(lib.FileExists(r.name), r.result) << r.name;
}

TEST_F(DosFiles, NamesOutsideTheLimitNeverReachTheDisk) {
  // A file whose name is 65 characters long is there, but the name is refused first.
  const std::string name65 = "DATA\\" + std::string(60, 'N');
  std::ofstream(directory_.path() / "Data" / std::string(60, 'N')) << "x";
  // The third name starts with a zero byte and therefore counts as empty.
  for (const std::string& name : {std::string(), name65, std::string("\0DATA\\OVPERSON.DT5", 18)}) {
    EXPECT_EQ(lib.OpenReadWrite(name), -1) << name;
    EXPECT_EQ(lib.GetFileError(), 64) << name;
    EXPECT_EQ(lib.OpenReadOnly(name), -1) << name;
    EXPECT_EQ(lib.GetFileError(), 64) << name;
  }
  // Cut to 64 characters the name passes the length check; the file on the disk has one N more, so
  // the search fails in the ordinary way.
  const int handle = lib.OpenReadOnly(name65.substr(0, 64));
  EXPECT_EQ(handle, -1);
  EXPECT_EQ(lib.GetFileError(), 53);  // 64 characters: looked for, and not there
}

TEST_F(DosFiles, OpenFailures) {
  struct Row {
    const char* name;
    bool readWrite;
    int error;
  };
  // 53 is a missing file and 76 a missing directory, or a file used as one. 75 covers refused
  // access, and also directories and pipes, whichever way they are opened.
  const Row rows[] = {
      {"DATA\\MISSING.TXT", true, 53},   {"NODIR\\X.TXT", true, 76},     {"DATA\\OVPERSON.DT5\\X", false, 76},
      {"DATA\\READONLY.TXT", true, 75},  {"DATA\\SUB", true, 75},        {"DATA\\SUB", false, 75},
      {"DATA\\PIPE", false, 75},         {"DATA\\PIPE", true, 75},
  };
  for (const Row& r : rows) {
    const int handle = r.readWrite ? lib.OpenReadWrite(r.name) : lib.OpenReadOnly(r.name);
    EXPECT_EQ(handle, -1) << r.name << (r.readWrite ? " read-write" : " read-only");
    EXPECT_EQ(lib.GetFileError(), r.error) << r.name << (r.readWrite ? " read-write" : " read-only");
    // The error is still set after GetFileError, so reading the number does not clear it.
    EXPECT_EQ(lib.FileErrorOccurred(), -1) << r.name;
  }
}

TEST_F(DosFiles, ReadAReadOnlyFile) {
  const int handle = lib.OpenReadOnly("data\\readonly.txt");
  // Handles start at 5 because DOS gives 0 to 4 to the standard devices.
  ASSERT_GE(handle, 5);
  EXPECT_EQ(lib.GetFileError(), 0);
  EXPECT_EQ(lib.HandleFileSize(handle), 6);
  std::string buffer(6, '\0');
  EXPECT_EQ(lib.ReadHandle(handle, buffer, 6), 6);
  EXPECT_EQ(buffer, "locked");
  EXPECT_EQ(lib.FileErrorOccurred(), 0);
  lib.CloseHandle(handle);
  EXPECT_EQ(lib.GetFileError(), 0);
}

TEST_F(DosFiles, SizeReadsAndClose) {
  const int handle = lib.OpenReadWrite("DATA\\OVPERSON.DT5");
  ASSERT_GE(handle, 5);
  std::string buffer(20, '.');
  EXPECT_EQ(lib.ReadHandle(handle, buffer, 5), 5);
  EXPECT_EQ(lib.GetFileError(), 0);
  // Asking for the size must not move the read position, which the next read proves.
  EXPECT_EQ(lib.HandleFileSize(handle), 11);
  EXPECT_EQ(lib.ReadHandle(handle, buffer, 4), 4);  // the position stayed after "hello"
  EXPECT_EQ(buffer.substr(0, 4), " wor");

  // A count of 0 is refused with error 83 and leaves the position alone: the next read still gets
  // the last two bytes, "ld".
  EXPECT_EQ(lib.ReadHandle(handle, buffer, 0), 0);
  EXPECT_EQ(lib.GetFileError(), 83);
  EXPECT_EQ(lib.ReadHandle(handle, buffer, 10), 2);  // past the end
  // A short read returns what it got and sets 62 as well, so callers have to look at both.
  EXPECT_EQ(lib.GetFileError(), 62);
  EXPECT_EQ(buffer.substr(0, 2), "ld");

  // A count beyond the buffer reads what the buffer holds, and says it read short.
  const int again = lib.OpenReadOnly("DATA\\OVPERSON.DT5");
  ASSERT_GE(again, 5);
  EXPECT_NE(again, handle);
  std::string small(3, '.');
  EXPECT_EQ(lib.ReadHandle(again, small, 100), 3);
  EXPECT_EQ(lib.GetFileError(), 62);
  EXPECT_EQ(small, "hel");

  lib.CloseHandle(handle);
  EXPECT_EQ(lib.GetFileError(), 0);
  lib.CloseHandle(handle);  // no longer open
  EXPECT_EQ(lib.GetFileError(), 52);
  EXPECT_EQ(lib.HandleFileSize(handle), -1);
  EXPECT_EQ(lib.GetFileError(), 52);
  EXPECT_EQ(lib.ReadHandle(handle, small, 1), 0);
  EXPECT_EQ(lib.GetFileError(), 52);
  // The freed handle is given again.
  EXPECT_EQ(lib.OpenReadOnly("DATA\\EMPTY.TXT"), handle);
  EXPECT_EQ(lib.HandleFileSize(handle), 0);
  // Reading an empty file counts as reading past the end: no bytes and error 62.
  EXPECT_EQ(lib.ReadHandle(handle, small, 1), 0);
  EXPECT_EQ(lib.GetFileError(), 62);
}

TEST_F(DosFiles, StandardDevicesAreNotClosed) {
  // The standard handles and -1 are refused like handles that are not open.
  for (int handle : {0, 1, 2, 3, 4, -1}) {
    lib.CloseHandle(handle);
    EXPECT_EQ(lib.GetFileError(), 52) << handle;
  }
  // Had handle 2 been passed on to the host, the test's own standard error would be closed now and
  // fcntl would return -1.
  EXPECT_NE(::fcntl(2, F_GETFD), -1);
}

TEST_F(DosFiles, ErrorNumberByHand) {
  lib.SetFileError(100);
  EXPECT_EQ(lib.GetFileError(), 100);
  EXPECT_EQ(lib.FileErrorOccurred(), -1);
  lib.SetFileError(0);
  EXPECT_EQ(lib.FileErrorOccurred(), 0);
}

TEST(FileErrors, HostErrorsStandForDosErrors) {
  struct Row {
    int hostErrno;
    int number;
  };
  // Several host errors share a number, and the last two come out as 127, the number the other
  // tables give for codes they do not know.
  const Row rows[] = {
      {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 75}, {EPERM, 75},  {EROFS, 75},     {EISDIR, 75}, {EMFILE, 78},
      {ENFILE, 78}, {EBADF, 52},   {EIO, 57},    {ENOSPC, 61}, {EAGAIN, 85},    {ETXTBSY, 86}, {ENOMEDIUM, 71},
      {ENXIO, 68},  {EEXIST, 58},  {EXDEV, 74},  {EINVAL, 127}, {ECONNRESET, 127},
  };
  for (const Row& r : rows) EXPECT_EQ(FileErrorForHostError(r.hostErrno), r.number) << "errno " << r.hostErrno;
}

TEST(FileErrors, TheTwoTables) {
  struct Row {
    int code, number;
  };
  // Code 0 is a real critical error here, while in the DOS table below it means success. The two
  // sets must not be mixed: code 2 gives 71 here and 53 there. Codes past 12, and negative ones,
  // give 127.
  for (const Row r : {Row{0, 70}, Row{1, 68}, Row{2, 71}, Row{7, 72}, Row{9, 27}, Row{10, 25}, Row{11, 57},
                      Row{12, 57}, Row{13, 127}, Row{255, 127}, Row{-1, 127}}) {
    EXPECT_EQ(MapCriticalError(r.code), r.number) << "critical " << r.code;
  }
  // 32 is the last code with a number of its own; 33 and 99 fall back to 127.
  for (const Row r : {Row{0, 0}, Row{2, 53}, Row{3, 76}, Row{6, 52}, Row{15, 77}, Row{18, 53}, Row{19, 64},
                      Row{23, 62}, Row{27, 83}, Row{30, 85}, Row{31, 86}, Row{32, 87}, Row{33, 127}, Row{99, 127}}) {
    EXPECT_EQ(MapDosError(r.code), r.number) << "reason " << r.code;
  }
}

}  // namespace
}  // namespace ov::screen
