// Documents: selection, undo of each kind, dirty counters, host document list, events.
#include <gtest/gtest.h>

#include <functional>

#include "c4d.h"
#include "hostctl_scene.h"
#include "hostctl.h"
#include "scene_fixtures.h"

namespace {

// A document with: group (null) > mesh (quad and triangle, UVW tag, phong tag) > child (grid);
// and a cube at the top level after the group.
struct SceneFixture {
  // Only doc is freed in the destructor, so the fixture relies on every object allocated here
  // being inserted into it before the fixture goes out of scope.
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* group = BaseObject::Alloc(Onull);
  PolygonObject* mesh = fixtures::QuadAndTriangle();
  PolygonObject* child = fixtures::Grid(2, 1);
  BaseObject* cube = BaseObject::Alloc(Ocube);
  UVWTag* uvw = nullptr;
  SceneFixture() {
    // Both top-level inserts pass no predecessor, and GetFirstObject is expected to be group later
    // on, so each such insert goes to the front: cube first, then group ahead of it gives the
    // order group, cube.
    doc->InsertObject(cube, nullptr, nullptr);
    doc->InsertObject(group, nullptr, nullptr);
    doc->InsertObject(mesh, group, nullptr);
    doc->InsertObject(child, mesh, nullptr);
    // Two UVW entries, one per polygon of the quad-and-triangle mesh; only entry 0 gets values,
    // entry 1 keeps its default.
    uvw = static_cast<UVWTag*>(mesh->MakeVariableTag(Tuvw, 2));
    uvw->Set(0, UVWStruct(Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0)));
    // Passing uvw as the predecessor puts the phong tag after the UVW tag, so MeshState records
    // the tag order UVW, phong among the others.
    mesh->MakeTag(Tphong, uvw);
    // This local matrix is what a later undo must bring back, e.g. the move by (5,0,0) expected
    // after DoUndo in the group tests.
    mesh->SetMl(MatrixMove(Vector(5, 0, 0)));
    // A non-empty point selection, so the snapshot notices EditMesh selecting points 0 to 5.
    mesh->GetPointS()->Select(2);
  }
  ~SceneFixture() { BaseDocument::Free(doc); }
  // An undo group holding one record.
  Bool RecordOne(LONG kind, BaseList2D* node) {
    doc->StartUndo();
    const Bool ok = doc->AddUndo(kind, node);
    doc->EndUndo();
    return ok;
  }
};

// Copies the array in index order so whole selections can be compared with EXPECT_EQ, order
// included.
std::vector<BaseObject*> Objects(const AtomArray& arr) {
  std::vector<BaseObject*> out;
  for (LONG i = 0; i < arr.GetCount(); ++i) out.push_back(static_cast<BaseObject*>(arr.GetIndex(i)));
  return out;
}

TEST(Selection, ActiveObjectsWithAndWithoutChildren) {
  SceneFixture s;
  s.doc->SetSelection(s.group, SELECTION_NEW);
  s.doc->SetSelection(s.child, SELECTION_ADD);
  s.doc->SetSelection(s.cube, SELECTION_ADD);
  AtomArray arr;
  // FALSE leaves out a selected object that has a selected ancestor: child sits below the selected
  // group, so only group and cube remain.
  s.doc->GetActiveObjects(arr, FALSE);
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.group, s.cube}));
  // TRUE lists every selected object in hierarchy order, child between group and cube; it does not
  // add unselected children such as mesh.
  s.doc->GetActiveObjects(arr, TRUE);
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.group, s.child, s.cube}));
  // The first selected object in hierarchy order is the active one.
  EXPECT_EQ(s.doc->GetActiveObject(), s.group);
  // A polygon object below a selected null still counts without children.
  s.doc->GetActivePolygonObjects(arr, FALSE);
  // Group is a null, so it does not hide child here; cube is no polygon object and is dropped.
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.child}));
  s.doc->SetSelection(s.mesh, SELECTION_ADD);
  // Now mesh, a selected polygon object, is child's ancestor, so child is left out.
  s.doc->GetActivePolygonObjects(arr, FALSE);
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.mesh}));
  s.doc->GetActivePolygonObjects(arr, TRUE);
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.mesh, s.child}));
  // SELECTION_NEW clears the rest, so even with children included only mesh is listed.
  s.doc->SetSelection(s.mesh, SELECTION_NEW);
  s.doc->GetActiveObjects(arr, TRUE);
  EXPECT_EQ(Objects(arr), (std::vector<BaseObject*>{s.mesh}));
  // Removing the last selected object leaves no active object.
  s.doc->SetSelection(s.mesh, SELECTION_SUB);
  EXPECT_EQ(s.doc->GetActiveObject(), nullptr);
}

TEST(Document, ModeTimeAndExtensions) {
  BaseDocument* doc = BaseDocument::Alloc();
  EXPECT_EQ(doc->GetMode(), Mmodel);
  doc->SetMode(Mpolygons);
  EXPECT_EQ(doc->GetMode(), 7);
  // A fresh document runs at 30 frames per second.
  EXPECT_EQ(doc->GetFps(), 30);
  doc->SetTime(BaseTime(2.5));
  EXPECT_EQ(doc->GetTime().Get(), 2.5);
  // A document without a view has no active BaseDraw.
  EXPECT_EQ(doc->GetActiveBaseDraw(), nullptr);
  // The helper axis stands at the active object, at the origin without one.
  ASSERT_NE(doc->GetHelperAxis(), nullptr);
  // With no active object the helper axis is the identity matrix.
  EXPECT_EQ(doc->GetHelperAxis()->GetMg(), Matrix());
  BaseObject* parent = BaseObject::Alloc(Onull);
  BaseObject* active = BaseObject::Alloc(Ocube);
  doc->InsertObject(parent, nullptr, nullptr);
  doc->InsertObject(active, parent, nullptr);
  parent->SetMl(MatrixMove(Vector(1, 0, 0)));
  active->SetMl(MatrixMove(Vector(0, 2, 0)));
  doc->SetActiveObject(active);
  // The helper axis takes the active object's global matrix: parent move (1,0,0) times local move
  // (0,2,0) gives (1,2,0).
  EXPECT_EQ(doc->GetHelperAxis()->GetMg(), MatrixMove(Vector(1, 2, 0)));
  EXPECT_EQ(doc->GetHelperAxis()->GetDocument(), nullptr);  // not part of the scene
  // Counts its own destruction through the shared pointer, so the test sees when the document
  // deletes an extension it owns.
  struct Ext : DocumentExtension {
    int* freed;
    explicit Ext(int* f) : freed(f) {}
    ~Ext() override { ++*freed; }
  };
  int freed = 0;
  // The document takes ownership of each extension it is given.
  doc->SetExtension(1, new Ext(&freed));
  doc->SetExtension(1, new Ext(&freed));  // replaces and deletes the first
  EXPECT_EQ(freed, 1);
  EXPECT_NE(doc->GetExtension(1), nullptr);
  // An ID never set reads as null.
  EXPECT_EQ(doc->GetExtension(2), nullptr);
  doc->GetDataInstance()->SetContainer(1016317, BaseContainer(1016317));
  // A sub-container stored with SetContainer is reachable in place through GetContainerInstance.
  EXPECT_NE(doc->GetDataInstance()->GetContainerInstance(1016317), nullptr);
  BaseDocument::Free(doc);
  // Freeing the document deletes the remaining extension, so both ends are counted: one on
  // replacement, one here.
  EXPECT_EQ(freed, 2);
}

// --- Undo -------------------------------------------------------------------------------------

struct MeshState {
  std::vector<Vector> points;
  std::vector<CPolygon> polygons;
  std::vector<LONG> tagTypes;
  UVWStruct uv0;
  Matrix ml;
  BaseContainer data;
  std::vector<LONG> pointSel;
  // Copies everything the change kinds should restore, so a later snapshot can be compared field
  // by field.
  static MeshState Of(PolygonObject* op) {
    MeshState s;
    s.points.assign(op->GetPointR(), op->GetPointR() + op->GetPointCount());
    s.polygons.assign(op->GetPolygonR(), op->GetPolygonR() + op->GetPolygonCount());
    // Tag types are kept in list order, so a tag removed, added or reordered shows up as a
    // difference.
    for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) s.tagTypes.push_back(t->GetType());
    // Only the first UVW entry is captured.
    if (UVWTag* u = static_cast<UVWTag*>(op->GetTag(Tuvw))) s.uv0 = u->Get(0);
    s.ml = op->GetMl();
    s.data = op->GetData();
    s.pointSel = fixtures::Indices(*op->GetPointS());
    return s;
  }
  void ExpectEqual(const MeshState& o) const {
    EXPECT_EQ(points, o.points);
    EXPECT_TRUE(polygons == o.polygons);
    EXPECT_EQ(tagTypes, o.tagTypes);
    // Only corners a and c of the first UVW entry are compared.
    EXPECT_EQ(uv0.a, o.uv0.a);
    EXPECT_EQ(uv0.c, o.uv0.c);
    EXPECT_EQ(ml, o.ml);
    EXPECT_TRUE(data == o.data);
    EXPECT_EQ(pointSel, o.pointSel);
  }
};

// Changes everything kinds 40 and 41 restore.
void EditMesh(PolygonObject* op) {
  op->GetPointW()[0] = Vector(-7, 7, -7);
  // For the quad-and-triangle mesh this grows 5 points and 2 polygons to 6 and 3, so polygon index
  // 2 and point 5 below exist.
  op->ResizeObject(6, 3);
  op->GetPolygonW()[2] = CPolygon(3, 4, 5);
  // Applied only where a UVW tag exists.
  if (UVWTag* uvw = static_cast<UVWTag*>(op->GetTag(Tuvw))) uvw->Set(0, UVWStruct());
  op->KillTag(Tphong);
  // Removing phong and adding a polygon selection tag changes tagTypes both in content and order.
  op->MakeTag(Tpolygonselection);
  op->SetMl(MatrixScale(Vector(3, 3, 3)));
  op->GetDataInstance()->SetLong(42, 1);
  // Selects points 0 through 5, differing from the fixture's single point 2.
  op->GetPointS()->SelectAll(0, 5);
}

TEST(Undo, ChangeNoChildsRestoresPointsPolygonsTagsAndMatrix) {
  SceneFixture s;
  const MeshState before = MeshState::Of(s.mesh);
  const MeshState childBefore = MeshState::Of(s.child);
  ULONG u0, u1;
  // Captures the UVW tag's identity before the edits so it can be compared with the tag found
  // after the undo.
  GetNodeIdentity(s.uvw, u0, u1);
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE_NOCHILDS, s.mesh));
  EditMesh(s.mesh);
  // The child is edited as well to show what this kind does not restore.
  EditMesh(s.child);
  ASSERT_TRUE(s.doc->DoUndo());
  MeshState::Of(s.mesh).ExpectEqual(before);
  // The surviving UVW tag is the same node as before, so links to it still hold.
  ULONG v0, v1;
  GetNodeIdentity(s.mesh->GetTag(Tuvw), v0, v1);
  EXPECT_EQ(u0, v0);
  EXPECT_EQ(u1, v1);
  // 41 leaves the children alone.
  EXPECT_NE(MeshState::Of(s.child).points, childBefore.points);
  // The only group has been undone, so a second DoUndo finds nothing and returns false.
  EXPECT_FALSE(s.doc->DoUndo());
}

TEST(Undo, ChangeRestoresTheSubtree) {
  SceneFixture s;
  const MeshState before = MeshState::Of(s.mesh);
  const MeshState childBefore = MeshState::Of(s.child);
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE, s.mesh));
  EditMesh(s.mesh);
  EditMesh(s.child);
  ASSERT_TRUE(s.doc->DoUndo());
  MeshState::Of(s.mesh).ExpectEqual(before);
  // UNDO_CHANGE covers the whole subtree, so the child's points, tags and selection return too.
  MeshState::Of(s.child).ExpectEqual(childBefore);
}

TEST(Undo, ChangeRestoresTheChildrenBelowTheObject) {
  SceneFixture s;
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE, s.group));
  BaseObject* added = BaseObject::Alloc(Osphere);
  s.doc->InsertObject(added, s.group, nullptr);
  BaseContainer links;
  // A link in a container reads null once its target is freed, which is how the test sees whether
  // the sphere survives.
  links.SetLink(1, added);
  s.doc->InsertObject(s.child, nullptr, nullptr);  // moved out of the subtree
  // The cube existed before the record but was not in the recorded subtree.
  s.doc->InsertObject(s.cube, s.mesh, nullptr);    // an older object moved in
  ASSERT_TRUE(s.doc->DoUndo());
  EXPECT_EQ(links.GetLink(1), nullptr);  // made after the record: freed
  EXPECT_EQ(s.group->GetDown(), s.mesh);
  EXPECT_EQ(s.mesh->GetNext(), nullptr);
  // The child is brought back under mesh from the top level.
  EXPECT_EQ(s.mesh->GetDown(), s.child);
  EXPECT_EQ(s.child->GetNext(), s.cube);  // kept, after the recorded children
  // The child no longer stands at the top, so group is first again.
  EXPECT_EQ(s.doc->GetFirstObject(), s.group);
}

// A recorded grandchild moved into a node made after the record must survive that node being
// freed, and come back to its own parent.
TEST(Undo, ChangeKeepsRecordedNodesMovedIntoNewOnes) {
  SceneFixture s;
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE, s.group));
  BaseObject* added = BaseObject::Alloc(Onull);
  s.doc->InsertObject(added, s.group, nullptr);
  BaseContainer links;
  links.SetLink(1, added);
  // A second link checks the grandchild is not freed along with its new parent.
  links.SetLink(2, s.child);
  // The grandchild is moved under the node that the undo will free.
  s.doc->InsertObject(s.child, added, nullptr);
  ASSERT_TRUE(s.doc->DoUndo());
  EXPECT_EQ(links.GetLink(1), nullptr);
  ASSERT_EQ(links.GetLink(2), s.child);
  EXPECT_EQ(s.mesh->GetDown(), s.child);
  EXPECT_EQ(s.group->GetDown(), s.mesh);
  EXPECT_EQ(s.mesh->GetNext(), nullptr);
}

// Nodes that existed before the record and were moved into a node made since are not freed with
// it: they stay where that node was.
TEST(Undo, OlderNodesMovedIntoANewNodeSurviveItsUndo) {
  for (LONG kind : {UNDO_CHANGE, UNDO_NEW}) {
    SCOPED_TRACE(kind);
    SceneFixture s;
    BaseObject* added = BaseObject::Alloc(Onull);
    s.doc->InsertObject(added, s.mesh, nullptr);
    // UNDO_NEW records the added node itself; UNDO_CHANGE records mesh while the first added node
    // is already one of its children.
    ASSERT_TRUE(s.RecordOne(kind, kind == UNDO_NEW ? added : static_cast<BaseObject*>(s.mesh)));
    if (kind == UNDO_CHANGE) {  // made after the record
      // Under UNDO_CHANGE a second node is made after the record, and it is the one that gets
      // freed.
      s.doc->InsertObject(added = BaseObject::Alloc(Onull), s.mesh, nullptr);
    }
    BaseObject* inner = BaseObject::Alloc(Onull);  // young too: freed with it
    s.doc->InsertObject(inner, added, nullptr);
    // The cube predates the record and is placed two levels below the node to be freed.
    s.doc->InsertObject(s.cube, inner, nullptr);  // an older node, two levels down
    BaseContainer links;
    links.SetLink(1, added);
    links.SetLink(2, s.cube);
    links.SetLink(3, inner);
    ASSERT_TRUE(s.doc->DoUndo());
    EXPECT_EQ(links.GetLink(1), nullptr);
    EXPECT_EQ(links.GetLink(3), nullptr);
    ASSERT_EQ(links.GetLink(2), s.cube);
    // The cube climbs past both freed nodes to land under mesh.
    EXPECT_EQ(s.cube->GetUp(), s.mesh);
    // Under 40 after the recorded children; under 44 where the freed node was (first).
    if (kind == UNDO_CHANGE) EXPECT_EQ(s.child->GetNext(), s.cube);
    else EXPECT_EQ(s.cube->GetNext(), s.child);
  }
}

TEST(Undo, SmallRestoresMatrixAndParametersOnly) {
  SceneFixture s;
  // A rotation gives the cube a non-identity matrix, so restoring it is visible.
  s.cube->SetMl(MatrixRotY(0.3f));
  const Matrix ml = s.cube->GetMl();
  const BaseContainer data = s.cube->GetData();
  const MeshState meshBefore = MeshState::Of(s.mesh);
  s.doc->StartUndo();
  ASSERT_TRUE(s.doc->AddUndo(UNDO_CHANGE_SMALL, s.cube));
  // Mesh is recorded too, to show a small record leaves its points alone.
  ASSERT_TRUE(s.doc->AddUndo(UNDO_CHANGE_SMALL, s.mesh));
  s.doc->EndUndo();
  s.cube->SetMl(MatrixMove(Vector(1, 1, 1)));
  // Changes the cube's data container, which the small record must restore.
  s.cube->SetParameter(DescID(PRIM_CUBE_LEN), GeData(Vector(1, 2, 3)), 0);
  s.mesh->GetPointW()[0] = Vector(9, 9, 9);
  s.doc->DoUndo();
  EXPECT_EQ(s.cube->GetMl(), ml);
  EXPECT_TRUE(s.cube->GetData() == data);
  EXPECT_EQ(s.mesh->GetPointR()[0], Vector(9, 9, 9));  // points are not part of kind 42
  // Mesh's matrix was never touched and stays as recorded.
  EXPECT_EQ(s.mesh->GetMl(), meshBefore.ml);
}

TEST(Undo, NewObjectIsRemovedAndAGroupUndoesInReverse) {
  SceneFixture s;
  BaseObject* added = BaseObject::Alloc(Osphere);
  const Matrix ml = s.cube->GetMl();
  s.doc->StartUndo();
  // Recorded before any move, so this record holds the cube's original matrix.
  s.doc->AddUndo(UNDO_CHANGE_SMALL, s.cube);
  s.cube->SetMl(MatrixMove(Vector(0, 5, 0)));
  s.doc->InsertObject(added, s.group, nullptr);
  s.doc->AddUndo(UNDO_NEW, added);
  s.doc->AddUndo(UNDO_CHANGE_SMALL, s.cube);  // a second record of the same node: the first wins
  s.cube->SetMl(MatrixMove(Vector(0, 9, 0)));
  s.doc->EndUndo();
  // Three records in one StartUndo/EndUndo pair form a single undo step.
  EXPECT_EQ(s.doc->GetUndoCount(), 1);
  ASSERT_TRUE(s.doc->DoUndo());
  // The sphere recorded as new is removed, leaving mesh as group's first child again.
  EXPECT_EQ(s.group->GetDown(), s.mesh);
  // Because the first record wins, the cube returns to its original matrix, not the move to
  // (0,5,0).
  EXPECT_EQ(s.cube->GetMl(), ml);
}

TEST(Undo, GroupsAndBadCalls) {
  SceneFixture s;
  EXPECT_FALSE(s.doc->AddUndo(UNDO_CHANGE, s.mesh));  // no open group
  // Without an open group EndUndo fails, and with no stored group DoUndo fails.
  EXPECT_FALSE(s.doc->EndUndo());
  EXPECT_FALSE(s.doc->DoUndo());
  s.doc->StartUndo();
  s.doc->StartUndo();  // nested: one group
  // An unknown kind is refused, as are a null node and the document given as a new object.
  EXPECT_FALSE(s.doc->AddUndo(43, s.mesh));
  EXPECT_FALSE(s.doc->AddUndo(UNDO_CHANGE, nullptr));
  EXPECT_FALSE(s.doc->AddUndo(UNDO_NEW, s.doc));
  // Earlier refusals do not close the group; a valid record is still taken.
  EXPECT_TRUE(s.doc->AddUndo(UNDO_CHANGE_SMALL, s.mesh));
  // One EndUndo only closes the inner StartUndo, so the group stays open and nothing is stored
  // yet.
  s.doc->EndUndo();
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
  s.mesh->SetMl(Matrix());
  // DoUndo with a group still open closes it first (an Escape during a drag).
  EXPECT_TRUE(s.doc->DoUndo());
  // The matrix returns to the fixture's move by (5,0,0).
  EXPECT_EQ(s.mesh->GetMl(), MatrixMove(Vector(5, 0, 0)));
  // An empty group is not kept.
  s.doc->StartUndo();
  s.doc->EndUndo();
  EXPECT_EQ(s.doc->GetUndoCount(), 0);
}

TEST(Undo, EntryOfAFreedNodeIsSkipped) {
  SceneFixture s;
  s.doc->StartUndo();
  // The child is recorded and then freed outside the undo system.
  s.doc->AddUndo(UNDO_CHANGE, s.child);
  s.doc->AddUndo(UNDO_CHANGE_SMALL, s.cube);
  s.doc->EndUndo();
  s.cube->SetMl(MatrixMove(Vector(0, 0, 1)));
  BaseObject* c = s.child;
  BaseObject::Free(c);
  EXPECT_TRUE(s.doc->DoUndo());
  // The freed child's entry is skipped, not restored, while the cube's entry in the same group
  // still applies.
  EXPECT_EQ(s.mesh->GetDown(), nullptr);
  EXPECT_EQ(s.cube->GetMl(), Matrix());
}

TEST(Undo, RestoringBumpsDirtyCounters) {
  SceneFixture s;
  s.doc->StartUndo();
  s.doc->AddUndo(UNDO_CHANGE_NOCHILDS, s.mesh);
  s.doc->EndUndo();
  s.mesh->GetPointW()[0] = Vector(1, 2, 3);
  // Counters are read after the edit, so any growth comes from the undo alone.
  const ULONG dirty = s.mesh->GetDirty(DIRTY_MATRIX | DIRTY_DATA);
  // The point tag's own data counter must move as well as the object's.
  const ULONG tagDirty = s.mesh->GetTag(Tpoint)->GetDirty(DIRTY_DATA);
  s.doc->DoUndo();
  EXPECT_GT(s.mesh->GetDirty(DIRTY_MATRIX | DIRTY_DATA), dirty);
  EXPECT_GT(s.mesh->GetTag(Tpoint)->GetDirty(DIRTY_DATA), tagDirty);
}

// Restoring a tag's content is a write to the tag, so its object's data counter moves too (caches
// built from the object's points must see the undo).
TEST(Undo, RestoringAPointTagBumpsItsObject) {
  SceneFixture s;
  BaseTag* pt = s.mesh->GetTag(Tpoint);
  const Vector p0 = s.mesh->GetPointR()[0];
  // Only the point tag is recorded, not the object.
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE_NOCHILDS, pt));
  s.mesh->GetPointW()[0] = Vector(1, 2, 3);
  const ULONG dirty = s.mesh->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(s.doc->DoUndo());
  EXPECT_EQ(s.mesh->GetPointR()[0], p0);
  EXPECT_GT(s.mesh->GetDirty(DIRTY_DATA), dirty);
}

// A tag selected after the record is deselected by the undo, and its selection counter moves.
TEST(Undo, RestoringATagsActiveBitBumpsItsSelection) {
  SceneFixture s;
  ASSERT_TRUE(s.RecordOne(UNDO_CHANGE_NOCHILDS, s.mesh));
  // The tag is selected only after the record was taken.
  s.doc->SetSelection(s.uvw);
  const ULONG dirty = s.uvw->GetDirty(DIRTY_SELECT);
  ASSERT_TRUE(s.doc->DoUndo());
  EXPECT_FALSE(s.uvw->GetBit(BIT_ACTIVE));
  EXPECT_GT(s.uvw->GetDirty(DIRTY_SELECT), dirty);
}

// --- Dirty counters ---------------------------------------------------------------------------

struct DirtyCase {
  // Used as the parameterised test's name suffix.
  const char* name;
  // Applies one change to a fresh fixture.
  std::function<void(SceneFixture&)> change;
  ULONG matrix, data, select, children;  // expected growth of the mesh's counters
  ULONG pointTagData;                    // growth of its point tag's data counter
};

class Dirty : public ::testing::TestWithParam<DirtyCase> {};

TEST_P(Dirty, CountersMoveAsDocumented) {
  const DirtyCase& dc = GetParam();
  SceneFixture s;
  BaseList2D* m = s.mesh;
  BaseTag* pt = s.mesh->GetTag(Tpoint);
  const ULONG m0 = m->GetDirty(DIRTY_MATRIX), d0 = m->GetDirty(DIRTY_DATA), s0 = m->GetDirty(DIRTY_SELECT);
  const ULONG c0 = m->GetDirty(DIRTY_CHILDREN), p0 = pt->GetDirty(DIRTY_DATA);
  // With both flags the counter read is the sum of the two, checked against matrix plus data
  // growth below.
  const ULONG sum0 = m->GetDirty(DIRTY_MATRIX | DIRTY_DATA);
  dc.change(s);
  EXPECT_EQ(m->GetDirty(DIRTY_MATRIX) - m0, dc.matrix);
  EXPECT_EQ(m->GetDirty(DIRTY_DATA) - d0, dc.data);
  EXPECT_EQ(m->GetDirty(DIRTY_SELECT) - s0, dc.select);
  EXPECT_EQ(m->GetDirty(DIRTY_CHILDREN) - c0, dc.children);
  EXPECT_EQ(pt->GetDirty(DIRTY_DATA) - p0, dc.pointTagData);
  EXPECT_EQ(m->GetDirty(DIRTY_MATRIX | DIRTY_DATA) - sum0, dc.matrix + dc.data);
}

// Each case gives expected counter growth: the parent's matrix does not count for mesh; MSG_UPDATE
// moves the data counters of both mesh and its point tag; merely calling GetPointW counts as a
// point write; reads move nothing; editing a BaseSelect directly moves no select counter; removing
// and freeing the child moves the children counter once; SetDirty with two flags moves both
// counters, e.g. SetDirty gives 1 + 0 = 1 for the combined check.
INSTANTIATE_TEST_SUITE_P(
    Changes, Dirty,
    ::testing::Values(
        DirtyCase{"SetMl", [](SceneFixture& s) { s.mesh->SetMl(Matrix()); }, 1, 0, 0, 0, 0},
        DirtyCase{"SetMg", [](SceneFixture& s) { s.mesh->SetMg(Matrix()); }, 1, 0, 0, 0, 0},
        DirtyCase{"ParentMatrixDoesNotCount", [](SceneFixture& s) { s.group->SetMl(Matrix()); }, 0, 0, 0, 0, 0},
        DirtyCase{"SetParameter", [](SceneFixture& s) { s.mesh->SetParameter(DescID(1), GeData(LONG(1)), 0); }, 0, 1, 0, 0, 0},
        DirtyCase{"SetData", [](SceneFixture& s) { s.mesh->SetData(BaseContainer()); }, 0, 1, 0, 0, 0},
        DirtyCase{"UpdateMessage", [](SceneFixture& s) { s.mesh->Message(MSG_UPDATE); }, 0, 1, 0, 0, 1},
        DirtyCase{"OtherMessage", [](SceneFixture& s) { s.mesh->Message(20); }, 0, 0, 0, 0, 0},
        DirtyCase{"PointWrite", [](SceneFixture& s) { s.mesh->GetPointW(); }, 0, 1, 0, 0, 1},
        DirtyCase{"PolygonWrite", [](SceneFixture& s) { s.mesh->GetPolygonW(); }, 0, 1, 0, 0, 0},
        DirtyCase{"UVWrite", [](SceneFixture& s) { s.uvw->Set(1, UVWStruct()); }, 0, 1, 0, 0, 0},
        DirtyCase{"PointRead", [](SceneFixture& s) { s.mesh->GetPointR(); s.mesh->GetTagDataR(Tuvw); }, 0, 0, 0, 0, 0},
        DirtyCase{"NewTag", [](SceneFixture& s) { s.mesh->MakeTag(Tphong); }, 0, 1, 0, 0, 0},
        DirtyCase{"Select", [](SceneFixture& s) { s.doc->SetSelection(s.mesh); }, 0, 0, 1, 0, 0},
        DirtyCase{"SelectionSetDirectly", [](SceneFixture& s) { s.mesh->GetPointS()->SelectAll(0, 4); }, 0, 0, 0, 0, 0},
        DirtyCase{"ChildRemoved", [](SceneFixture& s) { s.child->Remove(); BaseObject* c = s.child; BaseObject::Free(c); }, 0, 0, 0, 1, 0},
        DirtyCase{"SetDirty", [](SceneFixture& s) { s.mesh->SetDirty(DIRTY_MATRIX | DIRTY_SELECT); }, 1, 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Host documents and events -----------------------------------------------------------------

TEST(HostDocuments, ActiveDocumentAndWorldData) {
  // The host document list is global, so it is emptied first and again at the end.
  hostctl::FreeAllDocuments();
  EXPECT_EQ(GetActiveDocument(), nullptr);
  BaseDocument* a = BaseDocument::Alloc();
  BaseDocument* b = BaseDocument::Alloc();
  InsertBaseDocument(a);
  InsertBaseDocument(b);
  // The first document inserted becomes active; inserting a second does not switch.
  EXPECT_EQ(GetActiveDocument(), a);
  SetActiveDocument(b);
  EXPECT_EQ(GetActiveDocument(), b);
  BaseDocument* stray = BaseDocument::Alloc();
  SetActiveDocument(stray);  // not listed: ignored
  EXPECT_EQ(GetActiveDocument(), b);
  BaseDocument::Free(stray);
  // Killing the active document makes the remaining one active.
  KillDocument(b);
  EXPECT_EQ(GetActiveDocument(), a);

  EXPECT_EQ(GetWorldPluginData(1023531), nullptr);
  BaseContainer bc;
  bc.SetBool(1000, TRUE);
  SetWorldPluginData(1023531, bc, TRUE);
  BaseContainer more;
  more.SetBool(2000, TRUE);
  // With TRUE the new container is merged, so key 1000 from the first call survives beside 2000.
  SetWorldPluginData(1023531, more, TRUE);
  ASSERT_NE(GetWorldPluginData(1023531), nullptr);
  EXPECT_TRUE(GetWorldPluginData(1023531)->GetBool(1000));
  EXPECT_TRUE(GetWorldPluginData(1023531)->GetBool(2000));
  // With FALSE the stored container is replaced, dropping key 1000.
  SetWorldPluginData(1023531, more, FALSE);
  EXPECT_FALSE(GetWorldPluginData(1023531)->GetBool(1000));
  hostctl::FreeAllDocuments();
  EXPECT_EQ(GetActiveDocument(), nullptr);
}

TEST(HostDocuments, EventsAreRecorded) {
  // The event log is global and cleared so only this test's events count.
  hostctl::ClearEvents();
  EventAdd(0);
  SpecialEventAdd(200000073, 1, 2);
  auto ev = hostctl::Events();
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].special, 0);
  // EventAdd is logged with special 0, SpecialEventAdd with special 1 plus its id and parameters.
  EXPECT_EQ(ev[1].special, 1);
  EXPECT_EQ(ev[1].id, 200000073);
  EXPECT_EQ(ev[1].p2, 2u);
  hostctl::ClearEvents();
  EXPECT_TRUE(hostctl::Events().empty());
}

TEST(AllocationFailure, UndoRecordingLeaksNothing) {
  SceneFixture s;
  const LLONG before = hostctl::OutstandingBlocks();
  // The lambda runs repeatedly under the harness's allocation-failure sweep; the whole
  // record-and-undo cycle must leave the outstanding block count as it was.
  hostctl::SweepAllocationFailures([&](LLONG) {
    s.doc->StartUndo();
    s.doc->AddUndo(UNDO_CHANGE, s.group);
    s.doc->EndUndo();
    s.doc->DoUndo();
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
