#pragma once
// A screen library over its own video memory, BIOS values and mouse driver, and a small image
// builder for images with raw planes.
#include <cstdint>
#include <string>
#include <vector>

#include "common/screen/screen_library.hpp"

namespace ov::screen::fixture {

struct Machine {
  platform::VideoMemory video;
  platform::BiosData bios;
  platform::MouseDriver mouse;
};

// An image whose planes are stored raw (method 0). `attributes` holds one value per cell; with
// a colour table they are entries 1-20, without one text attributes.
inline std::vector<uint8_t> RawImage(int row, int column, int width, int height, const std::string& characters,
                                     const std::vector<uint8_t>& attributes, bool withTable) {
  std::vector<uint8_t> image = {static_cast<uint8_t>(row), static_cast<uint8_t>(column), static_cast<uint8_t>(width),
                                static_cast<uint8_t>(height), static_cast<uint8_t>(withTable ? 20 : 0)};
  if (withTable) image.insert(image.end(), SYSTEM_IMAGE_COLOURS.begin(), SYSTEM_IMAGE_COLOURS.end());
  auto plane = [&](const std::vector<uint8_t>& cells) {
    image.push_back(PLANE_RAW);
    image.push_back(static_cast<uint8_t>(cells.size() & 0xFF));
    image.push_back(static_cast<uint8_t>(cells.size() >> 8));
    image.insert(image.end(), cells.begin(), cells.end());
  };
  plane(std::vector<uint8_t>(characters.begin(), characters.end()));
  plane(attributes);
  return image;
}

// The cells of page 0 as text rows, for failure messages.
inline std::string ScreenRow(const platform::VideoMemory& video, int row) {
  std::string text;
  for (int c = 1; c <= platform::SCREEN_COLUMNS; ++c) text += static_cast<char>(video.CharAt(0, row, c));
  return text;
}

}  // namespace ov::screen::fixture
