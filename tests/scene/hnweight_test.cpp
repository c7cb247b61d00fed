// The subdivision weight tag: weights sized to its object on demand, kept through clones and
// undo.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "scene_fixtures.h"

namespace {

// Null if MakeTag fails or yields a tag of another type.
HNWeightTag* WeightTagOn(BaseObject* op) { return dynamic_cast<HNWeightTag*>(op->MakeTag(Thnweight)); }

TEST(HNWeightTag, HandsOutWeightsSizedToItsObject) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  HNWeightTag* tag = WeightTagOn(op);
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->IsInstanceOf(Tbase));
  HNData d;
  // Counters are read before GetTagData to show that handing out the weights counts as a write to
  // both tag and object.
  const ULONG tagData = tag->GetDirty(DIRTY_DATA), opData = op->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(tag->GetTagData(&d));
  EXPECT_GT(tag->GetDirty(DIRTY_DATA), tagData);
  EXPECT_GT(op->GetDirty(DIRTY_DATA), opData);
  // The quad-and-triangle mesh has 5 points and 2 polygons.
  ASSERT_EQ(d.pointCount, 5);
  ASSERT_EQ(d.polygonCount, 2);
  for (LONG i = 0; i < 5; ++i) EXPECT_EQ(d.pointWeight[i], 0.0f);
  // Four polygon weights per polygon: 2 polygons give 8 entries.
  for (LONG i = 0; i < 8; ++i) EXPECT_EQ(d.polygonWeight[i], 0.0f);
  EXPECT_FALSE(*d.changed);
  d.pointWeight[4] = 0.5f;
  d.polygonWeight[7] = 0.25f;
  *d.changed = TRUE;
  // The changed flag points into the tag itself, so setting it through the data is seen by
  // IsChanged.
  EXPECT_TRUE(tag->IsChanged());

  // The object grows: the weights follow, kept values stay, new ones are 0.
  ASSERT_TRUE(op->ResizeObject(7, 3));
  ASSERT_TRUE(tag->GetTagData(&d));
  ASSERT_EQ(d.pointCount, 7);
  ASSERT_EQ(d.polygonCount, 3);
  EXPECT_EQ(d.pointWeight[4], 0.5f);
  EXPECT_EQ(d.pointWeight[6], 0.0f);
  EXPECT_EQ(d.polygonWeight[7], 0.25f);
  // Three polygons give 12 entries; index 11 is in the new polygon, index 7 is kept.
  EXPECT_EQ(d.polygonWeight[11], 0.0f);
  // ... and shrinks.
  ASSERT_TRUE(op->ResizeObject(2, 1));
  ASSERT_TRUE(tag->GetTagData(&d));
  EXPECT_EQ(d.pointCount, 2);
  EXPECT_EQ(d.polygonCount, 1);
  PolygonObject::Free(op);
}

TEST(HNWeightTag, RefusesWithoutAPointObject) {
  HNWeightTag* loose = HNWeightTag::Alloc();
  HNData d;
  EXPECT_FALSE(loose->GetTagData(&d));
  // On refusal the output is left with no weight array.
  EXPECT_EQ(d.pointWeight, nullptr);
  BaseTag* t = loose;
  BaseTag::Free(t);
  BaseObject* null = BaseObject::Alloc(Onull);
  EXPECT_FALSE(WeightTagOn(null)->GetTagData(&d));
  BaseObject::Free(null);
}

TEST(HNWeightTag, ClonesAndUndoKeepTheWeights) {
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* op = fixtures::QuadAndTriangle();
  doc->InsertObject(op, nullptr, nullptr);
  HNData d;
  ASSERT_TRUE(WeightTagOn(op)->GetTagData(&d));
  d.pointWeight[1] = 0.75f;
  d.polygonWeight[2] = 0.125f;
  PolygonObject* clone = static_cast<PolygonObject*>(op->GetClone(0));
  HNData c;
  ASSERT_TRUE(static_cast<HNWeightTag*>(clone->GetTag(Thnweight))->GetTagData(&c));
  // The clone has its own weight arrays, with the values copied.
  EXPECT_NE(c.pointWeight, d.pointWeight);
  EXPECT_EQ(c.pointWeight[1], 0.75f);
  EXPECT_EQ(c.polygonWeight[2], 0.125f);
  PolygonObject::Free(clone);

  ASSERT_TRUE(doc->StartUndo() && doc->AddUndo(UNDO_CHANGE_NOCHILDS, op) && doc->EndUndo());
  HNWeightTag* tag = static_cast<HNWeightTag*>(op->GetTag(Thnweight));
  ASSERT_TRUE(tag->GetTagData(&d));
  d.pointWeight[1] = 1.0f;
  ASSERT_TRUE(doc->DoUndo());
  // After the undo the same tag node stays on the object, with its weights brought back.
  ASSERT_EQ(op->GetTag(Thnweight), tag);
  ASSERT_TRUE(tag->GetTagData(&d));
  EXPECT_EQ(d.pointWeight[1], 0.75f);
  BaseDocument::Free(doc);
}

TEST(HNWeightTag, ShortMemoryLeavesTheWeightsAsTheyWere) {
  PolygonObject* op = fixtures::QuadAndTriangle();
  HNWeightTag* tag = WeightTagOn(op);
  HNData d;
  ASSERT_TRUE(tag->GetTagData(&d));
  d.pointWeight[0] = 0.5f;
  // The object grows to 50 points and 40 polygons; the weights only follow at the next GetTagData,
  // which is what each run below attempts.
  ASSERT_TRUE(op->ResizeObject(50, 40));
  hostctl::SweepAllocationFailures([&](LLONG) {
    HNData grown;
    const Bool ok = tag->GetTagData(&grown);
    if (!ok) {
      // A failed grow hands out no array.
      EXPECT_EQ(grown.pointWeight, nullptr);
    }
    hostctl::StopFailing();
    // Either way the weights read back whole; then they are shrunk again for the next run.
    HNData now;
    ASSERT_TRUE(tag->GetTagData(&now));
    EXPECT_EQ(now.pointCount, 50);
    EXPECT_EQ(now.pointWeight[0], 0.5f);
    // Shrinking and growing again means every run of the sweep must grow the weights afresh.
    ASSERT_TRUE(op->ResizeObject(5, 2));
    ASSERT_TRUE(tag->GetTagData(&now));
    ASSERT_TRUE(op->ResizeObject(50, 40));
  });
  PolygonObject::Free(op);
}

}  // namespace
