// The modelling command "current state to object": copies of what objects look like now.
#include <gtest/gtest.h>

#include "c4d.h"
#include "generator_fixtures.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "testmeshes.h"

namespace {

class CurrentState : public ::testing::Test {
 protected:
  BaseDocument* doc = nullptr;
  void SetUp() override { doc = BaseDocument::Alloc(); }
  void TearDown() override { BaseDocument::Free(doc); }

  // Only the local matrix moves the cube; its points stay as made, so any offset in a copy's
  // points comes from deformation.
  PolygonObject* AddCube(const char* name, const Vector& at) {
    PolygonObject* op = testmeshes::MakePolygonObject(testmeshes::Cube(), name);
    op->SetMl(MatrixMove(at));
    doc->InsertObject(op, nullptr, nullptr);
    return op;
  }
};

TEST_F(CurrentState, CopiesEachObjectAsItStandsWithItsTagsAndPlace) {
  PolygonObject* plain = AddCube("plain", Vector(10, 0, 0));
  plain->MakeTag(Tpointselection)->SetName("corners");
  PolygonObject* deformed = AddCube("deformed", Vector(0, 0, 5));
  // A shift deformer of 3 moves every point's x by 3 in the current state.
  genfix::MakeShift("shift", 3.0f)->InsertUnder(deformed);
  PolygonObject* parent = AddCube("parent", Vector());
  // Putting deformed under parent checks that its copy comes out without a parent.
  deformed->InsertUnder(parent);
  ASSERT_TRUE(doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0));
  // The null object is added after the passes and is not a polygon object.
  BaseObject* nullObject = BaseObject::Alloc(Onull);
  doc->InsertObject(nullObject, nullptr, nullptr);

  AtomArray* arr = AtomArray::Alloc();
  arr->Append(plain);
  arr->Append(nullObject);
  arr->Append(deformed);
  {
    ModelingCommandData md;
    md.doc = doc;
    md.arr = arr;
    // The command returns FALSE because of the null, yet it still hands back copies of the two
    // cubes.
    EXPECT_FALSE(SendModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, md));  // the null object
    ASSERT_NE(md.result, nullptr);
    ASSERT_EQ(md.result->GetCount(), 2);
    const struct {
      PolygonObject* from;
      Real dx;
    } expected[] = {{plain, 0}, {deformed, 3}};
    for (LONG i = 0; i < 2; ++i) {
      PolygonObject* copy = dynamic_cast<PolygonObject*>(md.result->GetIndex(i));
      ASSERT_NE(copy, nullptr);
      const PolygonObject* from = expected[i].from;
      EXPECT_NE(copy, from);
      // Copies stand alone: no document, no parent, and no children, not even the shift deformer.
      EXPECT_EQ(copy->GetDocument(), nullptr);
      EXPECT_EQ(copy->GetUp(), nullptr);
      EXPECT_EQ(copy->GetDown(), nullptr);
      EXPECT_EQ(copy->GetName().std(), from->GetName().std());
      // The local matrix is kept unchanged, though the copy of deformed no longer has its parent.
      EXPECT_TRUE(copy->GetMl() == from->GetMl());
      ASSERT_EQ(copy->GetPointCount(), 8);
      for (LONG k = 0; k < 8; ++k) EXPECT_EQ(copy->GetPointR()[k].x, from->GetPointR()[k].x + expected[i].dx);
    }
    // Tags come along: the point selection of plain is on its copy.
    EXPECT_NE(static_cast<BaseObject*>(md.result->GetIndex(0))->GetTag(Tpointselection), nullptr);
    // The caller frees the copies, while the data's destructor frees the array.
    for (LONG i = 0; i < md.result->GetCount(); ++i) {
      BaseObject* op = static_cast<BaseObject*>(md.result->GetIndex(i));
      BaseObject::Free(op);
    }
  }  // the data frees its result array
  AtomArray::Free(arr);
}

TEST_F(CurrentState, WorksOnTheSingleObjectWithoutAnArray) {
  PolygonObject* op = AddCube("cube", Vector());
  ModelingCommandData md;
  md.op = op;
  // A single object in md.op needs no array.
  ASSERT_TRUE(SendModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, md));
  ASSERT_EQ(md.result->GetCount(), 1);
  BaseObject* copy = static_cast<BaseObject*>(md.result->GetIndex(0));
  BaseObject::Free(copy);
  ModelingCommandData none;
  // With neither op nor arr set, the command fails.
  EXPECT_FALSE(SendModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, none));
}

TEST_F(CurrentState, ShortMemoryLosesNothing) {
  PolygonObject* a = AddCube("a", Vector());
  PolygonObject* b = AddCube("b", Vector(5, 0, 0));
  AtomArray* arr = AtomArray::Alloc();
  arr->Append(a);
  arr->Append(b);
  const LLONG blocks = hostctl::OutstandingBlocks();
  // The callback runs under hostctl's sweep of allocation failures and must free whatever copies
  // each run returns, whether or not it succeeded.
  hostctl::SweepAllocationFailures([&](LLONG) {
    ModelingCommandData md;
    md.arr = arr;
    const Bool ok = SendModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, md);
    if (ok) {
      EXPECT_EQ(md.result->GetCount(), 2);
    }
    // The loop checks for a null result and frees whatever copies a failed run left behind.
    for (LONG i = 0; md.result && i < md.result->GetCount(); ++i) {
      BaseObject* op = static_cast<BaseObject*>(md.result->GetIndex(i));
      BaseObject::Free(op);
    }
  });
  // The block count is back where it started, so no run left memory behind.
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  AtomArray::Free(arr);
}

}  // namespace
