/*
 * Drives a table of numbered file channels against real files in a scratch directory. A channel is
 * opened in one of four modes, used through the operations that mode permits and then closed, and
 * failures come back as error numbers. Behind a channel may stand a disk file, NUL, the screen
 * sink or a printer port whose bytes are appended to an LPTn.PRN file. Printed bytes may stay
 * pending, so a test flushes, closes or ends a printer line before it reads the file back. The
 * fixture shares one set of printer ports with the table, and tests change those ports while
 * channels are open.
 */
#include "platform/files/file_channels.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "tests/support/test_files.hpp"

namespace fs = std::filesystem;

namespace ov::files {
namespace {

using test::ReadFile;
using test::Visible;
using test::WriteFile;

// Lists paths, not contents, so two snapshots compare equal unless something was created, removed
// or renamed. Links to directories are listed but not entered.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().string());
  return names;
}

const char* ModeName(FileMode mode) {
  // Without a default label the compiler can warn when a mode is added and not named here.
  switch (mode) {
    case FileMode::Input: return "Input";
    case FileMode::Output: return "Output";
    case FileMode::Append: return "Append";
    case FileMode::Random: return "Random";
  }
  return "?";
}

// An exit status keeps eight bits, so 255 is the highest value a child can report. Results of a
// body must stay below it to be told apart from a skip.
constexpr int SKIPPED = 255;

// Runs `body` in a child as an unprivileged user when the tests run as root (whom file
// permissions do not stop); the body's result comes back as the exit status.
int RunUnprivileged(const std::function<int()>& body) {
  if (::geteuid() != 0) return body();
  const pid_t pid = ::fork();
  // The group goes first, because a process that has given up root may no longer change it. The
  // child leaves through _exit, so it neither returns into the test runner nor flushes output
  // buffers copied from the parent.
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(SKIPPED);
    ::_exit(body());
  }
  int status = 0;
  // A failed fork, a failed wait or a child killed by a signal gives -1, which no exit status can
  // equal, so the row that ran it fails.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class FileChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Open to others, so that an unprivileged child can work in it too.
    fs::permissions(directory_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
  }
  // Closing here writes pending bytes while the scratch directory still exists.
  void TearDown() override { files_.CloseAll(); }

  test::WorkingDirectory directory_;
  platform::PrinterPorts ports_;
  // Members are destroyed in reverse order, so the table goes before the ports and the directory
  // it works with. It refers to ports_ and does not copy it: a status set there later takes effect
  // at once.
  FileChannels files_{ports_};
};

TEST_F(FileChannelsTest, OpenFailsWithTheDosErrorAndCreatesNothing) {
  fs::create_directories("Data");
  WriteFile("Data/Exist.txt", "x");
  fs::create_directory("SubDir");
  // A plain open of a FIFO waits for its other end, so an Open that did not look at the file type
  // first could hang here instead of failing.
  ASSERT_EQ(::mkfifo("Pipe", 0666), 0);
  fs::create_symlink("Pipe", "PipeLink");
  fs::create_directory_symlink("SubDir", "DirLink");
  // Taken after the setup, so the comparison at the end sees just what the opens did.
  const std::set<std::string> before = Entries(".");

  struct Row {
    std::string name;
    FileMode mode;
    int recordLength;
    int expected;
  };
  // A missing last part is "file not found", while a missing directory before it, or a file used
  // as one, is "path not found". Directories, FIFOs and devices exist but cannot be opened, also
  // when reached through a link. The count of 21 in the NUL row is 16 for the path, one for the
  // NUL and 4 for the junk.
  const Row rows[] = {
      {"MISSING.TXT", FileMode::Input, 128, ERROR_FILE_NOT_FOUND},
      {"NODIR\\X.TXT", FileMode::Input, 128, ERROR_PATH_NOT_FOUND},
      {"NODIR\\X.TXT", FileMode::Output, 128, ERROR_PATH_NOT_FOUND},
      {"NODIR\\X.TXT", FileMode::Append, 128, ERROR_PATH_NOT_FOUND},
      {"NODIR\\X.TXT", FileMode::Random, 128, ERROR_PATH_NOT_FOUND},
      {"DATA\\EXIST.TXT\\X.TXT", FileMode::Output, 128, ERROR_PATH_NOT_FOUND},
      {"SUBDIR", FileMode::Input, 128, ERROR_PATH_FILE_ACCESS},
      {"subdir", FileMode::Output, 128, ERROR_PATH_FILE_ACCESS},
      {"SubDir", FileMode::Random, 128, ERROR_PATH_FILE_ACCESS},
      {"DIRLINK", FileMode::Append, 128, ERROR_PATH_FILE_ACCESS},
      {"C:", FileMode::Input, 128, ERROR_PATH_FILE_ACCESS},
      {"PIPE", FileMode::Input, 128, ERROR_PATH_FILE_ACCESS},
      {"PIPE", FileMode::Output, 128, ERROR_PATH_FILE_ACCESS},
      {"PIPE", FileMode::Append, 128, ERROR_PATH_FILE_ACCESS},
      {"PIPELINK", FileMode::Input, 128, ERROR_PATH_FILE_ACCESS},
      {"/dev/null", FileMode::Output, 128, ERROR_PATH_FILE_ACCESS},
      {"", FileMode::Output, 128, ERROR_BAD_FILE_NAME},
      {"   ", FileMode::Input, 128, ERROR_BAD_FILE_NAME},
      {"REP*.TXT", FileMode::Output, 128, ERROR_BAD_FILE_NAME},
      {"A?.TXT", FileMode::Append, 128, ERROR_BAD_FILE_NAME},
      {"SCRN:", FileMode::Input, 128, ERROR_BAD_FILE_MODE},
      {"scrn:", FileMode::Random, 128, ERROR_BAD_FILE_MODE},
      {"LPT1:", FileMode::Input, 128, ERROR_BAD_FILE_MODE},
      {"LPT2", FileMode::Random, 128, ERROR_BAD_FILE_MODE},
      {"NEW.DTA", FileMode::Random, 0, ERROR_ILLEGAL_FUNCTION_CALL},
      {"NEW.DTA", FileMode::Random, 32768, ERROR_ILLEGAL_FUNCTION_CALL},
      // These open: names match without case, trailing blanks and what follows a NUL dropped.
      {"data\\exist.txt   ", FileMode::Input, 128, FILE_OK},
      {std::string("C:DATA\\EXIST.TXT\0junk", 21), FileMode::Random, 1, FILE_OK},
      {"NUL", FileMode::Input, 128, FILE_OK},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(files_.Open(r.name, r.mode, 1, r.recordLength), r.expected) << Visible(r.name) << " " << ModeName(r.mode);
    // A refused open must leave the channel free.
    EXPECT_EQ(files_.IsOpen(1), r.expected == FILE_OK) << Visible(r.name);
    // Channel 1 serves every row, so it has to be released or the next row would find it in use.
    // After a refused open this closes nothing and does no harm.
    files_.Close(1);
  }
  // The rows that succeed use an existing file or NUL, so they too leave the listing as it was.
  EXPECT_EQ(Entries("."), before);
  EXPECT_EQ(ReadFile("Data/Exist.txt"), "x");
}

TEST_F(FileChannelsTest, ChannelNumbersAreOneTo255AndUsedOnce) {
  struct Row {
    int channel;
    int expected;
  };
  // The values sit on both sides of each limit: 0 and 256 are refused, 1 and 255 work.
  const Row rows[] = {{0, ERROR_BAD_FILE_NUMBER}, {-1, ERROR_BAD_FILE_NUMBER}, {256, ERROR_BAD_FILE_NUMBER},
                      {1, FILE_OK},               {15, FILE_OK},              {255, FILE_OK}};
  for (const Row& r : rows) {
    EXPECT_EQ(files_.Open("NUL", FileMode::Output, r.channel), r.expected) << "channel " << r.channel;
    // A number out of range is an error for Close as well, unlike a valid channel that happens to
    // be closed.
    EXPECT_EQ(files_.Close(r.channel), r.expected) << "channel " << r.channel;
  }
  ASSERT_EQ(files_.Open("NUL", FileMode::Random, 2, 992), FILE_OK);
  // Output would create OTHER.TXT, so its absence below shows that the channel is checked before
  // the disk is touched.
  EXPECT_EQ(files_.Open("OTHER.TXT", FileMode::Output, 2), ERROR_FILE_ALREADY_OPEN);
  EXPECT_EQ(files_.RecordBuffer(2).size(), 992u);  // the first open is untouched
  EXPECT_FALSE(fs::exists("OTHER.TXT"));
}

TEST_F(FileChannelsTest, FileOpenForWritingIsHeldByOneChannel) {
  struct Row {
    FileMode first;
    FileMode second;
    int expected;
  };
  // Input and Random may share a file in these pairings. Once either side is Output or Append the
  // second open is refused, whichever came first.
  const Row rows[] = {
      {FileMode::Input, FileMode::Input, FILE_OK},
      {FileMode::Random, FileMode::Random, FILE_OK},
      {FileMode::Input, FileMode::Random, FILE_OK},
      {FileMode::Input, FileMode::Output, ERROR_FILE_ALREADY_OPEN},
      {FileMode::Input, FileMode::Append, ERROR_FILE_ALREADY_OPEN},
      {FileMode::Random, FileMode::Output, ERROR_FILE_ALREADY_OPEN},
      {FileMode::Output, FileMode::Input, ERROR_FILE_ALREADY_OPEN},
      {FileMode::Output, FileMode::Random, ERROR_FILE_ALREADY_OPEN},
      {FileMode::Append, FileMode::Append, ERROR_FILE_ALREADY_OPEN},
  };
  for (const Row& r : rows) {
    const std::string label = std::string(ModeName(r.first)) + " then " + ModeName(r.second);
    // Written anew for each row, because an Output open in the row before has emptied it.
    WriteFile("Shared.txt", "keep");
    ASSERT_EQ(files_.Open("Shared.txt", r.first, 1), FILE_OK) << label;
    // Read after the first open, not before it: when that open is Output the file is already
    // empty, and the second open must not be blamed for that.
    const std::string held = ReadFile("Shared.txt");
    // Another spelling of the same name is the same file.
    EXPECT_EQ(files_.Open("SHARED.TXT", r.second, 2), r.expected) << label;
    EXPECT_EQ(ReadFile("Shared.txt"), held) << label << ": the refused open changed the file";
    files_.Close(2);
    files_.Close(1);
    // The same second open now succeeds, so the refusal came from the first channel's hold and
    // ended with its Close.
    EXPECT_EQ(files_.Open("SHARED.TXT", r.second, 2), FILE_OK) << label << " after the close";
    files_.Close(2);
  }
}

TEST_F(FileChannelsTest, PermissionsRefuseWritesButLetRandomFilesBeRead) {
  WriteFile("ReadOnly.txt", "abc");
  fs::permissions("ReadOnly.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory("Locked");
  fs::permissions("Locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Each body below builds its own FileChannels on these ports, so its channels are closed when
  // the body returns, before a forked child exits.
  platform::PrinterPorts ports;

  struct Row {
    const char* what;
    // Returns the error number under test, or a value from 100 upward naming the step that went
    // wrong: 100 for wrong record bytes, 101 for a failed chdir, 102 for a wrong printer status.
    std::function<int()> body;
    int expected;
  };
  const Row rows[] = {
      {"output on a read-only file",
       [&] { FileChannels f(ports); return f.Open("READONLY.TXT", FileMode::Output, 1); }, ERROR_PATH_FILE_ACCESS},
      {"append on a read-only file",
       [&] { FileChannels f(ports); return f.Open("READONLY.TXT", FileMode::Append, 1); }, ERROR_PATH_FILE_ACCESS},
      {"input on a read-only file",
       [&] { FileChannels f(ports); return f.Open("READONLY.TXT", FileMode::Input, 1); }, FILE_OK},
      {"new file in a read-only directory",
       [&] { FileChannels f(ports); return f.Open("LOCKED\\NEW.TXT", FileMode::Output, 1); }, ERROR_PATH_FILE_ACCESS},
      {"random file created in a read-only directory",
       [&] { FileChannels f(ports); return f.Open("LOCKED\\NEW.DTA", FileMode::Random, 1, 3); }, ERROR_PATH_FILE_ACCESS},
      {"random read-only file: Get reads",
       [&] {
         FileChannels f(ports);
         // The open succeeds although writing is not permitted; the refusal waits until Put.
         if (const int e = f.Open("READONLY.TXT", FileMode::Random, 1, 3)) return e;
         if (const int e = f.Get(1, 1)) return e;
         const std::span<char> record = f.RecordBuffer(1);
         return std::string_view(record.data(), record.size()) == "abc" ? FILE_OK : 100;
       },
       FILE_OK},
      {"random read-only file: Put refused",
       [&] {
         FileChannels f(ports);
         if (const int e = f.Open("READONLY.TXT", FileMode::Random, 1, 3)) return e;
         // This changes the buffer in memory alone, so the error has to come from Put.
         f.RecordBuffer(1)[0] = 'X';
         return f.Put(1, 1);
       },
       ERROR_PATH_FILE_ACCESS},
      {"printer status with the current directory read-only",
       [&] {
         if (::chdir("Locked") != 0) return 101;
         FileChannels f(ports);
         // There is no LPT1.PRN in Locked and none can be created, so the port reports itself off
         // line.
         return f.PrinterStatusRegister(1) == PRINTER_REGISTER_OFFLINE_ERROR ? FILE_OK : 102;
       },
       FILE_OK},
      {"printer write with the current directory read-only",
       [&] {
         if (::chdir("Locked") != 0) return 101;
         FileChannels f(ports);
         // Opening a printer does not touch its file, so this succeeds even here and the failure
         // shows up in Print.
         if (const int e = f.Open("LPT1:", FileMode::Output, 2)) return e;
         return f.Print(2, "line\r\n");
       },
       ERROR_DEVICE_FAULT},
  };
  for (const Row& r : rows) {
    const int got = RunUnprivileged(r.body);
    // Leaves the whole test, since without the drop root would pass every permission check and the
    // rows would prove nothing.
    if (got == SKIPPED) GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(got, r.expected) << r.what;
  }
  EXPECT_EQ(ReadFile("ReadOnly.txt"), "abc");
  EXPECT_TRUE(fs::is_empty("Locked"));
}

TEST_F(FileChannelsTest, LineInputSplitsAtEveryLineEnd) {
  const std::string longLine(65535, 'x');  // a CR LF split between two chunks of the reader
  struct Row {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The long rows aim at a reader that takes 65536 bytes at a time: 65535 letters and one Ctrl-Z
  // fill the first chunk, so whether that Ctrl-Z ends the text depends on the next chunk. Ctrl-Z
  // counts as the end only when nothing but more of them follows. The literal is split before b
  // because b is a hex digit and would join the escape.
  const Row rows[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF CR is two line ends
      {"last", {"last"}},
      {"", {}},
      {"\r", {""}},
      {"a\r\n\x1a", {"a"}},
      {"a\x1a", {"a"}},
      {"a\r\n\x1a\x1a\x1a", {"a"}},
      {"\x1a", {}},
      {"a\x1a" "b\r\n", {"a\x1a" "b"}},   // a Ctrl-Z inside the text is a character
      {"a\r\n\x1a\r\n", {"a", "\x1a"}},  // and so is one that is not last
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}},
      {longLine + "\r\ny", {longLine, "y"}},
      {longLine + "\x1a" "z", {longLine + "\x1a" "z"}},
      {longLine + "\x1a\x1a", {longLine}},
      {std::string(65536, 'x') + "\x1a", {std::string(65536, 'x')}},
  };
  for (const Row& r : rows) {
    WriteFile("TEXT.TXT", r.bytes);
    ASSERT_EQ(files_.Open("TEXT.TXT", FileMode::Input, 7), FILE_OK);
    // The length is that of the raw file, with line ends and closing Ctrl-Z bytes counted.
    EXPECT_EQ(files_.Lof(7), static_cast<int64_t>(r.bytes.size()));
    std::vector<std::string> lines;
    std::string line;
    // The second condition stops after one line too many, so an Eof that stays false makes the
    // count below differ instead of looping without end.
    while (!files_.Eof(7) && lines.size() <= r.lines.size()) {
      EXPECT_EQ(files_.LineInput(7, line), FILE_OK) << Visible(r.bytes.substr(0, 40));
      lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), r.lines.size()) << Visible(r.bytes.substr(0, 40));
    for (size_t i = 0; i < std::min(lines.size(), r.lines.size()); ++i) {
      EXPECT_EQ(Visible(lines[i]), Visible(r.lines[i])) << Visible(r.bytes.substr(0, 40)) << " line " << i + 1;
    }
    // Reading past the end also clears the caller's string, which still held the last line.
    EXPECT_EQ(files_.LineInput(7, line), ERROR_INPUT_PAST_END) << Visible(r.bytes.substr(0, 40));
    EXPECT_EQ(line, "");
    files_.Close(7);
  }
}

TEST_F(FileChannelsTest, OutputTruncatesAndAppendKeepsWhatIsThere) {
  struct Row {
    FileMode mode;
    const char* before;  // nullptr: no file
    const char* written;
    const char* after;
  };
  const Row rows[] = {
      {FileMode::Output, nullptr, "a\r\n", "a\r\n"},
      {FileMode::Output, "old\r\n", "new", "new"},
      {FileMode::Output, "old\r\n", "", ""},
      {FileMode::Append, nullptr, "x", "x"},
      {FileMode::Append, "old\r\n", "new\r\n", "old\r\nnew\r\n"},
  };
  for (const Row& r : rows) {
    const std::string label = std::string(ModeName(r.mode)) + " " + Visible(r.before ? r.before : "(none)");
    // Removing a missing file is no error, so the first row needs no special case.
    fs::remove("REPORT.TXT");
    if (r.before) WriteFile("REPORT.TXT", r.before);
    ASSERT_EQ(files_.Open("REPORT.TXT", r.mode, 2), FILE_OK) << label;
    EXPECT_EQ(files_.Print(2, r.written), FILE_OK) << label;
    // Asked before Flush, so bytes still pending must be counted. In the last row that is 5 old
    // bytes and 5 new ones.
    EXPECT_EQ(files_.Lof(2), static_cast<int64_t>(std::string_view(r.after).size())) << label;
    EXPECT_EQ(files_.Flush(2), FILE_OK) << label;
    EXPECT_EQ(Visible(ReadFile("REPORT.TXT")), Visible(r.after)) << label << " after Flush";
    EXPECT_EQ(files_.Close(2), FILE_OK) << label;
    // Read again because Close must not write a second time what Flush has already written.
    EXPECT_EQ(Visible(ReadFile("REPORT.TXT")), Visible(r.after)) << label << " after Close";
  }
}

TEST_F(FileChannelsTest, ManyShortPiecesArriveWholeAndInOrder) {
  ASSERT_EQ(files_.Open("BIG.TXT", FileMode::Output, 2), FILE_OK);
  std::string expected;
  // The pieces come to 173176 bytes: 138890 digits, 4286 CR LF pairs and 25714 blanks. Pending
  // output therefore has to be written out many times unless it is all held in memory.
  for (int i = 0; i < 30000; ++i) {
    const std::string piece = std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
    expected += piece;
    ASSERT_EQ(files_.Print(2, piece), FILE_OK);
  }
  // It must land after any short pieces still pending, so a direct write may not overtake them.
  const std::string large(200000, 'L');  // larger than any buffer
  expected += large;
  ASSERT_EQ(files_.Print(2, large), FILE_OK);
  ASSERT_EQ(files_.Close(2), FILE_OK);
  // Compared inside EXPECT_TRUE, so that a failure does not print two strings of 373176 bytes.
  EXPECT_TRUE(ReadFile("BIG.TXT") == expected);
}

TEST_F(FileChannelsTest, RandomRecordsAreByNumberAndTheFileOnlyGrows) {
  ASSERT_EQ(files_.Open("R.DTA", FileMode::Random, 3, 4), FILE_OK);
  EXPECT_TRUE(fs::exists("R.DTA"));
  EXPECT_EQ(files_.Lof(3), 0);
  // The span is a window on the channel's own buffer: Put writes what is stored here and Get
  // replaces it, with no call needed to pass the bytes.
  std::span<char> record = files_.RecordBuffer(3);
  ASSERT_EQ(record.size(), 4u);
  const auto Set = [&](std::string_view bytes) { std::copy(bytes.begin(), bytes.end(), record.begin()); };
  const auto Record = [&] { return std::string(record.data(), record.size()); };

  Set("CCCC");
  ASSERT_EQ(files_.Put(3, 3), FILE_OK);
  // Record 3 of 4 bytes starts at (3 - 1) * 4 = 8, and the gap before it reads as NUL bytes.
  EXPECT_EQ(ReadFile("R.DTA"), std::string(8, '\0') + "CCCC");
  Set("AAAA");
  ASSERT_EQ(files_.Put(3, 1), FILE_OK);
  // Writing record 1 fills bytes 0 to 3 and leaves the later records in place.
  EXPECT_EQ(ReadFile("R.DTA"), "AAAA" + std::string(4, '\0') + "CCCC");

  struct Row {
    int64_t number;
    std::string record;
    bool eof;
  };
  const Row rows[] = {
      {3, "CCCC", false}, {2, std::string(4, '\0'), false}, {1, "AAAA", false},
      {4, std::string(4, '\0'), true},  // past the end: NUL bytes, not the record read before
      {1000, std::string(4, '\0'), true},
  };
  for (const Row& r : rows) {
    // Fills the buffer with bytes found in no record, so anything Get fails to overwrite is seen.
    Set("zzzz");
    EXPECT_EQ(files_.Get(3, r.number), FILE_OK) << "record " << r.number;
    EXPECT_EQ(Visible(Record()), Visible(r.record)) << "record " << r.number;
    EXPECT_EQ(files_.Eof(3), r.eof) << "record " << r.number;
  }
  // Still three records of 4 bytes: reading records 4 and 1000 has not made the file longer.
  EXPECT_EQ(files_.Lof(3), 12);
  ASSERT_EQ(files_.Close(3), FILE_OK);

  // A random open never truncates; a partial last record reads with NUL bytes after it.
  WriteFile("R.DTA", "ABCDEF");
  ASSERT_EQ(files_.Open("R.DTA", FileMode::Random, 3, 4), FILE_OK);
  // The old span belonged to the channel just closed. Both lambdas hold record by reference, so
  // this one assignment moves them to the new buffer.
  record = files_.RecordBuffer(3);
  EXPECT_EQ(files_.Get(3, 2), FILE_OK);
  // Record 2 starts at byte 4, where two of its four bytes exist. A record that comes up short
  // sets Eof just as a missing one does.
  EXPECT_EQ(Visible(Record()), Visible(std::string("EF\0\0", 4)));
  EXPECT_TRUE(files_.Eof(3));
  EXPECT_EQ(ReadFile("R.DTA"), "ABCDEF");
}

TEST_F(FileChannelsTest, RecordNumbersBelowOneAreRefusedWithoutTouchingAnything) {
  WriteFile("R.DTA", "ABCD");
  ASSERT_EQ(files_.Open("R.DTA", FileMode::Random, 3, 2), FILE_OK);
  std::span<char> record = files_.RecordBuffer(3);
  struct Row {
    int64_t number;
    int expected;
  };
  // The last value is one above the highest number allowed, 2147483647. Passed as a 64-bit value,
  // it must be refused and not wrap to a negative one.
  const Row rows[] = {{0, ERROR_BAD_RECORD_NUMBER}, {-1, ERROR_BAD_RECORD_NUMBER},
                      {-2147483648LL, ERROR_BAD_RECORD_NUMBER}, {2147483648LL, ERROR_BAD_RECORD_NUMBER}};
  for (const Row& r : rows) {
    // Markers that a refused Get or Put has to leave in the buffer.
    record[0] = 'q';
    record[1] = 'r';
    EXPECT_EQ(files_.Put(3, r.number), r.expected) << "Put " << r.number;
    EXPECT_EQ(files_.Get(3, r.number), r.expected) << "Get " << r.number;
    EXPECT_EQ(std::string(record.data(), 2), "qr") << "record " << r.number;
  }
  // With 2-byte records this one starts at 4294967292, which does not fit in a signed 32-bit
  // offset.
  EXPECT_EQ(files_.Get(3, 2147483647LL), FILE_OK);  // the highest number reads as NUL bytes
  EXPECT_EQ(ReadFile("R.DTA"), "ABCD");
}

TEST_F(FileChannelsTest, OneByteRecordRewritesOneByteOfTheOptionFile) {
  const std::string option(1980, '.');
  WriteFile("OVOPTION.DT5", option);
  ASSERT_EQ(files_.Open("OVOPTION.DT5", FileMode::Random, 1, 1), FILE_OK);
  EXPECT_EQ(files_.Lof(1), 1980);
  // With a record length of 1 a record number is a byte position counted from one, so record 1976
  // is index 1975 of the string.
  files_.RecordBuffer(1)[0] = 'B';
  ASSERT_EQ(files_.Put(1, 1976), FILE_OK);
  ASSERT_EQ(files_.Close(1), FILE_OK);
  std::string expected = option;
  expected[1975] = 'B';
  EXPECT_TRUE(ReadFile("OVOPTION.DT5") == expected);
}

TEST_F(FileChannelsTest, OperationsNeedTheirModeAndAnOpenChannel) {
  WriteFile("IN.TXT", "line\r\n");
  struct Row {
    FileMode mode;
    const char* operation;
    int expected;
  };
  const Row rows[] = {
      {FileMode::Input, "Print", ERROR_BAD_FILE_MODE},   {FileMode::Input, "Get", ERROR_BAD_FILE_MODE},
      {FileMode::Input, "Put", ERROR_BAD_FILE_MODE},     {FileMode::Output, "LineInput", ERROR_BAD_FILE_MODE},
      {FileMode::Output, "Get", ERROR_BAD_FILE_MODE},    {FileMode::Append, "LineInput", ERROR_BAD_FILE_MODE},
      {FileMode::Append, "Put", ERROR_BAD_FILE_MODE},    {FileMode::Random, "Print", ERROR_BAD_FILE_MODE},
      {FileMode::Random, "LineInput", ERROR_BAD_FILE_MODE},
  };
  // Turns an operation's name into a call, so that both loops below can share it. A name not
  // tested for falls through to SetWidth.
  const auto Run = [&](const std::string& operation, int channel) {
    std::string line;
    if (operation == "Print") return files_.Print(channel, "x");
    if (operation == "LineInput") return files_.LineInput(channel, line);
    if (operation == "Get") return files_.Get(channel, 1);
    if (operation == "Put") return files_.Put(channel, 1);
    if (operation == "Flush") return files_.Flush(channel);
    return files_.SetWidth(channel, 255);
  };
  for (const Row& r : rows) {
    // Input needs a file that exists. The other modes share OUT.TXT, which the first of them
    // creates.
    const char* name = r.mode == FileMode::Input ? "IN.TXT" : "OUT.TXT";
    ASSERT_EQ(files_.Open(name, r.mode, 4, 6), FILE_OK);
    EXPECT_EQ(Run(r.operation, 4), r.expected) << ModeName(r.mode) << " " << r.operation;
    files_.Close(4);
  }
  for (const char* operation : {"Print", "LineInput", "Get", "Put", "Flush", "SetWidth"}) {
    EXPECT_EQ(Run(operation, 4), ERROR_BAD_FILE_NUMBER) << operation << " on a closed channel";
  }
  // These queries have no error number to return. A closed channel therefore looks like an empty
  // file at its end, which also lets a loop that waits for Eof finish.
  EXPECT_TRUE(files_.Eof(4));
  EXPECT_EQ(files_.Lof(4), 0);
  EXPECT_TRUE(files_.RecordBuffer(4).empty());
  EXPECT_EQ(ReadFile("IN.TXT"), "line\r\n");
}

TEST_F(FileChannelsTest, NulTakesEverythingAndReadsAsEmpty) {
  // The colon, the case and trailing blanks make no difference to the device name.
  for (const char* name : {"NUL", "nul:", "Nul   "}) {
    ASSERT_EQ(files_.Open(name, FileMode::Output, 1), FILE_OK) << name;
    EXPECT_EQ(files_.Print(1, "anything\r\n"), FILE_OK) << name;
    EXPECT_EQ(files_.Lof(1), 0) << name;
    EXPECT_EQ(files_.Close(1), FILE_OK) << name;
  }
  ASSERT_EQ(files_.Open("NUL", FileMode::Input, 1), FILE_OK);
  // Starts with text in it to show that the failed read clears it.
  std::string line = "old";
  EXPECT_TRUE(files_.Eof(1));
  EXPECT_EQ(files_.LineInput(1, line), ERROR_INPUT_PAST_END);
  EXPECT_EQ(line, "");
  // A record buffer with no file behind it.
  ASSERT_EQ(files_.Open("NUL", FileMode::Random, 3, 242), FILE_OK);
  std::span<char> record = files_.RecordBuffer(3);
  ASSERT_EQ(record.size(), 242u);
  record[0] = '*';
  EXPECT_EQ(files_.Put(3, 1), FILE_OK);
  EXPECT_EQ(files_.Get(3, 1), FILE_OK);
  // Put accepted the star but stored it nowhere, so Get fills the buffer with NUL bytes as it does
  // past the end of a file.
  EXPECT_EQ(record[0], '\0');
  files_.CloseAll();
  EXPECT_TRUE(fs::is_empty("."));
}

TEST_F(FileChannelsTest, ScreenSinkReceivesTheExactBytes) {
  std::string shown;
  int calls = 0;
  // Counts calls as well as bytes, so an empty piece that still reached the sink would be noticed.
  files_.SetScreenSink([&](std::string_view text) {
    shown.append(text);
    ++calls;
  });
  ASSERT_EQ(files_.Open("scrn:", FileMode::Output, 2), FILE_OK);
  // The third string needs its length of 3 spelled out, because it begins with a NUL. Five of the
  // six pieces have bytes in them.
  const std::string pieces[] = {"Name", "\r", "\x0c", std::string("\0\xff\x1a", 3), "", "end\r\n"};
  std::string expected;
  for (const std::string& piece : pieces) {
    ASSERT_EQ(files_.Print(2, piece), FILE_OK);
    expected += piece;
    EXPECT_EQ(Visible(shown), Visible(expected)) << "at once, after " << Visible(piece);
  }
  EXPECT_EQ(calls, 5);  // nothing for the empty piece
  files_.Close(2);
  EXPECT_TRUE(fs::is_empty("."));
  // Without the colon SCRN is a file name.
  ASSERT_EQ(files_.Open("SCRN", FileMode::Output, 2), FILE_OK);
  ASSERT_EQ(files_.Print(2, "x"), FILE_OK);
  files_.Close(2);
  EXPECT_EQ(ReadFile("SCRN"), "x");
  // The bytes written to the plain file must not have reached the sink too.
  EXPECT_EQ(shown, expected);
}

TEST_F(FileChannelsTest, PrinterDeviceAppendsEveryByteToItsFile) {
  std::string allBytes;
  // Holds NUL, CR, LF and Ctrl-Z among the rest, so a translation of line ends or a stop at an end
  // mark would show.
  for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
  struct Row {
    const char* device;
    const char* file;
  };
  const Row rows[] = {{"LPT1:", "LPT1.PRN"}, {"lpt1", "LPT1.PRN"}, {"LPT2:", "LPT2.PRN"}, {"Lpt3:", "LPT3.PRN"}};
  for (const Row& r : rows) {
    // Two rows name the same port. The second of them continues with the file the first one left,
    // so its old contents become part of what is expected.
    const bool existed = fs::exists(r.file);
    if (!existed) WriteFile(r.file, "old");
    const std::string before = ReadFile(r.file);
    // For a printer Output appends too: the file must end up as its old contents followed by all
    // 256 bytes twice.
    for (FileMode mode : {FileMode::Output, FileMode::Append}) {
      ASSERT_EQ(files_.Open(r.device, mode, 2), FILE_OK) << r.device;
      ASSERT_EQ(files_.SetWidth(2, 255), FILE_OK);
      EXPECT_EQ(files_.Print(2, allBytes), FILE_OK) << r.device;
      EXPECT_EQ(files_.Close(2), FILE_OK) << r.device;
    }
    EXPECT_TRUE(ReadFile(r.file) == before + allBytes + allBytes) << r.device << " " << Visible(ReadFile(r.file).substr(0, 20));
  }
  // A spelling of the name that is already there is used.
  fs::remove("LPT2.PRN");
  WriteFile("lpt2.prn", "old");
  ASSERT_EQ(files_.Open("LPT2:", FileMode::Output, 2), FILE_OK);
  ASSERT_EQ(files_.Print(2, "new"), FILE_OK);
  files_.Close(2);
  EXPECT_EQ(ReadFile("lpt2.prn"), "oldnew");
  // Where the file system ignores case both names find one file, so the upper-case name may exist
  // as long as it is the same file.
  EXPECT_FALSE(fs::exists("LPT2.PRN") && !fs::equivalent("LPT2.PRN", "lpt2.prn"));
}

TEST_F(FileChannelsTest, PrinterLinesReachTheFileAsTheyEnd) {
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  EXPECT_FALSE(fs::exists("LPT1.PRN"));  // opened at the first write, as a printer is
  const std::string chartLine = std::string(162, '-') + "\r\n";
  // This piece has no line end. It may wait, and must come out in front of the line that follows.
  ASSERT_EQ(files_.Print(2, "Ancestor "), FILE_OK);
  ASSERT_EQ(files_.Print(2, chartLine), FILE_OK);
  EXPECT_EQ(ReadFile("LPT1.PRN"), "Ancestor " + chartLine);  // one line, unbroken
  // A form feed sends out what is pending just as a line end does, with no Flush.
  ASSERT_EQ(files_.Print(2, "\x0c"), FILE_OK);
  EXPECT_EQ(ReadFile("LPT1.PRN"), "Ancestor " + chartLine + "\x0c");
  ASSERT_EQ(files_.Print(2, "part"), FILE_OK);
  // Needed because "part" ends neither a line nor a page.
  ASSERT_EQ(files_.Flush(2), FILE_OK);
  EXPECT_EQ(ReadFile("LPT1.PRN"), "Ancestor " + chartLine + "\x0cpart");
}

TEST_F(FileChannelsTest, PrinterFileLinkIsFollowedAndNeverTruncated) {
  fs::create_directory("Spool");
  WriteFile("Spool/printer.out", "keep");
  fs::create_symlink("Spool/printer.out", "LPT1.PRN");
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  ASSERT_EQ(files_.Print(2, "x\r\n"), FILE_OK);
  ASSERT_EQ(files_.Close(2), FILE_OK);
  // The bytes go through the link to the end of its target. Replacing the link with a new file
  // would leave the target at "keep".
  EXPECT_EQ(ReadFile("Spool/printer.out"), "keepx\r\n");
  EXPECT_TRUE(fs::is_symlink("LPT1.PRN"));
}

TEST_F(FileChannelsTest, FixedPrinterStatusRefusesWritesUntilItIsCleared) {
  struct Row {
    uint8_t reg;
    int expected;
  };
  // In the first row the port is both busy and out of paper, and the paper error is the one
  // reported.
  const Row rows[] = {
      {0x7F, ERROR_OUT_OF_PAPER},    // busy, paper out
      {0xFF, ERROR_OUT_OF_PAPER},    // paper out
      {0xCF, ERROR_DEVICE_FAULT},    // off line
      {0xD7, ERROR_DEVICE_FAULT},    // error
      {PRINTER_REGISTER_OFFLINE_ERROR, ERROR_DEVICE_FAULT},
      {0x5F, ERROR_DEVICE_TIMEOUT},  // busy
      {0x9F, FILE_OK},               // acknowledge low: still ready
      {platform::PRINTER_REGISTER_READY, FILE_OK},
  };
  for (const Row& r : rows) {
    fs::remove("LPT1.PRN");
    ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
    ASSERT_EQ(files_.Print(2, "Sheet "), FILE_OK);  // part of a line, taken while ready
    // Index 0 is port 1. The value is set after "Sheet " was accepted, so the refusal meets a
    // channel that already has part of a line.
    ports_.fixedStatusRegister[0] = r.reg;
    ports_.fixedStatusRegister[1] = 0x7F;  // another port does not matter
    EXPECT_EQ(files_.PrinterStatusRegister(1), r.reg);
    EXPECT_EQ(files_.Print(2, "one\r\n"), r.expected) << std::hex << int(r.reg);
    if (r.expected != FILE_OK) {
      EXPECT_EQ(files_.Print(2, "one\r\n"), r.expected) << "second try " << std::hex << int(r.reg);
      EXPECT_EQ(ReadFile("LPT1.PRN").find("one"), std::string::npos) << std::hex << int(r.reg);
      // With no fixed value the status comes from the printer's file again, and the same piece is
      // accepted.
      ports_.fixedStatusRegister[0].reset();
      EXPECT_EQ(files_.Print(2, "one\r\n"), FILE_OK) << "retry " << std::hex << int(r.reg);
    }
    // Clears both ports, so that Close and the next row start without a fixed status.
    ports_.fixedStatusRegister = {};
    EXPECT_EQ(files_.Close(2), FILE_OK);
    // The refused tries must leave no trace: "one" appears once, directly after the part taken
    // before them.
    EXPECT_EQ(Visible(ReadFile("LPT1.PRN")), Visible("Sheet one\r\n")) << std::hex << int(r.reg);
  }
}

TEST_F(FileChannelsTest, PrinterStatusSaysWhetherItsFileCanBeWritten) {
  fs::create_directory("Spool");
  struct Row {
    const char* what;
    std::function<void()> setup;
    int port;
    uint8_t expected;
  };
  // The answer depends on whether a write could succeed, not on whether the file exists. A link to
  // a file not yet made is ready if its directory is there, and ports outside 1 to 3 count as off
  // line.
  const Row rows[] = {
      {"no file yet", [] {}, 1, platform::PRINTER_REGISTER_READY},
      {"a file", [] { WriteFile("LPT2.PRN", "x"); }, 2, platform::PRINTER_REGISTER_READY},
      {"a directory", [] { fs::create_directory("LPT1.PRN"); }, 1, PRINTER_REGISTER_OFFLINE_ERROR},
      {"a FIFO nobody reads", [] { ::mkfifo("LPT1.PRN", 0666); }, 1, PRINTER_REGISTER_OFFLINE_ERROR},
      {"a link to a file still to come", [] { fs::create_symlink("Spool/new.out", "LPT1.PRN"); }, 1,
       platform::PRINTER_REGISTER_READY},
      {"a link into a missing directory", [] { fs::create_symlink("Gone/new.out", "LPT1.PRN"); }, 1,
       PRINTER_REGISTER_OFFLINE_ERROR},
      {"a link to a device", [] { fs::create_symlink("/dev/null", "LPT3.PRN"); }, 3, platform::PRINTER_REGISTER_READY},
      {"no such port", [] {}, 0, PRINTER_REGISTER_OFFLINE_ERROR},
      {"no such port", [] {}, 4, PRINTER_REGISTER_OFFLINE_ERROR},
  };
  for (const Row& r : rows) {
    // Removes the link itself and not what it points to, so the device behind LPT3.PRN is not
    // touched.
    for (const char* name : {"LPT1.PRN", "LPT2.PRN", "LPT3.PRN"}) fs::remove(name);
    r.setup();
    const std::set<std::string> before = Entries(".");
    EXPECT_EQ(files_.PrinterStatusRegister(r.port), r.expected) << r.what;
    EXPECT_EQ(Entries("."), before) << r.what << ": the status query changed the directory";
  }
  fs::remove("LPT1.PRN");
  // A fixed status wins over the file, which by itself would make the port ready.
  ports_.fixedStatusRegister[0] = 0x5F;
  EXPECT_EQ(files_.PrinterStatusRegister(1), 0x5F);
}

TEST_F(FileChannelsTest, PrinterWriteErrorsAreNumbersNotCrashes) {
  // The file is a directory: the printer is off line.
  fs::create_directory("LPT1.PRN");
  // Opening succeeds although LPT1.PRN is a directory; the first line written brings the error.
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  EXPECT_EQ(files_.Print(2, "x\r\n"), ERROR_DEVICE_FAULT);
  files_.Close(2);
  fs::remove("LPT1.PRN");

  // A FIFO with no reader fails at once instead of waiting.
  ASSERT_EQ(::mkfifo("LPT1.PRN", 0666), 0);
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  EXPECT_EQ(files_.Print(2, "x\r\n"), ERROR_DEVICE_FAULT);
  // Its reader going away mid-report gives an error, not SIGPIPE.
  const int reader = ::open("LPT1.PRN", O_RDONLY | O_NONBLOCK);
  // O_NONBLOCK lets the reading end open without waiting for a writer.
  ASSERT_GE(reader, 0);
  // The channel that has just failed works now that there is a reader, so an error does not stick
  // to it.
  EXPECT_EQ(files_.Print(2, "x\r\n"), FILE_OK);
  char got[8] = {};
  // Three bytes are one "x\r\n". The line refused earlier has not been sent along with it.
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  ::close(reader);
  EXPECT_EQ(files_.Print(2, "y\r\n"), ERROR_DEVICE_FAULT);
  EXPECT_EQ(files_.Close(2), FILE_OK);  // the refused line is not pending
  fs::remove("LPT1.PRN");

  // A full disk: a refused piece is refused whole; a pending one that is lost is reported at Close.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // On Linux every write to this device fails as if the disk had no space left.
  fs::create_symlink("/dev/full", "LPT1.PRN");
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  EXPECT_EQ(files_.Print(2, "line\r\n"), ERROR_DISK_FULL);
  // Accepted because it ends no line and so is not written yet.
  EXPECT_EQ(files_.Print(2, "part"), FILE_OK);
  EXPECT_EQ(files_.Print(2, "\r\n"), ERROR_DISK_FULL);
  // The "\r\n" was refused, but "part" had been accepted and is still pending. Close cannot write
  // it and has to say so.
  EXPECT_EQ(files_.Close(2), ERROR_DISK_FULL);
  // The channel is given up even when its last write fails.
  EXPECT_FALSE(files_.IsOpen(2));
}

TEST_F(FileChannelsTest, WidthIsOneTo255AndNeverBreaksALine) {
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  struct Row {
    int width;
    int expected;
  };
  const Row rows[] = {{255, FILE_OK}, {1, FILE_OK}, {80, FILE_OK}, {0, ERROR_ILLEGAL_FUNCTION_CALL},
                      {256, ERROR_ILLEGAL_FUNCTION_CALL}, {-1, ERROR_ILLEGAL_FUNCTION_CALL}};
  for (const Row& r : rows) EXPECT_EQ(files_.SetWidth(2, r.width), r.expected) << "width " << r.width;
  // At 302 bytes the line is longer than any width allowed, and far longer than the 80 set last.
  const std::string line = std::string(300, 'w') + "\r\n";
  ASSERT_EQ(files_.Print(2, line), FILE_OK);
  files_.Close(2);
  EXPECT_EQ(ReadFile("LPT1.PRN"), line);
  EXPECT_EQ(files_.SetWidth(2, 255), ERROR_BAD_FILE_NUMBER);
}

TEST_F(FileChannelsTest, CloseAllWritesAndFreesEveryChannel) {
  WriteFile("AUDIT.TXT", "a");
  ASSERT_EQ(files_.Open("REPORT.TXT", FileMode::Output, 1), FILE_OK);
  ASSERT_EQ(files_.Open("LPT1:", FileMode::Output, 2), FILE_OK);
  ASSERT_EQ(files_.Open("NUL", FileMode::Random, 3, 992), FILE_OK);
  ASSERT_EQ(files_.Open("AUDIT.TXT", FileMode::Append, 9), FILE_OK);
  // Five channels of different kinds are open at once, from 1 up to the highest number.
  ASSERT_EQ(files_.Open("PAGES.DTA", FileMode::Random, 255, 17), FILE_OK);
  ASSERT_EQ(files_.Print(1, "report"), FILE_OK);
  ASSERT_EQ(files_.Print(2, "printed"), FILE_OK);
  ASSERT_EQ(files_.Print(9, "b"), FILE_OK);
  EXPECT_EQ(files_.CloseAll(), FILE_OK);
  for (int k : {1, 2, 3, 9, 255}) EXPECT_FALSE(files_.IsOpen(k)) << "channel " << k;
  EXPECT_EQ(ReadFile("REPORT.TXT"), "report");
  // Had no line end, so it is CloseAll that brings the text to the file.
  EXPECT_EQ(ReadFile("LPT1.PRN"), "printed");
  EXPECT_EQ(ReadFile("AUDIT.TXT"), "ab");
  EXPECT_EQ(files_.Close(1), FILE_OK);  // closing a closed channel is no error
  EXPECT_EQ(files_.Print(1, "x"), ERROR_BAD_FILE_NUMBER);
  // The same files open again at once.
  EXPECT_EQ(files_.Open("REPORT.TXT", FileMode::Append, 1), FILE_OK);

  // The table's end writes what is pending, as the program's end does.
  {
    // A second table on the same ports has its own channels. It is destroyed at the closing brace
    // with its text unflushed and its channel open.
    FileChannels other(ports_);
    ASSERT_EQ(other.Open("END.TXT", FileMode::Output, 2), FILE_OK);
    ASSERT_EQ(other.Print(2, "last words"), FILE_OK);
  }
  EXPECT_EQ(ReadFile("END.TXT"), "last words");
}

TEST_F(FileChannelsTest, KillDeletesOnlyAFileNoChannelHolds) {
  WriteFile("OLD.TXT", "x");
  WriteFile("Held.dta", "x");
  fs::create_directory("SubDir");
  ASSERT_EQ(files_.Open("HELD.DTA", FileMode::Random, 15, 17), FILE_OK);
  struct Row {
    const char* name;
    int expected;
  };
  // The order counts: the second row finds OLD.TXT missing because the first has deleted it. A
  // held file, a directory and a device are refused with their own errors, and a wildcard is a bad
  // name, not a request to delete several files.
  const Row rows[] = {
      {"old.txt  ", FILE_OK},           {"OLD.TXT", ERROR_FILE_NOT_FOUND}, {"NODIR\\X.TXT", ERROR_PATH_NOT_FOUND},
      {"SUBDIR", ERROR_PATH_FILE_ACCESS}, {"HELD.DTA", ERROR_FILE_ALREADY_OPEN}, {"NUL", ERROR_PATH_FILE_ACCESS},
      {"*.DTA", ERROR_BAD_FILE_NAME},   {"", ERROR_BAD_FILE_NAME},
  };
  for (const Row& r : rows) EXPECT_EQ(files_.Kill(r.name), r.expected) << Visible(r.name);
  EXPECT_FALSE(fs::exists("OLD.TXT"));
  EXPECT_TRUE(fs::exists("Held.dta"));
  EXPECT_TRUE(fs::is_directory("SubDir"));
  // Frees the file, so the Kill refused in the table now succeeds.
  files_.Close(15);
  EXPECT_EQ(files_.Kill("HELD.DTA"), FILE_OK);
  EXPECT_FALSE(fs::exists("Held.dta"));
}

}  // namespace
}  // namespace ov::files
