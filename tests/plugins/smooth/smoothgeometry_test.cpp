// Mesh preparation: point codes, collected faces, edge numbering, quad splitting and bad input.
#include <gtest/gtest.h>

#include "hostctl.h"
#include "smoothmeshes.h"

namespace {

// Rows of the code table treat a code of zero or more as the point's unknown index; these two
// markers are the other outcomes and are never counted as unknowns (see the count below).
const LONG F = SMOOTH_POINT_FIXED;
const LONG U = SMOOTH_POINT_UNUSED;

// One row of the point-code table: a mesh and Init options, then the expected per-point codes,
// face and edge counts, and the face storage that results.
struct CodeCase {
  const char* name;
  TestMesh (*mesh)();
  std::vector<float> weights;  // empty: no weights
  Bool triangulate, fixBorder;
  LONG rings;
  std::vector<LONG> codes;
  LONG polyCount, edgeCount;
  bool copied;                  // faces copied into faceList
  std::vector<UCHAR> collected; // full-list case: per-face flags (empty: all)
};

TestMesh Strip() { return Grid(4, 1); }     // 10 points, 4 quads
TestMesh Grid2() { return Grid(2, 2); }     // 9 points, 4 quads
TestMesh LoneQuad() { return Grid(1, 1); }  // 4 points, 1 quad
TestMesh LoneTriangle() { return TestMesh{"tri", {Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0)}, {Tri(0, 1, 2)}}; }
TestMesh StripWithLoosePoint() {
  TestMesh m = Grid(2, 1);
  m.points.push_back(Vector(9, 9, 9));  // point 6, in no face
  return m;
}

// Weight vector of n zeros with 1 at each listed point. For example, OnlyAt(10, {0}) moves only
// the strip's corner point 0.
std::vector<float> OnlyAt(size_t n, std::initializer_list<LONG> moving) {
  std::vector<float> w(n, 0.0f);
  for (LONG i : moving) w[size_t(i)] = 1.0f;
  return w;
}

class PointCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(PointCodes, MatchTable) {
  const CodeCase& c = GetParam();
  TestMesh m = c.mesh();
  GeometryInfo geo;
  // An empty weight vector passes nullptr, so no host copy is made. Otherwise Prepare hands Init a
  // fresh host copy, which Init takes over.
  ASSERT_TRUE(Prepare(geo, m, c.triangulate, c.fixBorder, c.rings, c.weights.empty() ? nullptr : &c.weights));
  EXPECT_EQ(Codes(geo), c.codes);
  EXPECT_EQ(geo.polyCount, c.polyCount);
  EXPECT_EQ(geo.edgeCount, c.edgeCount);
  // The record's faces were copied exactly when polys points into its own faceList.
  EXPECT_EQ(geo.polys == geo.faceList.data, c.copied);
  if (!c.copied) {
    EXPECT_EQ(geo.polys, m.polys.data());
    // Without a copy, faces are read in place and selected by per-face flags. An empty expectation
    // means no flags were stored, which the struct comment reads as every face collected.
    EXPECT_EQ(std::vector<UCHAR>(geo.collected.data, geo.collected.data + geo.collected.count), c.collected);
  }
  // Each code of zero or more stands for one unknown, so the table fixes unknownCount too.
  LONG unknowns = 0;
  for (LONG code : c.codes) unknowns += code >= 0;
  EXPECT_EQ(geo.unknownCount, unknowns);
}

// Edge counts follow the collected faces. Grid2 has 3 rows of 2 plus 3 columns of 2, giving 12.
// One strip quad has 4 edges, two have 7 and three have 10. A triangulated lone quad adds its
// diagonal, giving 5. In TwoRings, ring points 1, 2, 5, 6 and 7 are all fixed, and only point 0
// stays an unknown.
const CodeCase kCodeCases[] = {
    {"NoWeightsAllMove", Grid2, {}, FALSE, FALSE, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4, 12, false, {}},
    {"FixBorderKeepsOnlyTheCentre", Grid2, {}, FALSE, TRUE, 1, {F, F, F, F, 0, F, F, F, F}, 4, 12, false, {}},
    {"LoneQuadWithBorderHasNoUnknowns", LoneQuad, {}, FALSE, TRUE, 1, {F, F, F, F}, 1, 4, false, {}},
    {"LoneTriangleHasThreeEdges", LoneTriangle, {}, FALSE, FALSE, 1, {0, 1, 2}, 1, 3, false, {}},
    {"TriangulatedQuadHasFiveEdges", LoneQuad, {}, TRUE, FALSE, 1, {0, 1, 2, 3}, 2, 5, true, {}},
    // One ring: only quad 0 touches the moving point; quad 1 must not join in the same round
    // although quad 0 fixed its corner 1 before quad 1 was looked at.
    {"OneRing", Strip, OnlyAt(10, {0}), FALSE, FALSE, 1, {0, F, U, U, U, F, F, U, U, U}, 1, 4, true, {}},
    {"TwoRings", Strip, OnlyAt(10, {0}), FALSE, FALSE, 2, {0, F, F, U, U, F, F, F, U, U}, 2, 7, true, {}},
    {"BorderFixesWeightedPoint", Strip, OnlyAt(10, {0}), FALSE, TRUE, 1, {F, F, U, U, U, F, F, U, U, U}, 1, 4, true, {}},
    // Three of four quads collected: the object's own faces stay in use with per-face flags.
    {"FullListCase", Strip, OnlyAt(10, {1, 2}), FALSE, FALSE, 1, {F, 0, 1, F, U, F, F, F, F, U}, 4, 10, false, {1, 1, 1, 0}},
    {"CentreWeightCollectsAll", Grid2, OnlyAt(9, {4}), FALSE, FALSE, 1, {F, F, F, F, 0, F, F, F, F}, 4, 12, false, {}},
    {"LowWeightsGiveEmptyFaceList", Strip, std::vector<float>(10, 0.0009f), FALSE, FALSE, 1, {U, U, U, U, U, U, U, U, U, U}, 0, 0, true, {}},
    {"LowWeightsOnOneQuadCollectNothing", LoneQuad, std::vector<float>(4, 0.0f), FALSE, FALSE, 1, {U, U, U, U}, 1, 0, false, {0}},
    {"LoosePointStaysUnused", StripWithLoosePoint, std::vector<float>(7, 1.0f), FALSE, FALSE, 1, {0, 1, 2, 3, 4, 5, U}, 2, 7, false, {}},
};

// Cases are named by their name field so a failure shows which row broke.
INSTANTIATE_TEST_SUITE_P(Init, PointCodes, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& i) { return std::string(i.param.name); });

// Edges are numbered face by face and side by side. A side shared with an earlier face reuses that
// number and is marked seen, so the second quad's new sides take 4, 5 and 6.
TEST(GeometryInfo, SidesAndSeenFlags) {
  TestMesh m = Grid(2, 1);  // quads (0,1,4,3) and (1,2,5,4) share edge 1-4
  GeometryInfo geo;
  ASSERT_TRUE(Prepare(geo, m, FALSE));
  const FaceEdges& f0 = geo.faceEdges[0];
  const FaceEdges& f1 = geo.faceEdges[1];
  for (LONG s = 0; s < 4; ++s) {
    EXPECT_EQ(f0.edge[s], s);
    EXPECT_FALSE(f0.seen[s]);
  }
  // The second quad's side 3 (4-1) is the first quad's side 1 (1-4).
  EXPECT_EQ(f1.edge[3], 1);
  EXPECT_TRUE(f1.seen[3]);
  EXPECT_EQ(f1.edge[0], 4);
  EXPECT_EQ(f1.edge[1], 5);
  EXPECT_EQ(f1.edge[2], 6);
  EXPECT_FALSE(f1.seen[0] || f1.seen[1] || f1.seen[2]);

  TestMesh t = LoneTriangle();
  GeometryInfo tri;
  ASSERT_TRUE(Prepare(tri, t, FALSE));
  // A triangle repeats c as d, so its side 2 (c to c) has no edge. Side 3 (c back to a) still
  // takes the third number.
  EXPECT_EQ(tri.faceEdges[0].edge[2], -1);
  EXPECT_FALSE(tri.faceEdges[0].seen[2]);
  EXPECT_EQ(tri.faceEdges[0].edge[3], 2);
}

TEST(GeometryInfo, RepeatedIndexIsAMissingSide) {
  // A quad that repeats b as c, one that repeats c as d, and a face collapsed to one point.
  TestMesh m = DegeneratePolygons();
  // Both storage paths, faces in place and triangulated copies, must give the same codes and
  // edges.
  for (Bool triangulate : {FALSE, TRUE}) {
    GeometryInfo geo;
    ASSERT_TRUE(Prepare(geo, m, triangulate));
    EXPECT_EQ(Codes(geo), (std::vector<LONG>{0, 1, 2, 3, 4}));
    EXPECT_EQ(geo.edgeCount, 5);  // 0-1, 1-2, 2-0, 2-3, 3-0
    for (LONG f = 0; f < geo.polyCount; ++f)
      for (LONG s = 0; s < 4; ++s) {
        // The & 3 wraps side 3 back to corner 0.
        const LONG i = FaceCorner(geo.polys[f], s), j = FaceCorner(geo.polys[f], (s + 1) & 3);
        EXPECT_EQ(geo.faceEdges[f].edge[s] < 0, i == j) << "face " << f << " side " << s;
      }
  }
}

// Two extra quads hold an index past the last point and a negative one. They add no edges: 7 for
// the 2 x 1 grid, 9 once its two quads are split.
TEST(GeometryInfo, FacesOutsideTheMeshTakeNoPart) {
  TestMesh m = Grid(2, 1);
  m.polys.push_back(Quad(0, 1, 99, 3));
  m.polys.push_back(Quad(-1, 1, 4, 3));
  for (Bool triangulate : {FALSE, TRUE}) {
    GeometryInfo geo;
    ASSERT_TRUE(Prepare(geo, m, triangulate));
    EXPECT_EQ(Codes(geo), (std::vector<LONG>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(geo.edgeCount, triangulate ? 9 : 7);
    for (LONG f = 0; f < geo.polyCount; ++f)
      if (geo.IsCollected(f)) {
        // No collected face may keep the out-of-range index 99.
        EXPECT_LT(geo.polys[f].c, 6);
      }
  }
}

// Null arrays and negative counts are refused. An empty mesh is accepted, and a ring count of 0 is
// stored as 1.
TEST(GeometryInfo, RejectsBadArguments) {
  TestMesh m = Grid(1, 1);
  const LLONG before = hostctl::OutstandingBlocks();
  {
  GeometryInfo geo;
  EXPECT_FALSE(geo.Init(nullptr, 1, m.points.data(), 4, nullptr, FALSE, FALSE, 1));
  EXPECT_FALSE(geo.Init(m.polys.data(), 1, nullptr, 4, nullptr, FALSE, FALSE, 1));
  EXPECT_FALSE(geo.Init(m.polys.data(), -1, m.points.data(), 4, nullptr, FALSE, FALSE, 1));
  // Weights are taken over also when Init refuses.
  EXPECT_FALSE(geo.Init(m.polys.data(), 1, m.points.data(), -4, HostWeights({1, 1, 1, 1}), FALSE, FALSE, 1));
  EXPECT_TRUE(geo.Init(nullptr, 0, nullptr, 0, nullptr, FALSE, FALSE, 0));
  EXPECT_EQ(geo.unknownCount, 0);
  EXPECT_EQ(geo.rings, 1);
  }
  // An unchanged block count shows that the weights given to the refused call were freed.
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

// Each sweep run fails a different allocation. Init must then either fail without leaking or hand
// back a complete record.
TEST(GeometryInfo, AllocationFailuresAreReportedAndLeakNothing) {
  TestMesh m = NoisyGrid(6, 5, 0.2f);
  const LLONG before = hostctl::OutstandingBlocks();
  const std::vector<float> w(m.points.size(), 0.5f);
  for (Bool triangulate : {FALSE, TRUE}) {
    LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
      GeometryInfo geo;
      float* weights = HostWeights(w);
      // A failed weight copy leaves this run nothing to check.
      if (!weights) return;
      if (geo.Init(m.polys.data(), LONG(m.polys.size()), m.points.data(), LONG(m.points.size()), weights,
                   triangulate, TRUE, 2)) {
        // A prepared record is complete: every point coded, every face numbered.
        EXPECT_EQ(geo.pointMap.count, LONG(m.points.size()));
        EXPECT_EQ(LONG(geo.faceEdges.count), geo.polyCount);
        // A 6 x 5 grid has 6 rows of 6 plus 5 rows of 7 edges, giving 71. Splitting adds one
        // diagonal per quad: 71 + 30 = 101.
        EXPECT_EQ(geo.edgeCount, triangulate ? 101 : 71);
      }
    });
    // More than three runs shows that failures were injected at several allocation points.
    EXPECT_GT(runs, 3);
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  }
}

// One quad's corners and the diagonal the split is expected to use.
struct SplitCase {
  const char* name;
  Vector a, b, c, d;
  bool ac;  // TRUE: the a-c diagonal
};

class BestSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(BestSplit, PicksDiagonal) {
  const SplitCase& c = GetParam();
  const Vector pts[4] = {c.a, c.b, c.c, c.d};
  CPolygon first, second;
  EXPECT_TRUE(BestSplitQuad(Quad(0, 1, 2, 3), pts, first, second));
  // An a-c split yields (a,b,c) and (c,d,a). A b-d split yields (a,b,d) and (b,c,d).
  const CPolygon wantFirst = c.ac ? Tri(0, 1, 2) : Tri(0, 1, 3);
  const CPolygon wantSecond = c.ac ? Tri(2, 3, 0) : Tri(1, 2, 3);
  EXPECT_EQ(std::vector<LONG>({first.a, first.b, first.c, first.d}),
            std::vector<LONG>({wantFirst.a, wantFirst.b, wantFirst.c, wantFirst.d}));
  EXPECT_EQ(std::vector<LONG>({second.a, second.b, second.c, second.d}),
            std::vector<LONG>({wantSecond.a, wantSecond.b, wantSecond.c, wantSecond.d}));
}

// Products s1 (a-c) and s2 (b-d) of the kite below: 12 and 16, 14 % apart.
const Vector kA(0, 0, 0), kB(2, 0, 0), kC(3, 1, 0), kD(0, 2, 0);
// The second kite case is the first rotated by one corner, so its smaller product lies on b-d. The
// rhombi take the shorter diagonal: length 2 against 4. A square's tie and a quad collapsed to one
// point both give b-d.
const SplitCase kSplitCases[] = {
    {"SquareTiesGoToBD", Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0), false},
    {"SmallerACProductTakesAC", kA, kB, kC, kD, true},
    {"SmallerBDProductTakesBD", kB, kC, kD, kA, false},
    {"RhombusShortACDiagonal", Vector(0, -1, 0), Vector(2, 0, 0), Vector(0, 1, 0), Vector(-2, 0, 0), true},
    {"RhombusShortBDDiagonal", Vector(2, 0, 0), Vector(0, 1, 0), Vector(-2, 0, 0), Vector(0, -1, 0), false},
    {"CollapsedQuadDoesNotCrash", Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), false},
};

// Cases are named by their name field here too.
INSTANTIATE_TEST_SUITE_P(Quads, BestSplit, ::testing::ValuesIn(kSplitCases),
                         [](const ::testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

}  // namespace
