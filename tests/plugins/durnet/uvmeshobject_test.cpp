// The UV mesh of a polygon object: the mapping of UVs onto the 100-unit square, the areas and
// centroid, and what a failure leaves.
#include <gtest/gtest.h>

#include "durnetmeshes.h"
#include "expect.h"
#include "hostctl.h"
#include "uvmeshobject.h"

namespace {

using durnettest::Points;
using durnettest::Polygons;
using testmeshes::Quad;
using testmeshes::TestMesh;
using testmeshes::Tri;

// u × 100 gives x and v maps to y = 100 × (1 - v): (0.4, 0.5) goes to (40, 50), (0, 0) to (0,
// 100), (1, 0) to (100, 100). With FALSE as the fourth argument uvArea stays 0.
TEST(SetupUVWObject, MapsUVsOntoTheSquareWithVDownwards) {
  PolygonObject* source = durnettest::WithUVs(durnettest::Strip(), durnettest::SeamedStripUVs());
  PolygonObject* mesh = PolygonObject::Alloc(0, 0);
  ASSERT_TRUE(source && mesh);
  UVMeshInfo info;
  ASSERT_TRUE(SetupUVWObject(mesh, source, static_cast<UVWTag*>(source->GetTag(Tuvw)), FALSE, info));
  EXPECT_EQ(info.source, source);
  EXPECT_EQ(info.mesh, mesh);
  EXPECT_EQ(info.uvArea, 0.0);
  // The same welding as UVWtoPolymesh gives for this seam: 8 points, quad 1 starting at index 2.
  EXPECT_EQ(Polygons(mesh), (std::vector<CPolygon>{Quad(0, 1, 5, 4), Quad(2, 3, 7, 6)}));
  const std::vector<Vector> p = Points(mesh);
  ASSERT_EQ(p.size(), 8u);
  ExpectNear(p[1], Vector(40, 50, 0), 1e-5);
  ExpectNear(p[2], Vector(60, 50, 0), 1e-5);
  ExpectNear(p[4], Vector(0, 100, 0), 1e-5);
  ExpectNear(p[7], Vector(100, 100, 0), 1e-5);
  PolygonObject::Free(mesh);
  PolygonObject::Free(source);
}

// The UV layout covers 1 × 0.5, so uvArea 0.5; the two unit quads give surface 2. The UV centroid
// (0.5, 0.25) maps to x 50, y 100 × (1 - 0.25) = 75.
TEST(SetupUVWObject, MeasuresUVAndSurfaceAreasAndTheCentroid) {
  // The strip's quads are 1 x 1 in 3D; triangulating quad 1 must not change its areas.
  TestMesh m = durnettest::Strip();
  m.polys = {Quad(0, 1, 4, 3), Tri(1, 2, 5), Tri(1, 5, 4)};
  const std::vector<Vector> uv = {Vector(0, 0.5f, 0), Vector(0.5f, 0.5f, 0), Vector(1, 0.5f, 0),
                                  Vector(0, 0, 0),    Vector(0.5f, 0, 0),    Vector(1, 0, 0)};
  PolygonObject* source = durnettest::WithUVs(m, durnettest::UVsPerPoint(m, uv));
  PolygonObject* mesh = PolygonObject::Alloc(0, 0);
  ASSERT_TRUE(source && mesh);
  UVMeshInfo info;
  ASSERT_TRUE(SetupUVWObject(mesh, source, static_cast<UVWTag*>(source->GetTag(Tuvw)), TRUE, info));
  EXPECT_NEAR(info.uvArea, 0.5, 1e-12);
  EXPECT_NEAR(info.surfaceArea, 2.0, 1e-12);
  ExpectNear(info.centroid, Vector(50, 75, 0), 1e-5);
  PolygonObject::Free(mesh);
  PolygonObject::Free(source);
}

// The mesh starts as the 6-point strip; a failed run must leave its points as they were, and the
// sweep's last, successful run leaves the seamed 8 points.
TEST(SetupUVWObject, AShortUVWTagOrShortMemoryLeavesTheMeshAsItWas) {
  PolygonObject* source = durnettest::WithUVs(durnettest::Strip(), durnettest::SeamedStripUVs());
  PolygonObject* mesh = durnettest::WithUVs(durnettest::Strip(), durnettest::StripUVs());
  ASSERT_TRUE(source && mesh);
  UVWTag* uvw = static_cast<UVWTag*>(source->GetTag(Tuvw));
  const std::vector<Vector> before = Points(mesh);
  const LLONG blocks = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([&](LLONG) {
    UVMeshInfo info;
    if (!SetupUVWObject(mesh, source, uvw, TRUE, info)) {
      EXPECT_EQ(Points(mesh), before);
    }
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  EXPECT_EQ(mesh->GetPointCount(), 8);

  PolygonObject* mesh2 = PolygonObject::Alloc(0, 0);
  // One UVW entry for two polygons must be refused before the fresh mesh gets any points.
  ASSERT_TRUE(uvw->Resize(1));
  UVMeshInfo info;
  EXPECT_FALSE(SetupUVWObject(mesh2, source, uvw, TRUE, info));
  EXPECT_EQ(mesh2->GetPointCount(), 0);
  PolygonObject::Free(mesh2);
  PolygonObject::Free(mesh);
  PolygonObject::Free(source);
}

}  // namespace
