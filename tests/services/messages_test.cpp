/*
 * Checks that a message file on disk becomes a 1-based table of strings, and that failures show up
 * through the screen library's file error number. A shared fixture writes the exact bytes of each
 * file into a scratch directory, then drives the loader in its required order: count the lines,
 * size the table, load. Some tests call the counting or splitting step alone to reach its error
 * paths. Nearly every outcome is judged by two things together, the returned count or table and
 * the error number left in the library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "common/services/message_file.hpp"
#include "platform/console/mouse_driver.hpp"
#include "platform/console/video_memory.hpp"

namespace ov {
namespace {

class MessageFile : public ::testing::Test {
 protected:
  // Runs before each test. The process id in the name keeps test processes running at the same
  // time out of each other's files.
  void SetUp() override {
    // Short: DOS names are limited to 64 characters.
    directory_ = std::filesystem::path("/tmp") / ("ovmsg" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  std::string Write(const std::string& name, std::string_view bytes) {
    const std::filesystem::path path = directory_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the path. Binary mode keeps CR, LF and Ctrl-Z bytes as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // The shell's calling order: count, size the table, load.
  MessageTable Load(MessageFileLoader& loader, const std::string& name, int16_t* count = nullptr) {
    // The count must come first: it sizes the table, and the load below takes no file name, so it
    // depends on what this call left in the loader.
    const int16_t lines = loader.CountFileLines(name);
    if (count != nullptr) *count = lines;
    MessageTable table;
    table.Resize(lines);
    loader.LoadLinesIntoArray(table);
    return table;
  }
  std::vector<std::string> Texts(const MessageTable& table) {
    std::vector<std::string> texts;
    // Message numbers start at 1, so the last valid index is Size() itself.
    for (int k = 1; k <= table.Size(); ++k) texts.push_back(table[k]);
    return texts;
  }

  std::filesystem::path directory_;
  // Members are constructed in declaration order, so these three must stay above library_, which
  // is built from them.
  platform::VideoMemory video_;
  platform::BiosData bios_;
  platform::MouseDriver mouse_;
  screen::ScreenLibrary library_{video_, bios_, mouse_};
};

TEST_F(MessageFile, LinesBecomeMessagesInOrder) {
  using Lines = std::vector<std::string>;
  // The count is compared as well as the texts, so an empty last entry matters: "one", "two" and a
  // lone Ctrl-Z give 3 messages, while the same bytes without Ctrl-Z give 2. The NUL case passes
  // its length, 3 + 2 + 3 + 3 = 11, because a plain literal would end at the first NUL.
  const struct {
    const char* what;
    std::string bytes;
    Lines messages;
  } cases[] = {
      {"CR LF after every line", "one\r\ntwo\r\n", Lines{"one", "two"}},
      {"last line without CR LF", "one\r\ntwo", Lines{"one", "two"}},
      {"CR LF then Ctrl-Z: one more, empty, entry", "one\r\ntwo\r\n\x1A", Lines{"one", "two", ""}},
      {"blank line in the middle keeps the numbering", "one\r\n\r\nthree\r\n", Lines{"one", "", "three"}},
      {"LF alone", "one\ntwo\n\nfour", Lines{"one", "two", "", "four"}},
      {"LF and CR LF mixed", "one\ntwo\r\nthree", Lines{"one", "two", "three"}},
      {"odd size: the word buffer's padding is no text", "abc", Lines{"abc"}},
      {"trailing NUL bytes are no text", std::string("one\r\ntwo\0\0\0", 11), Lines{"one", "two"}},
      {"code page 437 bytes unchanged", "\x8E\x99\x9A\r\n\xC4\xB3", Lines{"\x8E\x99\x9A", "\xC4\xB3"}},
  };
  for (const auto& c : cases) {
    // A new loader for each case, so no count or buffer carries over from the case before.
    MessageFileLoader loader(library_);
    int16_t count = 0;
    const MessageTable table = Load(loader, Write("LANGUAGE.OVA", c.bytes), &count);
    EXPECT_EQ(count, static_cast<int16_t>(c.messages.size())) << c.what;
    EXPECT_EQ(Texts(table), c.messages) << c.what;
    EXPECT_EQ(library_.GetFileError(), 0) << c.what;
  }
}

// A failed count returns the last good count, not 0, so callers must look at the error number to
// notice the failure. Before any success that earlier count is 0.
TEST_F(MessageFile, FailedCountKeepsThePreviousCount) {
  MessageFileLoader loader(library_);
  const std::string good = Write("GOOD.OVA", "a\r\nb\r\nc\r\n");
  const std::string empty = Write("EMPTY.OVA", "");
  const std::filesystem::path unopenable = directory_ / "DIR.OVA";  // exists, but not a file
  std::filesystem::create_directory(unopenable);

  EXPECT_EQ(loader.CountFileLines(empty), 0) << "the first call";
  EXPECT_EQ(library_.GetFileError(), MESSAGE_ERROR_EMPTY_FILE);
  EXPECT_EQ(loader.CountFileLines(unopenable.string()), 0);
  EXPECT_NE(library_.GetFileError(), 0);

  // From here the remembered count is 3, which each failure below must return. This call also
  // shows that a success resets the error left by the one before.
  EXPECT_EQ(loader.CountFileLines(good), 3);
  EXPECT_EQ(library_.GetFileError(), 0);
  const struct {
    const char* what;
    std::string name;
    int error;  // 0: any error number but 0
  } failures[] = {
      {"missing file", (directory_ / "NONE.OVA").string(), 53},
      {"missing directory", (directory_ / "NODIR" / "X.OVA").string(), 76},
      {"a directory, which cannot be opened as a file", unopenable.string(), 0},
      {"empty file", empty, MESSAGE_ERROR_EMPTY_FILE},
  };
  for (const auto& f : failures) {
    EXPECT_EQ(loader.CountFileLines(f.name), 3) << f.what;
    if (f.error != 0) {
      EXPECT_EQ(library_.GetFileError(), f.error) << f.what;
    } else {
      EXPECT_NE(library_.GetFileError(), 0) << f.what;
    }
  }
}

// Counting needs the file size plus 1280 bytes under both limits. For 3000 bytes that is 4280:
// exactly 4280 passes, and 4279 in either limit fails with that limit's own error. The file has no
// line break, so success counts 1 line.
TEST_F(MessageFile, SizeLimits) {
  const std::string name = Write("BIG.OVA", std::string(3000, 'x'));
  const struct {
    const char* what;
    MessageFileLoader::Limits limits;
    int error;
  } cases[] = {
      {"fits exactly", {3000 + 1280, 3000 + 1280}, 0},
      {"text space one byte short", {3000 + 1279, 1 << 20}, MESSAGE_ERROR_NO_TEXT_SPACE},
      {"memory one byte short", {1 << 20, 3000 + 1279}, MESSAGE_ERROR_NO_MEMORY},
  };
  for (const auto& c : cases) {
    MessageFileLoader loader(library_, c.limits);
    EXPECT_EQ(loader.CountFileLines(name), c.error == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(library_.GetFileError(), c.error) << c.what;
  }
}

// The count is an int16_t, whose largest value is 32767. 40000 line feeds would be 40000 lines and
// are refused, while 32767 still fit. The refused file goes first, so the count it returns is the
// initial 0.
TEST_F(MessageFile, MoreLinesThanA16BitCountIsRefused) {
  MessageFileLoader loader(library_);
  EXPECT_EQ(loader.CountFileLines(Write("MANY.OVA", std::string(40000, '\n'))), 0);
  EXPECT_EQ(library_.GetFileError(), MESSAGE_ERROR_NO_TEXT_SPACE);
  EXPECT_EQ(loader.CountFileLines(Write("JUST.OVA", std::string(32767, '\n'))), 32767);
  EXPECT_EQ(library_.GetFileError(), 0);
}

TEST_F(MessageFile, TableSmallerThanTheLinesGetsNothing) {
  MessageFileLoader loader(library_);
  MessageTable table;
  table.Resize(2);
  table.Set(1, "kept");
  // Three lines do not fit two entries, so not even the first two are stored: entry 1 keeps its
  // old text and entry 2 stays empty.
  loader.SplitBufferIntoStrings(table, "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(library_.GetFileError(), MESSAGE_ERROR_TABLE_TOO_SMALL);
  EXPECT_EQ(table[1], "kept");
  EXPECT_EQ(table[2], "");

  // A table larger than the text is accepted. Two lines fill entries 1 and 2, replacing "kept",
  // and entries 3 to 5 are empty.
  table.Resize(5);
  loader.SplitBufferIntoStrings(table, "one\r\ntwo\r\n");
  EXPECT_EQ(library_.GetFileError(), 0);
  EXPECT_EQ(Texts(table), (std::vector<std::string>{"one", "two", "", "", ""}));
}

// Each count supports one load only. Loading again without counting leaves the table as it was and
// reports no error, so a caller cannot detect the mistake from the error number.
TEST_F(MessageFile, LoadReleasesTheBuffer) {
  MessageFileLoader loader(library_);
  const MessageTable first = Load(loader, Write("A.OVA", "first\r\n"));
  EXPECT_EQ(first[1], "first");
  // A second load without a new count finds no buffer: nothing is stored.
  MessageTable again;
  again.Resize(1);
  loader.LoadLinesIntoArray(again);
  EXPECT_EQ(again[1], "");
  EXPECT_EQ(library_.GetFileError(), 0);
}

}  // namespace
}  // namespace ov
