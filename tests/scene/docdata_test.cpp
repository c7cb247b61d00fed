// Document data: the settings containers by type, the render settings a document owns, the
// standard views of new documents, the plain built-in object type 5186, and the flat UV
// projection of texture tags.
#include <gtest/gtest.h>

#include "c4d.h"
#include "c4d_view_document.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "testmeshes.h"

namespace {

TEST(DocumentData, SettingsContainersByType) {
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_NE(doc, nullptr);
  // A new document's general settings hold 30 fps.
  EXPECT_EQ(doc->GetData(DOCUMENTSETTINGS_GENERAL).GetLong(DOCUMENT_FPS), 30);
  BaseContainer general, modeling;
  general.SetLong(7, 70);
  modeling.SetReal(8, 0.5f);
  const ULONG dirty = doc->GetDirty(DIRTY_DATA);
  EXPECT_TRUE(doc->SetData(DOCUMENTSETTINGS_GENERAL, general));
  EXPECT_TRUE(doc->SetData(DOCUMENTSETTINGS_MODELING, modeling));
  // Each accepted SetData moves the document's data counter by one.
  EXPECT_EQ(doc->GetDirty(DIRTY_DATA), dirty + 2);
  EXPECT_EQ(doc->GetData(DOCUMENTSETTINGS_GENERAL).GetLong(7), 70);
  EXPECT_EQ(doc->GetData(DOCUMENTSETTINGS_GENERAL).GetLong(DOCUMENT_FPS), 30);  // merged
  // The general settings are the document's own data container.
  EXPECT_EQ(doc->GetDataInstance()->GetLong(7), 70);
  EXPECT_EQ(doc->GetData(DOCUMENTSETTINGS_MODELING).GetReal(8), 0.5f);
  EXPECT_EQ(doc->GetData(DOCUMENTSETTINGS_MODELING).GetLong(7), 0);
  // Type 5 is refused, and asking for it gives a container with no entries.
  EXPECT_FALSE(doc->SetData(5, modeling));
  EXPECT_EQ(doc->GetData(5).GetIndexId(0), NOTOK);
  BaseDocument::Free(doc);
}

TEST(DocumentData, RenderDataBelongsToTheDocument) {
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_NE(doc, nullptr);
  RenderData* rd = doc->GetActiveRenderData();
  ASSERT_NE(rd, nullptr);
  EXPECT_TRUE(rd->IsInstanceOf(Rbase));
  EXPECT_EQ(doc->GetActiveRenderData(), rd);
  rd->GetDataInstance()->SetLong(6007, 1);
  EXPECT_EQ(doc->GetActiveRenderData()->GetDataInstance()->GetLong(6007), 1);
  const LLONG blocks = hostctl::OutstandingBlocks();
  BaseDocument::Free(doc);
  // The render data is owned by the document, so freeing the document lowers the outstanding block
  // count.
  EXPECT_LT(hostctl::OutstandingBlocks(), blocks);
}

TEST(DocumentData, NewDocumentsGetTheStandardViewsWhenSwitchedOn) {
  BaseDocument* bare = BaseDocument::Alloc();
  ASSERT_NE(bare, nullptr);
  // A document allocated while the switch is off gets no views.
  EXPECT_EQ(GetBaseDrawCount(bare), 0);
  hostctl::SetViewsForNewDocuments(TRUE);
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_NE(doc, nullptr);
  BaseDocument* clone = static_cast<BaseDocument*>(doc->GetClone(0));
  // Switched back off at once, so later tests allocate bare documents again.
  hostctl::SetViewsForNewDocuments(FALSE);
  ASSERT_EQ(GetBaseDrawCount(doc), 4);
  EXPECT_EQ(doc->GetActiveBaseDraw(), doc->GetBaseDraw(0));
  EXPECT_EQ(doc->GetBaseDraw(0)->GetProjection(), PROJECTION_PERSPECTIVE);
  for (LONG i = 1; i < 4; ++i) EXPECT_EQ(doc->GetBaseDraw(i)->GetProjection(), PROJECTION_PARALLEL);
  EXPECT_FALSE(doc->GetBaseDraw(0)->TestView());
  ASSERT_NE(clone, nullptr);
  // A clone made while the switch is on still has no views.
  EXPECT_EQ(GetBaseDrawCount(clone), 0);  // a copy takes no views
  BaseDocument::Free(clone);
  BaseDocument::Free(doc);
  BaseDocument::Free(bare);
}

TEST(DocumentData, NewDocumentsWithViewsLeakNothingWhenMemoryIsShort) {
  hostctl::SetViewsForNewDocuments(TRUE);
  const LLONG before = hostctl::OutstandingBlocks();
  // Under the allocation-failure sweep, any document that does get allocated must carry all four
  // views. The block count afterwards must match the count before.
  hostctl::SweepAllocationFailures([](LLONG) {
    BaseDocument* doc = BaseDocument::Alloc();
    if (doc) {
      EXPECT_EQ(GetBaseDrawCount(doc), 4);
    }
    BaseDocument::Free(doc);
  });
  hostctl::SetViewsForNewDocuments(FALSE);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

TEST(PlainObjects, Type5186KeepsItsParametersThroughClones) {
  BaseObject* op = BaseObject::Alloc(5186);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->IsInstanceOf(5186));
  op->GetDataInstance()->SetReal(2060, 100.0f);
  op->SetMl(MatrixMove(Vector(50, 50, 0)));
  BaseObject* copy = static_cast<BaseObject*>(op->GetClone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetType(), 5186);
  EXPECT_EQ(copy->GetDataInstance()->GetReal(2060), 100.0f);
  EXPECT_EQ(copy->GetMl().off, Vector(50, 50, 0));
  // The clone keeps the type, the container value and the local matrix, and its radius stays zero.
  EXPECT_EQ(copy->GetRad(), Vector());
  BaseObject::Free(copy);
  BaseObject::Free(op);
}

// A 2 x 1 strip of quads in x-y, 100 units per quad, under a flat texture tag.
struct FlatScene {
  PolygonObject* op = nullptr;
  TextureTag* tex = nullptr;
  FlatScene() {
    op = PolygonObject::Alloc(6, 2);
    const Vector pts[] = {Vector(0, 100, 0), Vector(100, 100, 0), Vector(200, 100, 0),
                          Vector(0, 0, 0),   Vector(100, 0, 0),   Vector(200, 0, 0)};
    for (LONG i = 0; i < 6; ++i) op->GetPointW()[i] = pts[i];
    // Points 0, 1, 4, 3 run clockwise from the top-left corner of the first 100-unit square.
    op->GetPolygonW()[0] = CPolygon(0, 1, 4, 3);
    // The triangle's c and d name the same point, which is why its UV c equals d.
    op->GetPolygonW()[1] = CPolygon(1, 2, 4);  // a triangle
    tex = TextureTag::Alloc();
    tex->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
    // The tag's square spans 50 units either side of (50, 50). A point gives q = (p - (50, 50)) /
    // 50, then u = (qx + 1) / 2 and v = (1 - qy) / 2. Example: point 2 at (200, 100) gives q = (3,
    // 1) and uv = (2, 0).
    Matrix ml = MatrixScale(Vector(50, 50, 50));
    ml.off = Vector(50, 50, 0);
    tex->SetMl(ml);
    op->InsertTag(tex);
  }
  ~FlatScene() { PolygonObject::Free(op); }
};

TEST(GenerateUVW, FlatProjectionMapsTheTagSquareOntoTheUnitSquare) {
  FlatScene s;
  UVWTag* uvw = GenerateUVW(s.op, Matrix(), s.tex, Matrix(), nullptr);
  ASSERT_NE(uvw, nullptr);
  // The returned tag is attached to no object, and the caller frees it.
  EXPECT_EQ(uvw->GetObject(), nullptr);
  // One UV record per polygon.
  ASSERT_EQ(uvw->GetDataCount(), 2);
  const UVWStruct q = uvw->Get(0), t = uvw->Get(1);
  ExpectNear(q.a, Vector(0, 0, 0), 1e-6);
  ExpectNear(q.b, Vector(1, 0, 0), 1e-6);
  ExpectNear(q.c, Vector(1, 1, 0), 1e-6);
  ExpectNear(q.d, Vector(0, 1, 0), 1e-6);
  ExpectNear(t.b, Vector(2, 0, 0), 1e-6);
  ExpectNear(t.c, t.d, 0);
  UVWTag::Free(uvw);
}

TEST(GenerateUVW, TheObjectAndTagMatricesPlaceThePoints) {
  FlatScene s;
  // The object moved by (100, 0, 0) and the tag's object scaled by 2: q = ((p - 50·2) / 100).
  UVWTag* uvw = GenerateUVW(s.op, MatrixMove(Vector(100, 0, 0)), s.tex, MatrixScale(Vector(2, 2, 2)), nullptr);
  ASSERT_NE(uvw, nullptr);
  // Point 3 (0, 0, 0) lies at world (100, 0, 0): q = (0, -1), uv = (0.5, 1).
  ExpectNear(uvw->Get(0).d, Vector(0.5f, 1.0f, 0), 1e-6);
  UVWTag::Free(uvw);
}

TEST(GenerateUVW, OnlyFlatProjectionsOfValidPolygonObjectsGiveUVs) {
  FlatScene s;
  // A projection that is not flat yields no tag.
  s.tex->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, 6);
  EXPECT_EQ(GenerateUVW(s.op, Matrix(), s.tex, Matrix(), nullptr), nullptr);
  s.tex->GetDataInstance()->SetLong(TEXTURETAG_PROJECTION, TEXTURETAG_PROJECTION_FLAT);
  EXPECT_EQ(GenerateUVW(s.op, Matrix(), nullptr, Matrix(), nullptr), nullptr);
  BaseObject* null = BaseObject::Alloc(Onull);
  EXPECT_EQ(GenerateUVW(null, Matrix(), s.tex, Matrix(), nullptr), nullptr);
  BaseObject::Free(null);
  // With 6 points, index 6 is one past the last point, and the object is rejected.
  s.op->GetPolygonW()[1].c = 6;  // names a missing point
  EXPECT_EQ(GenerateUVW(s.op, Matrix(), s.tex, Matrix(), nullptr), nullptr);
  s.op->GetPolygonW()[1].c = 4;
  const LLONG before = hostctl::OutstandingBlocks();
  // Every outcome of the sweep, null or not, is freed; the block count must come back to its
  // starting value.
  hostctl::SweepAllocationFailures([&](LLONG) {
    UVWTag* uvw = GenerateUVW(s.op, Matrix(), s.tex, Matrix(), nullptr);
    UVWTag::Free(uvw);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
