#pragma once
// The PC's text-mode video memory and the BIOS values the programs read, held in memory.
// The consoles show the visible page; the screen library and the text layer write the pages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

namespace ov::platform {

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;
inline constexpr int VIDEO_PAGES = 8;
inline constexpr int PAGE_BYTES = 4096;  // one 80 x 25 page (4000 bytes) rounded up, as on the PC
inline constexpr int SCREEN_BYTES = SCREEN_COLUMNS * SCREEN_ROWS * 2;

// What the programs read from the BIOS data area and the adapter's answers. The defaults are a
// VGA colour adapter in 80 x 25 text mode; a terminal without colour gets mode 7 and the
// monochrome values.
struct BiosData {
  uint8_t videoMode = 3;                // 7 on a monochrome adapter
  uint8_t screenColumns = 80;           // column count of the current mode
  uint8_t rowsMinusOne = 24;            // byte at 0040:0084
  uint16_t equipmentWord = 0x0020;      // bits 4-5: 10 colour 80 columns, 11 monochrome
  uint16_t crtcBase = 0x3D4;            // word at 0040:0063; 3B4h on a monochrome adapter
  uint8_t modeControl = 0x29;           // byte at 0040:0065
  bool egaInformationAnswers = true;    // video function 12h/10h is answered
  bool vgaDisplayCombinationAnswers = true;  // video function 1Ah/00h is answered
  uint8_t vgaDisplayCode = 8;           // 8 colour analog, 7 monochrome analog
  uint8_t egaSwitchSetting = 0x09;
  bool egaMonochromeMode = false;
  uint8_t dosMajorVersion = 6;
  bool processor386 = true;             // an 80386 or later

  void MakeMonochrome() {
    videoMode = 7;
    equipmentWord = 0x0030;
    crtcBase = 0x3B4;
    vgaDisplayCode = 7;
    egaMonochromeMode = true;
  }
  bool Monochrome() const { return (equipmentWord & 0x30) == 0x30; }
};

// Eight pages of 80 x 25 cells (character byte, then attribute byte), laid out as on the PC:
// page p starts at byte p x 4096, cell (row, column) at ((row - 1) x 80 + column - 1) x 2.
class VideoMemory {
 public:
  VideoMemory() { Clear(); }

  std::span<uint8_t> Bytes() { return bytes_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // The bytes of one page (0-7); an out-of-range page gives page 0.
  std::span<uint8_t> Page(int page) { return std::span<uint8_t>(bytes_).subspan(PageOffset(page), PAGE_BYTES); }
  std::span<const uint8_t> Page(int page) const {
    return std::span<const uint8_t>(bytes_).subspan(PageOffset(page), PAGE_BYTES);
  }

  // Cell access, 1-based; positions outside the page are ignored (reads give 0).
  uint8_t CharAt(int page, int row, int column) const { return Read(page, row, column, 0); }
  uint8_t AttrAt(int page, int row, int column) const { return Read(page, row, column, 1); }
  void Put(int page, int row, int column, uint8_t character, uint8_t attribute) {
    if (!Inside(row, column)) return;
    auto p = Page(page);
    const size_t at = CellOffset(row, column);
    p[at] = character;
    p[at + 1] = attribute;
  }

  // Blank cells (character 32, attribute 7) on every page.
  void Clear() {
    for (size_t i = 0; i < bytes_.size(); i += 2) {
      bytes_[i] = ' ';
      bytes_[i + 1] = 0x07;
    }
  }

  // Cursor of the active page (1-based), its shape (scan lines) and visibility.
  int cursorRow = 1;
  int cursorColumn = 1;
  int cursorStartLine = 6;
  int cursorEndLine = 7;
  bool cursorVisible = false;
  // The page the text layer writes (active) and the page the console shows (visible).
  int activePage = 0;
  int visiblePage = 0;
  // The display start in cells from the start of video memory, set through the CRTC start
  // registers by the scroll-in effect; the console shows 2000 cells from here. Normally
  // visiblePage x 2048.
  int displayStartCells = 0;
  // Whether the adapter shows a picture (the mode-control register's video-enable bit).
  bool videoEnabled = true;

  // Makes `page` (0-7) the visible page and points the display start at it.
  void ShowPage(int page) {
    visiblePage = page >= 0 && page < VIDEO_PAGES ? page : 0;
    displayStartCells = visiblePage * (PAGE_BYTES / 2);
  }
  // What the adapter shows in cell `index` (0-1999, row by row): character and attribute of the
  // cell displayStartCells + index, wrapping at the end of video memory as the adapter does;
  // blank and black while the picture is switched off.
  std::pair<uint8_t, uint8_t> ShownCell(int index) const {
    if (!videoEnabled) return {' ', 0};
    constexpr long cells = static_cast<long>(VIDEO_PAGES) * PAGE_BYTES / 2;
    long at = (static_cast<long>(displayStartCells) + index) % cells;
    if (at < 0) at += cells;
    const size_t offset = static_cast<size_t>(at) * 2;
    return {bytes_[offset], bytes_[offset + 1]};
  }

  static size_t CellOffset(int row, int column) {
    return static_cast<size_t>(((row - 1) * SCREEN_COLUMNS + (column - 1)) * 2);
  }
  static bool Inside(int row, int column) {
    return row >= 1 && row <= SCREEN_ROWS && column >= 1 && column <= SCREEN_COLUMNS;
  }

 private:
  static size_t PageOffset(int page) {
    return static_cast<size_t>((page >= 0 && page < VIDEO_PAGES ? page : 0) * PAGE_BYTES);
  }
  uint8_t Read(int page, int row, int column, size_t plane) const {
    if (!Inside(row, column)) return 0;
    return Page(page)[CellOffset(row, column) + plane];
  }

  std::array<uint8_t, VIDEO_PAGES * PAGE_BYTES> bytes_{};
};

}  // namespace ov::platform
