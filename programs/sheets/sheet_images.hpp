#pragma once
// SHEETS5's own stored screen: the frame of the options screen (80 x 25 at row 1, column 1; a
// single-line box of 71 x 19 cells from row 2, column 5), packed at build time from
// images/options_frame.txt.
#include <cstdint>
#include <span>

namespace ov::sheets {

std::span<const uint8_t> SheetOptionsImage();

}  // namespace ov::sheets
