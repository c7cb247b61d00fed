// Stepping around a point through neighbouring polygons.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "mytopologyutils.h"

namespace {

// A 3 x 3 grid of points (0..8, row by row) with four quads around the centre point 4:
//   6 - 7 - 8
//   | 3 | 2 |
//   3 - 4 - 5
//   | 0 | 1 |
//   0 - 1 - 2
// Side k of a quad runs from corner k to corner k + 1.
const CPolygon kQuads[] = {CPolygon(0, 1, 4, 3), CPolygon(1, 2, 5, 4), CPolygon(4, 5, 8, 7),
                           CPolygon(3, 4, 7, 6)};

PolyInfo Faces(LONG f0, LONG f1, LONG f2, LONG f3) {
  // Only face[] is set; the empty braces zero the rest, and -1 marks a side with no polygon across
  // it.
  PolyInfo info{};
  info.face[0] = f0;
  info.face[1] = f1;
  info.face[2] = f2;
  info.face[3] = f3;
  return info;
}

// Quad 0 (0, 1, 4, 3): side 1 from 1 to 4 borders quad 1, side 2 from 4 to 3 borders quad 3, and
// sides 0 and 3 lie on the border.
const PolyInfo kInfo[] = {Faces(-1, 1, 3, -1), Faces(-1, -1, 2, 0), Faces(1, -1, -1, 3),
                          Faces(0, 2, -1, -1)};

TEST(CirclePolygon, WalksOnceAroundAnInnerPoint) {
  std::vector<LONG> ring, sides;
  LONG from = -1, current = 0;
  // Each step passes the polygon just left as from, and side is the side of current that is
  // crossed: quad 1's side 2 (5 to 4) leads to quad 2; from quad 0 with from -1 the walk goes to
  // 1, not 3.
  for (int step = 0; step < 4; ++step) {
    LONG next = 0, side = 0;
    CirclePolygon(4, current, from, &kInfo[current], kQuads, next, side);
    ring.push_back(next);
    sides.push_back(side);
    from = current;
    current = next;
  }
  EXPECT_EQ(ring, (std::vector<LONG>{1, 2, 3, 0}));
  EXPECT_EQ(sides, (std::vector<LONG>{1, 2, 3, 0}));
}

TEST(CirclePolygon, NoNextPolygon) {
  const struct {
    const char* what;
    LONG point, polygon, from;
  } cases[] = {
      {"only the polygon we came from shares the point", 1, 0, 1},
      {"a border point with no neighbour sharing it", 0, 0, -1},
      {"a point that no neighbour has", 8, 0, -1},
  };
  // Quad 0 at point 1 has side 0 on the border and side 1 back to the from polygon 1; at corner 0
  // both sides are border; 8 is no corner of quad 0.
  for (const auto& c : cases) {
    LONG next = 5, side = 5;
    CirclePolygon(c.point, c.polygon, c.from, &kInfo[c.polygon], kQuads, next, side);
    EXPECT_EQ(next, -1) << c.what;
    EXPECT_EQ(side, -1) << c.what;
  }
  LONG next = 5, side = 5;
  CirclePolygon(4, 0, -1, nullptr, kQuads, next, side);
  EXPECT_EQ(next, -1);
  EXPECT_EQ(side, -1);
}

TEST(CirclePolygon, FollowsTheHostsNeighbourRecords) {
  Neighbor n;
  // The host's neighbour records for the same 9 points and 4 quads must give the ring the
  // hand-built kInfo gives.
  ASSERT_TRUE(n.Init(9, kQuads, 4, nullptr));
  LONG from = -1, current = 0;
  std::vector<LONG> ring;
  for (int step = 0; step < 4; ++step) {
    LONG next = -1, side = -1;
    CirclePolygon(4, current, from, n.GetPolyInfo(current), kQuads, next, side);
    ring.push_back(next);
    from = current;
    current = next;
  }
  EXPECT_EQ(ring, (std::vector<LONG>{1, 2, 3, 0}));
}

}  // namespace
