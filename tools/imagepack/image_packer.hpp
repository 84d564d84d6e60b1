#pragma once
// The screen-image packer: reads a text description of a screen image (its characters as
// UTF-8 text and a plane of colour-table entries) and packs it the way the programs store
// their images: characters with marker run-length method 2 and escape byte 0, attributes with
// byte run-length method 1, and the system colour table. README.md beside this file tells the
// description's format.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ov::imagepack {

struct ImageDescription {
  int defaultRow = 0;
  int defaultColumn = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> characters;  // width x height code page 437 bytes, row by row
  std::vector<uint8_t> colours;     // width x height colour-table entries 1-20
};

// Reads a description; on a fault returns false with `error` naming the line and the fault.
bool ParseDescription(std::string_view text, ImageDescription& image, std::string& error);

// Method 2 with a marker whose high byte is 0: escape byte, count, value for a run; a cell
// equal to the escape byte is always written as a run.
std::vector<uint8_t> PackMarkerRuns(std::span<const uint8_t> cells, uint8_t escape);
// Method 1: bit 7 set and a count for a run; values must be 0-127.
std::vector<uint8_t> PackByteRuns(std::span<const uint8_t> cells);

// The stored image bytes of a parsed description.
std::vector<uint8_t> PackImage(const ImageDescription& image);

// A C++ source defining `qualifiedFunction` (such as "ov::screen::FrameScreenImage"), which
// returns the image bytes as std::span<const uint8_t>. Empty when the name is not a qualified
// C++ name.
std::string WriteImageSource(std::span<const uint8_t> image, std::string_view qualifiedFunction,
                             std::string_view descriptionName);

}  // namespace ov::imagepack
