#include "buttonbar.h"

#include <gtest/gtest.h>

namespace {

// A simple front projection: 10 pixels per unit around the screen point (100, 100), y down,
// depth 5 + z. Enough to place the eight corners of a unit cube seen square-on.
void FrontCorners(const Vector& centre, BoxSp out[8]) {
  int k = 0;
  for (LONG cz = -1; cz <= 1; cz += 2)
    for (LONG cy = -1; cy <= 1; cy += 2)
      for (LONG cx = -1; cx <= 1; cx += 2) {
        out[k].code[0] = cx;
        out[k].code[1] = cy;
        out[k].code[2] = cz;
        out[k].screen = Vector(centre.x + 10.0f * Real(cx), centre.y - 10.0f * Real(cy), 5.0f + Real(cz));
        ++k;
      }
}

const IconSize kIcons32[4] = {{32, 32}, {32, 32}, {32, 32}, {32, 32}};

// Seen square-on, four corners share the greatest screen x; the stable sorts keep generation
// order, so the anchor is the top-right corner nearest the viewer: code (+1, +1, -1).
TEST(ButtonBar, FrontViewAnchorsAtTopRightFrontCorner) {
  BoxSp corners[8];
  FrontCorners(Vector(100, 100, 0), corners);
  const BoxSp a = FindBarAnchor(corners);
  EXPECT_EQ(a.code[0], 1);
  EXPECT_EQ(a.code[1], 1);
  EXPECT_EQ(a.code[2], -1);
  EXPECT_EQ(a.screen, Vector(110, 90, 4));
}

TEST(ButtonBar, FrontViewLaysOutMoveRotateScaleShearLeftToRight) {
  BoxSp corners[8];
  FrontCorners(Vector(100, 100, 0), corners);
  ButtonDescr b[4];
  ASSERT_EQ(LayoutButtons(FindBarAnchor(corners), kIcons32, b), 4);
  // Right to left: Shear, Scale, Rotate, Move; top edge ceil(90 - 44.8) = 46.
  const LONG ids[4] = {2, 0, 1, 3};
  const Real xs[4] = {78, 46, 14, -18};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(b[k].id, ids[k]);
    EXPECT_EQ(b[k].pos, Vector(xs[k], 46, 4));
    EXPECT_EQ(b[k].size, Vector(32, 32, 0));
  }
}

// Icons of different widths pack edge to edge; positions and depth are rounded up.
TEST(ButtonBar, MixedIconWidthsAndFractionalAnchor) {
  BoxSp anchor = {{1, 1, -1}, Vector(200.25f, 50.5f, 3.5f)};
  const IconSize icons[4] = {{20, 24}, {16, 24}, {10, 24}, {30, 10}};
  ButtonDescr b[4];
  LayoutButtons(anchor, icons, b);
  // Move icon height 10: 50.5 - 14 = 36.5, rounded up to 37.
  EXPECT_EQ(b[0].pos, Vector(191, 37, 4));   // Shear: 200.25 - 10
  EXPECT_EQ(b[1].pos, Vector(171, 37, 4));   // Scale: 200.25 - 30
  EXPECT_EQ(b[2].pos, Vector(155, 37, 4));   // Rotate: 200.25 - 46
  EXPECT_EQ(b[3].pos, Vector(125, 37, 4));   // Move: 200.25 - 76
  EXPECT_EQ(b[3].size, Vector(30, 10, 0));
}

// A turned box: the anchor is the highest on screen of the three rightmost corners.
TEST(ButtonBar, AnchorIsHighestOfThreeRightmost) {
  BoxSp corners[8];
  for (int k = 0; k < 8; ++k) {
    corners[k].code[0] = corners[k].code[1] = corners[k].code[2] = k;
    corners[k].screen = Vector(Real(k), 0, 0);
  }
  corners[7].screen.y = 30;
  corners[6].screen.y = 10;
  corners[5].screen.y = 20;
  corners[0].screen.y = -50;  // highest overall but not among the rightmost
  EXPECT_EQ(FindBarAnchor(corners).code[0], 6);
}

}  // namespace
