// The generator's drawing of F1's layout and its region, and the nine handles: the exact recording
// of both passes, what n-gon flags, triangles, a freed surface and a UV object change, handle
// picking and drags through the host's handle drag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_view.h"
#include "plaxor_scene.h"

namespace {

using plaxortest::Gen;
using plaxortest::UvQuads;

// F1 under a generator at the origin, its cache built, in a parallel front view at one pixel per
// unit: world (x, y, z) lies at screen (319.5 + x, 239.5 - y).
class Drawing : public plaxortest::GeneratorScene {
 protected:
  // A parallel front camera at distance 500 in a registered, active document gives the
  // one-pixel-per-unit mapping stated above; F1's cache is built before any test draws.
  void SetUp() override {
    GeneratorScene::SetUp();
    InsertBaseDocument(doc);
    SetActiveDocument(doc);
    ViewCamera cam;
    cam.mg = FrontCameraMatrix(LVector(), 500);
    cam.projection = PROJECTION_PARALLEL;
    bd = hostctl::AddView(doc, ViewFrame(), &cam);
    f1 = UvQuads();
    doc->InsertObject(f1, gen, nullptr);
    Update();
  }
  // The document was inserted into the host, so it is killed there, and the pointer is cleared.
  void TearDown() override {
    KillDocument(doc);
    doc = nullptr;
  }
  void Update() {
    MyHHelp hh = plaxortest::HelpFor(gen, doc);
    ASSERT_TRUE(Gen(gen)->UpdateMapperCache(gen, &hh, f1, nullptr, FALSE, TRUE, TRUE, FALSE));
  }
  // The recording of one pass, and the console lines it printed.
  std::vector<DrawCall> Pass(LONG pass) {
    hostctl::ClearRecording(bd);
    hostctl::ClearConsole();
    BaseDrawHelp bh(doc, gen->GetMg());
    EXPECT_TRUE(Gen(gen)->Draw(gen, pass, bd, &bh));
    // Draw must print exactly one console line naming the pass.
    EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{"drawpass = " + std::to_string(pass)});
    return hostctl::Recording(bd);
  }
  static std::vector<DrawCall> Lines(const std::vector<DrawCall>& calls) {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
      if (c.kind == DRAWCALL_LINE) out.push_back(c);
    return out;
  }

  BaseDraw* bd = nullptr;
  PolygonObject* f1 = nullptr;
};

void ExpectLine(const DrawCall& c, Vector a, Vector b, const char* what) {
  ASSERT_EQ(c.kind, DRAWCALL_LINE) << what;
  ExpectNear(c.points[0], a, 1e-3);
  ExpectNear(c.points[1], b, 1e-3);
  // Every line is also drawn with its first integer argument 0.
  EXPECT_EQ(c.ints[0], 0) << what;
}

TEST_F(Drawing, TheObjectPass) {
  const std::vector<DrawCall> rec = Pass(0);
  // Thirteen calls: pen, option, generator matrix, option, the four border lines, a UV matrix and
  // the four UV edges.
  ASSERT_EQ(rec.size(), 13u);
  EXPECT_EQ(rec[0].kind, DRAWCALL_SETPEN);
  EXPECT_EQ(rec[0].points[0], GetViewColor(3));
  EXPECT_EQ(rec[1].kind, DRAWCALL_SETDRAWOPTION);
  EXPECT_EQ(rec[1].ints[0], 0x7FFFFFFF);
  EXPECT_EQ(rec[2].kind, DRAWCALL_SETMATRIX_MATRIX);
  EXPECT_EQ(rec[2].object, gen);
  EXPECT_TRUE(rec[2].arg == Matrix());
  EXPECT_EQ(rec[3].kind, DRAWCALL_SETDRAWOPTION);
  EXPECT_EQ(rec[3].ints[0], 2);
  // The 200 x 200 region inset by 0.01: 100 - 0.01 = 99.99.
  const Real e = 99.99f;
  ExpectLine(rec[4], Vector(e, -e, 0), Vector(-e, -e, 0), "bottom");
  ExpectLine(rec[5], Vector(e, e, 0), Vector(-e, e, 0), "top");
  ExpectLine(rec[6], Vector(-e, e, 0), Vector(-e, -e, 0), "left");
  ExpectLine(rec[7], Vector(e, e, 0), Vector(e, -e, 0), "right");
  EXPECT_EQ(rec[8].kind, DRAWCALL_SETMATRIX_MATRIX);
  EXPECT_EQ(rec[8].object, nullptr);
  // The UV matrix maps UV (u, v) to (-100 + 200u, 100 - 200v), so (1, 1) lands at (100, -100).
  ExpectNear(rec[8].arg.v1, Vector(200, 0, 0), 1e-4);
  ExpectNear(rec[8].arg.v2, Vector(0, -200, 0), 1e-4);
  ExpectNear(rec[8].arg.v3, Vector(0, 0, 1), 1e-6);
  ExpectNear(rec[8].arg.off, Vector(-100, 100, 0), 1e-4);
  ExpectLine(rec[9], Vector(0, 0, 0), Vector(1, 0, 0), "uv a-b");
  ExpectLine(rec[10], Vector(1, 0, 0), Vector(1, 1, 0), "uv b-c");
  ExpectLine(rec[11], Vector(1, 1, 0), Vector(0, 1, 0), "uv c-d");
  ExpectLine(rec[12], Vector(0, 1, 0), Vector(0, 0, 0), "uv d-a");
}

TEST_F(Drawing, TilingDoublesTheBorderAndSwitchingOffDrawsNothing) {
  bc->SetBool(AGEN_TILE, TRUE);
  const std::vector<DrawCall> lines = Lines(Pass(0));
  ASSERT_GE(lines.size(), 4u);
  // With tiling on, the border doubles: 2 x 99.99 = 199.98.
  ExpectLine(lines[0], Vector(199.98f, -99.99f, 0), Vector(-199.98f, -99.99f, 0), "bottom");
  ExpectLine(lines[2], Vector(-99.99f, 199.98f, 0), Vector(-99.99f, -199.98f, 0), "left");
  bc->SetBool(AGEN_DRAWUV, FALSE);
  EXPECT_TRUE(Pass(0).empty());
  EXPECT_TRUE(Pass(1).empty());
}

TEST_F(Drawing, TheHandlePass) {
  hostctl::SetHighlightHandle(bd, gen, 7);
  const std::vector<DrawCall> rec = Pass(2);
  // One pen, two options, four further calls, then a pen and a handle for each of the nine handles
  // (18 calls).
  ASSERT_EQ(rec.size(), 1u + 2u + 4u + 18u);
  EXPECT_EQ(rec[0].points[0], GetViewColor(11));
  const Vector where[9] = {Vector(-100, 0, 0),    Vector(0, 100, 0),   Vector(100, 0, 0),
                           Vector(0, -100, 0),    Vector(0, 0, 0),     Vector(-100, -100, 0),
                           Vector(100, -100, 0),  Vector(100, 100, 0), Vector(-100, 100, 0)};
  for (int i = 0; i < 9; ++i) {
    const DrawCall& pen = rec[size_t(7 + 2 * i)];
    const DrawCall& handle = rec[size_t(8 + 2 * i)];
    // Only the highlighted handle 7 gets colour 47; the rest use 12.
    EXPECT_EQ(pen.points[0], GetViewColor(i == 7 ? 47 : 12)) << i;
    ASSERT_EQ(handle.kind, DRAWCALL_HANDLE3D) << i;
    ExpectNear(handle.points[0], where[i], 1e-4);
    EXPECT_EQ(handle.ints[0], 2) << i;
  }
}

TEST_F(Drawing, PolygonsDrawTheirOuterEdges) {
  // The entry's info is copied, and its n-gon flags and triangle marks are swapped for local
  // arrays.
  MapperInfo info = Gen(gen)->FirstMapper()->Info();
  UCHAR flags[1] = {0};
  info.ngonEdges = flags;
  const struct {
    UCHAR bits;
    UCHAR triangle;
    size_t lines;
  } cases[] = {{0, 0, 4}, {1, 0, 3}, {2 | 4, 0, 2}, {15, 0, 0}, {0, 1, 3}, {8, 1, 2}, {4, 1, 3}};
  for (const auto& c : cases) {
    flags[0] = c.bits;
    UCHAR tri[1] = {c.triangle};
    info.triangles = tri;
    hostctl::ClearRecording(bd);
    BaseDrawHelp bh(doc, Matrix());
    Gen(gen)->DrawObjectSingle(&info, bd, &bh);
    EXPECT_EQ(Lines(hostctl::Recording(bd)).size(), c.lines) << int(c.bits) << " " << int(c.triangle);
  }
  // A triangle's third line closes it back to its first corner.
  flags[0] = 0;
  UCHAR tri[1] = {1};
  info.triangles = tri;
  hostctl::ClearRecording(bd);
  BaseDrawHelp bh(doc, Matrix());
  Gen(gen)->DrawObjectSingle(&info, bd, &bh);
  ExpectLine(Lines(hostctl::Recording(bd))[2], Vector(1, 1, 0), Vector(0, 0, 0), "t2-t0");
  // Selection indices past the polygon count are not drawn.
  BaseSelect sel;
  sel.Select(0);
  sel.Select(5);
  info.selection = &sel;
  hostctl::ClearRecording(bd);
  Gen(gen)->DrawObjectSingle(&info, bd, &bh);
  EXPECT_EQ(Lines(hostctl::Recording(bd)).size(), 3u);
}

TEST_F(Drawing, AFreedSurfaceIsDrawnFromTheCacheAfterAWarning) {
  BaseObject* o = f1;
  BaseObject::Free(o);
  hostctl::ClearRecording(bd);
  hostctl::ClearConsole();
  BaseDrawHelp bh(doc, gen->GetMg());
  Gen(gen)->Draw(gen, 0, bd, &bh);
  const std::vector<std::string> console = hostctl::ConsoleLines();
  // The console holds the pass line, then the warning.
  ASSERT_EQ(console.size(), 2u);
  EXPECT_EQ(console[1], "Plaxor: Warning cached links don't point to a valid object during drawing");
  // The four border lines and the four UV edges still come from the cache.
  EXPECT_EQ(Lines(hostctl::Recording(bd)).size(), 8u);
}

TEST_F(Drawing, AUvObjectHasNoHandles) {
  BaseObject* uv = plaxortest::LayoutQuad();
  doc->InsertObject(uv, gen, f1);
  bc->SetBool(AGEN_USEUVOBJECT, TRUE);
  for (const DrawCall& c : Pass(2)) EXPECT_NE(c.kind, DRAWCALL_HANDLE3D);
  // Even at handle 7's screen spot, nothing is picked.
  EXPECT_EQ(Gen(gen)->DetectHandle(gen, bd, 420, 140, 0), -1);
}

TEST_F(Drawing, HandlesArePickedUnlessCtrlIsHeld) {
  // World (100, 100) lies at screen (419.5, 139.5), and qualifier 2 suppresses picking.
  EXPECT_EQ(Gen(gen)->DetectHandle(gen, bd, 420, 140, 0), 7);  // handle 7 lies at (419.5, 139.5)
  EXPECT_EQ(Gen(gen)->DetectHandle(gen, bd, 420, 140, 2), -1);
  EXPECT_EQ(Gen(gen)->DetectHandle(gen, bd, 320, 240, 0), 4);
  EXPECT_EQ(Gen(gen)->DetectHandle(gen, bd, 600, 20, 0), -1);
  // Axes past the nine handles, on either side, are zero.
  EXPECT_EQ(AGenerator::GetAxis(9), Vector(0, 0, 0));
  EXPECT_EQ(AGenerator::GetAxis(-1), Vector(0, 0, 0));
}

// Drags from 200 x 100 at the origin, (dx, dy) in the generator's frame (y up on screen).
TEST_F(Drawing, DraggingAHandle) {
  // Rows give the start size, handle, drag and ratio flag, then the expected size and centre. E.g.
  // "upper right, kept" averages 20 and 10 to grow both sides by 15 and moves the centre by half
  // of that, 7.5.
  const struct {
    const char* what;
    Real w0, h0;
    LONG handle;
    Real dx, dy;
    Bool keep;
    Real w, h, cx, cy;
  } cases[] = {{"right edge, kept", 200, 100, 2, 20, 0, TRUE, 220, 120, 10, 0},
               {"right edge", 200, 100, 2, 20, 0, FALSE, 220, 100, 10, 0},
               {"upper right, kept", 200, 100, 7, 20, 10, TRUE, 215, 115, 7.5f, 7.5f},
               {"upper right", 200, 100, 7, 20, 10, FALSE, 220, 110, 10, 5},
               {"centre", 200, 100, 4, 30, -5, TRUE, 200, 100, 30, -5},
               {"bottom edge", 200, 100, 3, 0, -30, FALSE, 200, 130, 0, -15},
               {"left edge past the right", 200, 200, 0, 300, 0, FALSE, 0.002f, 200, 99.999f, 0},
               {"left edge past the right, kept", 200, 200, 0, 300, 0, TRUE, 0.002f, 0.002f, 99.999f, 0}};
  for (const auto& c : cases) {
    bc->SetReal(AGEN_WIDTH, c.w0);
    bc->SetReal(AGEN_HEIGHT, c.h0);
    bc->SetReal(AGEN_CENTERX, 0);
    bc->SetReal(AGEN_CENTERY, 0);
    bc->SetBool(AGEN_KEEPRATIO, c.keep);
    const Vector start = AGenerator::GetAxis(c.handle);
    // The start point is the handle's axis scaled by half the size; screen y is flipped, so dy is
    // negated in the drag script.
    const Real x = 319.5f + 0.5f * c.w0 * start.x, y = 239.5f - 0.5f * c.h0 * start.y;
    const hostctl::DragScript drag({{c.dx, -c.dy, 0}}, false);
    ASSERT_EQ(hostctl::DragObjectHandle(bd, gen, x, y, drag), c.handle) << c.what;
    EXPECT_NEAR(bc->GetReal(AGEN_WIDTH), c.w, 1e-3f) << c.what;
    EXPECT_NEAR(bc->GetReal(AGEN_HEIGHT), c.h, 1e-3f) << c.what;
    EXPECT_NEAR(bc->GetReal(AGEN_CENTERX), c.cx, 1e-3f) << c.what;
    EXPECT_NEAR(bc->GetReal(AGEN_CENTERY), c.cy, 1e-3f) << c.what;
  }
  // Escape restores what the drag changed.
  bc->SetReal(AGEN_WIDTH, 200);
  bc->SetReal(AGEN_HEIGHT, 100);
  const hostctl::DragScript escaped({{20, 0, 0}}, true);
  // The drag starts on the right-edge handle at screen (419.5, 239.5) and is escaped.
  hostctl::DragObjectHandle(bd, gen, 419.5f, 239.5f, escaped);
  EXPECT_EQ(bc->GetReal(AGEN_WIDTH), 200.0f);
  EXPECT_EQ(bc->GetReal(AGEN_HEIGHT), 100.0f);
}

}  // namespace
