// Spline data: sorted knots, linear reading with held ends, mirroring, copies in containers.
#include <gtest/gtest.h>

#include <limits>

#include "c4d.h"

namespace {

// The knots are inserted out of order, (1,1) then (0,0) then (0.5,0.25) with flags 7, so the tests
// see the sorting.
SplineData Ramp() {
  SplineData s;
  s.InsertKnot(1, 1);
  s.InsertKnot(0, 0);
  s.InsertKnot(0.5f, 0.25f, 7);
  return s;
}

TEST(SplineData, KnotsAreKeptSortedByX) {
  SplineData s = Ramp();
  ASSERT_EQ(s.GetKnotCount(), 3);
  EXPECT_EQ(s.GetKnot(0)->x, 0.0f);
  EXPECT_EQ(s.GetKnot(1)->x, 0.5f);
  EXPECT_EQ(s.GetKnot(1)->flags, 7);
  EXPECT_EQ(s.GetKnot(2)->x, 1.0f);
  // Indices outside 0..count-1 give null.
  EXPECT_EQ(s.GetKnot(3), nullptr);
  EXPECT_EQ(s.GetKnot(-1), nullptr);
  // An equal x goes after the knots already there.
  EXPECT_EQ(s.InsertKnot(0.5f, 0.9f), 2);
  // A NaN x or an infinite y is refused with -1 and adds no knot, so the count stays 4.
  EXPECT_EQ(s.InsertKnot(std::numeric_limits<Real>::quiet_NaN(), 0), -1);
  EXPECT_EQ(s.InsertKnot(0, std::numeric_limits<Real>::infinity()), -1);
  EXPECT_EQ(s.GetKnotCount(), 4);
}

TEST(SplineData, GetPointIsLinearBetweenKnotsAndHeldOutside) {
  const SplineData s = Ramp();
  struct Case { Real x, y; };
  // 0.25 is halfway from (0,0) to (0.5,0.25), giving 0.125. 0.75 gives 0.25 + 0.5 * 0.75 = 0.625.
  // Points beyond the ends keep the end values.
  const Case cases[] = {{-5, 0}, {0, 0}, {0.25f, 0.125f}, {0.5f, 0.25f}, {0.75f, 0.625f}, {1, 1}, {7, 1}};
  for (const Case& c : cases) {
    const Vector p = s.GetPoint(c.x);
    EXPECT_FLOAT_EQ(p.y, c.y) << c.x;
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.z, 0.0f);
  }
  // A NaN x gives the zero vector: x is not echoed back in this case.
  EXPECT_EQ(s.GetPoint(std::numeric_limits<Real>::quiet_NaN()), Vector(0, 0, 0));
  EXPECT_EQ(s.GetPoint(std::numeric_limits<Real>::infinity()).y, 1.0f);
  // With no knots, y is 0 and x is still echoed.
  EXPECT_EQ(SplineData().GetPoint(0.3f), Vector(0.3f, 0, 0));
}

TEST(SplineData, AStepTakesTheLaterKnotAtItsX) {
  SplineData s;
  s.InsertKnot(0, 0);
  s.InsertKnot(0.5f, 0);
  s.InsertKnot(0.5f, 1);
  s.InsertKnot(1, 1);
  EXPECT_EQ(s.GetPoint(0.4999f).y, 0.0f);
  // Of the two knots at x = 0.5, the one inserted later (y = 1) decides the value at exactly 0.5.
  EXPECT_EQ(s.GetPoint(0.5f).y, 1.0f);
  s.Mirror();
  EXPECT_EQ(s.GetPoint(0.4999f).y, 1.0f);
  EXPECT_EQ(s.GetPoint(0.5f).y, 0.0f);
}

TEST(SplineData, MirrorTurnsXIntoOneMinusX) {
  SplineData s = Ramp();
  s.Mirror();
  ASSERT_EQ(s.GetKnotCount(), 3);
  for (LONG i = 1; i < 3; ++i) EXPECT_LE(s.GetKnot(i - 1)->x, s.GetKnot(i)->x);
  for (Real x : {0.0f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(s.GetPoint(x).y, Ramp().GetPoint(1 - x).y, 1e-6) << x;
}

TEST(SplineData, ClonesAndCompares) {
  const SplineData s = Ramp();
  std::unique_ptr<CustomDataType> c(s.Clone());
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(s.IsEqual(*c));
  SplineData other = Ramp();
  other.InsertKnot(0.2f, 0.2f);
  EXPECT_FALSE(s.IsEqual(other));
  SplineData flagged;
  flagged.InsertKnot(1, 1);
  flagged.InsertKnot(0, 0);
  // Knots equal but for flags (0 instead of 7) compare unequal, so IsEqual looks at the flags.
  flagged.InsertKnot(0.5f, 0.25f, 0);
  EXPECT_FALSE(s.IsEqual(flagged));

  BaseContainer bc;
  bc.SetData(5, GeData(CUSTOMDATATYPE_SPLINE, s));
  const SplineData* stored = static_cast<const SplineData*>(bc.GetCustomDataType(5, CUSTOMDATATYPE_SPLINE));
  ASSERT_NE(stored, nullptr);
  // The container holds its own copy, and asking for another type id at the same slot gives null.
  EXPECT_NE(stored, &s);
  EXPECT_TRUE(stored->IsEqual(s));
  EXPECT_EQ(bc.GetCustomDataType(5, CUSTOMDATATYPE_INEXCLUDE_LIST), nullptr);
}

}  // namespace
