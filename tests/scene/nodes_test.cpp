// Node tree, parameters, clones, links and identities.
#include <gtest/gtest.h>

#include <set>

#include "c4d.h"
#include "hostctl.h"
#include "scene_fixtures.h"

namespace {

// parent with children a, b; a has child c.
struct Hierarchy {
  // Only parent is freed by the destructor, so a node that a test detaches from this tree must be
  // freed by that test, as LinksFollowInsertions does with c.
  BaseObject* parent = BaseObject::Alloc(Onull);
  BaseObject* a = BaseObject::Alloc(Onull);
  BaseObject* b = BaseObject::Alloc(Ocube);
  BaseObject* c = BaseObject::Alloc(Osphere);
  Hierarchy() {
    // b goes in first and a second; because InsertUnder puts a node at the front, the children end
    // up in the order a, b, as the first checks of LinksFollowInsertions expect.
    b->InsertUnder(parent);
    a->InsertUnder(parent);
    c->InsertUnderLast(a);
  }
  ~Hierarchy() { BaseObject::Free(parent); }
};

TEST(NodeTree, LinksFollowInsertions) {
  Hierarchy h;
  EXPECT_EQ(h.parent->GetDown(), h.a);
  EXPECT_EQ(h.a->GetNext(), h.b);
  EXPECT_EQ(h.b->GetPred(), h.a);
  EXPECT_EQ(h.c->GetUp(), h.a);
  EXPECT_EQ(h.a->GetUp(), h.parent);

  // Moving b ahead of its sibling a reverses the order to b, a, which leaves a as the last child.
  h.b->InsertBefore(h.a);
  EXPECT_EQ(h.parent->GetDown(), h.b);
  EXPECT_EQ(h.b->GetNext(), h.a);
  EXPECT_EQ(h.a->GetNext(), nullptr);

  h.c->InsertAfter(h.b);  // moves c from under a to between b and a
  EXPECT_EQ(h.a->GetDown(), nullptr);
  EXPECT_EQ(h.b->GetNext(), h.c);
  EXPECT_EQ(h.c->GetUp(), h.parent);

  // Remove closes the gap, so the order returns to b, a. Because c no longer has a parent,
  // Hierarchy's destructor will not reach it, and it is freed just below.
  h.c->Remove();
  EXPECT_EQ(h.b->GetNext(), h.a);
  EXPECT_EQ(h.c->GetUp(), nullptr);
  BaseObject::Free(h.c);
}

TEST(NodeTree, InsertingIntoOwnSubtreeIsRefused) {
  Hierarchy h;
  // Each insertion here must be refused: parent under its own grandchild, parent beside its own
  // child, a under itself, a before itself, and a under null. Afterwards the tree must be exactly
  // as Hierarchy built it.
  h.parent->InsertUnder(h.c);
  h.parent->InsertAfter(h.a);
  h.a->InsertUnder(h.a);
  h.a->InsertBefore(h.a);
  h.a->InsertUnder(nullptr);
  EXPECT_EQ(h.parent->GetUp(), nullptr);
  EXPECT_EQ(h.a->GetUp(), h.parent);
  EXPECT_EQ(h.c->GetUp(), h.a);
  EXPECT_EQ(h.parent->GetDown(), h.a);

  // A tag list lies below its object too: an ancestor put beside a tag would make a cycle.
  BaseTag* tag = h.c->MakeTag(Tphong);
  ASSERT_NE(tag, nullptr);
  // Both moves would place an ancestor of c beside c's tag. Both are refused, so the tag stays the
  // only tag on c, with no neighbours.
  h.parent->InsertAfter(tag);
  h.a->InsertBefore(tag);
  EXPECT_EQ(h.parent->GetUp(), nullptr);
  EXPECT_EQ(h.a->GetUp(), h.parent);
  EXPECT_EQ(tag->GetNext(), nullptr);
  EXPECT_EQ(tag->GetPred(), nullptr);
  EXPECT_EQ(tag->GetObject(), h.c);
}

TEST(NodeTree, DocumentOfNodesAndTags) {
  BaseDocument* doc = BaseDocument::Alloc();
  Hierarchy h;
  BaseTag* tag = h.c->MakeTag(Tphong);
  // Nodes have no document until their root is inserted. Inserting the root then makes every node
  // below it, and the tags of those nodes, report the document.
  EXPECT_EQ(h.c->GetDocument(), nullptr);
  // A null parent and a null predecessor make parent the first top-level object.
  doc->InsertObject(h.parent, nullptr, nullptr);
  EXPECT_EQ(h.c->GetDocument(), doc);
  EXPECT_EQ(tag->GetDocument(), doc);
  EXPECT_EQ(tag->GetObject(), h.c);
  EXPECT_EQ(doc->GetDocument(), doc);
  EXPECT_EQ(doc->GetFirstObject(), h.parent);
  // Removing the root detaches the whole subtree from the document, so the tag of c no longer
  // reaches it. The hierarchy itself is freed later by h's destructor.
  h.parent->Remove();
  EXPECT_EQ(doc->GetFirstObject(), nullptr);
  EXPECT_EQ(tag->GetDocument(), nullptr);
  BaseDocument::Free(doc);
}

TEST(Parameters, VectorComponentsAndPlainIds) {
  BaseObject* op = BaseObject::Alloc(Ocube);
  ASSERT_NE(op, nullptr);
  GeData d;
  // This is a two-level ID: the vector parameter, then component 1000 read as a Real. A new cube's
  // length is 200 on that component.
  DescID x(DescLevel(PRIM_CUBE_LEN, DA_VECTOR, 0), DescLevel(1000, DA_REAL, 0));
  DescID z(DescLevel(PRIM_CUBE_LEN, DA_VECTOR, 0), DescLevel(1002, DA_REAL, 0));
  ASSERT_TRUE(op->GetParameter(x, d, 0));
  EXPECT_EQ(d.GetReal(), 200.0f);
  EXPECT_TRUE(op->SetParameter(z, GeData(Real(50)), 0));
  EXPECT_EQ(op->GetDataInstance()->GetVector(PRIM_CUBE_LEN), Vector(200, 200, 50));
  // ID 7000 is not a cube parameter, yet it is stored and read back as a LONG.
  EXPECT_TRUE(op->SetParameter(DescID(7000), GeData(LONG(3)), 0));
  ASSERT_TRUE(op->GetParameter(DescID(7000), d, 0));
  EXPECT_EQ(d.GetLong(), 3);
  // A component of a parameter that is not a vector, and a missing parameter, fail.
  EXPECT_FALSE(op->SetParameter(DescID(DescLevel(7000), DescLevel(1000)), GeData(Real(1)), 0));
  // ID 7001 was never set, so reading it fails.
  EXPECT_FALSE(op->GetParameter(DescID(7001), d, 0));
  BaseObject::Free(op);
}

TEST(Parameters, SetDataMergesOrReplaces) {
  BaseObject* op = BaseObject::Alloc(Onull);
  op->GetDataInstance()->SetLong(1, 1);
  op->GetDataInstance()->SetLong(2, 2);
  BaseContainer bc;
  bc.SetLong(2, 20);
  bc.SetLong(3, 30);
  // With TRUE, the container is merged: key 1 is kept, key 2 is overwritten with 20, and key 3 is
  // added.
  op->SetData(bc, TRUE);
  EXPECT_EQ(op->GetData().GetLong(1), 1);
  EXPECT_EQ(op->GetData().GetLong(2), 20);
  EXPECT_EQ(op->GetData().GetLong(3), 30);
  // With FALSE, the data is replaced by bc alone, so key 1 disappears and FindIndex returns -1.
  op->SetData(bc, FALSE);
  EXPECT_EQ(op->GetData().FindIndex(1), -1);
  BaseObject::Free(op);
}

// One clone scenario: the name labels the test instance, flags go to GetClone, and the three bools
// say whether children, tags and BIT_ACTIVE must survive.
struct CloneCase {
  const char* name;
  LONG flags;
  bool children;
  bool tags;
  bool bits;
};

class Clone : public ::testing::TestWithParam<CloneCase> {};

TEST_P(Clone, CopiesWhatTheFlagsAsk) {
  const CloneCase& cc = GetParam();
  Hierarchy h;
  h.parent->SetName("root");
  h.parent->SetBit(BIT_ACTIVE);
  h.parent->SetMl(MatrixMove(Vector(1, 2, 3)));
  h.parent->MakeTag(Tphong);
  // The name and the local matrix must come through under every flag value. Children, tags and the
  // active bit come through only where the case says so.
  BaseObject* copy = static_cast<BaseObject*>(h.parent->GetClone(cc.flags));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), String("root"));
  EXPECT_EQ(copy->GetMl(), h.parent->GetMl());
  EXPECT_EQ(copy->GetDown() != nullptr, cc.children);
  if (cc.children) {
    // The copy's first child must itself have a sphere child, the copy of c, which shows that the
    // whole depth was copied.
    ASSERT_NE(copy->GetDown()->GetDown(), nullptr);
    EXPECT_EQ(copy->GetDown()->GetDown()->GetType(), Osphere);
    // The child is a new node, not a shared pointer to a.
    EXPECT_NE(copy->GetDown(), h.a);
  }
  EXPECT_EQ(copy->GetFirstTag() != nullptr, cc.tags);
  EXPECT_EQ(copy->GetBit(BIT_ACTIVE) != 0, cc.bits);
  ULONG a0, a1, b0, b1;
  GetNodeIdentity(h.parent, a0, a1);
  GetNodeIdentity(copy, b0, b1);
  // A clone gets its own identity, so at least one of its two words must differ from the
  // original's.
  EXPECT_TRUE(a0 != b0 || a1 != b1);
  BaseObject::Free(copy);
}

INSTANTIATE_TEST_SUITE_P(Flags, Clone,
                         ::testing::Values(CloneCase{"All", 0, true, true, true},
                                           CloneCase{"NoHierarchy", COPYFLAGS_NO_HIERARCHY, false, true, true},
                                           CloneCase{"ObjectAlone", 284, false, true, false},
                                           CloneCase{"NoTagsNoChildren", 132, false, false, true},
                                           CloneCase{"Analysis", 404, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Clone, PolygonObjectKeepsPointsTagsAndSelections) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->GetPointS()->Select(4);
  op->GetEdgeS()->Select(7);
  // The UVW tag has two entries, one per polygon of the fixture; entry 1 gets a distinct first
  // corner so that the copy can be checked.
  UVWTag* uvw = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, 2));
  uvw->Set(1, UVWStruct(Vector(0.5f, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(1, 1, 0)));
  PolygonObject* copy = static_cast<PolygonObject*>(op->GetClone(0));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetPointCount(), 5);
  ASSERT_EQ(copy->GetPolygonCount(), 2);
  EXPECT_EQ(copy->GetPointR()[4], Vector(2, 0, 0.5f));
  EXPECT_EQ(copy->GetPolygonR()[1], CPolygon(1, 4, 2));
  // Distinct point arrays show that the copy owns its points rather than sharing them.
  EXPECT_NE(copy->GetPointR(), op->GetPointR());
  EXPECT_TRUE(copy->GetPointS()->IsSelected(4));
  EXPECT_TRUE(copy->GetEdgeS()->IsSelected(7));
  UVWTag* cuvw = static_cast<UVWTag*>(copy->GetTag(Tuvw));
  ASSERT_NE(cuvw, nullptr);
  EXPECT_EQ(cuvw->Get(1).a, Vector(0.5f, 0, 0));
  PolygonObject::Free(copy);
  PolygonObject::Free(op);
}

TEST(Identity, StableDistinctAndNeverReused) {
  std::set<std::pair<ULONG, ULONG>> seen;
  for (int i = 0; i < 50; ++i) {
    BaseObject* op = BaseObject::Alloc(Onull);
    ULONG w0, w1, again0, again1;
    GetNodeIdentity(op, w0, w1);
    // A matrix change and a new tag must leave the identity untouched.
    op->SetMl(MatrixMove(Vector(1, 0, 0)));
    op->MakeTag(Tphong);
    GetNodeIdentity(op, again0, again1);
    EXPECT_EQ(w0, again0);
    EXPECT_EQ(w1, again1);
    // insert returns false for a pair already in the set, so any repeat across the 50 objects
    // fails here.
    EXPECT_TRUE(seen.insert({w0, w1}).second);
    BaseObject::Free(op);  // the next object may reuse the address, never the identity
  }
  ULONG n0, n1;
  // A null node fails and sets both words to 0xffffffff.
  EXPECT_FALSE(GetNodeIdentity(nullptr, n0, n1));
  EXPECT_EQ(n0, 0xffffffffu);
  EXPECT_EQ(n1, 0xffffffffu);
}

TEST(BaseLink, ReadsNullOnceTheNodeIsFreed) {
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* op = BaseObject::Alloc(Ocube);
  doc->InsertObject(op, nullptr, nullptr);
  BaseContainer bc;
  bc.SetLink(1, op);
  EXPECT_EQ(bc.GetLink(1), op);
  // The link resolves when the document it lives in is passed, and also with an Obase type filter,
  // which a cube satisfies. An Opolygon filter rejects it.
  EXPECT_EQ(bc.GetLink(1, doc), op);
  EXPECT_EQ(bc.GetLink(1, nullptr, Obase), op);
  EXPECT_EQ(bc.GetLink(1, nullptr, Opolygon), nullptr);
  BaseDocument* other = BaseDocument::Alloc();
  // Asking against a different document gives null.
  EXPECT_EQ(bc.GetLink(1, other), nullptr);
  BaseObject::Free(op);
  // Once the node is freed, the link reads null, and it stays null even if a new node reuses the
  // address.
  EXPECT_EQ(bc.GetLink(1), nullptr);
  BaseObject* fresh = BaseObject::Alloc(Ocube);  // may take the freed address
  EXPECT_EQ(bc.GetLink(1), nullptr);
  BaseObject::Free(fresh);
  BaseDocument::Free(other);
  BaseDocument::Free(doc);
}

TEST(AllocationFailure, ObjectAndTagCreationLeaksNothing) {
  const LLONG before = hostctl::OutstandingBlocks();
  // The sweep runs the lambda repeatedly, and each runs is counted. Every Alloc here may return
  // null, so each use is guarded. The calls made on mesh must cope with failures inside them,
  // because their results are not checked.
  LLONG runs = hostctl::SweepAllocationFailures([](LLONG) {
    BaseObject* null = BaseObject::Alloc(Onull);
    BaseObject* cube = BaseObject::Alloc(Ocube);
    PolygonObject* mesh = PolygonObject::Alloc(8, 6);
    SplineObject* spline = SplineObject::Alloc(4, 4);
    if (mesh) {
      mesh->MakeTag(Tphong);
      mesh->MakeVariableTag(Tuvw, 6);
      mesh->MakeTag(Tpolygonselection);
      mesh->ResizeObject(20, 10);
      BaseTag* tex = BaseTag::Alloc(Ttexture);
      mesh->InsertTag(tex);
      if (cube) cube->InsertUnder(mesh);
      else BaseObject::Free(cube);
      C4DAtom* copy = mesh->GetClone(0);
      delete copy;
    } else {
      BaseObject::Free(cube);
    }
    BaseObject::Free(null);
    PolygonObject::Free(mesh);
    // The spline is freed through a BaseObject pointer variable, as in the other tests of these
    // files.
    BaseObject* s = spline;
    BaseObject::Free(s);
  });
  EXPECT_GT(runs, 10);
  // The outstanding block count must match the count taken before the sweep, so every block taken
  // in any run has been given back.
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

TEST(AllocationFailure, FailedAllocReturnsNull) {
  hostctl::ResetAllocator();
  // Every allocation from the first onward fails, so every allocator below must return null
  // instead of a partial object.
  hostctl::FailAllocationsFrom(1);
  EXPECT_EQ(BaseObject::Alloc(Onull), nullptr);
  EXPECT_EQ(PolygonObject::Alloc(3, 1), nullptr);
  EXPECT_EQ(BaseTag::Alloc(Tphong), nullptr);
  EXPECT_EQ(VariableTag::Alloc(Tpoint, 3), nullptr);
  // The allocator is reset so that later tests allocate normally.
  hostctl::ResetAllocator();
}

TEST(AllocationFailure, ResizeObjectIsAllOrNothing) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  op->MakeVariableTag(Tuvw, 2);
  // The first allocation is taken, the second fails: nothing may change.
  hostctl::ResetAllocator();
  hostctl::FailAllocation(2);
  EXPECT_FALSE(op->ResizeObject(10, 4));
  hostctl::ResetAllocator();
  // The failed resize must leave counts, tag data and points exactly as the fixture made them.
  EXPECT_EQ(op->GetPointCount(), 5);
  EXPECT_EQ(op->GetPolygonCount(), 2);
  EXPECT_EQ(op->GetTagDataCount(Tuvw), 2);
  EXPECT_EQ(op->GetPointR()[4], Vector(2, 0, 0.5f));
  PolygonObject::Free(op);
}

}  // namespace
