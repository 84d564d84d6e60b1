#pragma once
// Stored screen images: a packed text screen (characters and attributes) kept as constant bytes
// in the program and shown by `ScreenLibrary::ShowScreenImage`.
//
// Layout of an image: default row, default column, width, height, table flag (0: the attribute
// plane holds text attributes; otherwise a 20-byte colour table follows and the attribute plane
// holds table entries 1 to 20), then the character plane and the attribute plane. A plane is a
// method byte, a 16-bit little-endian byte count and that many bytes of data:
//   method 0   every byte is one cell;
//   method 1   a byte 00h-7Fh is one cell; a byte with bit 7 set is followed by a count, and the
//              value (bit 7 cleared) fills count cells;
//   method 2+  the data begins with a 16-bit marker. High byte 0: the low byte is an escape byte,
//              followed by count and value (3 bytes a run); every other byte is one cell.
//              High byte not 0: the two marker bytes, low first, are followed by count and value
//              (4 bytes a run); every other byte is one cell. The count includes the marker.
// Every image of the programs packs its characters with method 2 and escape byte 0 and its
// attributes with method 1, and carries `SYSTEM_IMAGE_COLOURS`. tools/imagepack writes them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace ov::screen {

// The most cells an image may hold: the size of the library's cell buffer (80 x 25 is 2,000).
inline constexpr size_t IMAGE_BUFFER_CELLS = 2452;
inline constexpr size_t COLOUR_TABLE_ENTRIES = 20;
using ColourTable = std::array<uint8_t, COLOUR_TABLE_ENTRIES>;

// The colour table of every stored image; the images use entries 1, 3, 5 and 7.
inline constexpr ColourTable SYSTEM_IMAGE_COLOURS = {0x14, 0x41, 0x70, 0x07, 0x16, 0x61, 0x08,
                                                     0x31, 0x17, 0x13, 0x70, 0x71, 0x74, 0x76,
                                                     0x7B, 0x7E, 0x60, 0x61, 0x6E, 0x6F};

// Byte offsets of the image header.
inline constexpr size_t IMAGE_DEFAULT_ROW = 0;
inline constexpr size_t IMAGE_DEFAULT_COLUMN = 1;
inline constexpr size_t IMAGE_WIDTH = 2;
inline constexpr size_t IMAGE_HEIGHT = 3;
inline constexpr size_t IMAGE_TABLE_FLAG = 4;
inline constexpr size_t IMAGE_HEADER_BYTES = 5;

inline constexpr uint8_t PLANE_RAW = 0;
inline constexpr uint8_t PLANE_BYTE_RUNS = 1;
inline constexpr uint8_t PLANE_MARKER_RUNS = 2;
inline constexpr size_t PLANE_HEADER_BYTES = 3;

struct UnpackedPlane {
  size_t cells = 0;       // values produced (at most what `out` holds)
  size_t planeBytes = 0;  // bytes of the plane, header included, as far as `bytes` holds them
};

// Decodes the plane at the start of `bytes` into out[0], out[stride], out[2 x stride] ...
// Decoding stops at the end of the plane's data, at the end of `bytes` (a damaged or cut plane)
// or when `out` is full; a run that does not fit is cut there.
UnpackedPlane UnpackPlane(std::span<const uint8_t> bytes, std::span<uint8_t> out, size_t stride);

// The two images every program shows: the match-list frame (80 x 14 at row 6, column 1) and
// the character chart of the field editor (29 x 16 at row 1, column 3).
std::span<const uint8_t> FrameScreenImage();
std::span<const uint8_t> CharacterChartImage();

}  // namespace ov::screen
