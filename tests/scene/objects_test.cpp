// Objects: matrices through parent chains, bounds, tags, resizing, splines, primitives.
#include <gtest/gtest.h>

#include "c4d.h"
#include "expect.h"
#include "scene_fixtures.h"

namespace {

// Matrices through float products and inverses.
constexpr Real kTol = 1e-4f;

TEST(Matrices, GlobalIsTheParentChainTimesLocal) {
  BaseObject* a = BaseObject::Alloc(Onull);
  BaseObject* b = BaseObject::Alloc(Onull);
  BaseObject* c = BaseObject::Alloc(Onull);
  b->InsertUnder(a);
  c->InsertUnder(b);
  const Matrix ma = MatrixMove(Vector(10, 0, 0)) * MatrixRotY(0.5f);
  const Matrix mb = MatrixScale(Vector(2, 2, 2)) * MatrixRotZ(pi05);
  const Matrix mc = MatrixMove(Vector(0, 1, 0));
  a->SetMl(ma);
  b->SetMl(mb);
  c->SetMl(mc);
  // The global matrix composes parent first: ma * mb * mc.
  ExpectNear(c->GetMg(), ma * mb * mc, kTol);
  // Setting the global matrix of a child sets its local matrix relative to the parent chain.
  const Matrix want = MatrixMove(Vector(3, 4, 5)) * MatrixRotX(0.25f);
  c->SetMg(want);
  ExpectNear(c->GetMg(), want, kTol);
  // The stored local matrix is the inverse of the parent chain's global matrix (! inverts) times
  // the wanted global matrix.
  ExpectNear(c->GetMl(), !(ma * mb) * want, kTol);
  // A root's global matrix is its local one.
  a->SetMg(mc);
  // For a root, SetMg stores the matrix unchanged as its local matrix.
  EXPECT_EQ(a->GetMl(), mc);
  BaseObject::Free(a);
}

TEST(Bounds, PointObjectsBoundTheirPoints) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  // GetMp is the centre and GetRad the half extent of the points. The fixture spans x 0..2 and z
  // 0..1 and is flat in y, which gives (1, 0, 0.5) for both.
  ExpectNear(op->GetMp(), Vector(1, 0, 0.5f), kTol);
  ExpectNear(op->GetRad(), Vector(1, 0, 0.5f), kTol);
  PolygonObject* empty = PolygonObject::Alloc(0, 0);
  // An object with no points has zero bounds.
  EXPECT_EQ(empty->GetRad(), Vector());
  PolygonObject::Free(empty);
  PolygonObject::Free(op);
}

struct PrimCase {
  const char* name;
  LONG type;
  Vector rad;           // with the defaults
  LONG param;           // a size parameter
  // When true, only the x component of the current vector is replaced, and the whole vector is
  // written back.
  bool vector;
  Real value;           // new value (x of a vector parameter's new value)
  Vector radAfter;      // bounds after the change
};

class PrimitiveBounds : public ::testing::TestWithParam<PrimCase> {};

TEST_P(PrimitiveBounds, FollowTheirParameters) {
  const PrimCase& pc = GetParam();
  BaseObject* op = BaseObject::Alloc(pc.type);
  ASSERT_NE(op, nullptr);
  // Primitives are objects but not point objects.
  EXPECT_TRUE(op->IsInstanceOf(Obase));
  EXPECT_FALSE(op->IsInstanceOf(Opoint));
  ExpectNear(op->GetRad(), pc.rad, kTol);
  if (pc.vector) {
    Vector v = op->GetDataInstance()->GetVector(pc.param);
    v.x = pc.value;
    op->SetParameter(DescID(pc.param), GeData(v), 0);
  } else {
    op->SetParameter(DescID(pc.param), GeData(pc.value), 0);
  }
  ExpectNear(op->GetRad(), pc.radAfter, kTol);
  // A clone (as the parameter analysis of the scaling tool makes one) follows the same rule.
  BaseObject* copy = static_cast<BaseObject*>(op->GetClone(404));
  ASSERT_NE(copy, nullptr);
  ExpectNear(copy->GetRad(), pc.radAfter, kTol);
  BaseObject::Free(copy);
  BaseObject::Free(op);
}

// Sample bounds: Cube length x 50 gives a half extent of 25. ConeHeight 60 gives y 30. TorusRing
// outer 220 plus pipe 20 gives 240. TorusPipe 30 gives 100 + 30 = 130 across and 30 in y. Figure
// height 100 against a default half height of 125 scales every axis by 0.4, so 62.5 becomes 25.
// Plane height 100 gives z 50.
INSTANTIATE_TEST_SUITE_P(
    Primitives, PrimitiveBounds,
    ::testing::Values(
        PrimCase{"Cube", Ocube, Vector(100), PRIM_CUBE_LEN, true, 50, Vector(25, 100, 100)},
        PrimCase{"Sphere", Osphere, Vector(100), PRIM_SPHERE_RAD, false, 30, Vector(30)},
        PrimCase{"Platonic", Oplatonic, Vector(100), PRIM_PLATONIC_RAD, false, 40, Vector(40)},
        PrimCase{"ConeBottom", Ocone, Vector(100, 100, 100), PRIM_CONE_BRAD, false, 50, Vector(50, 100, 50)},
        PrimCase{"ConeTop", Ocone, Vector(100, 100, 100), PRIM_CONE_TRAD, false, 150, Vector(150, 100, 150)},
        PrimCase{"ConeHeight", Ocone, Vector(100, 100, 100), PRIM_CONE_HEIGHT, false, 60, Vector(100, 30, 100)},
        PrimCase{"TorusRing", Otorus, Vector(120, 20, 120), PRIM_TORUS_OUTERRAD, false, 220, Vector(240, 20, 240)},
        PrimCase{"TorusPipe", Otorus, Vector(120, 20, 120), PRIM_TORUS_INNERRAD, false, 30, Vector(130, 30, 130)},
        PrimCase{"Disc", Odisc, Vector(100, 0, 100), PRIM_DISC_ORAD, false, 70, Vector(70, 0, 70)},
        PrimCase{"TubeRadius", Otube, Vector(100, 50, 100), PRIM_TUBE_ORAD, false, 80, Vector(80, 50, 80)},
        PrimCase{"TubeHeight", Otube, Vector(100, 50, 100), PRIM_TUBE_HEIGHT, false, 300, Vector(100, 150, 100)},
        PrimCase{"Figure", Ofigure, Vector(62.5f, 125, 31.25f), PRIM_FIGURE_HEIGHT, false, 100, Vector(25, 50, 12.5f)},
        PrimCase{"Pyramid", Opyramid, Vector(100), PRIM_PYRAMID_LEN, true, 10, Vector(5, 100, 100)},
        PrimCase{"Plane", Oplane, Vector(200, 0, 200), PRIM_PLANE_HEIGHT, false, 100, Vector(200, 0, 50)},
        PrimCase{"Fractal", Ofractal, Vector(200, 50, 200), PRIM_FRACTAL_LEN, true, 100, Vector(50, 50, 200)},
        PrimCase{"Cylinder", Ocylinder, Vector(50, 100, 50), PRIM_CYLINDER_HEIGHT, false, 20, Vector(50, 10, 50)},
        PrimCase{"Capsule", Ocapsule, Vector(50, 100, 50), PRIM_CAPSULE_RADIUS, false, 20, Vector(20, 100, 20)},
        PrimCase{"CapsuleShort", Ocapsule, Vector(50, 100, 50), PRIM_CAPSULE_HEIGHT, false, 40, Vector(50, 50, 50)},
        PrimCase{"OilTank", Ooiltank, Vector(100, 100, 100), PRIM_OILTANK_HEIGHT, false, 400, Vector(100, 200, 100)},
        PrimCase{"Relief", Orelief, Vector(200, 50, 200), PRIM_RELIEF_LEN, true, 10, Vector(5, 50, 200)},
        PrimCase{"SinglePolygon", Osinglepoly, Vector(100, 0, 100), PRIM_POLY_WIDTH, false, 50, Vector(25, 0, 100)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, VectorComponentParameterChangesOneAxis) {
  BaseObject* op = BaseObject::Alloc(Ocube);
  // Component 1001 is y, so a length of 20 gives a half extent of 10 on y only.
  DescID y(DescLevel(PRIM_CUBE_LEN, DA_VECTOR, 0), DescLevel(1001, DA_REAL, 0));
  op->SetParameter(y, GeData(Real(20)), 0);
  ExpectNear(op->GetRad(), Vector(100, 10, 100), kTol);
  BaseObject::Free(op);
}

TEST(Tags, OrderLookupAndKill) {
  BaseObject* op = BaseObject::Alloc(Onull);
  BaseTag* phong = op->MakeTag(Tphong);
  // MakeTag inserts after the given predecessor. The tags become phong, sel1, sel2, and then the
  // tag made with no predecessor goes in front.
  BaseTag* sel1 = op->MakeTag(Tpolygonselection, phong);
  BaseTag* sel2 = op->MakeTag(Tpolygonselection, sel1);
  BaseTag* first = op->MakeTag(Ttexture);  // NULL pred: first
  EXPECT_EQ(op->GetFirstTag(), first);
  EXPECT_EQ(first->GetNext(), phong);
  EXPECT_EQ(op->GetTag(Tpolygonselection), sel1);
  // The second argument counts matches of that type from zero. Every tag is an instance of Tbase,
  // so Tbase index 1 is the second tag, which is phong.
  EXPECT_EQ(op->GetTag(Tpolygonselection, 1), sel2);
  EXPECT_EQ(op->GetTag(Tpolygonselection, 2), nullptr);
  EXPECT_EQ(op->GetTag(Tbase, 1), phong);
  EXPECT_TRUE(sel1->IsInstanceOf(Tbase));
  // A null object has no point tag, so it gives neither data nor a count.
  EXPECT_EQ(op->GetTagDataR(Tpoint), nullptr);
  EXPECT_EQ(op->GetTagDataCount(Tpoint), 0);
  // KillTag removes only the first tag of the type, which leaves sel2 as the first selection tag.
  op->KillTag(Tpolygonselection);
  EXPECT_EQ(op->GetTag(Tpolygonselection), sel2);
  op->KillTag(Tuvw);  // none: nothing happens
  EXPECT_EQ(BaseTag::Alloc(999999), nullptr);  // unknown tag type
  EXPECT_EQ(op->MakeTag(999999), nullptr);
  BaseObject::Free(op);
}

TEST(Tags, PhongDefaultsAndVariableData) {
  BaseObject* op = BaseObject::Alloc(Onull);
  BaseTag* phong = op->MakeTag(Tphong);
  EXPECT_EQ(phong->GetDataInstance()->GetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE), FALSE);
  // The default phong angle is 80 degrees, stored in radians.
  EXPECT_NEAR(phong->GetDataInstance()->GetReal(PHONGTAG_PHONG_ANGLE), Rad(80), 1e-6);
  VariableTag* map = op->MakeVariableTag(Tvertexmap, 3);
  ASSERT_NE(map, nullptr);
  // Writing through the tag's write address is visible through the object's read accessor, so both
  // reach the same storage.
  static_cast<Real*>(map->GetDataAddressW())[2] = 0.5f;
  EXPECT_EQ(static_cast<const Real*>(op->GetTagDataR(Tvertexmap))[2], 0.5f);
  EXPECT_EQ(VariableTag::Alloc(Tphong, 3), nullptr);  // not a variable type
  EXPECT_EQ(VariableTag::Alloc(Tpoint, -1), nullptr);
  UVWTag* uvw = UVWTag::Alloc(1);
  // An index past the single entry is ignored on Set. A negative index on Get yields a zero
  // corner.
  uvw->Set(5, UVWStruct());  // out of range: nothing
  EXPECT_EQ(uvw->Get(-1).a, Vector());
  op->InsertTag(uvw, map);
  EXPECT_EQ(map->GetNext(), uvw);
  BaseObject::Free(op);
}

TEST(Resize, KeepsPrefixZeroesTailAndClipsSelections) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->MakeVariableTag(Tuvw, 2);
  op->MakeVariableTag(Tvertexmap, 5);
  op->GetPointS()->SelectAll(0, 4);
  op->GetPolygonS()->Select(1);
  op->GetEdgeS()->Select(7);
  // Point-bound tags follow the 7 points (the vertex map grows from 5 to 7 entries), and the UVW
  // tag follows the single polygon.
  ASSERT_TRUE(op->ResizeObject(7, 1));
  EXPECT_EQ(op->GetPointCount(), 7);
  EXPECT_EQ(op->GetPolygonCount(), 1);
  EXPECT_EQ(op->GetTagDataCount(Tuvw), 1);
  EXPECT_EQ(op->GetTagDataCount(Tvertexmap), 7);
  EXPECT_EQ(op->GetPointR()[4], Vector(2, 0, 0.5f));
  // Points 0 to 4 keep their values, and new points are zeroed.
  EXPECT_EQ(op->GetPointR()[6], Vector());
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 1, 2, 3));
  // All five selected points still exist, but polygon 1 is gone, so its selection empties. The
  // edge selection empties as well.
  EXPECT_EQ(op->GetPointS()->GetCount(), 5);
  EXPECT_EQ(op->GetPolygonS()->GetCount(), 0);
  EXPECT_EQ(op->GetEdgeS()->GetCount(), 0);
  // A negative count is refused, and the object keeps its 7 points.
  EXPECT_FALSE(op->ResizeObject(-1, 0));
  EXPECT_EQ(op->GetPointCount(), 7);
  PolygonObject::Free(op);
}

TEST(Resize, PointCountAloneKeepsPolygons) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->MakeVariableTag(Tvertexmap, 5);
  op->GetPointS()->Select(4);
  // Resizing only the points leaves polygons untouched, even though polygon 1 uses point 4. The
  // vertex map follows the new point count, and the selection of point 4 is dropped.
  ASSERT_TRUE(op->PointObject::ResizeObject(4));
  EXPECT_EQ(op->GetPointCount(), 4);
  EXPECT_EQ(op->GetTagDataCount(Tvertexmap), 4);
  EXPECT_EQ(op->GetPolygonCount(), 2);
  EXPECT_EQ(op->GetPointS()->GetCount(), 0);
  EXPECT_FALSE(op->PointObject::ResizeObject(-2));
  SplineObject* sp = SplineObject::Alloc(2, 4);
  // A spline's tangent tag follows its point count.
  ASSERT_TRUE(sp->ResizeObject(5));
  EXPECT_EQ(sp->GetTagDataCount(Ttangent), 5);
  BaseObject* s = sp;
  BaseObject::Free(s);
  PolygonObject::Free(op);
}

TEST(Ngons, ANewObjectHasNone) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  EXPECT_EQ(op->GetNgonBase(), nullptr);
  EXPECT_EQ(op->GetNgonCount(), 0);
  // The returned array is allocated and freed with GeFree. With no n-gons, the flags of both
  // polygons are zero. An object without polygons gets null.
  UCHAR* flags = op->GetNgonEdgesCompact();
  ASSERT_NE(flags, nullptr);
  EXPECT_EQ(flags[0] | flags[1], 0);
  GeFree(flags);
  PolygonObject* empty = PolygonObject::Alloc(0, 0);
  EXPECT_EQ(empty->GetNgonEdgesCompact(), nullptr);
  PolygonObject::Free(empty);
  PolygonObject::Free(op);
}

TEST(Resize, MakesMissingPointAndPolygonTags) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  // This clone has no point data at all, so ResizeObject must create the missing point and polygon
  // tags.
  PolygonObject* bare = static_cast<PolygonObject*>(op->GetClone(COPYFLAGS_NO_BRANCHES));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetPointCount(), 0);
  EXPECT_EQ(bare->GetPointW(), nullptr);
  ASSERT_TRUE(bare->ResizeObject(3, 1));
  EXPECT_EQ(bare->GetPointCount(), 3);
  EXPECT_EQ(bare->GetPolygonCount(), 1);
  PolygonObject::Free(bare);
  PolygonObject::Free(op);
}

TEST(Splines, SegmentsTangentsAndKinds) {
  SplineObject* sp = SplineObject::Alloc(4, 4);
  ASSERT_NE(sp, nullptr);
  EXPECT_EQ(sp->GetInfo() & OBJECT_ISSPLINE, OBJECT_ISSPLINE);
  EXPECT_TRUE(sp->IsInstanceOf(Opoint));
  EXPECT_EQ(sp->GetInterpolationType(), 4);
  EXPECT_FALSE(sp->IsClosed());
  EXPECT_EQ(sp->GetTagDataCount(Ttangent), 4);
  EXPECT_EQ(sp->GetSegmentCount(), 0);
  // There are no segments until a segment tag exists; resizing then sets the segment count
  // directly.
  ASSERT_NE(sp->MakeVariableTag(Tsegment, 2), nullptr);
  EXPECT_EQ(sp->GetSegmentCount(), 2);
  ASSERT_TRUE(sp->ResizeObject(6, 3));
  EXPECT_EQ(sp->GetTagDataCount(Ttangent), 6);
  EXPECT_EQ(sp->GetSegmentCount(), 3);
  EXPECT_EQ(SplineObject::Alloc(2, 9), nullptr);
  BaseObject* s = sp;
  BaseObject::Free(s);

  LineObject* line = LineObject::Alloc(5, 1);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetType(), Oline);
  // A line object reports info 0, so it is not flagged as a spline, even though it is a point
  // object.
  EXPECT_EQ(line->GetInfo(), 0);
  EXPECT_EQ(line->GetSegmentCount(), 1);
  BaseObject* l = line;
  BaseObject::Free(l);
}

TEST(Alloc, ByTypeId) {
  struct Case { LONG type; bool made; LONG instanceOf; };
  const Case cases[] = {{Onull, true, Obase}, {Opolygon, true, Opoint}, {Ospline, true, Opoint},
                        {Oline, true, Opoint}, {Ocube, true, Obase}, {Osinglepoly, true, Obase},
                        {Opoint, false, 0}, {Obase, false, 0}, {123456789, false, 0}};
  for (const Case& c : cases) {
    BaseObject* op = BaseObject::Alloc(c.type);
    EXPECT_EQ(op != nullptr, c.made) << c.type;
    if (!op) continue;
    EXPECT_EQ(op->GetType(), c.type);
    EXPECT_TRUE(op->IsInstanceOf(c.instanceOf));
    BaseObject::Free(op);
  }
}

}  // namespace
