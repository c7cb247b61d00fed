// The surface mapper as the generator prepares it: the inverse transform and tiling, the cell
// grid's size, and points and frames mapped onto F1 and its variants. Expected values were
// recomputed apart from this code in double precision (closed-form frames).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "expect.h"
#include "hostctl.h"
#include "mapper_fixtures.h"

using namespace plaxortest;

namespace {

// F1 ready to map with the generator's defaults (or bc).
class F1Mapper : public ::testing::Test {
 protected:
  void SetUp() override { BuildF1(surface); }
  bool Init(const BaseContainer& bc = Defaults(), int n = 1) {
    if (n != 1) {
      PolygonObject::Free(surface.op);
      BuildF1(surface, n);
    }
    return mapper.Init(DefaultTrafo(), &surface.info, nullptr, bc) != FALSE;
  }
  Surface surface;
  OwnedMapper mapper;
};

TEST_F(F1Mapper, TheInverseTransformTakesTheLayoutBackToUv) {
  ASSERT_TRUE(Init());
  ExpectNear(mapper.inverseUv, Matrix(Vector(0.5f, 0.5f, 0), Vector(0.005f, 0, 0), Vector(0, -0.005f, 0), Vector(0, 0, 1)),
             1e-7);
  EXPECT_NEAR(mapper.inverseUvScale, 0.005f, 1e-9);
}

TEST_F(F1Mapper, TheCellSizeShrinksWithThePolygonCount) {
  ASSERT_TRUE(Init());
  EXPECT_FLOAT_EQ(mapper.grid.GetCellSize(), 0.5f);
  EXPECT_EQ(mapper.grid.GetColumns(), 2);
  EXPECT_EQ(mapper.grid.GetRows(), 2);
  mapper.Free();
  ASSERT_TRUE(Init(Defaults(), 10));
  EXPECT_FLOAT_EQ(mapper.grid.GetCellSize(), 0.09976312f);
  EXPECT_EQ(mapper.grid.GetColumns(), 11);
  EXPECT_EQ(mapper.grid.GetRows(), 11);
}

TEST_F(F1Mapper, MapsPointsWithTheUniformScale) {
  ASSERT_TRUE(Init());
  EXPECT_FLOAT_EQ(mapper.uniformScale, -0.5f);
  const struct {
    Vector p, want;
  } cases[] = {{{20, 40, -10}, {10, 5, 20}}, {{-60, 30, 8}, {-30, -4, 15}}};
  for (const auto& c : cases) {
    Vector out;
    Real scale = 0;
    ASSERT_TRUE(mapper.Map(c.p, out, scale));
    ExpectNear(out, c.want, 1e-4);
    EXPECT_EQ(scale, 1.0f);
  }
  Vector out(7, 7, 7);
  Real scale = 3;
  EXPECT_FALSE(mapper.Map(Vector(101, 0, 0), out, scale));
  EXPECT_EQ(out, Vector(7, 7, 7));
  EXPECT_EQ(scale, 3.0f);
  Matrix frame(Vector(1, 2, 3), Vector(4, 5, 6), Vector(7, 8, 9), Vector(1, 1, 1));
  const Matrix before = frame;
  EXPECT_FALSE(mapper.MakeCoords(Matrix(Vector(0, -100.5f, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame, scale));
  EXPECT_EQ(frame, before);
}

TEST_F(F1Mapper, FramesAreRightHandedWithOrWithoutNegatedHeight) {
  const struct {
    Bool negate;
    Matrix want;
  } cases[] = {
      {TRUE, Matrix(Vector(10, 5, 20), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0))},
      {FALSE, Matrix(Vector(10, -5, 20), Vector(1, 0, 0), Vector(0, 0, -1), Vector(0, 1, 0))},
  };
  for (const auto& c : cases) {
    BaseContainer bc = Defaults();
    bc.SetBool(4004, c.negate);
    ASSERT_TRUE(Init(bc));
    Matrix out;
    Real scale = 0;
    ASSERT_TRUE(mapper.MakeCoords(Matrix(Vector(20, 40, -10), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), out, scale));
    ExpectNear(out, c.want, 1e-5);
    EXPECT_NEAR(out.Det(), 1.0, 1e-6);
  }
}

// Where the interpolated up vector runs along the normal, the face normal term tips it off (n x a
// for the second axis); where that term vanishes too (a quad collapsed onto a line, whose normals
// fall back to the up vector) the first two axes become zero and only the normal is left.
TEST(MapperFrames, AnUpVectorAlongTheNormal) {
  const struct {
    const char* name;
    std::vector<Vector> points;
    LONG upMode;
    Matrix want;
  } cases[] = {
      // F1 (face normal (0, 1, 0)), normals and n the up vector (1, 0, 0), negated with the height.
      {"tipped by the face normal",
       {{-50, 0, 50}, {50, 0, 50}, {50, 0, -50}, {-50, 0, -50}},
       0,
       Matrix(Vector(10, 0, 20), Vector(0, 0, 1), Vector(0, 1, 0), Vector(-1, 0, 0))},
      {"collapsed onto a line: both vanish",
       {{-50, 0, 0}, {50, 0, 0}, {50, 0, 0}, {-50, 0, 0}},
       1,
       Matrix(Vector(10, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0), Vector(-1, 0, 0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    s.Build(c.points, {CPolygon(0, 1, 2, 3)}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    BaseContainer bc = Defaults();
    bc.SetLong(4001, c.upMode);
    bc.SetVector(4002, Vector(1, 0, 0));
    OwnedMapper m;
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
    Matrix frame;
    Real scale;
    // Layout (20, 40) is UV (0.6, 0.3).
    ASSERT_TRUE(m.MakeCoords(Matrix(Vector(20, 40, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame, scale));
    ExpectNear(frame, c.want, 1e-5);
  }
}

// A marker (a small tetrahedron) in points mode and in frames mode lands with the same shape: the
// points' offsets from the mapped origin are the frame's turn of the layout offsets, scaled by the
// surface's 0.5 and not mirrored.
TEST_F(F1Mapper, FramesAndPointsTurnAMarkerTheSameWay) {
  ASSERT_TRUE(Init());
  const Matrix m(Vector(20, 40, -10), !Vector(1, 1, 0), !Vector(-1, 1, 0), Vector(0, 0, 1));
  Matrix frame;
  Real scale;
  ASSERT_TRUE(mapper.MakeCoords(m, frame, scale));
  const Vector marker[] = {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {0, 0, 1}};
  Vector origin;
  ASSERT_TRUE(mapper.Map(m * marker[0], origin, scale));
  for (const Vector& local : marker) {
    Vector mapped;
    ASSERT_TRUE(mapper.Map(m * local, mapped, scale));
    ExpectNear(mapped - origin, 0.5f * frame.TransformVector(local), 1e-4);
  }
  EXPECT_NEAR(frame.Det(), 1.0, 1e-6);
}

TEST_F(F1Mapper, TilesRepeatAndMirrorTheRegion) {
  BaseContainer bc = Defaults();
  bc.SetBool(3600, TRUE);
  ASSERT_TRUE(Init(bc));
  EXPECT_NEAR(mapper.tileSizeX, 199.98f, 1e-3);
  EXPECT_NEAR(mapper.WrapTile(Vector(249.98f, 0, 0)).x, 50, 1e-3);
  EXPECT_NEAR(mapper.WrapTile(Vector(250, 0, 0)).x, 50.02f, 1e-3);
  Vector near, far;
  Real scale;
  ASSERT_TRUE(mapper.Map(Vector(50, 0, 0), near, scale));
  ASSERT_TRUE(mapper.Map(Vector(249.98f, 0, 0), far, scale));
  ExpectNear(far, near, 1e-3);
  // t = 0 is the top of an odd tile: f = 1, mirrored to 0.
  EXPECT_NEAR(mapper.WrapTile(Vector(mapper.tileOriginX, 0, 0)).x, mapper.tileOriginX + mapper.tileSizeX, 1e-3);

  bc.SetBool(3700, TRUE);
  ASSERT_TRUE(Init(bc));
  EXPECT_NEAR(mapper.WrapTile(Vector(249.98f, 0, 0)).x, -50, 1e-3);
  EXPECT_NEAR(mapper.WrapTile(Vector(50, 0, 0)).x, 50, 1e-3);
  EXPECT_NEAR(mapper.WrapTile(Vector(mapper.tileOriginX, 0, 0)).x, mapper.tileOriginX, 1e-3);
  // Far tiles keep their parity: 2^40 whole tiles is an even count.
  const Real far2 = mapper.tileOriginX + mapper.tileSizeX * 1099511627776.0f;
  EXPECT_TRUE(std::isfinite(mapper.WrapTile(Vector(far2, 0, 0)).x));
  EXPECT_NEAR(mapper.WrapTile(Vector(far2, 0, 0)).x, mapper.tileOriginX, 1e-3);
}

TEST_F(F1Mapper, AnEmptySelectionMapsNothing) {
  BaseSelect* none = BaseSelect::Alloc();
  ASSERT_NE(none, nullptr);
  surface.Describe(none);
  ASSERT_TRUE(Init());
  EXPECT_EQ(mapper.grid.GetColumns() * mapper.grid.GetRows(), 1);
  Vector out;
  Real scale;
  EXPECT_FALSE(mapper.Map(Vector(0, 0, 0), out, scale));
  BaseSelect::Free(none);
}

// A count that no longer matches the cached corners, or a missing surface, refuses to map.
TEST_F(F1Mapper, AStaleDescriptionIsRefused) {
  surface.info.polygonCount = 2;
  EXPECT_FALSE(Init());
  surface.info.polygonCount = 1;
  surface.info.surface = nullptr;
  EXPECT_FALSE(Init());
  EXPECT_FALSE(mapper.Init(DefaultTrafo(), nullptr, nullptr, Defaults()));
  Vector out;
  Real scale;
  EXPECT_FALSE(mapper.Map(Vector(0, 0, 0), out, scale));
}

// Corner data of a polygon the mapper does not know is zero, not a read past its arrays.
TEST_F(F1Mapper, CornerDataOfAnUnknownPolygonIsZero) {
  Real scales[4] = {9, 9, 9, 9};
  Vector normals[4], up[4] = {};
  mapper.MakePolyScales(0, scales);
  EXPECT_EQ(scales[0], 0.0f);
  ASSERT_TRUE(Init());
  for (LONG k : {-1L, 1L}) {
    mapper.MakePolyScales(k, scales);
    mapper.MakePolyNormals(k, normals);
    mapper.MakePolyUpVectors(k, up);
    EXPECT_EQ(scales[3], 0.0f);
    EXPECT_EQ(normals[3], Vector(0, 0, 0));
    EXPECT_EQ(up[3], Vector(0, 0, 0));
  }
  EXPECT_EQ(mapper.MakeBufferData(1), nullptr);
}

TEST_F(F1Mapper, ARepeatedInitStartsWithEmptyBuffers) {
  ASSERT_TRUE(Init());
  Vector out;
  Real scale;
  ASSERT_TRUE(mapper.Map(Vector(0, 0, 1), out, scale));
  ASSERT_NE(mapper.buffers[0], nullptr);
  ASSERT_TRUE(Init());
  EXPECT_EQ(mapper.buffers[0], nullptr);
  ASSERT_TRUE(mapper.Map(Vector(0, 0, 1), out, scale));
  ExpectNear(out, Vector(0, -0.5f, 0), 1e-6);
}

// Parameters of an object: 4003 makes the scales stale, 4001/4002 the normals, 4004/4005 change
// only what is handed out.
TEST_F(F1Mapper, TheSecondInitInvalidatesOnlyWhatChanged) {
  BaseContainer bc = Defaults(TRUE);
  ASSERT_TRUE(Init(bc));
  Vector out;
  Real scale;
  ASSERT_TRUE(mapper.Map(Vector(0, 0, -10), out, scale));
  const Mapper::BufferData* b = mapper.buffers[0];
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->flags, Mapper::kNormalsValid | Mapper::kScalesValid);

  bc.SetBool(4004, FALSE);
  bc.SetReal(4005, 3);
  mapper.Init(bc);
  EXPECT_EQ(b->flags, Mapper::kNormalsValid | Mapper::kScalesValid);
  ASSERT_TRUE(mapper.Map(Vector(0, 0, -10), out, scale));
  ExpectNear(out, Vector(0, -15, 0), 1e-5);
  EXPECT_FLOAT_EQ(mapper.uniformScale, 1.5f);

  bc.SetBool(4003, FALSE);
  mapper.Init(bc);
  EXPECT_EQ(b->flags, Mapper::kNormalsValid);
  bc.SetLong(4001, 2);
  mapper.Init(bc);
  EXPECT_EQ(b->flags, 0);
  bc.SetLong(4001, 2);
  mapper.Init(bc);
  ASSERT_TRUE(mapper.Map(Vector(0, 0, -10), out, scale));
  EXPECT_EQ(b->flags, Mapper::kNormalsValid);
}

TEST_F(F1Mapper, UnsetParametersMeanUpModeZero) {
  ASSERT_TRUE(Init(BaseContainer()));
  EXPECT_EQ(mapper.upMode, 0);
  EXPECT_EQ(mapper.upVector, Vector(0, 1, 0));
  EXPECT_FALSE(mapper.perVertexScale);
  EXPECT_FLOAT_EQ(mapper.heightFactor, 1.0f);
  EXPECT_FALSE(mapper.tile);
  EXPECT_FLOAT_EQ(mapper.uniformScale, 0.5f);
}

TEST_F(F1Mapper, AShortOrBrokenUpVectorFallsBackToModeOne) {
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  const struct {
    LONG mode;
    Vector up;
    LONG wantMode;
    Vector wantUp;
  } cases[] = {
      {2, Vector(0, 0.01f, 0), 1, Vector(0, 1, 0)},  {0, Vector(0, 0, 0), 1, Vector(0, 1, 0)},
      {3, Vector(nan, 1, 0), 1, Vector(0, 1, 0)},    {2, Vector(0, 0, 5), 2, Vector(0, 0, 1)},
      {1, Vector(0, 0, 0), 1, Vector(0, 0, 0)},      {1, Vector(nan, 0, 0), 1, Vector(0, 1, 0)},
  };
  ASSERT_TRUE(Init());
  for (const auto& c : cases) {
    BaseContainer bc = Defaults();
    bc.SetLong(4001, c.mode);
    bc.SetVector(4002, c.up);
    mapper.Init(bc);
    EXPECT_EQ(mapper.upMode, c.wantMode);
    ExpectNear(mapper.upVector, c.wantUp, 1e-7);
  }
}

// Degenerate UV boxes: one cell over a box of no area, and a strip whose rule would ask for
// about 10^15 columns held to a small grid.
TEST(MapperGrid, DegenerateBoxesGetAFewCells) {
  const struct {
    const char* name;
    Vec2f uv[4];
    LONG maxCells;
  } cases[] = {
      {"AllZero", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, 1},
      {"NoHeight", {{0, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}}, 1},
      {"Strip", {{0, 0}, {1, 0}, {1, 1e-30f}, {0, 1e-30f}}, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Surface s;
    s.Build({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {CPolygon(0, 1, 2, 3)}, {c.uv[0], c.uv[1], c.uv[2], c.uv[3]});
    OwnedMapper m;
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
    EXPECT_LE(m.grid.GetColumns() * m.grid.GetRows(), c.maxCells);
    Vector out;
    Real scale;
    m.Map(LayoutOf(0.5f, 0, 1), out, scale);  // no crash; a hit needs a polygon of UV area
  }
}

TEST(MapperSearch, TrianglesUseTheirThreeCornersOnly) {
  // The triangle (0,0) (1,0) (0,1) in UV with a fourth corner far off that must not count.
  const std::vector<Vector> points = {{0, 0, 0}, {100, 0, 0}, {0, 0, -100}};
  for (Vec2f fourth : {Vec2f(0, 1), Vec2f(5, -3)}) {
    Surface s;
    s.Build(points, {CPolygon(0, 1, 2)}, {{0, 0}, {1, 0}, {0, 1}, fourth});
    BaseContainer bc = Defaults(TRUE);
    OwnedMapper m;
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
    Real w[4], h;
    EXPECT_EQ(m.FindPolygon(LayoutOf(0.2f, 0.3f, 4), w, h), 0);
    EXPECT_NEAR(w[0], 0.5f, 1e-6);
    EXPECT_NEAR(w[1], 0.2f, 1e-6);
    EXPECT_NEAR(w[2], 0.3f, 1e-6);
    EXPECT_EQ(w[3], 0.0f);
    EXPECT_NEAR(h, 4, 1e-6);
    Real scales[4];
    m.MakePolyScales(0, scales);
    for (Real sc : scales) EXPECT_NEAR(sc, -std::sqrt(5000.0 / 0.5) / 200, 1e-6);
    Vector out;
    Real scale;
    ASSERT_TRUE(m.Map(LayoutOf(0.2f, 0.3f, -10), out, scale));
    ExpectNear(out, Vector(20, -10 * -std::sqrt(5000.0f / 0.5f) / 200, -30), 1e-4);
    EXPECT_FALSE(m.Map(LayoutOf(0.6f, 0.6f), out, scale));
  }
}

TEST(MapperSearch, ACollinearTriangleIsNeverHit) {
  Surface s;
  s.Build({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}}, {CPolygon(0, 1, 2)}, {{0, 0}, {0.5f, 0.5f}, {1, 1}, {1, 1}});
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, Defaults()));
  Vector out;
  Real scale;
  for (Real t : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_FALSE(m.Map(LayoutOf(t, t), out, scale)) << t;
}

TEST(MapperSearch, PointScalesAreInterpolated) {
  Surface s;
  BuildF1(s);
  Real perPoint[4] = {1, 2, 3, 4};
  OwnedMapper m;
  ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, perPoint, Defaults()));
  Vector out;
  Real scale = 0;
  ASSERT_TRUE(m.Map(LayoutOf(0.25f, 0.5f), out, scale));
  // Weights 0.375 at points 0 and 2 (u = 0), 0.125 at points 1 and 3.
  EXPECT_NEAR(scale, 0.375f * 1 + 0.125f * 2 + 0.375f * 3 + 0.125f * 4, 1e-6);
}

// Every failing allocation of Init and of the first mappings ends in a refused Init or a mapping
// with the same result, and leaks nothing once the mapper is freed.
TEST(MapperMemory, FailingAllocationsNeitherCrashNorLeak) {
  Surface s;
  BuildF1(s, 4);
  BaseContainer bc = Defaults(TRUE);
  Vector want;
  {
    OwnedMapper m;
    Real scale;
    ASSERT_TRUE(m.Init(DefaultTrafo(), &s.info, nullptr, bc));
    ASSERT_TRUE(m.Map(Vector(13, -27, -10), want, scale));
  }
  const LLONG blocks = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([&](LLONG k) {
    {
      OwnedMapper m;
      if (m.Init(DefaultTrafo(), &s.info, nullptr, bc)) {
        Vector out;
        Matrix frame;
        Real scale;
        for (int i = 0; i < 3; ++i) {
          ASSERT_TRUE(m.Map(Vector(13, -27, -10), out, scale)) << "failing allocation " << k;
          ExpectNear(out, want, 1e-5);
          ASSERT_TRUE(m.MakeCoords(Matrix(Vector(13, -27, -10), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame,
                                   scale));
        }
      }
    }
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks) << "failing allocation " << k;
  });
}

}  // namespace
