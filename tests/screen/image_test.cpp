/*
 * Packed screen images are followed from their stored bytes to the cells they leave on the screen.
 * An image is a header with place, size and colour table, then a plane of characters and a plane
 * of attributes. The first tests unpack single planes and check the layout of the two built-in
 * images; the later ones draw through ScreenLibrary and compare the fixture's video memory cell by
 * cell. Much of it is about limits: runs cut short, images reaching over the screen edge, shadows
 * without room and buffers smaller than the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/screen/screen_image.hpp"
#include "screen_fixture.hpp"

namespace ov::screen {
namespace {

using fixture::Machine;
using fixture::RawImage;
using fixture::ScreenRow;

// Unpacks a plane with its cells side by side and cuts the result to the count reported. The
// filler EEh would show up in the result if more cells were reported than written.
std::vector<uint8_t> Decode(const std::vector<uint8_t>& plane, size_t capacity = IMAGE_BUFFER_CELLS) {
  std::vector<uint8_t> out(capacity, 0xEE);
  const UnpackedPlane got = UnpackPlane(plane, out, 1);
  out.resize(got.cells);
  return out;
}

TEST(UnpackPlane, EveryMethod) {
  struct Row {
    const char* what;
    std::vector<uint8_t> plane;
    std::vector<uint8_t> cells;
  };
  // A plane is a method byte, a two-byte length with the low byte first, and the data. In byte
  // runs a byte with the top bit set carries the value in its other seven bits and the count
  // follows: 83h, 3 is three cells of 3. The marker methods begin with a two-byte marker; if its
  // high byte is 0, the low byte alone is the escape. After the marker come count and value, so 0,
  // 3, 'b' gives "bbb". A run that is cut off gives no cells, and one of count 0 still uses up its
  // value byte.
  const Row rows[] = {
      {"raw", {0, 3, 0, 'a', 0x80, 0}, {'a', 0x80, 0}},
      {"raw, count short of the bytes", {0, 2, 0, 'a', 'b', 'c'}, {'a', 'b'}},
      {"raw, count beyond the bytes", {0, 9, 0, 'a', 'b'}, {'a', 'b'}},
      {"byte runs", {1, 4, 0, 5, 0x83, 3, 7}, {5, 3, 3, 3, 7}},
      {"byte run of count 0", {1, 4, 0, 1, 0x82, 0, 2}, {1, 2}},
      {"byte run cut off at the end", {1, 2, 0, 1, 0x85}, {1}},
      {"escape byte 0", {2, 7, 0, 0, 0, 'a', 0, 3, 'b', 'c'}, {'a', 'b', 'b', 'b', 'c'}},
      {"escape run of count 0", {2, 6, 0, 0, 0, 'a', 0, 0, 'b'}, {'a'}},
      {"escape byte starts a run of itself", {2, 5, 0, 0xFF, 0, 0xFF, 2, 0xFF}, {0xFF, 0xFF}},
      {"escape byte cut off is no cell", {2, 4, 0, 0xFF, 0, 'a', 0xFF}, {'a'}},
      {"escape count cut off", {2, 5, 0, 0xFF, 0, 'a', 0xFF, 4}, {'a'}},
      {"two-byte marker", {3, 11, 0, 0x34, 0x12, 'x', 0x34, 0x12, 4, 'y', 0x34, 'z', 0x12, 0x12},
       {'x', 'y', 'y', 'y', 'y', 0x34, 'z', 0x12, 0x12}},
      {"two-byte marker with count 0", {4, 7, 0, 0x34, 0x12, 0x34, 0x12, 0, 'y', 'z'}, {'z'}},
      {"two-byte marker cut off", {2, 5, 0, 0x34, 0x12, 'q', 0x34, 0x12}, {'q'}},
      {"marker low byte last", {2, 4, 0, 0x34, 0x12, 'q', 0x34}, {'q', 0x34}},
      {"no room for the marker", {2, 1, 0, 0x34}, {}},
      {"header only", {1, 0, 0}, {}},
      {"cut header", {1, 5}, {}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Decode(r.plane), r.cells) << r.what;
  }
}

TEST(UnpackPlane, RunsStopAtTheEndOfTheBuffer) {
  // Ten runs of 255 cells are 2,550 cells: more than the 2,452 of the cell buffer.
  std::vector<uint8_t> plane = {1, 20, 0};
  for (int i = 0; i < 10; ++i) plane.insert(plane.end(), {0x81, 255});
  // The output has room for 2,452 cells, so unpacking has to stop inside the tenth run: nine runs
  // make 2,295.
  EXPECT_EQ(Decode(plane).size(), IMAGE_BUFFER_CELLS);
  std::vector<uint8_t> small(7, 0);
  // The step of 2 lets characters and attributes share one buffer. The zeros in between show that
  // the other plane's bytes are left alone.
  EXPECT_EQ(UnpackPlane(plane, small, 2).cells, 4u);  // every second byte of 7 bytes
  EXPECT_EQ(small, (std::vector<uint8_t>{1, 0, 1, 0, 1, 0, 1}));
}

TEST(UnpackPlane, PlaneLengthCountsTheHeaderAndTheMarker) {
  const std::vector<uint8_t> plane = {2, 5, 0, 0, 0, 0, 3, 'x', 'n', 'e', 'x', 't'};
  std::vector<uint8_t> out(10);
  const UnpackedPlane got = UnpackPlane(plane, out, 1);
  // 3 header bytes, 2 for the marker and 3 for the run make 8. The attribute plane is looked for
  // at this offset, so "next" must not be counted.
  EXPECT_EQ(got.planeBytes, 8u);
  EXPECT_EQ(got.cells, 3u);
}

TEST(CommonImages, StoredTheWayEveryImageOfTheProgramsIs) {
  struct Row {
    const char* what;
    std::span<const uint8_t> image;
    uint8_t row, column, width, height;
  };
  for (const Row& r : {Row{"frame", FrameScreenImage(), 6, 1, 80, 14}, Row{"chart", CharacterChartImage(), 1, 3, 29, 16}}) {
    const std::span<const uint8_t> image = r.image;
    // The fixed offsets read below go up to 29, so a shorter image has to end the test here.
    ASSERT_GT(image.size(), 30u) << r.what;
    EXPECT_EQ(image[0], r.row) << r.what;
    EXPECT_EQ(image[1], r.column) << r.what;
    EXPECT_EQ(image[2], r.width) << r.what;
    EXPECT_EQ(image[3], r.height) << r.what;
    EXPECT_NE(image[4], 0) << r.what;
    // The colour table fills bytes 5 to 24, and the character plane starts at 25.
    EXPECT_TRUE(std::equal(SYSTEM_IMAGE_COLOURS.begin(), SYSTEM_IMAGE_COLOURS.end(), image.begin() + 5)) << r.what;
    EXPECT_EQ(image[25], PLANE_MARKER_RUNS) << r.what;
    EXPECT_EQ(image[28], 0) << r.what;  // marker 0000h: escape byte 0
    EXPECT_EQ(image[29], 0) << r.what;
    // The stored length leaves out the 3 header bytes but includes the marker, so 25 + 3 + length
    // is the start of the attribute plane.
    const size_t attributes = 25 + 3 + (image[26] | image[27] << 8);
    ASSERT_LT(attributes + 3, image.size()) << r.what;
    EXPECT_EQ(image[attributes], PLANE_BYTE_RUNS) << r.what;
    // The attribute plane has to end exactly at the last byte of the image.
    EXPECT_EQ(attributes + 3 + (image[attributes + 1] | image[attributes + 2] << 8), image.size()) << r.what;
  }
}

// lib works on m by reference, so m has to be declared first.
class ImageDisplay : public ::testing::Test {
 protected:
  Machine m;
  ScreenLibrary lib{m.video, m.bios, m.mouse};
};

// Image 1 as laid out: a single-line box over all 80 x 14 cells, colour entry 3 (70h).
TEST_F(ImageDisplay, FrameScreenAtItsDefaultPlace) {
  // Zeros ask for the place stored in the image, row 6 and column 1.
  lib.ShowFrameScreen(0, 0);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const int y = r - 6 + 1;  // row of the image, 1-14
      uint8_t expected = ' ';
      if (y >= 1 && y <= 14) {
        const bool top = y == 1, bottom = y == 14, side = c == 1 || c == 80;
        // The numbers are the single-line box characters of code page 437: 218 and 191 are the top
        // corners, 192 and 217 the bottom ones, 196 and 179 the lines.
        if (top) expected = c == 1 ? 218 : c == 80 ? 191 : 196;
        else if (bottom) expected = c == 1 ? 192 : c == 80 ? 217 : 196;
        else expected = side ? 179 : ' ';
      }
      ASSERT_EQ(m.video.CharAt(0, r, c), expected) << "row " << r << " column " << c;
      ASSERT_EQ(m.video.AttrAt(0, r, c), (y >= 1 && y <= 14) ? 0x70 : 0x07) << "row " << r << " column " << c;
    }
  }
  const ImageWindow w = lib.LastImageWindow();
  EXPECT_EQ(w.top, 6);
  EXPECT_EQ(w.left, 1);
  // 14 rows from row 6 end at 6 + 14 - 1 = 19.
  EXPECT_EQ(w.bottom, 19);
  EXPECT_EQ(w.right, 80);
}

// Image 2 as laid out: the box rows, then per row the characters 127+i, 141+i and 155+i each
// followed by a blank and its three-digit code, and the help text in the bottom line.
std::vector<std::string> CharacterChartLayout() {
  std::vector<std::string> rows;
  rows.push_back("\xDA" + std::string(27, '\xC4') + "\xBF");
  for (int i = 0; i < 14; ++i) {
    std::string row(29, ' ');
    row[0] = row[28] = '\xB3';
    // Columns counted from 1. Column 3 is index 2, the blank is index 3 and the digits take
    // indexes 4 to 6.
    const int firsts[3] = {3, 13, 23};
    for (int k = 0; k < 3; ++k) {
      const int code = 127 + 14 * k + i;
      row[static_cast<size_t>(firsts[k] - 1)] = static_cast<char>(code);
      const std::string digits = std::to_string(code);
      // The codes run from 127 to 127 + 28 + 13 = 168, always three digits, so the row keeps its
      // 29 characters.
      row.replace(static_cast<size_t>(firsts[k] + 1), 3, digits);
    }
    rows.push_back(row);
  }
  rows.push_back("\xC0" "Hold Alt, type on numberpad" "\xD9");
  return rows;
}

TEST_F(ImageDisplay, CharacterChartAtItsDefaultPlaceAndElsewhere) {
  const std::vector<std::string> layout = CharacterChartLayout();
  // The comparison below indexes 29 characters in each row; the help line is the one typed by
  // hand, so its length is checked first.
  ASSERT_EQ(layout[15].size(), 29u);
  struct Place { int row, column, top, left; };
  for (const Place p : {Place{0, 0, 1, 3}, Place{1, 47, 1, 47}, Place{1, 5, 1, 5}}) {
    // A new machine for each place, or the chart drawn before would still be on the screen.
    Machine fresh;
    ScreenLibrary chart(fresh.video, fresh.bios, fresh.mouse);
    chart.ShowCharacterChart(p.row, p.column);
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const bool inside = r >= p.top && r < p.top + 16 && c >= p.left && c < p.left + 29;
        const uint8_t expected = inside ? static_cast<uint8_t>(layout[r - p.top][c - p.left]) : ' ';
        ASSERT_EQ(fresh.video.CharAt(0, r, c), expected) << "at " << p.row << "," << p.column << ": row " << r << " column " << c;
        ASSERT_EQ(fresh.video.AttrAt(0, r, c), inside ? 0x70 : 0x07) << "row " << r << " column " << c;
      }
    }
  }
}

TEST_F(ImageDisplay, ShadowPlacement) {
  // A 4 x 3 image of 'x' in attribute 1Fh over a screen of '.' in 07h.
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) m.video.Put(0, r, c, '.', 0x07);
  const std::vector<uint8_t> image = RawImage(0, 0, 4, 3, std::string(12, 'x'), std::vector<uint8_t>(12, 0x1F), false);
  struct Row {
    int row, column;
    bool shadow;
  };
  // The shadow needs one row below the image and two columns to its right. If either is lacking,
  // neither part of it is drawn.
  const Row rows[] = {
      {2, 3, true},    // the usual case
      {22, 3, true},   // bottom row 24: the shadow's row is 25
      {23, 3, false},  // bottom row 25: no room below
      {2, 75, true},   // right column 78: the shadow's columns are 79 and 80
      {2, 76, false},  // right column 79: no room on the right
  };
  for (const Row& row : rows) {
    Machine fresh;
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) fresh.video.Put(0, r, c, '.', 0x07);
    ScreenLibrary shadowed(fresh.video, fresh.bios, fresh.mouse);
    shadowed.EnableShadow(0xB1, 0x08);
    shadowed.ShowScreenImage(image, row.row, row.column);
    const int bottom = row.row + 2, right = row.column + 3;
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        const bool inImage = r >= row.row && r <= bottom && c >= row.column && c <= right;
        // The right part starts one row below the top of the image, and the bottom part two
        // columns in from its left. For the image at 2,3, which ends at row 4 and column 6, that
        // is columns 7 and 8 in rows 3 and 4, then columns 5 to 8 in row 5.
        const bool rightShadow = r > row.row && r <= bottom && (c == right + 1 || c == right + 2);
        const bool bottomShadow = r == bottom + 1 && c >= row.column + 2 && c <= right + 2;
        const bool shadow = row.shadow && (rightShadow || bottomShadow);
        const uint8_t character = inImage ? 'x' : shadow ? 0xB1 : '.';
        const uint8_t attribute = inImage ? 0x1F : shadow ? 0x08 : 0x07;
        ASSERT_EQ(fresh.video.CharAt(0, r, c), character) << "image at " << row.row << "," << row.column << ": row " << r << " column " << c;
        ASSERT_EQ(fresh.video.AttrAt(0, r, c), attribute) << "image at " << row.row << "," << row.column << ": row " << r << " column " << c;
      }
    }
  }
}

TEST_F(ImageDisplay, ShadowCharacterZeroKeepsTheCharacters) {
  // The image covers rows 2 to 4 and columns 1 to 4, so 'k' lies under the right part of the
  // shadow and 'q' under the bottom part.
  m.video.Put(0, 3, 6, 'k', 0x1E);
  m.video.Put(0, 5, 5, 'q', 0x1E);
  const std::vector<uint8_t> image = RawImage(2, 1, 4, 3, std::string(12, 'x'), std::vector<uint8_t>(12, 0x1F), false);
  lib.EnableShadow(0, 0x08);
  lib.ShowScreenImage(image, 0, 0);
  EXPECT_EQ(m.video.CharAt(0, 3, 6), 'k');
  EXPECT_EQ(m.video.AttrAt(0, 3, 6), 0x08);
  EXPECT_EQ(m.video.CharAt(0, 5, 5), 'q');
  EXPECT_EQ(m.video.AttrAt(0, 5, 5), 0x08);
  EXPECT_EQ(m.video.AttrAt(0, 2, 5), 0x07);  // first row: no right shadow
  lib.DisableShadow();
  // A library on which no shadow was enabled leaves the same cell at 07h.
  Machine fresh;
  ScreenLibrary plain(fresh.video, fresh.bios, fresh.mouse);
  plain.ShowScreenImage(image, 0, 0);
  EXPECT_EQ(fresh.video.AttrAt(0, 3, 6), 0x07);
}

TEST_F(ImageDisplay, ProgramAndImageColours) {
  // With the last argument true the attributes are entries of the colour table, counted from 1 to
  // 20.
  const std::vector<uint8_t> image = RawImage(1, 1, 4, 1, "abcd", {3, 1, 20, 21}, true);
  lib.ShowScreenImage(image, 0, 0);
  EXPECT_EQ(m.video.AttrAt(0, 1, 1), 0x70);
  EXPECT_EQ(m.video.AttrAt(0, 1, 2), 0x14);
  EXPECT_EQ(m.video.AttrAt(0, 1, 3), 0x6F);
  EXPECT_EQ(m.video.AttrAt(0, 1, 4), 21);  // outside the table: taken as it is

  lib.UseProgramColours();  // nothing loaded yet: all entries 0
  lib.ShowScreenImage(image, 0, 0);
  EXPECT_EQ(m.video.AttrAt(0, 1, 1), 0x00);

  std::array<int, 20> colours{};
  // Entry 3 is index 2: 100h + 21h + 2 = 123h, of which 23h is used.
  for (int i = 0; i < 20; ++i) colours[static_cast<size_t>(i)] = 0x100 + 0x21 + i;  // low bytes count
  lib.LoadProgramColours(colours);
  // The program's colours take the place of the table stored in the image, until UseImageColours
  // brings that back.
  lib.ShowFrameScreen(0, 0);
  EXPECT_EQ(m.video.AttrAt(0, 6, 1), 0x23);  // entry 3
  lib.UseImageColours();
  lib.ShowFrameScreen(0, 0);
  EXPECT_EQ(m.video.AttrAt(0, 6, 1), 0x70);
}

TEST_F(ImageDisplay, NothingIsDrawnBeyondTheScreen) {
  // The frame at row 20 reaches row 33; at column 70 it reaches column 149.
  lib.ShowFrameScreen(20, 70);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      const bool inside = r >= 20 && c >= 70;
      ASSERT_EQ(m.video.AttrAt(0, r, c), inside ? 0x70 : 0x07) << "row " << r << " column " << c;
    }
  }
  EXPECT_EQ(m.video.CharAt(0, 20, 70), 218);
  EXPECT_EQ(m.video.CharAt(0, 20, 80), 196);  // row 20 does not run on into row 21
  const auto bytes = m.video.Bytes();
  // Steps of 2 look at the character bytes only; a frame row running on past row 25 would leave
  // line characters or blanks out of place here.
  for (size_t i = platform::SCREEN_BYTES; i < bytes.size(); i += 2) ASSERT_EQ(bytes[i], ' ') << "byte " << i;

  Machine other;
  ScreenLibrary left(other.video, other.bios, other.mouse);
  // Only 0 stands for the stored place; negative values are used as they are. The bottom row is -3
  // + 13 = 10 and the right column -70 + 79 = 9, which puts the corner at 10,9.
  left.ShowFrameScreen(-3, -70);  // only the bottom-right corner part is on the screen
  EXPECT_EQ(other.video.CharAt(0, 10, 9), 217);
  EXPECT_EQ(other.video.CharAt(0, 10, 8), 196);
  EXPECT_EQ(other.video.CharAt(0, 9, 9), 179);
  EXPECT_EQ(other.video.CharAt(0, 10, 10), ' ');
  EXPECT_EQ(other.video.CharAt(0, 11, 9), ' ');
}

TEST_F(ImageDisplay, DamagedImagesDrawOnlyWhatTheyHold) {
  // Every cut of the frame image: whatever is drawn is the frame's own cell.
  Machine whole;
  ScreenLibrary reference(whole.video, whole.bios, whole.mouse);
  reference.ShowFrameScreen(0, 0);
  const std::span<const uint8_t> frame = FrameScreenImage();
  // Each length from 0 to one byte short is tried, so the cut falls in the header, in both planes
  // and inside runs.
  for (size_t length = 0; length < frame.size(); ++length) {
    Machine cut;
    ScreenLibrary damaged(cut.video, cut.bios, cut.mouse);
    damaged.ShowScreenImage(frame.first(length), 0, 0);
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 80; ++c) {
        // A blank in 07h is how a new machine's screen starts, so such a cell counts as not drawn.
        const bool untouched = cut.video.CharAt(0, r, c) == ' ' && cut.video.AttrAt(0, r, c) == 0x07;
        const bool same = cut.video.CharAt(0, r, c) == whole.video.CharAt(0, r, c) &&
                          cut.video.AttrAt(0, r, c) == whole.video.AttrAt(0, r, c);
        ASSERT_TRUE(untouched || same) << "cut at " << length << ": row " << r << " column " << c;
      }
    }
  }
  // Planes that give fewer cells than width x height: only the cells both gave.
  const std::vector<uint8_t> shortPlanes = RawImage(1, 1, 10, 2, "abcdef", {0x1E, 0x1E, 0x1E, 0x1E}, false);
  lib.ShowScreenImage(shortPlanes, 0, 0);
  // Six characters but only four attributes: "ef" has no attributes and is left out.
  EXPECT_EQ(ScreenRow(m.video, 1).substr(0, 10), "abcd      ");
  // A header claiming 255 x 255 cells with long planes.
  const std::vector<uint8_t> huge = RawImage(1, 1, 255, 255, std::string(5000, 'h'), std::vector<uint8_t>(5000, 0x4E), false);
  lib.ShowScreenImage(huge, 0, 0);
  // Only the 2,452 cells of the cell buffer: 9 rows of 255 and part of the tenth.
  EXPECT_EQ(m.video.CharAt(0, 1, 80), 'h');
  // 2,452 - 9 * 255 = 157 cells are left for the tenth row, more than the 80 on the screen, and
  // none for the eleventh.
  EXPECT_EQ(m.video.CharAt(0, 10, 80), 'h');
  EXPECT_EQ(m.video.CharAt(0, 11, 1), ' ');
}

TEST_F(ImageDisplay, ImagesGoToABufferMadeTheVideoSegment) {
  // 80 x 25 cells of two bytes each. The library writes straight into this vector, so it has to
  // live as long as it is the video segment.
  std::vector<uint8_t> buffer(4000, 0);
  lib.InitVideo(Segment::Buffer(buffer));
  lib.EnableShadow(0, 0x08);
  lib.ShowFrameScreen(12, 0);  // rows 12-25: the shadow is not drawn, nothing beyond the buffer
  // The column given as 0 takes the stored 1 although the row is given. Row 12 starts at byte 11 *
  // 80 * 2 = 1,760, and 3,998 is the character byte of the last cell.
  EXPECT_EQ(buffer[(11 * 80) * 2], 218);
  EXPECT_EQ(buffer[3998], 217);
  EXPECT_EQ(m.video.CharAt(0, 12, 1), ' ');

  // 100 bytes hold the first 50 cells of row 1, so drawing has to stop in the middle of the top
  // line; byte 98 is the last character that fits.
  std::vector<uint8_t> small(100, 0);
  lib.InitVideo(Segment::Buffer(small));
  lib.ShowFrameScreen(1, 1);
  EXPECT_EQ(small[0], 218);
  EXPECT_EQ(small[98], 196);

  // An empty segment sends the output back to the machine's own video memory.
  lib.InitVideo(Segment());
  lib.ShowFrameScreen(0, 0);
  EXPECT_EQ(m.video.CharAt(0, 6, 1), 218);
}

}  // namespace
}  // namespace ov::screen
