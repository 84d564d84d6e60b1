/*
 * Checks the image packer together with the code that shows its output: a text description is
 * parsed into an image, packed to bytes, then drawn on a simulated screen or unpacked plane by
 * plane, so both sides must agree on the format. Parsing returns a bool and leaves the reason for
 * a failure in a string. The last tests cover faulty descriptions and the C++ source written from
 * packed bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen_fixture.hpp"
#include "tools/imagepack/image_packer.hpp"

namespace ov::screen {
namespace {

using imagepack::ImageDescription;

// The header must end with its own line break, because "characters" is appended straight after it;
// the rows get theirs here.
std::string Description(const std::string& header, const std::vector<std::string>& characters,
                        const std::vector<std::string>& colours) {
  std::string text = header + "characters\n";
  for (const std::string& row : characters) text += row + "\n";
  text += "colours\n";
  for (const std::string& row : colours) text += row + "\n";
  return text;
}

TEST(ImagePack, RoundTripThroughTheDisplay) {
  // The header mixes CR LF with LF and holds a comment line and an empty line, which the parser
  // has to get past. The second character row has 4 characters for a width of 6, so two blanks are
  // expected after it. Colour letters go on from 9 in either case: A is 10, b is 11 and K is 20.
  const std::string text = Description("# a test box\nsize 6 3\r\nposition 4 70\n\n",
                                       {"╔════╗", "║☺ é", "╚════╝"}, {"111111", "13579A", "bcdefK"});
  ImageDescription image;
  std::string error;
  ASSERT_TRUE(imagepack::ParseDescription(text, image, error)) << error;
  const std::vector<uint8_t> packed = imagepack::PackImage(image);
  // The colour count is the last of five header bytes, so the 20 colours fill bytes 5 to 24. The
  // first plane starts at 5 + 20 = 25 with its method byte; two length bytes follow and its data
  // begins at 28.
  ASSERT_EQ(packed[4], 20);
  EXPECT_EQ(packed[25], PLANE_MARKER_RUNS);
  EXPECT_EQ(packed[28], 0);  // escape byte 0
  EXPECT_EQ(packed[29], 0);

  fixture::Machine m;
  ScreenLibrary lib(m.video, m.bios, m.mouse);
  lib.ShowScreenImage(packed, 0, 0);
  const std::string rows[] = {"\xC9\xCD\xCD\xCD\xCD\xBB", "\xBA\x01 \x82  ", "\xC8\xCD\xCD\xCD\xCD\xBC"};
  // Entries count from 1 but the colour table is indexed from 0, hence the - 1 in the comparison:
  // K, entry 20, reads index 19.
  const int entries[3][6] = {{1, 1, 1, 1, 1, 1}, {1, 3, 5, 7, 9, 10}, {11, 12, 13, 14, 15, 20}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 6; ++c) {
      EXPECT_EQ(m.video.CharAt(0, 4 + r, 70 + c), static_cast<uint8_t>(rows[r][static_cast<size_t>(c)])) << r << "," << c;
      EXPECT_EQ(m.video.AttrAt(0, 4 + r, 70 + c), SYSTEM_IMAGE_COLOURS[static_cast<size_t>(entries[r][c] - 1)]) << r << "," << c;
    }
  }
}

TEST(ImagePack, PlanesDecodeToWhatWasPacked) {
  std::vector<std::vector<uint8_t>> cases;
  cases.push_back({});
  cases.push_back({7});
  cases.push_back({0, 0, 5, 0});                      // the escape byte as single cells
  cases.push_back(std::vector<uint8_t>(600, 0));      // a run longer than one count
  cases.push_back(std::vector<uint8_t>(600, 'x'));
  cases.push_back({1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 127, 127, 127});
  for (const std::vector<uint8_t>& cells : cases) {
    for (bool markers : {true, false}) {
      std::vector<uint8_t> plane = {markers ? PLANE_MARKER_RUNS : PLANE_BYTE_RUNS, 0, 0};
      const std::vector<uint8_t> data = markers ? imagepack::PackMarkerRuns(cells, 0) : imagepack::PackByteRuns(cells);
      // The data length is stored low byte first: a length of 600 would be 58h, 02h.
      plane[1] = static_cast<uint8_t>(data.size() & 0xFF);
      plane[2] = static_cast<uint8_t>(data.size() >> 8);
      plane.insert(plane.end(), data.begin(), data.end());
      // The decoder needs the full buffer to write into; afterwards it is cut to the cell count it
      // reports. Comparing whole vectors then catches a wrong count as well as wrong cells, and
      // the empty plane must report 0.
      std::vector<uint8_t> out(IMAGE_BUFFER_CELLS);
      out.resize(UnpackPlane(plane, out, 1).cells);
      EXPECT_EQ(out, cells) << cells.size() << " cells, " << (markers ? "marker runs" : "byte runs");
    }
  }
}

TEST(ImagePack, DescriptionFaults) {
  const std::vector<std::string> box = {"abc", "def"};
  const std::vector<std::string> colours = {"333", "333"};
  struct Row {
    std::string text;
    std::string error;  // part of the message
  };
  // Each row spoils one thing in a valid 3 by 2 description. The limits are just passed: position
  // 25 with 2 rows would end on row 26, column 79 with width 3 on column 81, and L would be entry
  // 21 of 20. Only a part of each message is compared, so the wording around it may change.
  const Row rows[] = {
      {Description("position 1 1\n", box, colours), "needs \"size\""},
      {Description("size 3 2\nposition 1 1\nwidth 4\n", box, colours), "line 3"},
      {Description("size 3 x\nposition 1 1\n", box, colours), "two numbers"},
      {Description("size 81 2\nposition 1 1\n", box, colours), "1 to 80 columns"},
      {Description("size 3 2\nposition 25 1\n", box, colours), "does not fit"},
      {Description("size 3 2\nposition 1 79\n", box, colours), "does not fit"},
      {Description("size 3 2\nposition 1 1\n", {"abcd", "ef"}, colours), "wider than 3"},
      {Description("size 3 2\nposition 1 1\n", {"a€c", "def"}, colours), "U+20AC"},
      {Description("size 3 2\nposition 1 1\n", {"a\tc", "def"}, colours), "control character"},
      {Description("size 3 2\nposition 1 1\n", box, {"333", "33"}), "exactly 3 entries"},
      {Description("size 3 2\nposition 1 1\n", box, {"333", "303"}), "'0' is not"},
      {Description("size 3 2\nposition 1 1\n", box, {"333", "3L3"}), "'L' is not"},
      {Description("size 3 2\nposition 1 1\n", box, {"333"}), "2 rows expected, 1 found"},
      {Description("size 3 2\nposition 1 1\n", box, {"333", "333", "333"}), "text after"},
      {"size 3 2\nposition 1 1\ncharacters\nabc\n", "2 rows expected, 1 found"},
      {"size 3 2\nposition 1 1\ncharacters\nabc\ndef\nxyz\ncolours\n333\n333\n", "expected \"colours\""},
  };
  for (const Row& r : rows) {
    ImageDescription image;
    std::string error;
    EXPECT_FALSE(imagepack::ParseDescription(r.text, image, error)) << r.text;
    EXPECT_NE(error.find(r.error), std::string::npos) << "got \"" << error << "\" for\n" << r.text;
  }
}

TEST(ImagePack, ShortRowsAreFilledWithBlanks) {
  ImageDescription image;
  std::string error;
  ASSERT_TRUE(imagepack::ParseDescription(Description("size 4 2\nposition 1 1\n", {"ab", ""}, {"1111", "1111"}), image, error))
      << error;
  // The missing 2 cells of "ab" and all 4 of the empty row become blanks: 2 + 2 + 4 = 8
  // characters, so later rows keep their place in the plane.
  EXPECT_EQ(std::string(image.characters.begin(), image.characters.end()), "ab      ");
}

TEST(ImagePack, SourceDefinesTheFunction) {
  const std::vector<uint8_t> bytes = {6, 1, 80};
  const std::string source = imagepack::WriteImageSource(bytes, "ov::screen::FrameScreenImage", "frame.txt");
  EXPECT_NE(source.find("namespace ov::screen {"), std::string::npos);
  EXPECT_NE(source.find("std::span<const uint8_t> FrameScreenImage() {"), std::string::npos);
  EXPECT_NE(source.find("0x06, 0x01, 0x50,"), std::string::npos);
  EXPECT_NE(imagepack::WriteImageSource(bytes, "Plain", "x.txt").find("std::span<const uint8_t> Plain()"), std::string::npos);
  // An empty result is the only sign of a bad name: nothing at all, nothing after the last "::", a
  // part starting with a digit, a blank inside, or a third colon.
  for (const char* bad : {"", "ov::", "ov::9lives", "a b", "ov:::x"}) {
    EXPECT_TRUE(imagepack::WriteImageSource(bytes, bad, "x.txt").empty()) << bad;
  }
}

}  // namespace
}  // namespace ov::screen
