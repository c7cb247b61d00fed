// Material nodes, the document's materials and hostctl::RenderScene over spheres: what the
// render hands a material and how it composes what the material answers.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "scene_fixtures.h"

namespace {

constexpr LONG kFogId = 1999201;
constexpr LONG kFailingId = 1999202;

std::atomic<int> gSurfaceCalls(0), gVolumeCalls(0), gFreeRenders(0);
LONG gLastMessage = 0, gSeenLights = -1, gSeenThreads = -1;
LONG gLastParameter = 0;

// A volume that adds red in proportion to the stretch's length (1 per 100 units) and lets a
// quarter through; light crossing it keeps half.
class Fog : public MaterialData {
 public:
  static NodeData* Alloc() { return gNew Fog(); }
  Bool Init(GeListNode* node) override {
    static_cast<BaseList2D*>(node)->GetDataInstance()->SetReal(1000, 0.01f);
    return TRUE;
  }
  Bool Message(GeListNode* node, LONG type, void* data) override {
    gLastMessage = type;
    if (type == MSG_DESCRIPTION_POSTSETPARAMETER) gLastParameter = (*static_cast<DescID*>(data))[0].id;
    return MaterialData::Message(node, type, data);
  }
  LONG GetRenderInfo(BaseMaterial*) override { return MATERIALINFO_VOLUMETRIC; }
  LONG InitRender(BaseMaterial* mat, InitRenderStruct* irs) override {
    gSeenLights = irs->vd ? irs->vd->GetLightCount() : -1;
    gSeenThreads = irs->threadCount;
    redPerUnit_ = mat->GetDataInstance()->GetReal(1000);
    return INITRENDERRESULT_OK;
  }
  void FreeRender(BaseMaterial*) override { ++gFreeRenders; }
  void CalcSurface(BaseMaterial*, VolumeData* vd) override {
    ++gSurfaceCalls;
    vd->trans = Vector(1, 1, 1);
  }
  void CalcTransparency(BaseMaterial*, VolumeData* vd) override { vd->trans = Vector(0.5f, 0.5f, 0.5f); }
  void CalcVolumetric(BaseMaterial*, VolumeData* vd) override {
    ++gVolumeCalls;
    vd->col = Vector(vd->dist * redPerUnit_, 0, 0);
    vd->trans = Vector(0.25f, 0.25f, 0.25f);
  }

 private:
  Real redPerUnit_ = 0;
};

class FailingMaterial : public MaterialData {
 public:
  static NodeData* Alloc() { return gNew FailingMaterial(); }
  LONG InitRender(BaseMaterial*, InitRenderStruct*) override { return INITRENDERRESULT_OUTOFMEMORY; }
};

class SceneRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!FindPluginRecord(kFogId)) {
      ASSERT_TRUE(RegisterMaterialPlugin(kFogId, "Fog", 0, Fog::Alloc, "", 0));
      ASSERT_TRUE(RegisterMaterialPlugin(kFailingId, "Failing", 0, FailingMaterial::Alloc, "", 0));
    }
  }
  void SetUp() override {
    doc_ = BaseDocument::Alloc();
    ASSERT_NE(doc_, nullptr);
    gSurfaceCalls = gVolumeCalls = gFreeRenders = 0;
  }
  void TearDown() override { BaseDocument::Free(doc_); }

  BaseMaterial* NewMaterial(LONG id) {
    BaseMaterial* mat = BaseMaterial::Alloc(id);
    EXPECT_NE(mat, nullptr);
    doc_->InsertMaterial(mat);
    return mat;
  }

  // A parallel front camera (one unit per pixel) looking along +z from z = -500; the centre
  // pixel's ray runs along the z axis.
  hostctl::SceneSetup Front(LONG threads = 2) {
    hostctl::SceneSetup s;
    s.width = 5;
    s.height = 5;
    s.threads = threads;
    s.doc = doc_;
    s.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 500);
    s.camera.projection = PROJECTION_PARALLEL;
    s.background = Vector(0, 0, 1);
    return s;
  }

  BaseDocument* doc_ = nullptr;
};

TEST_F(SceneRender, MaterialNodesForwardToThePlugin) {
  EXPECT_EQ(BaseMaterial::Alloc(1999299), nullptr);
  BaseMaterial* mat = NewMaterial(kFogId);
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->GetDataInstance()->GetReal(1000), 0.01f);  // Init ran
  EXPECT_TRUE(mat->IsInstanceOf(Mbase));
  EXPECT_EQ(mat->GetRenderInfo(), MATERIALINFO_VOLUMETRIC);
  ASSERT_TRUE(mat->SetParameter(DescID(1000), GeData(0.02f), 0));
  EXPECT_EQ(gLastMessage, MSG_DESCRIPTION_POSTSETPARAMETER);
  EXPECT_EQ(gLastParameter, 1000);
  VolumeData vd;
  vd.dist = 50;
  mat->InitRender(hostctl::RenderWorld(doc_, 1).GetInitRenderStruct());
  mat->CalcVolumetric(&vd);
  EXPECT_EQ(vd.col, Vector(1, 0, 0));
  mat->CalcVolumetric(nullptr);  // ignored
  mat->FreeRender();
  EXPECT_EQ(gFreeRenders, 1);
}

TEST_F(SceneRender, DocumentKeepsMaterialsAndTagsLinkThem) {
  BaseMaterial* a = NewMaterial(kFogId);
  BaseMaterial* b = NewMaterial(kFogId);
  doc_->InsertMaterial(nullptr);
  EXPECT_EQ(doc_->GetFirstMaterial(), b);  // a new material goes first
  EXPECT_EQ(b->GetNext(), a);
  doc_->InsertMaterial(b, a);
  EXPECT_EQ(doc_->GetFirstMaterial(), a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(a->GetDocument(), doc_);

  BaseObject* sphere = AddSphere(doc_, Vector(), 10, a);
  TextureTag* tag = static_cast<TextureTag*>(sphere->GetTag(Ttexture));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->GetMaterial(), a);
  BaseMaterial::Free(a);
  EXPECT_EQ(tag->GetMaterial(), nullptr);  // the link does not outlive the material
  EXPECT_EQ(doc_->GetFirstMaterial(), b);
}

TEST_F(SceneRender, VolumeAddsLightAndFiltersWhatLiesBehind) {
  NewMaterial(kFogId);
  AddSphere(doc_, Vector(), 50, doc_->GetFirstMaterial());
  hostctl::RenderedImage image;
  ASSERT_EQ(hostctl::RenderScene(Front(), image), INITRENDERRESULT_OK);
  ASSERT_EQ(image.width, 5);
  // Centre: 100 units of fog (red 1) over a quarter of the blue background.
  ExpectNear(image.At(2, 2), Vector(1, 0, 0.25f), 1e-5);
  // Two pixels off the axis: a chord of 2·√(50² - 2²).
  ExpectNear(image.At(4, 2), Vector(Real(2 * std::sqrt(2496.0) * 0.01), 0, 0.25f), 1e-4);
  EXPECT_EQ(gSurfaceCalls, 25);  // every pixel's ray enters once
  EXPECT_EQ(gFreeRenders, 1);
  EXPECT_EQ(gSeenThreads, 2);
}

TEST_F(SceneRender, OpaqueSphereIsLitThroughTheVolume) {
  NewMaterial(kFogId);
  AddSphere(doc_, Vector(), 50, doc_->GetFirstMaterial());
  AddSphere(doc_, Vector(), 20);
  // A sun shining along +z, from behind the camera.
  AddLight(doc_, LIGHT_TYPE_DISTANT, Matrix(), Vector(1, 1, 1));
  hostctl::RenderedImage image;
  ASSERT_EQ(hostctl::RenderScene(Front(), image), INITRENDERRESULT_OK);
  EXPECT_EQ(gSeenLights, 1);
  // 30 units of fog (0.3 red, a quarter through) in front of the opaque sphere, which the sun
  // reaches head-on through 30 units of fog that keep half: 0.8 × 0.5.
  ExpectNear(image.At(2, 2), Vector(0.3f + 0.25f * 0.4f, 0.1f, 0.1f), 1e-5);
}

TEST_F(SceneRender, CameraInsideAVolumeStartsThere) {
  NewMaterial(kFogId);
  AddSphere(doc_, Vector(), 50, doc_->GetFirstMaterial());
  hostctl::SceneSetup s = Front();
  s.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 0);  // the eye at the centre
  s.camera.projection = PROJECTION_PERSPECTIVE;
  hostctl::RenderedImage image;
  ASSERT_EQ(hostctl::RenderScene(s, image), INITRENDERRESULT_OK);
  ExpectNear(image.At(2, 2), Vector(0.5f, 0, 0.25f), 1e-5);
  EXPECT_EQ(gSurfaceCalls, 0);  // no ray enters the volume
}

TEST_F(SceneRender, OneAndSixThreadsRenderTheSame) {
  NewMaterial(kFogId);
  AddSphere(doc_, Vector(10, 0, 0), 50, doc_->GetFirstMaterial());
  AddSphere(doc_, Vector(-5, 5, 0), 20);
  AddLight(doc_, LIGHT_TYPE_OMNI, MatrixMove(Vector(0, 100, -100)), Vector(1, 1, 1), TRUE);
  hostctl::SceneSetup s = Front(1);
  s.width = 64;
  s.height = 48;
  s.camera.projection = PROJECTION_PERSPECTIVE;
  hostctl::RenderedImage one, six;
  ASSERT_EQ(hostctl::RenderScene(s, one), INITRENDERRESULT_OK);
  s.threads = 6;
  ASSERT_EQ(hostctl::RenderScene(s, six), INITRENDERRESULT_OK);
  EXPECT_EQ(one.pixels, six.pixels);
}

TEST_F(SceneRender, FailedInitRenderStopsTheRender) {
  NewMaterial(kFailingId);
  NewMaterial(kFogId);  // goes first, so it is started and must be freed again
  hostctl::RenderedImage image;
  EXPECT_EQ(hostctl::RenderScene(Front(), image), INITRENDERRESULT_OUTOFMEMORY);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(gFreeRenders, 1);
}

// An image the memory cap refuses ends the started materials before the refusal goes on up.
TEST_F(SceneRender, ARefusedImageEndsTheMaterials) {
  NewMaterial(kFogId);
  hostctl::SceneSetup s = Front();
  s.width = s.height = 64;
  hostctl::RenderedImage image;
  hostctl::SetMemoryCap(hostctl::OutstandingBytes() + 1024);
  EXPECT_THROW(hostctl::RenderScene(s, image), std::bad_alloc);
  hostctl::SetMemoryCap(0);
  EXPECT_EQ(gFreeRenders, 1);
}

}  // namespace
