// Frames along lines: made from a direction, carried around bends.
#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "trovaneframe.h"

namespace {

void ExpectOrthonormal(const Matrix& f) {
  EXPECT_NEAR(Len(f.v1), 1, 1e-6);
  EXPECT_NEAR(Len(f.v2), 1, 1e-6);
  EXPECT_NEAR(Len(f.v3), 1, 1e-6);
  EXPECT_NEAR(f.v1 * f.v2, 0, 1e-6);
  EXPECT_NEAR(f.v1 * f.v3, 0, 1e-6);
  EXPECT_NEAR(f.v2 * f.v3, 0, 1e-6);
}

TEST(Frame, FromADirection) {
  const Matrix x = FrameFromDirection(Vector(5, 0, 0));
  ExpectNear(x, Matrix(Vector(0, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0), Vector(1, 0, 0)), 1e-6);
  // Along Z the frame is fixed: X and Y.
  ExpectNear(FrameFromDirection(Vector(0, 0, -3)),
             Matrix(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, -1)), 1e-6);
  const Matrix slant = FrameFromDirection(Vector(1, 2, 3));
  ExpectOrthonormal(slant);
  ExpectNear(slant.v3, !Vector(1, 2, 3), 1e-6);
  EXPECT_EQ(FrameFromDirection(Vector(0, 0, 0)), MatrixScale(Vector(0, 0, 0)));
  EXPECT_EQ(FrameFromDirection(Vector(1e-10f, 0, 0)), MatrixScale(Vector(0, 0, 0)));
}

TEST(Frame, CarriedAroundABend) {
  Matrix f = FrameFromDirection(Vector(1, 0, 0));
  EXPECT_EQ(CarryFrame(f, Vector(0, 0, 0), Vector(50, 0, 0), Vector(50, 50, 0)), 50.0f);
  ExpectNear(f, Matrix(Vector(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), Vector(0, 1, 0)), 1e-6);
  // A slanted bend keeps the frame orthonormal and turns its third axis onto the outgoing edge.
  Matrix g = FrameFromDirection(Vector(1, 2, 3));
  CarryFrame(g, Vector(0, 0, 0), Vector(1, 2, 3), Vector(4, 1, 0));
  ExpectOrthonormal(g);
  ExpectNear(g.v3, !Vector(3, -1, -3), 1e-5);
}

TEST(Frame, StaysOnStraightOrDegenerateSteps) {
  const Matrix start = FrameFromDirection(Vector(1, 0, 0));
  struct Case { Vector a, b, c; Real step; };
  const Case cases[] = {{Vector(0, 0, 0), Vector(10, 0, 0), Vector(20, 0, 0), 10},   // straight
                        {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, 0, 0), 10},    // reversed
                        {Vector(0, 0, 0), Vector(0, 0, 0), Vector(5, 5, 0), 0},      // repeated point
                        {Vector(0, 0, 0), Vector(10, 0, 0), Vector(10, 0, 0), 10}};  // repeated next
  for (const Case& c : cases) {
    Matrix f = start;
    EXPECT_EQ(CarryFrame(f, c.a, c.b, c.c), c.step);
    EXPECT_EQ(f, start);
  }
  // A frame without axes is made from the incoming edge first.
  Matrix empty = MatrixScale(Vector(0, 0, 0));
  CarryFrame(empty, Vector(0, 0, 0), Vector(10, 0, 0), Vector(20, 0, 0));
  EXPECT_EQ(empty, start);
}

}  // namespace
