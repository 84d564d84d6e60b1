// Showing stored screen images with their colours and shadows.
#include "common/screen/screen_library.hpp"

namespace ov::screen {

// An image is a header, an optional colour table, then a character plane and an attribute plane.
// Row and column count from 1, and 0 takes the image's own default.
void ScreenLibrary::ShowScreenImage(std::span<const uint8_t> image, int row, int column) {
  if (image.size() < IMAGE_HEADER_BYTES) return;
  if (row == 0) row = image[IMAGE_DEFAULT_ROW];
  if (column == 0) column = image[IMAGE_DEFAULT_COLUMN];
  const int width = image[IMAGE_WIDTH];
  const int height = image[IMAGE_HEIGHT];
  const bool hasTable = image[IMAGE_TABLE_FLAG] != 0;

  const VideoInfo info = GetVideoInfo();
  const std::span<uint8_t> target = SegmentBytes(info.videoSegment);
  const int columns = info.screenColumns;
  const int rows = info.screenRows;

  // The corners are inclusive: row 5 with height 10 ends at row 14.
  imageWindow_ = {row, column, row + height - 1, column + width - 1};

  size_t at = IMAGE_HEADER_BYTES;
  if (hasTable) {
    if (image.size() < at + COLOUR_TABLE_ENTRIES) return;
    std::copy_n(image.begin() + static_cast<long>(at), COLOUR_TABLE_ENTRIES, imageColourTable_.begin());
    at += COLOUR_TABLE_ENTRIES;
  }
  // Both planes unpack into one buffer, characters at even bytes and attributes at odd ones, as in
  // text video memory. The attribute plane starts where the packed characters end, hence
  // planeBytes.
  const std::span<uint8_t> cells(cellBuffer_);
  const UnpackedPlane characters = UnpackPlane(image.subspan(at), cells, 2);
  at += characters.planeBytes;
  const UnpackedPlane attributes = UnpackPlane(image.subspan(at), cells.subspan(1), 2);
  // Mended: a damaged image whose planes give fewer cells than width x height drew leftovers of
  // earlier images; only the cells that both planes gave are drawn.
  const size_t drawn = std::min({characters.cells, attributes.cells, static_cast<size_t>(width) * height});

  // The shadow needs one row below and two columns to the right, or it is left off entirely. On 80
  // by 25 the window may reach column 78 and row 24 at most.
  const bool shadow = shadowEnabled_ && imageWindow_.bottom < rows && imageWindow_.right + 2 <= columns;

  if (hasTable) {
    // The program's colours replace the image's own table; an image without a table is drawn with
    // its stored attributes either way.
    const ColourTable& table = programColours_ ? programColourTable_ : imageColourTable_;
    for (size_t i = 0; i < drawn; ++i) {
      uint8_t& value = cellBuffer_[i * 2 + 1];
      // A value outside 1-20 has no colour in the table; it stays as a text attribute.
      if (value >= 1 && value <= COLOUR_TABLE_ENTRIES) value = table[value - 1u];
    }
  }

  // Cells outside the screen, or outside the memory drawn into, are left out.
  auto cellAt = [&](int r, int c) -> uint8_t* {
    if (r < 1 || r > rows || c < 1 || c > columns) return nullptr;
    // Two bytes a cell: row 2, column 3 on 80 columns lies at (80 + 2) * 2 = 164.
    const size_t offset = (static_cast<size_t>(r - 1) * static_cast<size_t>(columns) + static_cast<size_t>(c - 1)) * 2;
    if (offset + 1 >= target.size()) return nullptr;
    return &target[offset];
  };
  auto putShadow = [&](int r, int c) {
    uint8_t* cell = cellAt(r, c);
    if (cell == nullptr) return;
    // Character 0 keeps the text beneath and changes just its attribute.
    if (shadowCharacter_ != 0) cell[0] = shadowCharacter_;
    cell[1] = shadowAttribute_;
  };

  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t index = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
      if (index >= drawn) break;
      uint8_t* cell = cellAt(row + y, column + x);
      if (cell == nullptr) continue;
      cell[0] = cellBuffer_[index * 2];
      cell[1] = cellBuffer_[index * 2 + 1];
    }
    // The side shadow starts one row down, so it looks cast from the upper left.
    if (shadow && y > 0) {
      putShadow(row + y, imageWindow_.right + 1);
      putShadow(row + y, imageWindow_.right + 2);
    }
  }
  if (shadow) {
    // Starts two columns in: a window from column 10 to 29 gets its bottom shadow at 12 to 31.
    for (int c = column + 2; c <= imageWindow_.right + 2; ++c) putShadow(imageWindow_.bottom + 1, c);
  }
}

void ScreenLibrary::ShowFrameScreen(int row, int column) { ShowScreenImage(FrameScreenImage(), row, column); }

void ScreenLibrary::ShowCharacterChart(int row, int column) { ShowScreenImage(CharacterChartImage(), row, column); }

void ScreenLibrary::EnableShadow(uint8_t character, uint8_t attribute) {
  shadowEnabled_ = true;
  shadowCharacter_ = character;
  shadowAttribute_ = attribute;
}

void ScreenLibrary::DisableShadow() { shadowEnabled_ = false; }

// Fewer values than entries leave the rest as they were, and surplus values are ignored. Loading
// does not switch the table on; UseProgramColours does.
void ScreenLibrary::LoadProgramColours(std::span<const int> values) {
  for (size_t i = 0; i < values.size() && i < programColourTable_.size(); ++i) {
    programColourTable_[i] = static_cast<uint8_t>(values[i] & 0xFF);
  }
}

void ScreenLibrary::UseProgramColours() { programColours_ = true; }

void ScreenLibrary::UseImageColours() { programColours_ = false; }

}  // namespace ov::screen
