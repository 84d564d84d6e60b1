// The mouse through the mouse driver, the adapter detection of the mouse and screen-text
// routines, and reading text back from the screen.
#include <algorithm>

#include "common/screen/screen_library.hpp"

namespace ov::screen {

namespace {

constexpr int MONOCHROME_CRTC = 0x3B4;
constexpr int CGA_STATUS_PORT = 0x3DA;
constexpr uint8_t VGA_MONOCHROME_ANALOG = 7;
constexpr uint8_t VGA_COLOUR_ANALOG = 8;
constexpr uint8_t MCGA_MONOCHROME_ANALOG = 0x0B;

}  // namespace

int ScreenLibrary::ResetMouse() {
  // An empty mouse interrupt vector: the driver is never called.
  const int result = mouse_.installed ? mouse_.Reset() : 0;
  mousePresent_ = result != 0;
  return result;
}

void ScreenLibrary::SetMouseCellSize() {
  mouseCellWidth_ = bios_.screenColumns == 80 ? 8 : 16;
  mouseCellHeight_ = 8;
  if (adapter_.videoSegment != MONOCHROME_SEGMENT && adapter_.adapterCode >= 4 && bios_.rowsMinusOne > 42 &&
      bios_.dosMajorVersion >= 10) {
    mouseCellHeight_ = 7;
  }
}

MouseCell ScreenLibrary::GetMouseCell() {
  MouseCell cell;
  if (!mousePresent_) return cell;
  SetMouseCellSize();
  int16_t x = 0, y = 0, buttons = 0;
  mouse_.GetPositionAndButtons(x, y, buttons);
  cell.buttons = buttons & 7;
  cell.row = y / mouseCellHeight_ + 1;
  cell.column = x / mouseCellWidth_ + 1;
  return cell;
}

void ScreenLibrary::SetMousePosition(int x, int y) {
  if (!mousePresent_) return;
  mouse_.SetPosition(static_cast<int16_t>(std::clamp(x, -32768, 32767)), static_cast<int16_t>(std::clamp(y, -32768, 32767)));
}

MousePresses ScreenLibrary::GetMousePresses(int button) {
  MousePresses presses;
  if (!mousePresent_) return presses;
  int16_t state = 0, count = 0, x = 0, y = 0;
  mouse_.GetPressInformation(static_cast<int16_t>(std::clamp(button - 1, -1, 3)), state, count, x, y);
  presses = {state, count, x, y};
  return presses;
}

AdapterInfo ScreenLibrary::DetectVideoAdapter() {
  if (adapterDetected_) return adapter_;
  adapterDetected_ = true;
  AdapterInfo& a = adapter_;
  a.videoSegment = COLOUR_SEGMENT;
  a.snowCheckPort = 0;
  const bool monochromeCrtc = bios_.crtcBase == MONOCHROME_CRTC;
  auto done = [&](int code) {
    a.adapterCode = code;
    return a;
  };
  if (monochromeCrtc) {
    a.videoSegment = MONOCHROME_SEGMENT;
    // A Hercules card shows itself by a changing vertical-sync bit; there is no such port to
    // read here, so the bit never changes.
  }
  if (bios_.vgaDisplayCombinationAnswers) {
    if (bios_.vgaDisplayCode == VGA_MONOCHROME_ANALOG) return done(monochromeCrtc ? 6 : 11);
    if (bios_.vgaDisplayCode == VGA_COLOUR_ANALOG) return done(monochromeCrtc ? 6 : 7);
  }
  if (bios_.egaInformationAnswers) {
    const bool colourMode = !bios_.egaMonochromeMode;
    if ((bios_.egaSwitchSetting & 0x06) == 0x06) {
      if (colourMode) return done(10);
    } else {
      return done(colourMode ? 5 : 4);
    }
  }
  if (monochromeCrtc) return done(1);
  if (!bios_.vgaDisplayCombinationAnswers) {
    a.snowCheckPort = CGA_STATUS_PORT;
    return done(3);
  }
  return done(bios_.vgaDisplayCode == MCGA_MONOCHROME_ANALOG ? 8 : 9);
}

void ScreenLibrary::ReadScreenText(int row, int column, std::string& text) {
  const AdapterInfo adapter = DetectVideoAdapter();
  const std::span<uint8_t> screen = SegmentBytes(Segment::Video(adapter.videoSegment));
  const long long rowBytes = static_cast<long long>(bios_.screenColumns) * 2;
  const long long screenBytes =
      std::min(rowBytes * platform::SCREEN_ROWS, static_cast<long long>(screen.size()));
  long long offset = (static_cast<long long>(row) - 1) * rowBytes + (static_cast<long long>(column) - 1) * 2;
  // Characters beyond the screen are not there to read: that part of text stays as it is.
  for (char& c : text) {
    if (offset >= 0 && offset < screenBytes) c = static_cast<char>(screen[static_cast<size_t>(offset)]);
    offset += 2;
  }
}

}  // namespace ov::screen
