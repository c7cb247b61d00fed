#include "boxmath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "expect.h"

namespace {

// Double arithmetic on small exact inputs.
constexpr double kEps = 1e-12;

LMatrix RotZ(double w) {
  return LMatrix(LVector(), LVector(std::cos(w), std::sin(w), 0), LVector(-std::sin(w), std::cos(w), 0),
                 LVector(0, 0, 1));
}

// A primitive with centre c and half-extent r in its own frame, fitted in a box aligned with
// that frame, gives a box centred at M * c with half-sizes r and M's axes.
TEST(BoxFit, PrimitiveAlignedToItselfKeepsItsFrame) {
  LMatrix object = RotZ(0.3);
  object.off = LVector(5, -2, 1);
  const LVector c(1, 2, 3), r(0.5, 1.5, 2.5);

  LMatrix box = object;
  LocalBounds bounds;
  AddCenteredBox(bounds, !box * object, c, r);
  LVector half;
  Bool valid = FALSE;
  FitBoxToBounds(box, half, valid, bounds);

  EXPECT_TRUE(valid);
  ExpectNear(box.off, object * c, kEps);
  ExpectNear(half, r, kEps);
  ExpectNear(box.v1, object.v1, kEps);
  ExpectNear(box.v2, object.v2, kEps);
}

// Without alignment the box is world-aligned: a square turned by 45 degrees fits a box
// sqrt(2) times as wide.
TEST(BoxFit, WorldAlignedBoxOfTurnedPrimitive) {
  LMatrix object = RotZ(piL / 4);
  LMatrix box;
  LocalBounds bounds;
  AddCenteredBox(bounds, !box * object, LVector(), LVector(1, 1, 1));
  LVector half;
  Bool valid = FALSE;
  FitBoxToBounds(box, half, valid, bounds);
  ExpectNear(half, LVector(std::sqrt(2.0), std::sqrt(2.0), 1), kEps);
  ExpectNear(box.off, LVector(), kEps);
}

TEST(BoxFit, NothingAddedLeavesNoBox) {
  LMatrix box = LMatrixMove(LVector(1, 2, 3));
  LVector half(1, 1, 1);
  Bool valid = TRUE;
  FitBoxToBounds(box, half, valid, LocalBounds());
  EXPECT_FALSE(valid);
  EXPECT_EQ(half, LVector());
  EXPECT_EQ(box.off, LVector(1, 2, 3));
}

// A selection that outlived a point deletion may name indices past the end: they are skipped.
TEST(BoxFit, StaleSelectionIndicesAreIgnored) {
  const Vector pts[3] = {Vector(0, 0, 0), Vector(1, 2, 3), Vector(-4, 5, 6)};
  LocalBounds bounds;
  AddPointRange(bounds, LMatrix(), pts, 3, 1, 10);
  AddPointRange(bounds, LMatrix(), pts, 3, -5, -1);
  AddPointRange(bounds, LMatrix(), pts, 3, 3, 7);
  ASSERT_TRUE(bounds.valid);
  EXPECT_EQ(bounds.min, LVector(-4, 2, 3));
  EXPECT_EQ(bounds.max, LVector(1, 5, 6));
}

TEST(ApplyBoxMatrix, ScaleGoesIntoHalfSizes) {
  LMatrix box = RotZ(piL / 2);
  box.off = LVector(1, 0, 0);
  LVector half(1, 2, 3);
  ApplyBoxMatrix(box, half, LMatrixScale(LVector(2, 0.5, 1)));
  // The box's x axis is world y, so the world scale of 0.5 in y halves its x half-size.
  ExpectNear(half, LVector(0.5, 4, 3), kEps);
  ExpectNear(box.v1, LVector(0, 1, 0), kEps);
  ExpectNear(box.v2, LVector(-1, 0, 0), kEps);
  ExpectNear(box.off, LVector(2, 0, 0), kEps);
}

TEST(ApplyBoxMatrix, CollapsedAxisKeepsItsDirection) {
  LMatrix box;
  LVector half(1, 1, 1);
  ApplyBoxMatrix(box, half, LMatrixScale(LVector(3, 0, 1)));
  EXPECT_EQ(half, LVector(3, 0, 1));
  EXPECT_EQ(box.v2, LVector(0, 1, 0));
}

TEST(ApplyBoxMatrix, ShearLeavesUnitAxesThatAreNotPerpendicular) {
  LMatrix box;
  LVector half(1, 1, 1);
  LMatrix shear;
  shear.v1 = LVector(1, 1, 0);
  ApplyBoxMatrix(box, half, shear);
  ExpectNear(box.v1, LVector(std::sqrt(0.5), std::sqrt(0.5), 0), kEps);
  EXPECT_NEAR(half.x, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(box.v1 * box.v2, std::sqrt(0.5), 1e-12);
}

struct PivotCase {
  std::string name;
  LMatrix m;
  LVector size;
  LMatrix ref;
  LONG preferNonzero;
  LMatrix expected;
};

class FindPivotMatrixTest : public ::testing::TestWithParam<PivotCase> {};

TEST_P(FindPivotMatrixTest, ChoosesAxes) {
  const PivotCase& c = GetParam();
  const LMatrix r = FindPivotMatrix(c.m, c.size, c.ref, c.preferNonzero);
  ExpectNear(r.off, LVector(), kEps);
  ExpectNear(r.v1, c.expected.v1, kEps);
  ExpectNear(r.v2, c.expected.v2, kEps);
  ExpectNear(r.v3, c.expected.v3, kEps);
}

const LVector X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1), O;
// A camera looking down the world -y axis: screen x is world x, screen y is world z.
const LMatrix kTopCamera(LVector(0, 10, 0), X, Z, -Y);
// A reference whose x leans mostly on world y and whose y leans slightly on world z.
const LMatrix kLeaning(O, LVector(0.1, 1, 0), LVector(0, 1, 0.1), Z);
const LMatrix kBoxOffset(LVector(7, 8, 9), X, Y, Z);

INSTANTIATE_TEST_SUITE_P(
    Cases, FindPivotMatrixTest,
    ::testing::Values(
        PivotCase{"Identity", LMatrix(), LVector(1, 1, 1), LMatrix(), 0, LMatrix()},
        // The box's offset never reaches the result.
        PivotCase{"OffsetDropped", kBoxOffset, LVector(1, 1, 1), LMatrix(), 0, LMatrix()},
        // Axes are flipped to point along the reference; z follows from x cross y.
        PivotCase{"FlippedAxes", LMatrix(O, -X, -Y, Z), LVector(1, 1, 1), LMatrix(), 0, LMatrix()},
        PivotCase{"TopCamera", LMatrix(), LVector(1, 1, 1), kTopCamera, 0, LMatrix(O, X, Z, -Y)},
        // Flat in y: with preferNonzero the y axis never serves even though it matches best.
        PivotCase{"FlatAxisSkipped", LMatrix(), LVector(1, 0, 1), kLeaning, 1, LMatrix(O, X, Z, -Y)},
        PivotCase{"FlatAxisAllowedWithoutPreference", LMatrix(), LVector(1, 0, 1), kLeaning, 0,
                  LMatrix(O, Y, Z, X)},
        // Only x usable: the second axis is the xy-plane perpendicular (-x.y, x.x, 0).
        PivotCase{"OneUsableAxis", LMatrix(), LVector(1, 0, 0), LMatrix(), 1, LMatrix()},
        // Only z usable: x is z and the perpendicular comes from the xz fallback (x.z, 0, -x.x).
        PivotCase{"OneUsableAxisAlongZ", LMatrix(), LVector(0, 0, 1), LMatrix(), 1,
                  LMatrix(O, Z, X, Y)},
        PivotCase{"NothingUsable", LMatrix(O, Y, Z, X), LVector(0, 0, 0), LMatrix(), 1, LMatrix()},
        // Reference x halfway between the box's x and y: the later axis wins the tie.
        PivotCase{"TieGoesToLaterAxis", LMatrix(), LVector(1, 1, 1),
                  LMatrix(O, LVector(1, 1, 0), LVector(-1, 1, 0), Z), 0, LMatrix(O, Y, -X, Z)}),
    [](const ::testing::TestParamInfo<PivotCase>& info) { return info.param.name; });

struct CornerCase {
  std::string name;
  LVector size;
  std::vector<std::array<LONG, 3>> codes;
};

class CornerHandleCodesTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(CornerHandleCodesTest, EnumeratesNonFlatCorners) {
  const CornerCase& c = GetParam();
  LONG codes[8][3];
  const LONG n = CornerHandleCodes(c.size, 0, codes);
  ASSERT_EQ(size_t(n), c.codes.size());
  for (LONG k = 0; k < n; ++k)
    for (int a = 0; a < 3; ++a) EXPECT_EQ(codes[k][a], c.codes[size_t(k)][size_t(a)]) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerHandleCodesTest,
    ::testing::Values(
        CornerCase{"Cube", LVector(1, 1, 1),
                   {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1},
                    {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}},
        CornerCase{"FlatInY", LVector(1, 0, 1), {{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}, {1, 0, 1}}},
        CornerCase{"Segment", LVector(0, 1e-6, 0.5), {{0, 0, -1}, {0, 0, 1}}},
        CornerCase{"Point", LVector(0, 0, 0), {{0, 0, 0}}}),
    [](const ::testing::TestParamInfo<CornerCase>& info) { return info.param.name; });

}  // namespace
