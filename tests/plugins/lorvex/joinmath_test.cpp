// What the joining does to one object over plain arrays: counts that saturate instead of wrapping
// round, and segment tags held to the object's own points.
#include <gtest/gtest.h>

#include <vector>

#include "joinmath.h"

namespace {

// Counts near the LONG maximum hold there: a sum that wrapped round would make a small output
// that the fill then writes past.
TEST(JoinCounts, SaturateAtTheLongMaximum) {
  struct Case {
    LONG points, segments, scnt, pcnt, wantScnt, wantPcnt;
  };
  const Case cases[] = {{5, 0, 2, 10, 3, 15},
                        {5, 3, 2, 10, 5, 15},
                        {MAXLONGl, 1, 0, 1, 1, MAXLONGl},
                        {10, MAXLONGl, MAXLONGl - 4, MAXLONGl - 10, MAXLONGl, MAXLONGl},
                        {0, -1, 0, 0, 1, 0}};
  for (const Case& c : cases) {
    LONG scnt = c.scnt, pcnt = c.pcnt;
    CountJoined(c.points, c.segments, scnt, pcnt);
    EXPECT_EQ(scnt, c.wantScnt) << c.points << " points, " << c.segments << " segments";
    EXPECT_EQ(pcnt, c.wantPcnt) << c.points << " points, " << c.segments << " segments";
  }
}

struct SegmentCase {
  const char* name;
  std::vector<Segment> own;
  LONG n;
  Bool closed;
  std::vector<Segment> want;
};

const SegmentCase kSegments[] = {
    {"NoTagOneOpenSegment", {}, 4, FALSE, {{4, FALSE}}},
    {"NoTagOneClosedSegment", {}, 4, TRUE, {{4, TRUE}}},
    {"TagCopiedWithItsFlags", {{1, TRUE}, {3, FALSE}}, 4, TRUE, {{1, TRUE}, {3, FALSE}}},
    {"CountsPastThePointsCut", {{5, FALSE}, {2, TRUE}}, 3, FALSE, {{3, FALSE}, {0, TRUE}}},
    {"NegativeCountBecomesZero", {{-2, FALSE}, {2, FALSE}}, 3, FALSE, {{0, FALSE}, {2, FALSE}}},
};

class JoinSegmentRows : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(JoinSegmentRows, Written) {
  const SegmentCase& c = GetParam();
  std::vector<Segment> out(c.want.size() + 1, Segment{-7, FALSE});  // the last one guards the end
  JoinSegments(c.own.empty() ? nullptr : c.own.data(), LONG(c.own.size()), c.n, c.closed, out.data());
  for (size_t s = 0; s < c.want.size(); ++s) {
    EXPECT_EQ(out[s].cnt, c.want[s].cnt) << "segment " << s;
    EXPECT_EQ(out[s].closed, c.want[s].closed) << "segment " << s;
  }
  EXPECT_EQ(out.back().cnt, -7);
}

INSTANTIATE_TEST_SUITE_P(Segments, JoinSegmentRows, ::testing::ValuesIn(kSegments),
                         [](const ::testing::TestParamInfo<SegmentCase>& info) { return info.param.name; });

}  // namespace
