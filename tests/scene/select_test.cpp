// Selections and the selection converter on a quad-and-triangle mesh.
#include <gtest/gtest.h>

#include <set>

#include "c4d.h"
#include "hostctl.h"
#include "scene_fixtures.h"

namespace {

using fixtures::Indices;
using Idx = std::vector<LONG>;

// Selecting 3, 5 and then 4 must leave one run 3..5, because 4 fills the gap; with 10..12 that
// makes two segments and a count of 3 + 3 = 6. Run indices outside 0..segments-1 return false.
TEST(BaseSelect, RunsMergeAndSplit) {
  BaseSelect s;
  s.Select(3);
  s.Select(5);
  s.Select(4);
  s.SelectAll(10, 12);
  LONG a, b;
  ASSERT_EQ(s.GetSegments(), 2);
  ASSERT_TRUE(s.GetRange(0, &a, &b));
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  ASSERT_TRUE(s.GetRange(1, &a, &b));
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 12);
  EXPECT_FALSE(s.GetRange(2, &a, &b));
  EXPECT_FALSE(s.GetRange(-1, &a, &b));
  EXPECT_EQ(s.GetCount(), 6);
  s.Deselect(4);
  EXPECT_EQ(Indices(s), (Idx{3, 5, 10, 11, 12}));
  // Starting from {3, 5}, flipping 0..6 adds 0, 1, 2, 4 and 6 and removes 3 and 5.
  s.ToggleAll(0, 6);
  EXPECT_EQ(Indices(s), (Idx{0, 1, 2, 4, 6, 10, 11, 12}));
  // Flipping 11 splits the run 10..12 into the single indices 10 and 12.
  s.Toggle(11);
  EXPECT_FALSE(s.IsSelected(11));
  EXPECT_TRUE(s.IsSelected(12));
  s.DeselectAll();
  EXPECT_EQ(s.GetCount(), 0);
}

// Random edits against a plain set: the runs stay sorted, disjoint and non-touching, and hold
// exactly the set's elements.
TEST(BaseSelect, MatchesASetUnderRandomEdits) {
  BaseSelect s;
  std::set<LONG> ref;
  unsigned seed = 12345;
  // A fixed-seed linear congruential generator, so every run replays the same 4000 edits; (seed >>
  // 8) % n lies in 0..n-1, which gives a in 0..119 and b in a..a+7.
  auto next = [&seed](LONG n) { seed = seed * 1103515245u + 12345u; return LONG((seed >> 8) % unsigned(n)); };
  for (int step = 0; step < 4000; ++step) {
    const LONG a = next(120), b = a + next(8);
    switch (next(5)) {
      case 0: s.Select(a); ref.insert(a); break;
      case 1: s.Deselect(a); ref.erase(a); break;
      case 2: s.SelectAll(a, b); for (LONG i = a; i <= b; ++i) ref.insert(i); break;
      case 3:
        s.ToggleAll(a, b);
        for (LONG i = a; i <= b; ++i) if (!ref.erase(i)) ref.insert(i);
        break;
      default: s.Toggle(a); if (!ref.erase(a)) ref.insert(a); break;
    }
    // lastB starts at -2, so a first run that begins at 0 still passes x > lastB + 1.
    LONG x, y, lastB = -2;
    for (LONG r = 0; s.GetRange(r, &x, &y); ++r) {
      ASSERT_LE(x, y);
      ASSERT_GT(x, lastB + 1) << "runs must not touch";
      lastB = y;
    }
    ASSERT_EQ(Indices(s), Idx(ref.begin(), ref.end())) << "step " << step;
  }
}

TEST(BaseSelect, BadIndicesAreIgnored) {
  BaseSelect s;
  EXPECT_FALSE(s.Select(-1));
  EXPECT_FALSE(s.IsSelected(-1));
  // The negative part of the range is dropped and only 0..2 is added.
  s.SelectAll(-5, 2);
  EXPECT_EQ(Indices(s), (Idx{0, 1, 2}));
  s.SelectAll(9, 8);  // empty range
  EXPECT_EQ(s.GetCount(), 3);
  // A range ending at the largest LONG adds both of its indices, taking the count from 3 to 5.
  s.SelectAll(MAXLONGl - 1, MAXLONGl);
  EXPECT_EQ(s.GetCount(), 5);
  // Null out-pointers give FALSE even though run 0 exists.
  EXPECT_EQ(s.GetRange(0, nullptr, nullptr), FALSE);
  EXPECT_EQ(s.ToArray(-1), nullptr);
}

TEST(BaseSelect, CopyCloneAndArrays) {
  BaseSelect s;
  s.SelectAll(1, 2);
  s.Select(6);
  BaseSelect* c = s.GetClone();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(*c == s);
  BaseSelect d;
  d.Select(40);
  s.CopyTo(&d);
  EXPECT_TRUE(d == s);
  // s holds {1, 2, 6}, so the first four bytes are 0, 1, 1, 0 and the weighted sum is 2 + 4 = 6.
  UCHAR* arr = s.ToArray(4);  // indices at or past 4 are cut off
  ASSERT_NE(arr, nullptr);
  EXPECT_EQ(arr[0] + 2 * arr[1] + 4 * arr[2] + 8 * arr[3], 6);
  // FromArray replaces the clone's {1, 2, 6} rather than adding to it, so 6 is gone.
  c->FromArray(arr, 4);
  EXPECT_EQ(Indices(*c), (Idx{1, 2}));
  GeFree(arr);
  BaseSelect::Free(c);
  // Free takes the pointer by reference and nulls the caller's copy.
  EXPECT_EQ(c, nullptr);
}

struct ConvertCase {
  const char* name;
  LONG mode;   // source kind: 5 points, 6 edges, 7 polygons
  Idx source;
  // Expected indices of each kind after conversion. In every case the source kind's set equals the
  // source, bad indices included; only the other two kinds are derived.
  Idx points, edges, polygons;
};

class Converter : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(Converter, ConvertsOnQuadAndTriangle) {
  const ConvertCase& cc = GetParam();
  PolygonObject* op = fixtures::QuadAndTriangle();
  BaseSelect src;
  fixtures::SelectIndices(src, cc.source);
  SelectionChanger* sc = SelectionChanger::Alloc();
  ASSERT_NE(sc, nullptr);
  // A successful init fills the point, edge and polygon selections together, and all three are
  // read back below.
  ASSERT_TRUE(sc->InitFromSelection(&src, cc.mode, op));
  EXPECT_EQ(Indices(*sc->GetPointS()), cc.points);
  EXPECT_EQ(Indices(*sc->GetEdgeS()), cc.edges);
  EXPECT_EQ(Indices(*sc->GetPolygonS()), cc.polygons);
  SelectionChanger::Free(sc);
  PolygonObject::Free(op);
}

// Edges are numbered four per polygon, quad 0..3 and triangle 4..7; the side the two polygons
// share is 1 from the quad and 7 from the triangle. A polygon or its points select both names of
// that side.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Converter,
    ::testing::Values(
        // The shared edge, named from either side, gives its two points and no whole polygon.
        ConvertCase{"SharedEdgeFromQuad", 6, {1}, {1, 2}, {1}, {}},
        ConvertCase{"SharedEdgeFromTriangle", 6, {7}, {1, 2}, {7}, {}},
        // Every triangle side selected: the triangle.
        ConvertCase{"TriangleEdges", 6, {4, 5, 7}, {1, 2, 4}, {4, 5, 7}, {1}},
        // Side 2 of the triangle and indices past the mesh name no edge.
        ConvertCase{"MissingEdgesIgnored", 6, {6, 8, 100}, {}, {6, 8, 100}, {}},
        ConvertCase{"TrianglePolygon", 7, {1}, {1, 2, 4}, {1, 4, 5, 7}, {1}},
        ConvertCase{"QuadPolygon", 7, {0}, {0, 1, 2, 3}, {0, 1, 2, 3, 7}, {0}},
        ConvertCase{"PolygonOutOfRange", 7, {5}, {}, {}, {5}},
        ConvertCase{"TrianglePoints", 5, {1, 2, 4}, {1, 2, 4}, {1, 4, 5, 7}, {1}},
        ConvertCase{"TwoPoints", 5, {0, 1}, {0, 1}, {0}, {}},
        ConvertCase{"AllPoints", 5, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5, 7}, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Converter, RefusesBadInput) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  BaseSelect s;
  SelectionChanger* sc = SelectionChanger::Alloc();
  // Kind 11 is none of 5, 6 or 7; the refusal leaves no point selection to read.
  EXPECT_FALSE(sc->InitFromSelection(&s, 11, op));
  EXPECT_EQ(sc->GetPointS(), nullptr);
  EXPECT_FALSE(sc->InitFromSelection(nullptr, 5, op));
  EXPECT_FALSE(sc->InitFromSelection(&s, 5, nullptr));
  SelectionChanger::Free(sc);
  PolygonObject::Free(op);
}

TEST(Converter, PolygonsWithBadIndicesAreSkipped) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  // The triangle now names points 99 and -3, which lie outside the mesh; with both polygons
  // selected only the quad's four points and four edges come out.
  op->GetPolygonW()[1] = CPolygon(1, 99, -3);
  BaseSelect s;
  s.SelectAll(0, 1);
  SelectionChanger* sc = SelectionChanger::Alloc();
  ASSERT_TRUE(sc->InitFromSelection(&s, 7, op));
  EXPECT_EQ(Indices(*sc->GetPointS()), (Idx{0, 1, 2, 3}));
  EXPECT_EQ(Indices(*sc->GetEdgeS()), (Idx{0, 1, 2, 3}));
  SelectionChanger::Free(sc);
  PolygonObject::Free(op);
}

}  // namespace
