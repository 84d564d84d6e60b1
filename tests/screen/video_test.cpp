/*
 * Drives the screen library over simulated video memory, BIOS values and a mouse driver, and
 * checks the bytes that end up in memory. A first group covers detecting the adapter and
 * remembering the result; the rest covers saving, restoring, direct writing and two animated ways
 * of bringing in a screen. The animations call a delay function between steps, and the tests pass
 * their own function there to look at the screen in mid-course. Cells are two bytes, character
 * then attribute, so a screen of 80 by 25 takes 4,000 bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "screen_fixture.hpp"

namespace ov::screen {
namespace {

using fixture::Machine;

// BIOS values of the adapters the tests use.
platform::BiosData Vga() { return platform::BiosData(); }
platform::BiosData Monochrome() {
  platform::BiosData bios;
  bios.MakeMonochrome();
  return bios;
}
// With neither the EGA nor the VGA query answered, detection falls back to CGA, the one adapter
// here that gets a snow check port.
platform::BiosData Cga() {
  platform::BiosData bios;
  bios.egaInformationAnswers = false;
  bios.vgaDisplayCombinationAnswers = false;
  return bios;
}

TEST(VideoDetection, AdaptersAndProcessors) {
  struct Row {
    const char* what;
    platform::BiosData bios;
    bool processor386;
    int segment, snowPort, speed;
    bool retraceWait;
  };
  // A snow check port goes with a quarter of the speed factor, 1000 to 250 and 200 to 50, and with
  // waiting for the retrace. The port is 0 on the other adapters.
  const Row rows[] = {
      {"VGA, 80386", Vga(), true, COLOUR_SEGMENT, 0, 1000, false},
      {"VGA, 80286", Vga(), false, COLOUR_SEGMENT, 0, 200, false},
      {"monochrome", Monochrome(), true, MONOCHROME_SEGMENT, 0, 1000, false},
      {"CGA, 80386", Cga(), true, COLOUR_SEGMENT, 0x3DA, 250, true},
      {"CGA, 8086", Cga(), false, COLOUR_SEGMENT, 0x3DA, 50, true},
  };
  // The BIOS values are set before the first query, since the library detects once and then keeps
  // what it found.
  for (const Row& r : rows) {
    Machine m;
    m.bios = r.bios;
    m.bios.processor386 = r.processor386;
    ScreenLibrary lib(m.video, m.bios, m.mouse);
    const MachineInfo machine = lib.DetectMachine();
    EXPECT_EQ(machine.videoSegment.number, r.segment) << r.what;
    EXPECT_EQ(machine.snowCheckPort, r.snowPort) << r.what;
    EXPECT_EQ(machine.speedFactor, r.speed) << r.what;
    const VideoInfo info = lib.GetVideoInfo();
    EXPECT_EQ(info.screenColumns, 80) << r.what;
    EXPECT_EQ(info.screenRows, 25) << r.what;
    EXPECT_EQ(lib.RetraceWait(), r.retraceWait) << r.what;
  }
}

TEST(VideoDetection, InitVideoForcesASegmentAndForgets) {
  Machine m;
  m.bios = Cga();
  ScreenLibrary lib(m.video, m.bios, m.mouse);
  std::vector<uint8_t> buffer(4000);
  lib.InitVideo(Segment::Buffer(buffer));
  EXPECT_EQ(lib.GetVideoInfo().videoSegment, Segment::Buffer(buffer));
  EXPECT_EQ(lib.GetVideoInfo().snowCheckPort, 0);  // a memory buffer has no snow
  // An empty segment removes the forced buffer and the remembered values, so the next query
  // detects the adapter afresh and finds the CGA port again.
  lib.InitVideo(Segment());
  EXPECT_EQ(lib.GetVideoInfo().videoSegment.number, COLOUR_SEGMENT);
  EXPECT_EQ(lib.GetVideoInfo().snowCheckPort, 0x3DA);
  m.bios.screenColumns = 40;  // detected again only after InitVideo
  EXPECT_EQ(lib.GetVideoInfo().screenColumns, 80);
  lib.InitVideo(Segment());
  EXPECT_EQ(lib.GetVideoInfo().screenColumns, 40);
}

class Video : public ::testing::Test {
 protected:
  // Stops before a lone last byte, so an odd-sized span is never written past its end.
  void Fill(std::span<uint8_t> bytes, uint8_t character, uint8_t attribute) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      bytes[i] = character;
      bytes[i + 1] = attribute;
    }
  }
  // The library is built from these members and its delay function writes to delays, so both must
  // stay declared before it.
  Machine m;
  std::vector<int> delays;
  ScreenLibrary lib{m.video, m.bios, m.mouse, [this](int ms) { delays.push_back(ms); }};
};

TEST_F(Video, SaveAndRestoreTheScreen) {
  m.video.Put(0, 1, 1, 'a', 0x1E);
  // Row 25, column 80 is cell 1999, bytes 3998 and 3999: the last ones a count of 4,000 covers.
  m.video.Put(0, 25, 80, 'z', 0x1E);
  std::vector<uint8_t> saved(4000);
  lib.SaveScreen(saved, 4000);
  m.video.Clear();
  m.video.Put(0, 3, 3, 'q', 0x4F);
  lib.RestoreScreen(saved, 4000);
  EXPECT_EQ(m.video.CharAt(0, 1, 1), 'a');
  EXPECT_EQ(m.video.CharAt(0, 25, 80), 'z');
  EXPECT_EQ(m.video.CharAt(0, 3, 3), ' ');

  struct Row {
    int count;
    size_t bufferSize;
    size_t copied;
  };
  // Counts are bytes. An odd 5 becomes 4 so that no cell is split, a negative count copies
  // nothing, and the buffer's size or the 32,768 bytes of video memory limit the rest.
  for (const Row r : {Row{0, 10, 0}, Row{5, 10, 4}, Row{-2, 10, 0}, Row{4000, 10, 10}, Row{40000, 40000, 32768}}) {
    std::vector<uint8_t> buffer(r.bufferSize, 0xAA);
    lib.SaveScreen(buffer, r.count);
    // The first 0xAA still in the buffer marks the end of the copy, which works because the screen
    // holds no such byte.
    const size_t copied = static_cast<size_t>(std::find(buffer.begin(), buffer.end(), 0xAA) - buffer.begin());
    EXPECT_EQ(copied, r.copied) << "count " << r.count << ", buffer " << r.bufferSize;
    lib.RestoreScreen(buffer, r.count);  // never beyond either side
  }
}

TEST_F(Video, WriteStringDirect) {
  lib.WriteStringDirect("AB", 0, 2, 79, 0x1E);
  EXPECT_EQ(m.video.CharAt(0, 2, 79), 'A');
  EXPECT_EQ(m.video.AttrAt(0, 2, 80), 0x1E);
  lib.WriteStringDirect("xyz", 0, 2, 80, 0x1E);  // runs on into the next row, as on the PC
  EXPECT_EQ(m.video.CharAt(0, 3, 2), 'z');
  // The text ends at the zero byte: column 3 stays blank.
  lib.WriteStringDirect(std::string_view("ab\0cd", 5), 3, 1, 1, 0x70);
  EXPECT_EQ(m.video.CharAt(3, 1, 1), 'a');
  EXPECT_EQ(m.video.CharAt(3, 1, 2), 'b');
  EXPECT_EQ(m.video.CharAt(3, 1, 3), ' ');

  // Comparing all of video memory shows stray writes anywhere. Pages other than 0 to 3 are
  // refused, and a cell that falls outside its page is dropped.
  const std::vector<uint8_t> before(m.video.Bytes().begin(), m.video.Bytes().end());
  lib.WriteStringDirect("page", 4, 1, 1, 0x70);
  lib.WriteStringDirect("page", -1, 1, 1, 0x70);
  lib.WriteStringDirect("row", 0, 0, 1, 0x70);       // before the page
  // The offset is (25 * 80 + 47) * 2 = 4094, so 'e' takes the last two of the page's 4,096 bytes
  // and 'n' would start beyond them.
  lib.WriteStringDirect("end", 3, 26, 48, 0x70);     // byte 4094 of page 3, then off its end
  const std::vector<uint8_t> after(m.video.Bytes().begin(), m.video.Bytes().end());
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 3 * 4096 + 4094 || i == 3 * 4096 + 4095) continue;
    ASSERT_EQ(after[i], before[i]) << "byte " << i;
  }
  EXPECT_EQ(after[3 * 4096 + 4094], 'e');
}

TEST_F(Video, DirectWriteSegment) {
  // The library exists already, but nothing has been queried yet, so detection still sees these
  // values.
  m.bios = Cga();
  EXPECT_TRUE(lib.RetraceWait());
  std::vector<uint8_t> buffer(4000, 0);
  lib.SetDirectWriteSegment(Segment::Buffer(buffer));
  EXPECT_FALSE(lib.RetraceWait());
  lib.WriteStringDirect("Title", 0, 1, 32, 0x17);
  // Page 1 starts at byte 4,096, past the end of the buffer.
  lib.WriteStringDirect("Page", 1, 1, 1, 0x17);  // beyond the 4,000 bytes: nothing
  EXPECT_EQ(buffer[31 * 2], 'T');
  EXPECT_EQ(buffer[31 * 2 + 1], 0x17);
  EXPECT_EQ(m.video.CharAt(0, 1, 32), ' ');

  lib.SetDirectWriteSegment(Segment::Video(COLOUR_SEGMENT));
  EXPECT_TRUE(lib.RetraceWait());
  // Keep leaves the output where it was and only turns the retrace wait off, as the write to page
  // 0 below shows.
  lib.SetDirectWriteSegment(Segment::Keep());
  EXPECT_FALSE(lib.RetraceWait());
  lib.WriteStringDirect("kept", 0, 1, 1, 0x17);
  EXPECT_EQ(m.video.CharAt(0, 1, 1), 'k');

  // A segment step is 16 bytes, so BA00h lies 200h * 16 = 8,192 bytes above B800h, which is two
  // pages of 4,096.
  lib.SetDirectWriteSegment(Segment::Video(0xBA00));  // page 2 of video memory
  lib.WriteStringDirect("two", 0, 1, 1, 0x17);
  EXPECT_EQ(m.video.CharAt(2, 1, 1), 't');
  lib.SetDirectWriteSegment(Segment::Video(0x1234));  // not video memory: nowhere to write
  lib.WriteStringDirect("lost", 0, 1, 1, 0x17);
  lib.SaveScreen(buffer, 4000);
}

// The box of cells that equal the buffer ('W') after each change of the screen.
struct Box {
  int top, left, bottom, right;
  bool operator==(const Box&) const = default;
};

// Lets a failed comparison print the boxes as rows and columns instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "rows " << b.top << "-" << b.bottom << ", columns " << b.left << "-" << b.right;
}

TEST_F(Video, BoxWipeGrowsFromTheCentre) {
  std::vector<uint8_t> buffer(4000);
  Fill(buffer, 'W', 0x4F);
  buffer[0] = buffer[1] = 0;  // a cell of two 0 bytes leaves the screen's cell
  m.video.Put(0, 1, 1, 'k', 0x07);
  std::vector<Box> boxes;
  std::vector<Box> problems;
  int calls = 0;
  ScreenLibrary wipe(m.video, m.bios, m.mouse, [&](int ms) {
    ++calls;
    EXPECT_EQ(ms, 1);
    // Starts inside out, so the first 'W' found sets all four sides. If none is found the area
    // comes to 98 * 98 against a count of 0, and the step is reported as a problem.
    Box b{99, 99, 0, 0};
    int count = 0;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c)
        if (m.video.CharAt(0, r, c) == 'W') {
          b = {std::min(b.top, r), std::min(b.left, c), std::max(b.bottom, r), std::max(b.right, c)};
          ++count;
        }
    const int area = (b.bottom - b.top + 1) * (b.right - b.left + 1);
    // The full screen may be one cell short, because the two zero bytes at the top left keep the
    // 'k' there.
    if (count != area && !(b == Box{1, 1, 25, 80} && count == area - 1)) problems.push_back(b);
    // Several delays fall on the same box, so a box is noted only when it differs from the last
    // one.
    if (boxes.empty() || !(boxes.back() == b)) boxes.push_back(b);
  });
  wipe.RestoreScreenWipe(buffer, 240);
  // Each step adds one row above and below and four columns on both sides, from rows 12-13 and
  // columns 40-41. After rows 3-22 the last step goes straight to the full screen, which makes 11
  // boxes with 40 delays each.
  const std::vector<Box> expected = {
      {12, 40, 13, 41}, {11, 36, 14, 45}, {10, 32, 15, 49}, {9, 28, 16, 53}, {8, 24, 17, 57}, {7, 20, 18, 61},
      {6, 16, 19, 65},  {5, 12, 20, 69},  {4, 8, 21, 73},   {3, 4, 22, 77},  {1, 1, 25, 80},
  };
  EXPECT_EQ(boxes, expected);
  EXPECT_TRUE(problems.empty()) << problems.size() << " steps were not a filled box";
  EXPECT_EQ(calls, 11 * 40);
  EXPECT_EQ(m.video.CharAt(0, 1, 1), 'k');
  EXPECT_EQ(m.video.CharAt(0, 1, 2), 'W');
}

TEST_F(Video, BoxWipeDelayOnASnowyAdapter) {
  m.bios = Cga();
  std::vector<uint8_t> buffer(4000);
  Fill(buffer, 'W', 0x4F);
  lib.RestoreScreenWipe(buffer, 240);
  EXPECT_EQ(lib.DelayCount(), 15);
  // The snowy adapter still gets 11 steps of 40 delays.
  EXPECT_EQ(delays.size(), 440u);
  EXPECT_EQ(m.video.CharAt(0, 25, 80), 'W');
}

TEST_F(Video, ScrollInFromTheTop) {
  std::vector<uint8_t> buffer(4000);
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) {
      // Letters tell the rows apart, A for row 1 to Y for row 25, and the attributes change with
      // the column, so a shift in either direction shows up in the final comparison.
      buffer[static_cast<size_t>(r * 80 + c) * 2] = static_cast<uint8_t>('A' + r);
      buffer[static_cast<size_t>(r * 80 + c) * 2 + 1] = static_cast<uint8_t>(0x10 + c % 8);
    }
  Fill(m.video.Page(0), '.', 0x07);
  std::vector<std::string> topRows;
  std::vector<std::string> secondRows;
  ScreenLibrary scroll(m.video, m.bios, m.mouse, [&](int ms) {
    EXPECT_EQ(ms, 34);  // 1000 x 8 counts
    topRows.push_back(fixture::ScreenRow(m.video, 1).substr(0, 3));
    secondRows.push_back(fixture::ScreenRow(m.video, 2).substr(0, 3));
  });
  scroll.RestoreScreenScrollDown(buffer, 1000);
  ASSERT_EQ(topRows.size(), 25u);
  EXPECT_EQ(topRows[0], "YYY");   // the buffer's last row comes first
  EXPECT_EQ(secondRows[0], "...");
  // Each step pushes the screen down one row and puts the next higher buffer row on top, so after
  // step n the top row is Y less n and step 24 ends with A.
  EXPECT_EQ(topRows[1], "XXX");
  EXPECT_EQ(secondRows[1], "YYY");
  EXPECT_EQ(topRows[24], "AAA");
  const auto page = m.video.Page(0);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), page.begin()));
  EXPECT_EQ(m.video.displayStartCells, 0);
}

TEST_F(Video, ScrollInThroughTheDisplayStart) {
  // On this slow adapter the rows are not moved at each step. The new picture and the old screen
  // lie one behind the other in memory, and the display's start address moves back over them.
  m.bios = Cga();
  m.bios.processor386 = false;
  std::vector<uint8_t> buffer(4000);
  Fill(buffer, 'N', 0x1F);
  Fill(m.video.Page(0), 'o', 0x07);
  std::vector<int> starts;
  ScreenLibrary scroll(m.video, m.bios, m.mouse, [&](int) {
    starts.push_back(m.video.displayStartCells);
    EXPECT_TRUE(m.video.videoEnabled);
  });
  const MachineInfo machine = scroll.DetectMachine();
  ASSERT_EQ(machine.speedFactor, 50);
  scroll.RestoreScreenScrollDown(buffer, machine.speedFactor);
  std::vector<int> expected;
  // 1920 is 24 rows of 80 cells: the display then shows the last new row followed by the top 24
  // old ones. Going back 80 cells at a time to 0 makes 25 steps.
  for (int start = 1920; start >= 0; start -= 80) expected.push_back(start);
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(scroll.DelayCount(), 3200);
  EXPECT_EQ(m.video.displayStartCells, 0);
  EXPECT_TRUE(m.video.videoEnabled);
  const auto bytes = m.video.Bytes();
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), bytes.begin()));
  // The old screen behind it, where the display started before the scroll.
  EXPECT_EQ(bytes[4000], 'o');
  EXPECT_EQ(bytes[7998], 'o');
}

TEST(CopyCellsSkippingBlank, BlankCellsStayAndCountsAreClipped) {
  // The second cell is two zero bytes and leaves 'y' in place. The destination has room for three
  // cells, so a count of 10 stops there and the fourth cell is not copied.
  const std::vector<uint8_t> source = {'a', 1, 0, 0, 'c', 3, 0, 7};
  std::vector<uint8_t> destination = {'x', 9, 'y', 9, 'z', 9};
  CopyCellsSkippingBlank(source, destination, 10, 0x3DA);
  EXPECT_EQ(destination, (std::vector<uint8_t>{'a', 1, 'y', 9, 'c', 3}));
  CopyCellsSkippingBlank(source, destination, -1, 0);
  EXPECT_EQ(destination[0], 'a');
}

}  // namespace
}  // namespace ov::screen
