// Per-object steps: how a drag's transformation reaches matrices and points.
#include "opoperation.h"

#include <gtest/gtest.h>

#include <vector>

#include "expect.h"
#include "globoperation.h"
#include "hostctl.h"
#include "kelvane_scene.h"
#include "workingset.h"

using namespace kelvanetest;

namespace {

// Float points and matrices after one step.
constexpr float kEps = 1e-5f;

const BaseContainer kNoSettings;

// A cube at (2, 0, 0) with a null child 3 units above it.
struct CubeWithChild : Doc {
  PolygonObject* cube = static_cast<PolygonObject*>(Add(MakeCube()));
  BaseObject* child = Add(MakeNull("Child"), cube);
  CubeWithChild() {
    cube->SetMg(MatrixMove(Vector(2, 0, 0)));
    child->SetMl(MatrixMove(Vector(0, 3, 0)));
    Select(cube);
  }
};

// Makes every entry's step with op and applies it once, as a drag step does.
void ApplyOnce(BaseDocument* doc, GlobOperation& op, WorkingSet& set) {
  Settings settings;
  settings.doc = doc;
  settings.mode = doc->GetMode();
  for (SmartPtr<ObjInfo>& r : set) {
    if (!r->op && r->InitMore(doc, nullptr, kNoSettings)) r->op = op.AllocOpOperation(settings, *r);
    if (r->op) r->op->Apply(*r, op, settings);
  }
}

WorkingSet Build(BaseDocument* doc) {
  WorkingSet set;
  GetWorkingObjectsSet(doc, nullptr, kNoSettings, set, 1);
  return set;
}

TEST(SetMgWithChildrenInplace, ChildrenKeepTheirWorldMatrices) {
  CubeWithChild s;
  BaseObject* grandchild = s.Add(MakeNull("Grandchild"), s.child);
  grandchild->SetMl(MatrixMove(Vector(1, 0, 0)));
  const Matrix child = s.child->GetMg(), grand = grandchild->GetMg();
  SetMgWithChildrenInplace(s.cube, LM(MatrixRotZ(0.5f) * MatrixMove(Vector(5, 0, 0))));
  ExpectNear(s.child->GetMg().off, child.off, kEps);
  ExpectNear(s.child->GetMg().v1, child.v1, kEps);
  ExpectNear(grandchild->GetMg().off, grand.off, kEps);
}

TEST(OpOperation, ObjectModeMoveChangesMatricesOnly) {
  CubeWithChild s;
  WorkingSet set = Build(s.doc);
  GlobMoveOperation move;
  move.local = LMatrixMove(LVector(1, 0, 0));
  const Vector p0 = s.cube->GetPointR()[0];
  ApplyOnce(s.doc, move, set);
  EXPECT_EQ(s.cube->GetMg().off, Vector(3, 0, 0));
  EXPECT_EQ(s.cube->GetPointR()[0], p0);
  // The child has a step of its own and moves along once, not twice.
  EXPECT_EQ(s.child->GetMg().off, Vector(3, 3, 0));
}

TEST(OpOperation, PointModeMovesOnlySelectedPoints) {
  CubeWithChild s;
  s.cube->GetPointS()->Select(0);
  s.cube->GetPointS()->Select(1);
  s.doc->SetMode(MODE_POINTS);
  WorkingSet set = Build(s.doc);
  GlobMoveOperation move;
  move.local = LMatrixMove(LVector(0, 0, 1));
  ApplyOnce(s.doc, move, set);
  const Vector* p = s.cube->GetPointR();
  EXPECT_EQ(p[0], Vector(-1, -1, 0));
  EXPECT_EQ(p[1], Vector(1, -1, 0));
  EXPECT_EQ(p[2], Vector(-1, 1, -1));
  EXPECT_EQ(s.cube->GetMg().off, Vector(2, 0, 0));
}

// Shear in object mode: the origin follows the shear, the axes stay, and the points take the
// rest so that every point's world position is the sheared drag-start position.
TEST(OpOperation, ObjectModeShearOfAPointObject) {
  CubeWithChild s;
  WorkingSet set = Build(s.doc);
  GlobShearOperation shear;
  shear.local.v1 = LVector(1, 0.5, 0);
  ApplyOnce(s.doc, shear, set);
  const Matrix mg = s.cube->GetMg();
  EXPECT_EQ(mg.off, Vector(2, 1, 0));
  EXPECT_EQ(mg.v1, Vector(1, 0, 0));
  ExpectNear(mg * s.cube->GetPointR()[7], Vector(3, 2.5, 1), kEps);
  // The null child gets no shear step of its own and stays where it was.
  EXPECT_EQ(s.child->GetMg().off, Vector(2, 3, 0));
}

TEST(OpOperation, ObjectModeScaleOfAPointObject) {
  CubeWithChild s;
  WorkingSet set = Build(s.doc);
  GlobScaleOperation scale;
  scale.factors = LVector(2, 1, 1);
  scale.local = LMatrixScale(scale.factors);
  ApplyOnce(s.doc, scale, set);
  const Matrix mg = s.cube->GetMg();
  EXPECT_EQ(mg.off, Vector(4, 0, 0));
  EXPECT_EQ(mg.v1, Vector(1, 0, 0));
  EXPECT_EQ(s.cube->GetPointR()[7], Vector(2, 1, 1));
  // The null child is scaled as an object without points: its origin moves.
  EXPECT_EQ(s.child->GetMg().off, Vector(4, 3, 0));
}

// Every step starts from the drag-start copies: an identity step puts the points back.
TEST(OpOperation, IdentityStepRestoresDragStart) {
  CubeWithChild s;
  s.doc->SetMode(MODE_POLYGONS);
  s.cube->GetPolygonS()->Select(1);
  WorkingSet set = Build(s.doc);
  GlobRotateOperation rotate;
  rotate.local = LM(MatrixRotZ(0.7f));
  ApplyOnce(s.doc, rotate, set);
  EXPECT_NE(s.cube->GetPointR()[4], Vector(-1, -1, 1));
  rotate.local = LMatrix();
  ApplyOnce(s.doc, rotate, set);
  for (LONG i = 0; i < 8; ++i) ExpectNear(s.cube->GetPointR()[i], CubeCorner(i), kEps);
}

// Escape undoes the drag's group: the sheared object, its points and its child come back exactly.
TEST(OpOperation, UndoRestoresShearedObjectAndChildren) {
  CubeWithChild s;
  const Matrix cube = s.cube->GetMg(), childLocal = s.child->GetMl();
  WorkingSet set = Build(s.doc);
  GlobShearOperation shear;
  shear.local.v1 = LVector(1, 0.5, 0);
  s.doc->StartUndo();
  for (SmartPtr<ObjInfo>& r : set) {
    Settings settings;
    settings.doc = s.doc;
    settings.mode = MODE_OBJECTS;
    if (!r->InitMore(s.doc, nullptr, kNoSettings)) continue;
    r->op = shear.AllocOpOperation(settings, *r);
    if (r->op) s.doc->AddUndo(r->object->IsInstanceOf(Opoint) ? UNDO_CHANGE : UNDO_CHANGE_SMALL, r->object);
  }
  ApplyOnce(s.doc, shear, set);
  s.doc->EndUndo();
  ASSERT_NE(s.child->GetMl(), childLocal);
  ASSERT_TRUE(s.doc->DoUndo(FALSE));
  EXPECT_EQ(s.cube->GetMg(), cube);
  EXPECT_EQ(s.child->GetMl(), childLocal);
  EXPECT_EQ(s.cube->GetPointR()[7], Vector(1, 1, 1));
}

// Without memory for the point copy a step must leave the points alone.
TEST(OpOperation, MissingPointCopyLeavesPoints) {
  CubeWithChild s;
  WorkingSet set = Build(s.doc);
  ASSERT_TRUE(set[0]->InitMore(s.doc, nullptr, kNoSettings));
  GlobScaleOperation scale;
  scale.factors = LVector(3, 3, 3);
  scale.local = LMatrixScale(scale.factors);
  Settings settings;
  settings.doc = s.doc;
  settings.mode = MODE_OBJECTS;
  hostctl::SweepAllocationFailures([&](LLONG) {
    OpOperation* step = scale.AllocOpOperation(settings, *set[0]);
    if (!step) return;
    step->Apply(*set[0], scale, settings);
    const Vector p = s.cube->GetPointR()[7];
    EXPECT_TRUE(p == Vector(1, 1, 1) || p == Vector(3, 3, 3));
    delete step;
    s.cube->GetPointW()[7] = Vector(1, 1, 1);
  });
}

}  // namespace

namespace {

// When the record of the children's matrices cannot grow, no child may receive another child's
// matrix: each child either keeps its world matrix or, unrecorded, its local one.
TEST(SetMgWithChildrenInplace, NoChildGetsAnotherChildsMatrix) {
  Doc d;
  BaseObject* parent = d.Add(MakeNull("Parent"));
  std::vector<BaseObject*> children;
  for (int i = 0; i < 140; ++i) {  // more than the 128 reserved up front
    children.push_back(d.Add(MakeNull("Child"), parent));
    children.back()->SetMl(MatrixMove(Vector(Real(i), 0, 0)));
  }
  hostctl::SweepAllocationFailures([&](LLONG) {
    parent->SetMg(Matrix());
    for (int i = 0; i < 140; ++i) children[size_t(i)]->SetMl(MatrixMove(Vector(Real(i), 0, 0)));
    SetMgWithChildrenInplace(parent, LMatrixMove(LVector(0, 7, 0)));
    for (int i = 0; i < 140; ++i) {
      const Vector world = children[size_t(i)]->GetMg().off, local = children[size_t(i)]->GetMl().off;
      EXPECT_TRUE(world == Vector(Real(i), 0, 0) || local == Vector(Real(i), 0, 0)) << i;
    }
  });
  EXPECT_EQ(children[139]->GetMg().off, Vector(139, 0, 0));
}

}  // namespace
