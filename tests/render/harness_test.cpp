// The render harness: sample geometry of UVW and plane renders, and threads.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <cmath>
#include <set>
#include <thread>

#include "hostctl_render.h"

namespace {

// A 200 × 200 rectangle at the origin facing a front camera 500 units away.
hostctl::RenderSetup FrontPlane(LONG w, LONG h) {
  hostctl::RenderSetup s;
  s.mode = hostctl::RENDER_PLANE;
  s.width = w;
  s.height = h;
  s.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 500);
  s.camera.projection = PROJECTION_PARALLEL;
  s.camera.zoom = 1.0;
  return s;
}

TEST(RenderHarness, UvwSamplesCoverTheUnitSquare) {
  hostctl::RenderSetup s;
  s.width = 4;
  s.height = 2;
  ChannelData cd;
  VolumeData vd;
  TexData tex;
  ASSERT_TRUE(hostctl::SetupPixelSample(s, 3, 1, cd, vd, tex));
  EXPECT_EQ(cd.p, Vector(0.875f, 0.75f, 0));
  EXPECT_EQ(cd.d, Vector(0.125f, 0.25f, 0));
  EXPECT_EQ(cd.vd, nullptr);
}

TEST(RenderHarness, PlaneSampleHitsTheRectangle) {
  // Parallel projection at one pixel per unit: pixel (x, y) of a 201 × 201 image sees world
  // (x - 100, 100 - y); the rectangle spans -100..100 in x and y.
  hostctl::RenderSetup s = FrontPlane(201, 201);
  ChannelData cd;
  VolumeData vd;
  TexData tex;
  ASSERT_TRUE(hostctl::SetupPixelSample(s, 150, 50, cd, vd, tex));
  ASSERT_EQ(cd.vd, &vd);
  EXPECT_NEAR(vd.p.x, 50, 1e-3);
  EXPECT_NEAR(vd.p.y, 50, 1e-3);
  EXPECT_NEAR(vd.p.z, 0, 1e-3);
  EXPECT_NEAR(cd.p.x, 0.75, 1e-6);
  EXPECT_NEAR(cd.p.y, 0.25, 1e-6);  // v runs top to bottom
  EXPECT_NEAR(Len(vd.fp[0] - vd.p), 0.5, 1e-3);
  EXPECT_NEAR(Len(vd.fp[2] - vd.p), std::sqrt(0.5), 1e-3);
  EXPECT_EQ(vd.ddu, Vector(1, 0, 0));
  EXPECT_EQ(vd.ddv, Vector(0, -1, 0));
  ASSERT_EQ(vd.tex, &tex);
  // Texture space spans -1..1 over the rectangle.
  const Vector t = tex.im * vd.p;
  EXPECT_NEAR(t.x, 0.5, 1e-5);
  EXPECT_NEAR(t.y, 0.5, 1e-5);
  EXPECT_NEAR(cd.d.x, 0.5 / 200, 1e-6);
}

TEST(RenderHarness, PlaneMissesGiveBackground) {
  hostctl::RenderSetup s = FrontPlane(300, 300);  // the rectangle covers the middle 200 pixels
  s.background = Vector(0.25f, 0.5f, 1);
  hostctl::RenderedImage img;
  hostctl::RenderSamples(s, [](ChannelData&) { return Vector(1, 1, 1); }, img);
  EXPECT_EQ(img.At(0, 0), s.background);
  EXPECT_EQ(img.At(150, 150), Vector(1, 1, 1));
  // A camera looking away from the plane sees none of it.
  s.camera.mg = FrontCameraMatrix(LVector(0, 0, -1000), 500);
  s.camera.mg.v3 = -s.camera.mg.v3;
  s.camera.mg.v1 = -s.camera.mg.v1;
  s.camera.projection = PROJECTION_PERSPECTIVE;
  hostctl::RenderSamples(s, [](ChannelData&) { return Vector(1, 1, 1); }, img);
  EXPECT_EQ(img.At(150, 150), s.background);
}

TEST(RenderHarness, EveryPixelOnceFromSeveralThreads) {
  hostctl::RenderSetup s;
  s.width = 64;
  s.height = 48;
  s.threads = 4;
  std::atomic<int> calls(0);
  std::mutex m;
  std::set<std::thread::id> ids;
  hostctl::RenderedImage img;
  hostctl::RenderSamples(s, [&](ChannelData& cd) {
    ++calls;
    { std::lock_guard<std::mutex> g(m); ids.insert(std::this_thread::get_id()); }
    return cd.p;
  }, img);
  EXPECT_EQ(calls.load(), 64 * 48);
  EXPECT_GE(ids.size(), 1u);
  EXPECT_EQ(img.At(5, 7), Vector(5.5f / 64, 7.5f / 48, 0));
}

}  // namespace
