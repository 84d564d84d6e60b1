/*
 * Checks that MoveToCell turns cells counted from 1 into driver coordinates of 8 units per cell,
 * and holds cells off the screen at its edge.
 */
#include "platform/console/mouse_driver.hpp"

#include <gtest/gtest.h>

namespace ov::platform {
namespace {

TEST(MouseDriver, CellsToDriverCoordinates) {
  struct Row { int row, column; int16_t x, y; };
  const Row rows[] = {
      {1, 1, 0, 0}, {25, 80, 632, 192}, {7, 3, 16, 48},
      {0, -5, 0, 0}, {30, 200, 632, 192},
      {1, 8200, 632, 0},  // (8200 - 1) x 8 would wrap a 16-bit value
  };
  for (const Row& r : rows) {
    MouseDriver m;
    m.installed = true;
    m.MoveToCell(r.row, r.column);
    // No row expects -1, so an output left unwritten fails.
    int16_t x = -1, y = -1, buttons = -1;
    m.GetPositionAndButtons(x, y, buttons);
    EXPECT_EQ(x, r.x) << r.row << "," << r.column;
    EXPECT_EQ(y, r.y) << r.row << "," << r.column;
  }
}

}  // namespace
}  // namespace ov::platform
