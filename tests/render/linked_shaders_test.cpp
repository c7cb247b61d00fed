// The stand-in's shader support for shaders that link shaders: owned shader lists, messages, the
// host's colour and image shaders, and the footprint UVWs of plane renders.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_bitmap.h"
#include "expect.h"
#include "hostctl_render.h"
#include "temp_folder.h"
#include "testshaders.h"

namespace {

// GetLink with an Xbase filter returns only shaders: a link to an object comes back null, though
// it was stored.
TEST(LinkedShaders, EveryShaderIsAnXbaseAndLinksCanAskForOne) {
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* sh = BaseShader::Alloc(Xcolor);
  BaseObject* op = BaseObject::Alloc(Onull);
  ASSERT_NE(sh, nullptr);
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(sh->IsInstanceOf(Xbase));
  EXPECT_TRUE(sh->IsInstanceOf(Xcolor));
  EXPECT_FALSE(op->IsInstanceOf(Xbase));
  BaseContainer bc;
  bc.SetLink(1, sh);
  bc.SetLink(2, op);
  EXPECT_EQ(bc.GetLink(1, nullptr, Xbase), sh);
  EXPECT_EQ(bc.GetLink(2, nullptr, Xbase), nullptr);
  BaseShader::Free(sh);
  BaseObject::Free(op);
}

// InsertShader(x, pred) puts x right after pred. Inserting a, then c after a, then b after a gives
// a, b, c. A null shader, an owner under its own shader, and self-insertion are all refused.
TEST(LinkedShaders, OwnedShadersKeepTheirOrderAndGoWithTheirOwner) {
  BaseShader* owner = BaseShader::Alloc(Xcolor);
  BaseShader* a = BaseShader::Alloc(Xcolor);
  BaseShader* b = BaseShader::Alloc(Xcolor);
  BaseShader* c = BaseShader::Alloc(Xcolor);
  ASSERT_TRUE(owner && a && b && c);
  EXPECT_EQ(owner->GetFirstShader(), nullptr);
  ASSERT_TRUE(owner->InsertShader(a));
  ASSERT_TRUE(owner->InsertShader(c, a));
  ASSERT_TRUE(owner->InsertShader(b, a));
  EXPECT_EQ(owner->GetFirstShader(), a);
  EXPECT_EQ(a->GetNext(), b);
  EXPECT_EQ(b->GetNext(), c);
  EXPECT_FALSE(owner->InsertShader(nullptr));
  EXPECT_FALSE(a->InsertShader(owner)) << "an owner cannot become its shader's shader";
  EXPECT_FALSE(owner->InsertShader(owner));
  // The serial is read while c is alive; once the owner is freed, c is gone and only its serial
  // can show that.
  const LULONG serial = c->GetSerial();
  BaseShader::Free(owner);
  EXPECT_EQ(FindNodeBySerial(serial), nullptr);
}

// An owner's shaders lie in its document, links to them resolve there, and they go with it.
TEST(LinkedShaders, OwnedShadersFollowTheirOwnerIntoTheDocumentAndAreFreedWithIt) {
  // The test checks that the sub shader moves into the document with its owner and that freeing
  // the document frees it.
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_NE(doc, nullptr);
  BaseShader* owner = BaseShader::Alloc(Xcolor);
  BaseShader* sub = BaseShader::Alloc(Xcolor);
  ASSERT_TRUE(owner && sub);
  ASSERT_TRUE(owner->InsertShader(sub));
  EXPECT_EQ(owner->GetFirstShader(), sub);
  ASSERT_TRUE(doc->InsertShader(owner));
  EXPECT_EQ(sub->GetDocument(), doc);
  owner->GetDataInstance()->SetLink(1, sub);
  // Resolving against the document finds the owned shader.
  EXPECT_EQ(owner->GetDataInstance()->GetLink(1, doc, Xbase), sub);
  const LULONG serial = sub->GetSerial();
  BaseDocument::Free(doc);
  EXPECT_EQ(FindNodeBySerial(serial), nullptr);
}

// A copied shader owns copies of its shaders and links to them, so it keeps working when the
// original goes; a link to a shader it does not own is kept as it is.
TEST(LinkedShaders, ClonesCopyTheOwnedShadersAndTheirLinks) {
  BaseShader* owner = BaseShader::Alloc(Xcolor);
  BaseShader* a = BaseShader::Alloc(Xcolor);
  BaseShader* b = BaseShader::Alloc(Xcolor);
  BaseShader* outside = BaseShader::Alloc(Xcolor);
  ASSERT_TRUE(owner && a && b && outside);
  a->GetDataInstance()->SetVector(COLORSHADER_COLOR, Vector(0.25f));
  ASSERT_TRUE(owner->InsertShader(a));
  ASSERT_TRUE(owner->InsertShader(b, a));
  BaseContainer* bc = owner->GetDataInstance();
  bc->SetLink(10, b);
  bc->SetLink(11, a);
  bc->SetLink(12, outside);

  // The copy must get new owned shaders in the same order, with links into them remapped. Link 12
  // points outside the owner and keeps its target.
  BaseShader* copy = static_cast<BaseShader*>(owner->GetClone(0));
  ASSERT_NE(copy, nullptr);
  BaseShader* ca = copy->GetFirstShader();
  ASSERT_NE(ca, nullptr);
  BaseShader* cb = ca->GetNext();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->GetNext(), nullptr);
  EXPECT_NE(ca, a);
  EXPECT_EQ(ca->GetDataInstance()->GetVector(COLORSHADER_COLOR), Vector(0.25f));
  EXPECT_EQ(copy->GetDataInstance()->GetLink(10), cb);
  EXPECT_EQ(copy->GetDataInstance()->GetLink(11), ca);
  EXPECT_EQ(copy->GetDataInstance()->GetLink(12), outside);
  EXPECT_EQ(bc->GetLink(10), b) << "the original keeps its own links";

  // Copying onto a node that owns shaders replaces them.
  ASSERT_TRUE(owner->CopyTo(copy, 0, nullptr));
  // CopyTo replaces the target's existing owned shaders with new copies, still two long.
  EXPECT_NE(copy->GetFirstShader(), ca);
  ASSERT_NE(copy->GetFirstShader(), nullptr);
  EXPECT_EQ(copy->GetFirstShader()->GetNext()->GetNext(), nullptr);

  // After the original owner is freed, the copy's link 11 still resolves to its own copy of a,
  // colour 0.25.
  BaseShader::Free(owner);
  EXPECT_NE(copy->GetDataInstance()->GetLink(11), nullptr);
  EXPECT_EQ(copy->GetDataInstance()->GetLink(11)->GetDataInstance()->GetVector(COLORSHADER_COLOR), Vector(0.25f));
  BaseShader::Free(copy);
  BaseShader::Free(outside);
}

// HandleShaderMessage returns TRUE with or without a shader. Only the call with rec reaches it,
// once, with type 77.
TEST(LinkedShaders, HandleShaderMessagePassesTheMessageOn) {
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* rec = BaseShader::Alloc(ID_TEST_RECORDER_SHADER);
  ASSERT_NE(rec, nullptr);
  // Clear empties the recorder so only the calls below are counted.
  RecorderShader::Of(rec)->Clear();
  EXPECT_TRUE(HandleShaderMessage(nullptr, rec, 77, nullptr));
  EXPECT_TRUE(HandleShaderMessage(nullptr, nullptr, 77, nullptr));
  const std::vector<RecorderShader::Call> calls = RecorderShader::Of(rec)->Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].type, 77);
  BaseShader::Free(rec);
}

// A new colour shader is white. Sample returns the set colour without reading cd.
TEST(LinkedShaders, ColourShaderGivesItsColour) {
  BaseShader* sh = BaseShader::Alloc(Xcolor);
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(sh->GetDataInstance()->GetVector(COLORSHADER_COLOR), Vector(1));
  sh->GetDataInstance()->SetVector(COLORSHADER_COLOR, Vector(0.1f, 0.2f, 0.3f));
  InitRenderStruct irs;
  ASSERT_EQ(sh->InitRender(&irs), INITRENDERRESULT_OK);
  ChannelData cd;
  EXPECT_EQ(sh->Sample(&cd), Vector(0.1f, 0.2f, 0.3f));
  sh->FreeRender();
  BaseShader::Free(sh);
}

// The saved 2 × 1 image is red with alpha 51, then blue with no alpha set. A missing file name and
// a nonexistent file both give ASSETMISSING.
TEST(LinkedShaders, ImageShaderSamplesPixelsAndAlphaAndReportsMissingFiles) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string file = folder / "two.png";
  BaseBitmap* bm = BaseBitmap::Alloc();
  ASSERT_EQ(bm->Init(2, 1, 32), IMAGE_OK);
  bm->SetPixel(0, 0, 255, 0, 0);
  bm->SetAlpha(0, 0, 51);
  bm->SetPixel(1, 0, 0, 0, 255);
  ASSERT_EQ(bm->Save(Filename(String(file))), IMAGE_OK);
  BaseBitmap::Free(bm);

  BaseShader* sh = BaseShader::Alloc(Xbitmap);
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(sh->GetRenderInfo(), SHADERINFO_ALPHA_SUPPORT);
  InitRenderStruct irs;
  EXPECT_EQ(sh->InitRender(&irs), INITRENDERRESULT_ASSETMISSING) << "no file named";
  sh->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, Filename(String(folder / "none.png")));
  EXPECT_EQ(sh->InitRender(&irs), INITRENDERRESULT_ASSETMISSING);
  sh->GetDataInstance()->SetFilename(BITMAPSHADER_FILENAME, Filename(String(file)));
  ASSERT_EQ(sh->InitRender(&irs), INITRENDERRESULT_OK);
  struct Case { Vector p; LONG texflag; Vector want; };
  // u = 0.25 hits pixel 0 and u = 0.75 hits pixel 1. (1.25, -3.5) wraps to (0.25, 0.5), which is
  // pixel 0. Alpha 51/255 gives 0.2, and the unset alpha reads as 1.
  const Case cases[] = {
      {Vector(0.25f, 0.5f, 0), 0, Vector(1, 0, 0)},
      {Vector(0.75f, 0.5f, 0), 0, Vector(0, 0, 1)},
      {Vector(1.25f, -3.5f, 0), 0, Vector(1, 0, 0)},  // the image repeats
      {Vector(0.25f, 0.5f, 0), TEX_ALPHA, Vector(0.2f)},
      {Vector(0.75f, 0.5f, 0), TEX_ALPHA, Vector(1)},
  };
  for (const Case& c : cases) {
    ChannelData cd;
    cd.p = c.p;
    cd.texflag = c.texflag;
    ExpectNear(sh->Sample(&cd), c.want, 1e-6);
  }
  sh->FreeRender();
  BaseShader::Free(sh);
}

// Each footprint corner is mapped into the plane's frame by the inverse matrix. Then u = x/width +
// 0.5 and v = 0.5 - y/height, so v grows downwards. The per-axis footprint sizes must match the
// sample's d.
TEST(LinkedShaders, PlaneSamplesCarryTheFootprintUvws) {
  hostctl::RenderSetup s = hostctl::FloorScene(64, 48);
  ChannelData cd;
  VolumeData vd;
  TexData tex;
  ASSERT_TRUE(hostctl::SetupPixelSample(s, 32, 30, cd, vd, tex));
  ASSERT_TRUE(vd.footprintOnPolygon);
  // Each footprint corner's UVW is where that corner lies on the rectangle.
  for (LONG i = 0; i < 3; ++i) {
    const Vector local = !s.plane * vd.fp[i];
    ExpectNear(vd.fpUvw[i], Vector(local.x / s.planeWidth + 0.5f, 0.5f - local.y / s.planeHeight, 0), 1e-5);
  }
  EXPECT_EQ(vd.du, cd.d.x);
  EXPECT_EQ(vd.dv, cd.d.y);
}

// A shader whose InitRender fails is not rendered and gets no FreeRender: it released what it
// prepared itself.
TEST(LinkedShaders, AFailedInitRenderEndsTheRenderWithoutFreeRender) {
  // RenderShader hands back the InitRender error unchanged and leaves the image empty. The
  // shader's FreeRender counter must not move.
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* sh = BaseShader::Alloc(ID_TEST_FAILING_SHADER);
  ASSERT_NE(sh, nullptr);
  sh->GetDataInstance()->SetLong(TESTSHADER_ERROR, INITRENDERRESULT_OUTOFMEMORY);
  const LONG before = FailingShaderFreeRenders();
  hostctl::RenderedImage image;
  EXPECT_EQ(hostctl::RenderShader(sh, hostctl::FloorScene(8, 8), image), INITRENDERRESULT_OUTOFMEMORY);
  EXPECT_TRUE(image.pixels.empty());
  EXPECT_EQ(FailingShaderFreeRenders(), before);
  BaseShader::Free(sh);
}

// An image the memory cap refuses ends the started shader before the refusal goes on up: its
// links and tables are released as after a whole render.
TEST(LinkedShaders, ARefusedImageEndsTheRender) {
  ASSERT_TRUE(RegisterTestShaders());
  BaseShader* sh = BaseShader::Alloc(ID_TEST_RECORDER_SHADER);
  ASSERT_NE(sh, nullptr);
  hostctl::RenderedImage image;
  // The cap allows only 1024 bytes beyond what is already outstanding, so the 64 × 64 image is
  // refused with bad_alloc. The cap is set back to 0 before any check runs.
  hostctl::SetMemoryCap(hostctl::OutstandingBytes() + 1024);
  EXPECT_THROW(hostctl::RenderShader(sh, hostctl::FloorScene(64, 64), image), std::bad_alloc);
  hostctl::SetMemoryCap(0);
  std::vector<RecorderShader::Kind> kinds;
  for (const RecorderShader::Call& c : RecorderShader::Of(sh)->Calls()) kinds.push_back(c.kind);
  // The recorder must show exactly InitRender then FreeRender, with no sampling in between.
  EXPECT_EQ(kinds, (std::vector<RecorderShader::Kind>{RecorderShader::kInitRender, RecorderShader::kFreeRender}));
  BaseShader::Free(sh);
}

}  // namespace
