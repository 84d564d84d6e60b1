#pragma once
// The mouse driver the programs call (reset, position and buttons, move the pointer, press
// information), in driver coordinates of a text screen: the cell (row, column) covers the
// pixels x = (column - 1) x 8 ... + 7, y = (row - 1) x 8 ... + 7, so the programs' arithmetic
// on pixels and cell sizes holds unchanged. The console feeds it with the terminal's mouse
// events; without a terminal mouse it is "not installed".
#include <array>
#include <cstddef>
#include <cstdint>

namespace ov::platform {

class MouseDriver {
 public:
  // Whether a driver is installed (the mouse interrupt vector is set).
  bool installed = false;

  // Function 0: -1 when a driver is installed, else 0. Resets the pointer to the screen's
  // centre and clears the press counters.
  int16_t Reset() {
    if (!installed) return 0;
    x_ = 320;
    y_ = 96;
    buttons_ = 0;
    presses_ = {};
    return -1;
  }
  // Function 3: pointer position and the button bits (bit 0 left, 1 right, 2 middle).
  void GetPositionAndButtons(int16_t& x, int16_t& y, int16_t& buttons) const {
    x = x_;
    y = y_;
    buttons = buttons_;
  }
  // Function 4: moves the pointer.
  void SetPosition(int16_t x, int16_t y) {
    x_ = Clamp(x, 639);
    y_ = Clamp(y, 199);
  }
  // Function 5: for button 0 (left), 1 (right) or 2 (middle): the current button bits, the
  // presses since the last call and where the last press was; the counter is cleared.
  void GetPressInformation(int16_t button, int16_t& state, int16_t& count, int16_t& x, int16_t& y) {
    state = buttons_;
    count = 0;
    x = 0;
    y = 0;
    if (button < 0 || button > 2) return;
    Presses& p = presses_[static_cast<size_t>(button)];
    count = p.count;
    x = p.x;
    y = p.y;
    p.count = 0;
  }

  // Fed by the console. Positions are text cells, 1-based.
  // The cell is brought inside 25 x 80 first: a far-off cell must not wrap the 16-bit pixel value.
  void MoveToCell(int row, int column) {
    row = row < 1 ? 1 : (row > 25 ? 25 : row);
    column = column < 1 ? 1 : (column > 80 ? 80 : column);
    SetPosition(static_cast<int16_t>((column - 1) * 8), static_cast<int16_t>((row - 1) * 8));
  }
  void Press(int button) {
    if (button < 0 || button > 2) return;
    buttons_ = static_cast<int16_t>(buttons_ | (1 << button));
    Presses& p = presses_[static_cast<size_t>(button)];
    if (p.count < 32767) ++p.count;
    p.x = x_;
    p.y = y_;
  }
  void Release(int button) {
    if (button < 0 || button > 2) return;
    buttons_ = static_cast<int16_t>(buttons_ & ~(1 << button));
  }

 private:
  struct Presses {
    int16_t count = 0;
    int16_t x = 0;
    int16_t y = 0;
  };
  static int16_t Clamp(int16_t v, int16_t high) { return v < 0 ? 0 : (v > high ? high : v); }

  int16_t x_ = 320;
  int16_t y_ = 96;
  int16_t buttons_ = 0;
  std::array<Presses, 3> presses_{};
};

}  // namespace ov::platform
