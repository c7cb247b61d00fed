// The counting and filling walks on hand-made hierarchies: which objects each form takes, how
// matrices pass through the objects it skips, and inputs whose tags do not fit their points.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "expect.h"
#include "splinejoin.h"

namespace {

template <class T>
T* Made(T* op, const std::vector<Vector>& pts, const Matrix& ml) {
  std::copy(pts.begin(), pts.end(), op->GetPointW());
  op->SetMl(ml);
  return op;
}

SplineObject* Spline(LONG type, const std::vector<Vector>& pts, const Matrix& ml = Matrix()) {
  return Made(SplineObject::Alloc(LONG(pts.size()), type), pts, ml);
}

LineObject* Line(const std::vector<Vector>& pts, const Matrix& ml = Matrix()) {
  return Made(LineObject::Alloc(LONG(pts.size()), 0), pts, ml);
}

// The joined spline of root's subtree as the generator makes it: counted, allocated, filled.
struct Joined {
  explicit Joined(const BaseObject* root, bool lines) {
    if (lines) CountStuffHierarchyLines(root, scnt, pcnt);
    else CountStuffHierarchy(root, scnt, pcnt);
    out = SplineObject::Alloc(pcnt, SPLINETYPE_BEZIER);
    out->MakeVariableTag(Tsegment, scnt);
    LONG pi = 0, si = 0;
    if (lines) AddStuffHierarchyLines(root, Matrix(), out, Matrix(), pi, si);
    else AddStuffHierarchy(root, Matrix(), out, Matrix(), pi, si);
    EXPECT_EQ(pi, pcnt);
    EXPECT_EQ(si, scnt);
  }
  ~Joined() {
    BaseObject* o = out;
    BaseObject::Free(o);
  }
  LONG scnt = 0, pcnt = 0;
  SplineObject* out = nullptr;
};

// root { s1, l1 (at y 10) { s2 (at x 1) }, polygon { l2 } }: the spline walk takes s1 and s2,
// the line walk l1 and l2; s2 still sits below l1's matrix.
TEST(SplineJoin, EachWalkTakesItsKindAndCarriesMatricesThroughTheRest) {
  BaseObject* root = BaseObject::Alloc(Onull);
  Spline(SPLINETYPE_LINEAR, {Vector(1, 0, 0)})->InsertUnderLast(root);
  LineObject* l1 = Line({Vector(2, 0, 0), Vector(3, 0, 0)}, MatrixMove(Vector(0, 10, 0)));
  l1->InsertUnderLast(root);
  Spline(SPLINETYPE_LINEAR, {Vector(4, 0, 0), Vector(5, 0, 0)}, MatrixMove(Vector(1, 0, 0)))->InsertUnderLast(l1);
  PolygonObject* poly = PolygonObject::Alloc(3, 1);
  poly->InsertUnderLast(root);
  Line({Vector(6, 0, 0)})->InsertUnderLast(poly);

  {
    Joined j(root, false);
    ASSERT_EQ(j.pcnt, 3);
    ASSERT_EQ(j.scnt, 2);
    EXPECT_EQ(j.out->GetPointR()[0], Vector(1, 0, 0));
    EXPECT_EQ(j.out->GetPointR()[1], Vector(5, 10, 0));
    EXPECT_EQ(j.out->GetPointR()[2], Vector(6, 10, 0));
  }
  {
    Joined j(root, true);
    ASSERT_EQ(j.pcnt, 3);
    ASSERT_EQ(j.scnt, 2);
    EXPECT_EQ(j.out->GetPointR()[0], Vector(2, 10, 0));
    EXPECT_EQ(j.out->GetPointR()[2], Vector(6, 0, 0));
    EXPECT_EQ(j.out->GetSegmentR()[1].cnt, 1);
  }
  BaseObject::Free(root);
}

// A segment tag whose counts run past the object's points would take the next object's points
// into its segments: each copied count keeps to the points the object has left.
TEST(SplineJoin, CopiedSegmentsKeepToTheirObjectsPoints) {
  BaseObject* root = BaseObject::Alloc(Onull);
  SplineObject* bad = Spline(SPLINETYPE_LINEAR, {Vector(), Vector(1, 0, 0), Vector(2, 0, 0)});
  Segment* seg = static_cast<Segment*>(bad->MakeVariableTag(Tsegment, 2)->GetDataAddressW());
  seg[0] = Segment{5, FALSE};
  seg[1] = Segment{2, TRUE};
  bad->InsertUnderLast(root);
  Spline(SPLINETYPE_LINEAR, {Vector(), Vector(0, 1, 0)})->InsertUnderLast(root);
  Joined j(root, false);
  ASSERT_EQ(j.scnt, 3);
  const Segment* out = j.out->GetSegmentR();
  EXPECT_EQ(out[0].cnt, 3);
  EXPECT_EQ(out[1].cnt, 0);
  EXPECT_TRUE(out[1].closed);
  EXPECT_EQ(out[2].cnt, 2);
  BaseObject::Free(root);
}

// Tangents that do not match the points are no tangents: the curve gets built ones, as the host
// draws it, instead of reading past the tag.
TEST(SplineJoin, ATangentTagOfTheWrongSizeCountsAsNone) {
  BaseObject* root = BaseObject::Alloc(Onull);
  SplineObject* sp = Spline(SPLINETYPE_BEZIER, {Vector(), Vector(6, 0, 0), Vector(6, 6, 0)});
  ASSERT_TRUE(dynamic_cast<VariableTag*>(sp->GetTag(Ttangent))->Resize(2));
  sp->InsertUnderLast(root);
  Joined j(root, false);
  ASSERT_EQ(j.pcnt, 3);
  const Tangent* t = j.out->GetTangentR();
  ExpectNear(t[0].vr, Vector(1, 0, 0), 1e-6);
  ExpectNear(t[1].vr, Vector(1, 1, 0), 1e-6);
  ExpectNear(t[2].vl, Vector(0, -1, 0), 1e-6);
  EXPECT_EQ(j.out->GetPointS()->GetCount(), 0);
  BaseObject::Free(root);
}

}  // namespace
