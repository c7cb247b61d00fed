// The drawing recorder: every call keeps its arguments, the drawing state and its screen
// footprint; the rasteriser paints that footprint.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "hostctl_raster.h"
#include "hostctl_view.h"

namespace {

// A parallel front view where one world unit is one pixel and the origin lies on pixel
// (320, 240) (the frame is 641 × 481 so its centre is a whole pixel).
class ParallelView : public ::testing::Test {
 protected:
  // The frame runs 0..640 by 0..480, inclusive, so it is 641 × 481 pixels. The camera sits 100
  // units out with a parallel projection, so a point on the z = 0 plane records depth 100.
  void SetUp() override {
    ViewFrame f;
    f.right = 640;
    f.bottom = 480;
    hostctl::SetViewFrame(&bd, f);
    ViewCamera c;
    c.projection = PROJECTION_PARALLEL;
    c.mg = FrontCameraMatrix(LVector(), 100);
    hostctl::SetEditorCamera(&bd, c);
  }
  BaseDraw bd;
};

// The setters are recorded calls too, so the five calls give five records and the line is r[3].
// Each draw record also keeps the matrix, pen and option that were current when it was made.
TEST_F(ParallelView, CallsKeepArgumentsMatrixAndPen) {
  const Matrix m = MatrixMove(Vector(10, 20, 0));
  bd.SetMatrix_Matrix(nullptr, m);
  bd.SetPen(Vector(1, 0, 0));
  bd.SetDrawOption2(128);
  bd.DrawLine(Vector(0, 0, 0), Vector(5, 0, 0), 7);
  bd.DrawHandle(Vector(1, 2, 3), 3, 2);
  const std::vector<DrawCall>& r = hostctl::Recording(&bd);
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].kind, DRAWCALL_SETMATRIX_MATRIX);
  EXPECT_EQ(r[0].arg, m);
  const DrawCall& line = r[3];
  EXPECT_EQ(line.kind, DRAWCALL_LINE);
  EXPECT_EQ(line.points, (std::vector<Vector>{Vector(0, 0, 0), Vector(5, 0, 0)}));
  EXPECT_EQ(line.ints, std::vector<LONG>{7});
  EXPECT_EQ(line.matrix, m);
  EXPECT_EQ(line.pen, Vector(1, 0, 0));
  EXPECT_EQ(line.drawOption2, 128);
  // Footprint: world (10..15, 20) is screen x 330..335, y 240 - 20.
  ASSERT_EQ(line.segments.size(), 2u);
  EXPECT_EQ(line.segments[0], Vector(330, 220, 100));
  EXPECT_EQ(line.segments[1], Vector(335, 220, 100));
  // The handle point (1, 2, 3) is moved by (10, 20, 0) to world (11, 22, 3). That puts it at
  // screen x 320 + 11 = 331, y 240 - 22 = 218 and depth 100 + 3 = 103.
  EXPECT_EQ(r[4].ints, (std::vector<LONG>{3, 2}));
  EXPECT_EQ(r[4].markers[0], Vector(331, 218, 103));
  EXPECT_EQ(r[4].markerSizes[0], HandleMarkerSize(3));
}

// Line3D and Handle3D take world points, so the 50-unit move set just before does not shift them.
TEST_F(ParallelView, WorldCallsIgnoreTheDrawingMatrix) {
  bd.SetMatrix_Matrix(nullptr, MatrixMove(Vector(50, 0, 0)));
  bd.Line3D(Vector(0, 0, 0), Vector(0, 10, 0));
  bd.Handle3D(Vector(0, 0, 0), 2);
  const std::vector<DrawCall>& r = hostctl::Recording(&bd);
  // r[0] is the SetMatrix call. World (0, 10) lands on screen y 240 - 10 = 230 with x unmoved at
  // 320.
  EXPECT_EQ(r[1].segments[0], Vector(320, 240, 100));
  EXPECT_EQ(r[1].segments[1], Vector(320, 230, 100));
  EXPECT_EQ(r[2].markers[0], Vector(320, 240, 100));
}

// After SetMatrix_Screen the points pass through unchanged as pixels with depth 0, and the earlier
// move matrix has no effect.
TEST_F(ParallelView, ScreenSpaceCallsUsePixels) {
  bd.SetMatrix_Matrix(nullptr, MatrixMove(Vector(50, 0, 0)));
  bd.SetMatrix_Screen();
  bd.DrawLine(Vector(1, 2, 0), Vector(3, 4, 0), 0);
  const DrawCall& c = hostctl::Recording(&bd).back();
  EXPECT_EQ(c.space, DRAWSPACE_SCREEN);
  EXPECT_EQ(c.segments, (std::vector<Vector>{Vector(1, 2, 0), Vector(3, 4, 0)}));
}

// A box draws each of its 12 edges as a pair of ends, giving 24 points. A circle is closed when
// its last end meets its first within 1e-3.
TEST_F(ParallelView, BoxHasTwelveEdgesAndCircleIsClosed) {
  bd.DrawBox(MatrixScale(Vector(10, 20, 30)), 1.0f, Vector(0, 1, 0), TRUE);
  EXPECT_EQ(hostctl::Recording(&bd).back().segments.size(), 24u);
  bd.DrawCircle(MatrixScale(Vector(10, 10, 1)));
  const std::vector<Vector>& s = hostctl::Recording(&bd).back().segments;
  ASSERT_FALSE(s.empty());
  EXPECT_NEAR(s.front().x, s.back().x, 1e-3f);
  EXPECT_NEAR(s.front().y, s.back().y, 1e-3f);
}

// Only points given between Begin and End join to the one before them. The three points inside the
// strip give two segments, and the call before Begin adds none.
TEST_F(ParallelView, LineStripJoinsOnlyPointsInsideBeginEnd) {
  bd.LineStrip(Vector(0, 0, 0), Vector(1, 1, 1), 0);  // outside a strip: no segment
  bd.LineStripBegin();
  bd.LineStrip(Vector(0, 0, 0), Vector(1, 1, 1), 0);
  bd.LineStrip(Vector(10, 0, 0), Vector(1, 1, 1), 0);
  bd.LineStrip(Vector(10, 10, 0), Vector(1, 1, 1), 0);
  bd.LineStripEnd();
  size_t segs = 0;
  // Segments are stored as pairs of ends, so half the point count is the number of segments.
  for (const DrawCall& c : hostctl::Recording(&bd)) segs += c.segments.size() / 2;
  EXPECT_EQ(segs, 2u);
}

// This default view is a perspective one. The first line crosses the eye plane, so it is cut to
// the part in front of the eye, which keeps finite coordinates and a positive depth.
TEST(PerspectiveClipping, LineThroughTheEyePlaneIsCut) {
  BaseDraw bd;  // eye at z = -500
  bd.Line3D(Vector(0, 0, 0), Vector(0, 0, -1000));
  const DrawCall& c = hostctl::Recording(&bd).back();
  ASSERT_EQ(c.segments.size(), 2u);
  for (const Vector& p : c.segments) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_GT(c.segments[1].z, 0.0f);
  bd.Line3D(Vector(0, 0, -600), Vector(10, 0, -900));  // wholly behind the eye
  EXPECT_TRUE(hostctl::Recording(&bd).back().segments.empty());
}

// A red pen reads back as 0xFF0000. The background grey 0x595959 is 89 per channel, about 0.35 ×
// 255. Both end pixels of a line are painted.
TEST_F(ParallelView, RasterPaintsPenOverBackground) {
  bd.SetMatrix_Screen();
  bd.SetPen(Vector(1, 0, 0));
  bd.DrawLine(Vector(10, 10, 0), Vector(20, 10, 0), 0);
  bd.SetPen(Vector(0, 0, 1));
  bd.DrawHandle(Vector(100, 100, 0), 1, 0);
  hostctl::ViewImage img;
  RasterizeDrawing(bd, img);
  EXPECT_EQ(img.width, 641);
  EXPECT_EQ(img.height, 481);
  EXPECT_EQ(img.At(10, 10), 0xFF0000u);
  EXPECT_EQ(img.At(20, 10), 0xFF0000u);
  EXPECT_EQ(img.At(15, 11), 0x595959u);  // background: view colour 0 (0.35 grey)
  EXPECT_EQ(img.At(98, 98), 0x0000FFu);  // 5-pixel handle spans 98..102
  EXPECT_EQ(img.At(102, 102), 0x0000FFu);
  EXPECT_EQ(img.At(103, 100), 0x595959u);
}

// Lines reaching 1e9 pixels out are painted only where they cross the frame, from column 0 to 640.
// A line at y = -5 lies wholly outside the frame and paints nothing.
TEST_F(ParallelView, RasterDrawsTheVisiblePartOfFarReachingLines) {
  bd.SetMatrix_Screen();
  bd.SetPen(Vector(0, 1, 0));
  bd.DrawLine(Vector(-1e9f, 100, 0), Vector(1e9f, 100, 0), 0);  // far beyond the frame both ways
  bd.DrawLine(Vector(-1e9f, -5, 0), Vector(1e9f, -5, 0), 0);    // wholly above it
  hostctl::ViewImage img;
  RasterizeDrawing(bd, img);
  EXPECT_EQ(img.At(0, 100), 0x00FF00u);
  EXPECT_EQ(img.At(640, 100), 0x00FF00u);
  EXPECT_EQ(img.At(320, 0), 0x595959u);
}

// SetDrawParam is recorded and can be read back, but it leaves the dirty counter as it was.
// Changing the edit state raises the counter.
TEST_F(ParallelView, DrawParamsAreRecordedButDoNotDirtyTheView) {
  const LONG dirty = bd.GetDirty();
  bd.SetDrawParam(2, GeData(LONG(1)));
  EXPECT_EQ(bd.GetDrawParam(2).GetLong(), 1);
  EXPECT_EQ(bd.GetDirty(), dirty);
  EXPECT_EQ(hostctl::Recording(&bd).back().kind, DRAWCALL_SETDRAWPARAM);
  hostctl::SetEditState(&bd, 1);
  EXPECT_GT(bd.GetDirty(), dirty);
}

// Each BaseDraw gets its own identity word, so two views never share one.
TEST(ViewIdentity, ViewsHaveDistinctIdentities) {
  BaseDraw a, b;
  EXPECT_NE(a.GetIdentityWord(1), b.GetIdentityWord(1));
}

}  // namespace
