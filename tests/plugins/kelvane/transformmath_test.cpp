/*
 * Checks the transform helpers on plain numbers: Quantise rounds down to a multiple of a step,
 * LinePlaneIntersection returns the ray parameter at a plane, a matrix moves a line's origin but
 * only scales its direction, and AxisScaleFactor turns the start and current pivot-relative mouse
 * positions into a scale that never mirrors.
 */
#include "transformmath.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct QuantiseCase {
  std::string name;
  LReal v, step;
  Real expected;
};

class QuantiseTest : public ::testing::TestWithParam<QuantiseCase> {};

TEST_P(QuantiseTest, RoundsDownToStep) {
  const QuantiseCase& c = GetParam();
  EXPECT_FLOAT_EQ(Real(Quantise(c.v, c.step)), c.expected);
}

const LReal kFiveDegrees = 0.08726646;
const LReal kDeg = piL / 180;

// Rounding goes toward minus infinity, not toward zero: -2 with step 5 gives -5, and -0.5 with
// step 1 gives -1. A step of 0 returns the value unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuantiseTest,
    ::testing::Values(
        // In double precision 1 / 0.1f is just below 10 and would give 0.9.
        QuantiseCase{"OneStaysOneWithStepTenth", 1.0, 0.1, 1.0f},
        QuantiseCase{"MovePositive", 12.7, 5.0, 10.0f},
        QuantiseCase{"MoveNegative", -2.0, 5.0, -5.0f},
        QuantiseCase{"Whole", 7.3, 1.0, 7.0f},
        QuantiseCase{"NegativeHalf", -0.5, 1.0, -1.0f},
        QuantiseCase{"ScaleUp", 1.37, 0.1, 1.3f},
        QuantiseCase{"ScaleDown", 0.94, 0.1, 0.9f},
        QuantiseCase{"AnglePositive", 12 * kDeg, kFiveDegrees, Real(10 * kDeg)},
        QuantiseCase{"AngleNegative", -12 * kDeg, kFiveDegrees, Real(-15 * kDeg)},
        QuantiseCase{"TinyStepOnlyNarrows", 0.123456789, 0.00001, 0.123456789f},
        QuantiseCase{"ZeroStep", -3.25, 0.0, -3.25f}),
    [](const ::testing::TestParamInfo<QuantiseCase>& info) { return info.param.name; });

// The point is origin + t * dir, so with dir z 0.5 the plane at z 2 gives t 4, and the plane at -1
// gives -2, behind the origin. A normal across the ray's direction yields the fixed value 1.8e19.
TEST(LinePlaneIntersection, HitsInFrontBehindAndParallel) {
  const VLine ray{LVector(0, 0, 0), LVector(0, 0, 0.5)};
  EXPECT_DOUBLE_EQ(LinePlaneIntersection(ray, LVector(0, 0, 1), 2), 4);
  EXPECT_DOUBLE_EQ(LinePlaneIntersection(ray, LVector(0, 0, 1), -1), -2);
  EXPECT_EQ(LinePlaneIntersection(ray, LVector(1, 0, 0), 2), 1.8e19);
}

// Origin (1, 1, 1) is scaled to (2, 2, 2) and then offset to (3, 2, 2). Direction (0, 0, 1) only
// scales, to (0, 0, 2).
TEST(VLineTransform, OriginIsAPointDirectionIsNot) {
  LMatrix m = LMatrixScale(LVector(2, 2, 2));
  m.off = LVector(1, 0, 0);
  const VLine r = m * VLine{LVector(1, 1, 1), LVector(0, 0, 1)};
  EXPECT_EQ(r.origin, LVector(3, 2, 2));
  EXPECT_EQ(r.dir, LVector(0, 0, 2));
}

// The factor is current over start: 4/2 gives 2 and -1/-2 gives 0.5. Crossing the pivot, or
// starting on it, gives 1.
TEST(AxisScaleFactor, FollowsTheMouseButNeverMirrors) {
  EXPECT_DOUBLE_EQ(AxisScaleFactor(2, 4), 2);
  EXPECT_DOUBLE_EQ(AxisScaleFactor(-2, -1), 0.5);
  EXPECT_DOUBLE_EQ(AxisScaleFactor(2, -1), 1);   // dragged across the pivot
  EXPECT_DOUBLE_EQ(AxisScaleFactor(-2, 0), 1);   // 0 counts as the positive side
  EXPECT_DOUBLE_EQ(AxisScaleFactor(2, 0), 0);
  EXPECT_DOUBLE_EQ(AxisScaleFactor(1e-17, 5), 1);  // start on the pivot
}

}  // namespace
