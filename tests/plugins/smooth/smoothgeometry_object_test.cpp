// Mesh preparation over a polygon object: the host glue that reads the object's arrays.
#include <gtest/gtest.h>

#include "hostctl.h"
#include "smoothmeshes.h"

namespace {

const LONG F = SMOOTH_POINT_FIXED;

// The record over a polygon object reads its polygons in place and smooths its own points.
TEST(GeometryInfo, PolygonObjectIsPreparedInPlace) {
  TestMesh m = Grid(2, 2);
  m.points[4].z = 1.0f;
  PolygonObject* op = testmeshes::MakePolygonObject(m);
  ASSERT_NE(op, nullptr);
  {
    GeometryInfo geo;
    ASSERT_TRUE(geo.Init(op, nullptr, FALSE, TRUE, 1));
    EXPECT_EQ(geo.polys, op->GetPolygonR());
    EXPECT_EQ(geo.points, op->GetPointR());
    EXPECT_EQ(Codes(geo), (std::vector<LONG>{F, F, F, F, 0, F, F, F, F}));
  }
  PolygonObject::Free(op);

  const LLONG before = hostctl::OutstandingBlocks();
  {
    GeometryInfo geo;
    EXPECT_FALSE(geo.Init(static_cast<PolygonObject*>(nullptr), HostWeights({1, 1}), FALSE, FALSE, 1));
  }
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
