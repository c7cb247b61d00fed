// The angle step between copies and the turn about the six axis directions, in the single
// precision the generator computes them in.
#include <gtest/gtest.h>

#include "c4d.h"
#include "expect.h"
#include "rotcopies.h"

namespace {

TEST(AngleStep, SpreadsWholeTurnsAndSpansOtherRanges) {
  const Real pi = 3.1415927f, twoPi = 6.2831855f;
  struct Case {
    LONG n;
    Real start, end, step;
  };
  const Case cases[] = {
      {12, 0, twoPi, 0.5235988f},                // the defaults: 30 degrees apart
      {3, 0, pi, 1.5707964f},                    // first at the start, last at the end
      {12, 0, 2 * twoPi, 1.0471976f},            // two whole turns
      {4, 0, twoPi - 0.0005f, 1.5706713f},       // within 0.001 of a whole turn
      {4, 0, twoPi - 0.002f, 2.0937285f},        // not
      {4, 0, -twoPi, -1.5707964f},               // a whole turn backwards
      {4, 1.0f, 1.0f, 0.0f},                     // no range
      {1, 0.5f, twoPi, 0.0f}, {0, 0.5f, twoPi, 0.0f}, {-3, 0.5f, twoPi, 0.0f},  // no copies, no step
  };
  for (const Case& k : cases) EXPECT_EQ(AngleStep(k.n, k.start, k.end), k.step) << k.n << " " << k.start << " " << k.end;
}

TEST(RotMatrix, TurnsAboutEachAxisDirection) {
  const Real quarter = 1.5707964f;
  struct Case {
    LONG axis;
    Vector from, to;
  };
  const Case cases[] = {
      {0, Vector(0, 1, 0), Vector(0, 0, 1)},  {1, Vector(0, 1, 0), Vector(0, 0, -1)},
      {2, Vector(1, 0, 0), Vector(0, 0, -1)}, {3, Vector(1, 0, 0), Vector(0, 0, 1)},
      {4, Vector(1, 0, 0), Vector(0, 1, 0)},  {5, Vector(1, 0, 0), Vector(0, -1, 0)},
      {6, Vector(1, 0, 0), Vector(0, 0, -1)}, {-1, Vector(1, 0, 0), Vector(0, 0, -1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE("axis " + std::to_string(k.axis));
    const Matrix m = RotMatrix(k.axis, quarter);
    ExpectNear(m * k.from, k.to, 1e-6);
    EXPECT_EQ(m.off, Vector());
  }
}

}  // namespace
