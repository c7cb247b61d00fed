// N-gon tables: the edge words, the table's own operations, the table on polygon objects
// (resizing, clones, undo, inner edges), n-gons in OBJ files and n-gons through welds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"
#include "c4d_modeling.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "scene_fixtures.h"

namespace {

using Outline = std::vector<ULONG>;

Outline OutlineOf(const Pgon* g) {
  Outline out;
  for (LONG k = 0; g && k < g->GetCount(); ++k) out.push_back(g->GetEdge()[k].edgeIndex);
  return out;
}

ULONG Word(LONG polygon, LONG side) { return PgonEdge::Make(polygon, side).edgeIndex; }

// A table of n-gons with the given outlines (side 0 of each named polygon, for brevity).
NgonBase* TableOf(const std::vector<std::vector<LONG>>& outlines) {
  NgonBase* nb = NgonBase::Alloc();
  EXPECT_TRUE(nb->Resize(LONG(outlines.size())));
  for (size_t i = 0; i < outlines.size(); ++i) {
    std::vector<PgonEdge> edges;
    for (LONG p : outlines[i]) edges.push_back(PgonEdge::Make(p, 0));
    EXPECT_TRUE(nb->SetOutline(LONG(i), edges.data(), LONG(edges.size())));
  }
  return nb;
}

// The pentagon 0..4 as a fan of three triangles around point 0, under one n-gon.
const char* const kPentagon =
    "o Pentagon\n"
    "v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nv -1 2 0\n"
    "f 1 2 3 4 5\n";

// A regular face of `corners` corners (points 1 .. corners) and, when `quad` is set, a quad on its
// side 1-2 (points corners + 1, corners + 2).
std::string Ring(LONG corners, bool quad) {
  std::string obj;
  for (LONG k = 0; k < corners; ++k) {
    const double a = 6.283185307179586 * double(k) / double(corners);
    obj += "v " + std::to_string(100 * std::cos(a)) + " " + std::to_string(100 * std::sin(a)) + " 0\n";
  }
  if (quad) obj += "v 100 -50 0\nv 60 -50 0\n";
  obj += "f";
  for (LONG k = 1; k <= corners; ++k) obj += " " + std::to_string(k);
  obj += "\n";
  if (quad) obj += "f 2 1 " + std::to_string(corners + 1) + " " + std::to_string(corners + 2) + "\n";
  return obj;
}

// "f first first+1 ... last\n"
std::string FaceRun(LONG first, LONG last) {
  std::string f = "f";
  for (LONG k = first; k <= last; ++k) f += " " + std::to_string(k);
  return f + "\n";
}

// The faces of an OBJ text, from its first "f" line on.
std::string FacesOf(const std::string& text) { return text.substr(text.find("\nf ") + 1); }

// The open edges of an OBJ text: edges that one face side alone uses.
int OpenEdges(const std::string& text) {
  std::map<std::pair<int, int>, int> uses;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("f ", 0) != 0) continue;
    std::istringstream words(line.substr(2));
    std::vector<int> f;
    for (std::string w; words >> w;) f.push_back(std::stoi(w));
    for (size_t k = 0; k < f.size(); ++k) {
      const int a = f[k], b = f[(k + 1) % f.size()];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int open = 0;
  for (const auto& [edge, n] : uses) open += n == 1 ? 1 : 0;
  return open;
}

TEST(PgonEdge, KeepsSideInTheLowBitsAndPolygonAbove) {
  struct Case {
    LONG polygon, side;
    ULONG flags;
  } cases[] = {{0, 0, 0}, {7, 3, 0}, {0x7ffffff, 2, 0}, {12, 1, 0xe0000000u}, {5, 0, 0x20000000u}};
  for (const Case& c : cases) {
    PgonEdge e = PgonEdge::Make(c.polygon, c.side);
    e.edgeIndex |= c.flags;
    EXPECT_EQ((e.edgeIndex >> 2) & 0x7ffffff, ULONG(c.polygon));
    EXPECT_EQ(e.GetPolygon(), c.polygon);
    EXPECT_EQ(e.GetSide(), c.side);
    // The paste's remap: a new polygon, the side and flags kept.
    e.RemapPolygon(c.polygon == 0x7ffffff ? 3 : c.polygon + 6, 0x7fffffff);
    EXPECT_EQ(e.GetPolygon(), c.polygon == 0x7ffffff ? 3 : c.polygon + 6);
    EXPECT_EQ(e.GetSide(), c.side);
    EXPECT_EQ(e.edgeIndex & 0xe0000000u, c.flags);
    e.RemapPolygon(1, 2);
    EXPECT_EQ(e.GetSide(), 2);
  }
}

TEST(NgonBase, ResizeKeepsThePrefixAndAddsEmptyNgons) {
  NgonBase* nb = TableOf({{0, 1, 2}, {3, 4}});
  ASSERT_TRUE(nb->Resize(4));
  EXPECT_EQ(nb->GetCount(), 4);
  EXPECT_EQ(OutlineOf(nb->GetNgon(0)), (Outline{Word(0, 0), Word(1, 0), Word(2, 0)}));
  EXPECT_EQ(OutlineOf(nb->GetNgon(1)), (Outline{Word(3, 0), Word(4, 0)}));
  EXPECT_EQ(nb->GetNgon(3)->GetCount(), 0);
  EXPECT_EQ(nb->GetNgon(4), nullptr);
  ASSERT_TRUE(nb->Resize(1));
  EXPECT_EQ(OutlineOf(nb->GetNgon(0)), (Outline{Word(0, 0), Word(1, 0), Word(2, 0)}));
  EXPECT_FALSE(nb->Resize(-1));
  EXPECT_EQ(nb->GetCount(), 1);
  // Copy within the table and from NULL.
  ASSERT_TRUE(nb->Resize(2));
  EXPECT_TRUE(nb->Copy(1, nb->GetNgon(0)));
  EXPECT_EQ(OutlineOf(nb->GetNgon(1)), OutlineOf(nb->GetNgon(0)));
  EXPECT_FALSE(nb->Copy(2, nb->GetNgon(0)));
  EXPECT_FALSE(nb->Copy(0, nullptr));
  NgonBase::Free(nb);
}

TEST(NgonBase, MapsPolygonsToTheirNgonAndCompactsAlong) {
  // N-gon 1 is empty; n-gon 2 also names polygon 4, which n-gon 0 holds first.
  NgonBase* nb = TableOf({{0, 4}, {}, {5, 4, 6}});
  ASSERT_TRUE(nb->InitMap());
  const LONG before[] = {0, -1, -1, -1, 0, 2, 2, -1};
  for (LONG p = 0; p < 8; ++p) EXPECT_EQ(nb->GetPolygonNgon(p), before[p]) << p;
  EXPECT_EQ(nb->GetPolygonNgon(-1), -1);
  nb->CompactPgons();
  ASSERT_EQ(nb->GetCount(), 2);
  EXPECT_EQ(OutlineOf(nb->GetNgon(1)), (Outline{Word(5, 0), Word(4, 0), Word(6, 0)}));
  const LONG after[] = {0, -1, -1, -1, 0, 1, 1, -1};
  for (LONG p = 0; p < 8; ++p) EXPECT_EQ(nb->GetPolygonNgon(p), after[p]) << p;
  NgonBase::Free(nb);
}

TEST(NgonBase, AllocationFailuresLeaveTheTableAsItWas) {
  NgonBase* nb = TableOf({{0, 1, 2}, {3}});
  NgonBase* src = TableOf({{7, 8}, {9}, {10, 11, 12}});
  NgonBase* before = TableOf({});
  ASSERT_TRUE(before->CopyFrom(*nb));
  const LLONG blocks = hostctl::OutstandingBlocks();
  // Each call either does all it should or changes nothing; the table is put back (with the
  // failures stopped) after each run.
  const struct {
    const char* name;
    bool (*run)(NgonBase* nb, const NgonBase* src);
    LONG count;      // after success
    Outline first;   // n-gon 0 after success
  } calls[] = {
      {"Resize", [](NgonBase* nb, const NgonBase*) { return nb->Resize(6) != FALSE; }, 6, {Word(0, 0), Word(1, 0), Word(2, 0)}},
      {"Copy", [](NgonBase* nb, const NgonBase* s) { return nb->Copy(0, s->GetNgon(2)) != FALSE; }, 2, {Word(10, 0), Word(11, 0), Word(12, 0)}},
      {"CopyFrom", [](NgonBase* nb, const NgonBase* s) { return nb->CopyFrom(*s) != FALSE; }, 3, {Word(7, 0), Word(8, 0)}},
      {"InitMap", [](NgonBase* nb, const NgonBase*) { return nb->InitMap() != FALSE; }, 2, {Word(0, 0), Word(1, 0), Word(2, 0)}},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    hostctl::SweepAllocationFailures([&](LLONG) {
      const bool ok = c.run(nb, src);
      EXPECT_EQ(nb->GetCount(), ok ? c.count : 2);
      EXPECT_EQ(OutlineOf(nb->GetNgon(0)), ok ? c.first : (Outline{Word(0, 0), Word(1, 0), Word(2, 0)}));
      hostctl::StopFailing();
      ASSERT_TRUE(nb->CopyFrom(*before));
    });
  }
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  NgonBase::Free(nb);
  NgonBase::Free(src);
  NgonBase::Free(before);
}

TEST(PolygonNgons, ResizeSizesTheTableAllOrNothing) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  EXPECT_EQ(op->GetNgonBase(), nullptr);
  ASSERT_TRUE(op->ResizeObject(5, 2, 0));
  EXPECT_EQ(op->GetNgonBase(), nullptr);  // no count, no table
  ASSERT_TRUE(op->ResizeObject(7, 4, 2));
  ASSERT_NE(op->GetNgonBase(), nullptr);
  EXPECT_EQ(op->GetNgonCount(), 2);
  const PgonEdge e[] = {PgonEdge::Make(2, 0), PgonEdge::Make(3, 1)};
  ASSERT_TRUE(op->GetNgonBase()->SetOutline(1, e, 2));
  hostctl::SweepAllocationFailures([&](LLONG) {
    if (op->ResizeObject(9, 6, 5)) {
      EXPECT_EQ(op->GetNgonCount(), 5);
      EXPECT_EQ(op->GetNgonBase()->GetNgon(4)->GetCount(), 0);
      hostctl::StopFailing();
      ASSERT_TRUE(op->ResizeObject(7, 4, 2));
    }
    EXPECT_EQ(op->GetPointCount(), 7);
    EXPECT_EQ(op->GetPolygonCount(), 4);
    EXPECT_EQ(op->GetNgonCount(), 2);
    EXPECT_EQ(OutlineOf(op->GetNgonBase()->GetNgon(1)), (Outline{Word(2, 0), Word(3, 1)}));
  });
  // A failed first table leaves none behind.
  PolygonObject* bare = fixtures::QuadAndTriangle();
  hostctl::SweepAllocationFailures([&](LLONG) {
    if (bare->ResizeObject(5, 2, 1)) {
      EXPECT_EQ(bare->GetNgonCount(), 1);
      hostctl::StopFailing();
      ASSERT_TRUE(bare->ResizeObject(5, 2, 0));
      EXPECT_EQ(bare->GetNgonCount(), 0);
      // Back to no table for the next run, through a clone without one.
      PolygonObject* fresh = fixtures::QuadAndTriangle();
      ASSERT_TRUE(fresh->CopyTo(bare, 0, nullptr));
      PolygonObject::Free(fresh);
      EXPECT_EQ(bare->GetNgonBase(), nullptr);
    } else {
      EXPECT_EQ(bare->GetNgonBase(), nullptr);
    }
  });
  EXPECT_FALSE(op->ResizeObject(7, 4, -1));
  EXPECT_EQ(op->GetNgonCount(), 2);
  PolygonObject::Free(op);
  PolygonObject::Free(bare);
}

TEST(PolygonNgons, GetAndBuildNgonMakesAnEmptyTableOnce) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  NgonBase* nb = op->GetAndBuildNgon();
  ASSERT_NE(nb, nullptr);
  EXPECT_EQ(nb->GetCount(), 0);
  EXPECT_EQ(op->GetAndBuildNgon(), nb);
  EXPECT_EQ(op->GetNgonBase(), nb);
  PolygonObject::Free(op);
}

TEST(PolygonNgons, ClonesAndUndoCarryTheTable) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText(kPentagon, "pentagon.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  const Outline outline = OutlineOf(op->GetNgonBase()->GetNgon(0));
  PolygonObject* clone = static_cast<PolygonObject*>(op->GetClone(0));
  ASSERT_NE(clone->GetNgonBase(), nullptr);
  EXPECT_NE(clone->GetNgonBase(), op->GetNgonBase());
  EXPECT_EQ(OutlineOf(clone->GetNgonBase()->GetNgon(0)), outline);
  PolygonObject::Free(clone);

  for (LONG kind : {UNDO_CHANGE, UNDO_CHANGE_NOCHILDS}) {
    SCOPED_TRACE(kind);
    BaseDocument* doc = BaseDocument::Alloc();
    PolygonObject* live = static_cast<PolygonObject*>(op->GetClone(0));
    doc->InsertObject(live, nullptr, nullptr);
    ASSERT_TRUE(doc->StartUndo() && doc->AddUndo(kind, live) && doc->EndUndo());
    ASSERT_TRUE(live->ResizeObject(5, 3, 3));
    live->GetNgonBase()->GetNgon(0)->GetEdge()[0].RemapPolygon(2, 2);
    ASSERT_TRUE(doc->DoUndo());
    ASSERT_EQ(live->GetNgonCount(), 1);
    EXPECT_EQ(OutlineOf(live->GetNgonBase()->GetNgon(0)), outline);
    // A table made after the record goes again.
    PolygonObject* plain = fixtures::QuadAndTriangle();
    doc->InsertObject(plain, nullptr, nullptr);
    ASSERT_TRUE(doc->StartUndo() && doc->AddUndo(kind, plain) && doc->EndUndo());
    ASSERT_NE(plain->GetAndBuildNgon(), nullptr);
    ASSERT_TRUE(doc->DoUndo());
    EXPECT_EQ(plain->GetNgonBase(), nullptr);
    BaseDocument::Free(doc);
  }
  PolygonObject::Free(op);
}

TEST(PolygonNgons, InnerEdgesAreTheSidesOffTheOutline) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText(kPentagon, "pentagon.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  UCHAR* flags = op->GetNgonEdgesCompact();
  ASSERT_NE(flags, nullptr);
  // Fan (0 4 3), (0 3 2), (0 2 1) of the host's corner order: the diagonals 0-3 and 0-2 are inner.
  EXPECT_EQ(flags[0], 8);      // side 3 (c-a: 3-0)
  EXPECT_EQ(flags[1], 1 | 8);  // side 0 (0-3) and side 3 (2-0)
  EXPECT_EQ(flags[2], 1);      // side 0 (0-2)
  GeFree(flags);
  PolygonObject::Free(op);
}

TEST(ObjNgons, FacesOfMoreThanFourCornersReadAsAnNgonOverTheirFan) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText(std::string(kPentagon) + "f 1 2 3\nv 0 0 1\nf 1 2 3 6 5 4\n", "mixed.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  ASSERT_EQ(op->GetPolygonCount(), 3 + 1 + 4);
  ASSERT_EQ(op->GetNgonCount(), 2);
  EXPECT_EQ(OutlineOf(op->GetNgonBase()->GetNgon(0)), (Outline{Word(0, 0), Word(0, 1), Word(1, 1), Word(2, 1), Word(2, 3)}));
  EXPECT_EQ(OutlineOf(op->GetNgonBase()->GetNgon(1)),
            (Outline{Word(4, 0), Word(4, 1), Word(5, 1), Word(6, 1), Word(7, 1), Word(7, 3)}));
  EXPECT_EQ(op->GetPolygonR()[1], CPolygon(0, 3, 2));
  PolygonObject::Free(op);
}

TEST(ObjNgons, AFaceOfManyCornersIsCutSoThatNoCornerGathersItsTriangles) {
  std::string error, text;
  PolygonObject* op = hostctl::ReadObjText(Ring(1000, false), "ring.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  ASSERT_EQ(op->GetPolygonCount(), 998);
  ASSERT_EQ(op->GetNgonCount(), 1);
  EXPECT_EQ(op->GetNgonBase()->GetNgon(0)->GetCount(), 1000);
  // A fan would give its first corner all 998 triangles; runs of up to 16 corners are fans, and
  // each cut adds one triangle at its two ends.
  std::vector<LONG> around(1000);
  for (LONG i = 0; i < 998; ++i)
    for (LONG pt : {op->GetPolygonR()[i].a, op->GetPolygonR()[i].b, op->GetPolygonR()[i].c}) ++around[size_t(pt)];
  EXPECT_EQ(*std::max_element(around.begin(), around.end()), 27);
  // Every triangle is the n-gon's: the 101 cut off the face's sides have all their sides inner.
  UCHAR* flags = op->GetNgonEdgesCompact();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(std::count(flags, flags + 998, UCHAR(0)), 0);
  EXPECT_EQ(std::count(flags, flags + 998, UCHAR(0xb)), 101);
  GeFree(flags);
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
  EXPECT_EQ(FacesOf(text), FaceRun(1, 1000));
  PolygonObject::Free(op);
}

TEST(ObjNgons, NgonsAreWrittenBackWhole) {
  struct Case {
    const char* name;
    std::string in, faces;
  } cases[] = {
      {"pentagon", kPentagon, "f 1 2 3 4 5\n"},
      {"between quads", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 3 1 0\nv 2 2 0\nf 1 2 3 4\nf 2 5 6 7 3\nf 1 2 4\n",
       "f 1 2 3 4\nf 2 5 6 7 3\nf 1 2 4\n"},
      // The texture vertices run triangle by triangle over the fan (0 4 3), (0 3 2), (0 2 1), each
      // in the file's corner order: 1 5 4 (vt 1-3), 1 4 3 (vt 4-6), 1 3 2 (vt 7-9).
      {"with uvs", "v 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nv -1 2 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0.5 1\nvt 0 1\nf 1/1 2/2 3/3 4/4 5/5\n",
       "f 1/1 2/8 3/9 4/6 5/3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error, text;
    PolygonObject* op = hostctl::ReadObjText(c.in, "in.obj", &error);
    ASSERT_NE(op, nullptr) << error;
    ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
    EXPECT_EQ(text.substr(text.find("\nf ") + 1), c.faces);
    // Reading the written text gives the same mesh again.
    PolygonObject* again = hostctl::ReadObjText(text, "again.obj", &error);
    ASSERT_NE(again, nullptr) << error;
    EXPECT_TRUE(*again->GetNgonBase() == *op->GetNgonBase());
    PolygonObject::Free(again);
    PolygonObject::Free(op);
  }
}

TEST(ObjNgons, BrokenNgonsFallBackToTheirPolygons) {
  std::string error, text;
  PolygonObject* op = hostctl::ReadObjText(kPentagon, "pentagon.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  // An outline naming a polygon the object lacks is not a face the file can hold.
  op->GetNgonBase()->GetNgon(0)->GetEdge()[2].RemapPolygon(9, 0x7fffffff);
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
  EXPECT_EQ(text.substr(text.find("\nf ") + 1), "f 1 4 5\nf 1 3 4\nf 1 2 3\n");
  PolygonObject::Free(op);
}

// Welds of the modelling kernel on meshes read from OBJ text, written back: every face comes back
// whole with its corners renumbered, and the weld opens no edge.
struct WeldCase {
  const char* name;
  std::string obj;
  LONG src, dst;      // points, 0-based
  std::string faces;  // as written
};

void PrintTo(const WeldCase& c, std::ostream* os) { *os << c.name; }

class NgonWeld : public ::testing::TestWithParam<WeldCase> {};

TEST_P(NgonWeld, WritesEveryFaceWholeRenumbered) {
  const WeldCase& c = GetParam();
  std::string error, text;
  PolygonObject* op = hostctl::ReadObjText(c.obj, "in.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  Modeling* m = Modeling::Alloc();
  ASSERT_TRUE(m->InitObject(op));
  ASSERT_TRUE(m->WeldPoints(op, c.src, c.dst));
  ASSERT_TRUE(m->Commit(op));
  Modeling::Free(m);
  ASSERT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
  EXPECT_EQ(FacesOf(text), c.faces);
  EXPECT_EQ(OpenEdges(text), OpenEdges(c.obj));
  PolygonObject::Free(op);
}

// A hexagon (points 1-6) with a quad on its side 3-4 (points 7, 8) and a triangle on its side
// 1-2 (point 9).
const std::string kHexagonPoints = "v 0 0 0\nv 100 0 0\nv 150 50 0\nv 100 100 0\nv 0 100 0\nv -50 50 0\n";
const std::string kQuadPoints = "v 150 150 0\nv 100 150 0\n";
// A pentagon (points 1-5) with a quad on its side 1-2 (points 6, 7).
const std::string kQuadPentagon =
    "v 0 0 0\nv 100 0 0\nv 150 50 0\nv 100 100 0\nv 0 100 0\nv 100 -100 0\nv 0 -100 0\nf 7 6 2 1\nf 1 2 3 4 5\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, NgonWeld,
    ::testing::Values(
        // Welding along the side the faces share takes a triangle out of the hexagon's fan and
        // renumbers the polygons after it.
        WeldCase{"HexagonThenQuadLosingAPolygon", kHexagonPoints + kQuadPoints + "f 1 2 3 4 5 6\nf 4 3 7 8\n", 3, 2,
                 "f 1 2 3 4 5\nf 3 6 7\n"},
        // A hexagon corner moved onto a quad corner: every polygon stays.
        WeldCase{"HexagonThenQuadKeepingThePolygons", kHexagonPoints + kQuadPoints + "f 1 2 3 4 5 6\nf 4 3 7 8\n", 5, 7,
                 "f 1 2 3 4 5 7\nf 4 3 6 7\n"},
        WeldCase{"TriangleThenHexagonLosingAPolygon",
                 kHexagonPoints + kQuadPoints + "v 50 -50 0\nf 2 1 9\nf 1 2 3 4 5 6\nf 4 3 7 8\n", 3, 2,
                 "f 2 1 8\nf 1 2 3 4 5\nf 3 6 7\n"},
        WeldCase{"TriangleThenHexagonKeepingThePolygons",
                 kHexagonPoints + kQuadPoints + "v 50 -50 0\nf 2 1 9\nf 1 2 3 4 5 6\nf 4 3 7 8\n", 4, 8,
                 "f 2 1 8\nf 1 2 3 4 8 5\nf 4 3 6 7\n"},
        // The pentagon keeps four corners: still one face.
        WeldCase{"QuadThenPentagonLosingAPolygon", kQuadPentagon, 1, 0, "f 6 5 1\nf 1 2 3 4\n"},
        WeldCase{"QuadThenPentagonKeepingThePolygons", kQuadPentagon, 3, 5, "f 6 5 2 1\nf 1 2 3 5 4\n"},
        // A face of many corners is cut into triangles some of which touch none of its sides:
        // welding its first corner onto the second takes out the triangle that closes the face.
        WeldCase{"ManyCornersThenQuadLosingAPolygon", Ring(40, true), 0, 1, FaceRun(1, 39) + "f 1 40 41\n"},
        // Opposite corners welded pinch the hexagon into two triangles meeting at a point: no
        // longer one face, it comes back as those triangles; the pentagon after it stays whole.
        WeldCase{"PinchedHexagonBecomesItsTriangles",
                 kHexagonPoints + "v 200 0 0\nv 300 0 0\nv 350 50 0\nv 300 100 0\nv 200 100 0\nf 1 2 3 4 5 6\nf 7 8 9 10 11\n",
                 0, 3, "f 3 4 5\nf 3 1 2\nf 6 7 8 9 10\n"}),
    [](const ::testing::TestParamInfo<WeldCase>& info) { return std::string(info.param.name); });

TEST(ObjUvw, TheReadUvwTagIsNamedUvw) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText("v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/1 3/1\n", "uv.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  ASSERT_NE(op->GetTag(Tuvw), nullptr);
  EXPECT_EQ(op->GetTag(Tuvw)->GetName().std(), "UVW");
  PolygonObject::Free(op);
}

}  // namespace
