// The quad weights of the surface mapper (CalcBarycentrics) on convex quads of either winding, on
// their edges, outside them and on degenerate ones. Expected values were recomputed apart from
// this code in double precision (area-form Wachspress weights).
#include <gtest/gtest.h>

#include <string>

#include "mapper.h"

namespace {

struct WeightCase {
  const char* name;
  Vec2f p, q[4];
  bool inside;
  Real w[4];
};

const Real kNinetieth = 1.0f / 90;
const WeightCase kWeightCases[] = {
    {"Square", {0.25f, 0.5f}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {0.375f, 0.125f, 0.125f, 0.375f}},
    {"Clockwise", {0.25f, 0.5f}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, true, {0.375f, 0.375f, 0.125f, 0.125f}},
    {"TrapezoidCentre", {0.5f, 0.5f}, {{0, 0}, {1, 0}, {0.75f, 1}, {0.25f, 1}}, true, {0.25f, 0.25f, 0.25f, 0.25f}},
    {"TrapezoidOffCentre", {0.3f, 0.2f}, {{0, 0}, {1, 0}, {0.75f, 1}, {0.25f, 1}}, true,
     {52 * kNinetieth, 20 * kNinetieth, 5 * kNinetieth, 13 * kNinetieth}},
    {"OnFirstEdge", {0.5f, 0}, {{0, 0}, {1, 0}, {0.75f, 1}, {0.25f, 1}}, true, {0.5f, 0.5f, 0, 0}},
    {"OnLastEdge", {0, 0.25f}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {0.75f, 0, 0, 0.25f}},
    {"Outside", {1.5f, 0.5f}, {{0, 0}, {1, 0}, {0.75f, 1}, {0.25f, 1}}, false, {0, 0, 0, 0}},
    {"Degenerate", {0.5f, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true, {0.5f, 0.5f, 0, 0}},
    {"DegenerateOffLine", {0.5f, 0.5f}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false, {0, 0, 0, 0}},
};

void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.name; }

class Weights : public ::testing::TestWithParam<WeightCase> {};

TEST_P(Weights, AreTheQuadsWachspressWeights) {
  const WeightCase& c = GetParam();
  Real w[4] = {9, 9, 9, 9};
  EXPECT_EQ(CalcBarycentrics(c.p, c.q[0], c.q[1], c.q[2], c.q[3], w) != FALSE, c.inside);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(Mapper, Weights, ::testing::ValuesIn(kWeightCases),
                         [](const ::testing::TestParamInfo<WeightCase>& i) { return std::string(i.param.name); });

}  // namespace
