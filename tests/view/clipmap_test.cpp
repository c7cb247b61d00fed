// GeClipMap: fixed text metrics, replacing fills, and the info-box drawing a tool makes with it;
// a texture call keeps the bitmap's pixels so the raster image shows them.
#include <gtest/gtest.h>

#include <limits>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"

namespace {

struct Rgba {
  LONG r, g, b, a;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

Rgba At(const GeClipMap* cm, LONG x, LONG y) {
  Rgba p;
  cm->GetPixelRGBA(x, y, &p.r, &p.g, &p.b, &p.a);
  return p;
}

TEST(ClipMap, TextMetricsAreFixed) {
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_NE(cm, nullptr);
  EXPECT_EQ(cm->TextWidth("12.5"), 4 * kClipMapCharWidth);
  EXPECT_EQ(cm->TextWidth(""), 0);
  EXPECT_EQ(cm->TextHeight(), kClipMapTextHeight);
  GeClipMap::Free(cm);
  EXPECT_EQ(cm, nullptr);
}

TEST(ClipMap, InfoBoxAsAToolDrawsIt) {
  const String text("45.0 deg");  // 8 characters
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_EQ(cm->Init(text.GetLength() * 32, 32, 32), IMAGE_OK);
  cm->BeginDraw();
  cm->SetColor(0, 0, 0, 0);
  cm->FillRect(0, 0, text.GetLength() * 32 - 1, 31);
  const LONG w = cm->TextWidth(text), h = cm->TextHeight();
  cm->SetColor(0, 0, 0, 180);
  cm->FillRect(0, 0, w + 7, h + 3);
  cm->SetColor(255, 255, 255, 255);
  cm->TextAt(4, 2, text);
  cm->EndDraw();
  EXPECT_EQ(cm->GetBitmap()->GetWidth(), 256);
  EXPECT_EQ(cm->GetBitmap()->GetHeight(), 32);
  EXPECT_EQ(At(cm, 0, 0), (Rgba{0, 0, 0, 180}));            // box corner
  EXPECT_EQ(At(cm, w + 7, h + 3), (Rgba{0, 0, 0, 180}));    // box far corner, inclusive
  EXPECT_EQ(At(cm, w + 8, 0), (Rgba{0, 0, 0, 0}));          // beyond the box: transparent
  EXPECT_EQ(At(cm, 4 + 1, 2 + 2), (Rgba{255, 255, 255, 255}));  // first glyph block
  EXPECT_EQ(At(cm, 4 + 4 * kClipMapCharWidth + 3, 2 + 5), (Rgba{0, 0, 0, 180}));  // the space
  EXPECT_EQ(At(cm, -1, 0), (Rgba{0, 0, 0, 0}));
  GeClipMap::Free(cm);
}

// Text placed at the ends of the LONG range draws nothing and does not overflow.
TEST(ClipMap, TextFarOutsideDrawsNothing) {
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_EQ(cm->Init(32, 16, 32), IMAGE_OK);
  cm->SetColor(255, 255, 255, 255);
  const LONG far[][2] = {{MAXLONGl - 3, 0}, {0, MAXLONGl - 3}, {MINLONGl, 0}, {0, MINLONGl}};
  for (const auto& p : far) cm->TextAt(p[0], p[1], "abc");
  for (LONG y = 0; y < 16; ++y)
    for (LONG x = 0; x < 32; ++x) EXPECT_EQ(At(cm, x, y), (Rgba{0, 0, 0, 0})) << x << "," << y;
  cm->TextAt(-kClipMapCharWidth, 0, "ab");  // the first glyph lies left of the canvas
  EXPECT_EQ(At(cm, 1, 2), (Rgba{255, 255, 255, 255}));
  GeClipMap::Free(cm);
}

TEST(ClipMap, BadSizeLeavesNoCanvas) {
  GeClipMap* cm = GeClipMap::Alloc();
  EXPECT_NE(cm->Init(0, 32, 32), IMAGE_OK);
  EXPECT_EQ(cm->GetBitmap(), nullptr);
  cm->FillRect(0, 0, 10, 10);  // a safe no-op
  EXPECT_EQ(cm->GetBw(), 0);
  GeClipMap::Free(cm);
}

TEST(ClipMap, TextureCallKeepsPixelsForTheRaster) {
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_EQ(cm->Init(4, 2, 32), IMAGE_OK);
  cm->SetColor(255, 0, 0, 255);
  cm->FillRect(0, 0, 1, 1);  // left half opaque red, right half transparent
  BaseDraw bd;
  bd.SetMatrix_Screen();
  const Vector pos[4] = {Vector(10, 10, 0), Vector(10, 12, 0), Vector(14, 12, 0), Vector(14, 10, 0)};
  const Vector col[4] = {Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1)};
  const Vector uv[4] = {Vector(0, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 0, 0)};
  bd.DrawTexture(cm->GetBitmap(), pos, col, nullptr, uv, 4, 1, 12);
  GeClipMap::Free(cm);  // the recording no longer needs the bitmap
  const DrawCall& c = hostctl::Recording(&bd).back();
  EXPECT_EQ(c.ints, (std::vector<LONG>{4, 1, 12}));
  ASSERT_EQ(c.image.width, 4);
  hostctl::ViewImage img;
  RasterizeDrawing(bd, img);
  EXPECT_EQ(img.At(10, 10), 0xFF0000u);
  EXPECT_EQ(img.At(11, 11), 0xFF0000u);
  EXPECT_EQ(img.At(12, 10), 0x595959u);  // transparent texel shows the background
}

// A texture over the frame's corners draws its part on the canvas; one far outside draws nothing.
TEST(ClipMap, TextureBeyondTheFrameIsCut) {
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_EQ(cm->Init(4, 4, 24), IMAGE_OK);
  cm->SetColor(255, 0, 0, 255);
  cm->FillRect(0, 0, 3, 3);
  const Vector col[4] = {Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1)};
  const Vector uv[4] = {Vector(0, 0, 0), Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 0, 0)};
  BaseDraw bd;
  bd.SetMatrix_Screen();
  for (const Vector& c : {Vector(0, 0, 0), Vector(640, 480, 0), Vector(-1e12f, 1e12f, 0)}) {
    const Vector pos[4] = {c + Vector(-2, -2, 0), c + Vector(-2, 2, 0), c + Vector(2, 2, 0), c + Vector(2, -2, 0)};
    bd.DrawTexture(cm->GetBitmap(), pos, col, nullptr, uv, 4, 1, 0);
  }
  GeClipMap::Free(cm);
  hostctl::ViewImage img;
  RasterizeDrawing(bd, img);
  EXPECT_EQ(img.At(0, 0), 0xFF0000u);
  EXPECT_EQ(img.At(1, 1), 0xFF0000u);
  EXPECT_EQ(img.At(2, 2), 0x595959u);
  EXPECT_EQ(img.At(638, 478), 0xFF0000u);
  EXPECT_EQ(img.At(639, 479), 0xFF0000u);
  EXPECT_EQ(img.At(637, 477), 0x595959u);
}

// Corners or uvs without a number draw nothing of the texture; they must not index the image.
TEST(ClipMap, TextureWithoutNumbersDrawsNothing) {
  const LReal nan = std::numeric_limits<Real>::quiet_NaN();
  GeClipMap* cm = GeClipMap::Alloc();
  ASSERT_EQ(cm->Init(4, 2, 24), IMAGE_OK);
  cm->SetColor(255, 0, 0, 255);
  cm->FillRect(0, 0, 3, 1);
  const Vector col[4] = {Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1)};
  struct Case {
    const char* name;
    Vector pos0, uv0;
  } cases[] = {
      {"uv", Vector(10, 10, 0), Vector(Real(nan), 0, 0)},
      {"corner", Vector(Real(nan), 10, 0), Vector(0, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BaseDraw bd;
    bd.SetMatrix_Screen();
    const Vector pos[4] = {k.pos0, Vector(10, 12, 0), Vector(14, 12, 0), Vector(14, 10, 0)};
    const Vector uv[4] = {k.uv0, Vector(0, 1, 0), Vector(1, 1, 0), Vector(1, 0, 0)};
    bd.DrawTexture(cm->GetBitmap(), pos, col, nullptr, uv, 4, 1, 0);
    hostctl::ViewImage img;
    RasterizeDrawing(bd, img);
    EXPECT_EQ(img.At(11, 11), 0x595959u);
  }
  GeClipMap::Free(cm);
}

}  // namespace

namespace {

TEST(ClipMap, AllocationFailuresLeakNothing) {
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([](LLONG) {
    GeClipMap* cm = GeClipMap::Alloc();
    if (!cm) return;
    const LONG res = cm->Init(64, 32, 32);
    EXPECT_TRUE(res == IMAGE_OK || res == IMAGE_NOMEM) << res;
    EXPECT_EQ(cm->GetBitmap() != nullptr, res == IMAGE_OK);
    cm->SetColor(1, 2, 3, 4);
    cm->FillRect(0, 0, 63, 31);
    GeClipMap::Free(cm);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace
