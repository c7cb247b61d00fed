// Camera projection: WS and SW are inverses for both projections, and the frame conventions
// (x right, y down on screen, depth along the camera axis) hold.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "hostctl_view.h"

namespace {

struct CameraCase {
  const char* name;
  ViewCamera cam;
};

ViewCamera Perspective(const LMatrix& mg, LReal focus) {
  ViewCamera c;
  c.mg = mg;
  c.projection = PROJECTION_PERSPECTIVE;
  c.focus = focus;
  return c;
}

ViewCamera Parallel(const LMatrix& mg, LReal zoom) {
  ViewCamera c;
  c.mg = mg;
  c.projection = PROJECTION_PARALLEL;
  c.zoom = zoom;
  return c;
}

LMatrix Tilted() {
  // A camera turned about two axes and moved off the origin.
  Matrix r = MatrixRotY(0.7f) * MatrixRotX(-0.4f);
  LMatrix m(r);
  m.off = LVector(120, 80, -300);
  return m;
}

const CameraCase kCameras[] = {
    {"PerspectiveFront", Perspective(FrontCameraMatrix(LVector(0, 0, 0), 500), 36)},
    {"PerspectiveTilted", Perspective(Tilted(), 80)},
    {"ParallelTop", Parallel(TopCameraMatrix(LVector(10, 0, 5), 1000), 2.5)},
    {"ParallelTilted", Parallel(Tilted(), 0.75)},
};

class Projection : public ::testing::TestWithParam<CameraCase> {
 protected:
  void SetUp() override {
    ViewFrame f;
    f.left = 0; f.top = 0; f.right = 799; f.bottom = 599;
    hostctl::SetViewFrame(&bd, f);
    hostctl::SetEditorCamera(&bd, GetParam().cam);
  }
  BaseDraw bd;
};

TEST_P(Projection, WorldScreenWorldRoundTrip) {
  const Vector pts[] = {Vector(0, 0, 0), Vector(100, -50, 30), Vector(-250, 140, 400), Vector(3, 2, 1)};
  for (const Vector& p : pts) {
    const Vector s = bd.WS(p);
    const Vector back = bd.SW(s);
    EXPECT_NEAR(back.x, p.x, 1e-3f * (1 + std::fabs(p.x))) << GetParam().name;
    EXPECT_NEAR(back.y, p.y, 1e-3f * (1 + std::fabs(p.y)));
    EXPECT_NEAR(back.z, p.z, 1e-3f * (1 + std::fabs(p.z)));
  }
}

TEST_P(Projection, ScreenWorldScreenRoundTrip) {
  // In double precision the two are inverses at any depth, the eye's neighbourhood included.
  const LVector pts[] = {LVector(0, 0, 10), LVector(400, 300, 1), LVector(799, 599, 250.5), LVector(13.25, 511, 0.1)};
  for (const LVector& s : pts) {
    const LVector back = bd.LWS(bd.LSW(s));
    EXPECT_NEAR(back.x, s.x, 1e-9);
    EXPECT_NEAR(back.y, s.y, 1e-9);
    EXPECT_NEAR(back.z, s.z, 1e-9 * (1 + s.z));
  }
  // The float interface rounds the world point once; near the eye a perspective view magnifies
  // that rounding, so the float check stays at ordinary depths.
  const Vector fpts[] = {Vector(0, 0, 10), Vector(400, 300, 5), Vector(799, 599, 250.5f)};
  for (const Vector& s : fpts) {
    const Vector back = bd.WS(bd.SW(s));
    EXPECT_NEAR(back.x, s.x, 5e-3f);
    EXPECT_NEAR(back.y, s.y, 5e-3f);
    EXPECT_NEAR(back.z, s.z, 1e-4f * (1 + s.z));
  }
}

TEST_P(Projection, ViewCentreProjectsToFrameCentre) {
  const Matrix cam = bd.GetMg();
  const Vector s = bd.WS(cam.off + cam.v3 * 250.0f);
  EXPECT_NEAR(s.x, 399.5f, 1e-3f);
  EXPECT_NEAR(s.y, 299.5f, 1e-3f);
  EXPECT_NEAR(s.z, 250.0f, 1e-3f);
}

TEST_P(Projection, ScreenDepthRaysLieOnOneLine) {
  // SW(x, y, a) and SW(x, y, b) span the ray under the pixel: a third depth lies on it too.
  const Vector a = bd.SW(Vector(123, 456, 0.1f)), b = bd.SW(Vector(123, 456, 1.0f));
  const Vector c = bd.SW(Vector(123, 456, 50.0f));
  const Vector off = (c - a) % !(b - a);
  EXPECT_LT(Len(off), 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, Projection, ::testing::ValuesIn(kCameras),
                         [](const ::testing::TestParamInfo<CameraCase>& i) { return std::string(i.param.name); });

TEST(ProjectionConventions, FrontViewHasXRightYUpScreenYDown) {
  // Camera 500 units in front of the origin, 640 px wide, focal length = aperture: f = 640 px.
  BaseDraw bd;
  EXPECT_EQ(bd.GetViewFrame().Width(), 640);
  const Vector s = bd.WS(Vector(100, 50, 0));
  EXPECT_FLOAT_EQ(s.x, 319.5f + 640.0f * 100 / 500);
  EXPECT_FLOAT_EQ(s.y, 239.5f - 640.0f * 50 / 500);
  EXPECT_FLOAT_EQ(s.z, 500.0f);
  // A point farther away (larger z) has a larger depth.
  EXPECT_GT(bd.WS(Vector(0, 0, 10)).z, bd.WS(Vector(0, 0, -10)).z);
}

TEST(ProjectionConventions, PerspectiveSwAtDepthZeroIsTheEye) {
  BaseDraw bd;
  const Vector eye = bd.SW(Vector(17, 300, 0));
  EXPECT_EQ(eye, Vector(0, 0, -500));
}

TEST(ProjectionConventions, StandardViewsAreRotations) {
  for (const LMatrix& m : {FrontCameraMatrix(LVector(), 1), TopCameraMatrix(LVector(), 1), RightCameraMatrix(LVector(), 1)})
    EXPECT_DOUBLE_EQ(m.Det(), 1.0);
  // The top view shows +z upward on screen, the right view +z to the right.
  BaseDraw top, right;
  ViewCamera c;
  c.projection = PROJECTION_PARALLEL;
  c.mg = TopCameraMatrix(LVector(), 100);
  hostctl::SetEditorCamera(&top, c);
  c.mg = RightCameraMatrix(LVector(), 100);
  hostctl::SetEditorCamera(&right, c);
  EXPECT_LT(top.WS(Vector(0, 0, 10)).y, top.WS(Vector(0, 0, 0)).y);
  EXPECT_GT(right.WS(Vector(0, 0, 10)).x, right.WS(Vector(0, 0, 0)).x);
}

TEST(ProjectionConventions, EyePlanePointStaysFinite) {
  BaseDraw bd;
  const Vector s = bd.WS(Vector(10, 10, -500));  // in the eye plane
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST(PointInRange, RadiusIsTenPixelsInFrontOfTheCamera) {
  BaseDraw bd;
  ViewCamera c;
  c.projection = PROJECTION_PARALLEL;  // one unit = one pixel
  c.mg = FrontCameraMatrix(LVector(), 100);
  hostctl::SetEditorCamera(&bd, c);
  const Vector s = bd.WS(Vector(0, 0, 0));
  const LONG x = LONG(s.x + 0.5f), y = LONG(s.y + 0.5f);  // pixel (320, 240) is 0.5 px off the centre
  const Vector base = bd.SW(Vector(Real(x), Real(y), 100));
  EXPECT_TRUE(bd.PointInRange(base + Vector(6, 8, 0), x, y));    // exactly 10 px
  EXPECT_FALSE(bd.PointInRange(base + Vector(6, 8.01f, 0), x, y));
  BaseDraw persp;
  EXPECT_FALSE(persp.PointInRange(Vector(0, 0, -600), 320, 240));  // behind the eye
}

TEST(ViewColors, EveryIdHasItsOwnFixedColour) {
  for (LONG a = 0; a < 100; ++a) {
    EXPECT_EQ(GetViewColor(a), GetViewColor(a));
    for (LONG b = a + 1; b < 100; ++b) EXPECT_GT(Len(GetViewColor(a) - GetViewColor(b)), 0.01f) << a << " " << b;
  }
}

}  // namespace
