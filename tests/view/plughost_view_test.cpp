// plughost view renders a view's drawing of the sample scene, or of an OBJ mesh seen by a camera
// fitted to it, to a PNG.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "c4d.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"
#include "run_program.h"
#include "temp_folder.h"
#include "view_image.h"

namespace {

TEST(PlughostView, WritesThePngOfTheView) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string png = dir / "view.png";
  const RunResult res = RunPlughost({"view", png, "--camera", "front", "--size", "320x200"});
  ASSERT_EQ(res.status, 0) << res.Output();
  ASSERT_EQ(res.out.rfind("wrote", 0), 0u) << res.Output();
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename(png.c_str())), IMAGE_OK);
  EXPECT_EQ(bmp->GetWidth(), 320);
  EXPECT_EQ(bmp->GetHeight(), 200);
  // Background (view colour 0, 0.35 grey) in the corner; the cubes' wireframe elsewhere.
  UWORD r, g, b;
  bmp->GetPixel(0, 0, &r, &g, &b);
  EXPECT_EQ(r, 89);
  LONG wire = 0;
  for (LONG y = 0; y < 200; ++y)
    for (LONG x = 0; x < 320; ++x) {
      bmp->GetPixel(x, y, &r, &g, &b);
      wire += r != 89 ? 1 : 0;
    }
  EXPECT_GT(wire, 100);
  BaseBitmap::Free(bmp);
}

TEST(PlughostView, DrawsAnObjFile) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string obj = dir / "tri.obj", png = dir / "tri.png";
  PolygonObject* tri = PolygonObject::Alloc(3, 1);
  ASSERT_NE(tri, nullptr);
  const Vector pts[3] = {Vector(-100, -50, 0), Vector(100, -50, 0), Vector(0, 80, 0)};
  for (int i = 0; i < 3; ++i) tri->GetPointW()[i] = pts[i];
  CPolygon& p = tri->GetPolygonW()[0];
  p.a = 0; p.b = 1; p.c = 2; p.d = 2;
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(tri, obj, &error)) << error;
  PolygonObject::Free(tri);
  const RunResult res = RunPlughost({"view", png, "--obj", obj, "--camera", "front", "--size", "320x240"});
  ASSERT_EQ(res.status, 0) << res.Output();
  ASSERT_EQ(res.out.rfind("wrote", 0), 0u) << res.Output();
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename(png.c_str())), IMAGE_OK);
  // The front view is fitted to the triangle: 1.36 pixels per unit (its 200-unit width in
  // 320 - 2 × 24 pixels) about the bounds' centre (0, 15). The bottom edge runs along y = -50:
  // screen y 119.5 + 1.36 × 65 = 207.9, drawn on pixel row 208.
  UWORD r, g, b;
  bmp->GetPixel(160, 208, &r, &g, &b);
  EXPECT_NE(r, kViewBackgroundRed);
  BaseBitmap::Free(bmp);
  EXPECT_NE(RunPlughost({"view", png, "--obj", "/nonexistent.obj"}).status, 0);
}

// A cube one unit across, away from the origin, fills every camera's image.
TEST(PlughostView, EveryCameraIsFittedToTheMesh) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  std::ofstream(dir / "cube.obj") << "v 3 -2 5\nv 4 -2 5\nv 4 -1 5\nv 3 -1 5\nv 3 -2 6\nv 4 -2 6\nv 4 -1 6\nv 3 -1 6\n"
                                     "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 4 8 7 3\nf 1 5 8 4\nf 2 3 7 6\n";
  for (const char* camera : {"front", "top", "right", "perspective"}) {
    SCOPED_TRACE(camera);
    const std::string png = dir / (std::string(camera) + ".png");
    const RunResult res =
        RunPlughost({"view", png, "--obj", dir / "cube.obj", "--camera", camera, "--size", "320x240"});
    ASSERT_EQ(res.status, 0) << res.Output();
    const DrawnBox box = DrawnBoxOf(png);
    ASSERT_EQ(box.width, 320);
    ExpectFitted(box);
  }
}

// The front camera looks along the host's +z, which is the file's -z: it sees the file's +z side,
// so of two points the one with the larger z in the file is the nearer.
TEST(PlughostView, TheFrontCameraSeesTheFilesFrontSide) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjText("v 0 0 0\nv 1 0 0\nv 0 1 1\nf 1 2 3\n", "tri.obj", &error);
  ASSERT_NE(op, nullptr) << error;
  BaseDocument* doc = BaseDocument::Alloc();
  ViewCamera cam;
  cam.projection = PROJECTION_PARALLEL;
  cam.mg = FrontCameraMatrix(LVector(), 1000);
  BaseDraw* bd = hostctl::AddView(doc, ViewFrame{0, 0, 319, 239}, &cam);
  ASSERT_NE(bd, nullptr);
  EXPECT_LT(bd->WS(op->GetPointR()[2]).z, bd->WS(op->GetPointR()[0]).z);
  BaseDocument::Free(doc);
  PolygonObject::Free(op);
}

TEST(PlughostView, RejectsBadArguments) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string png = dir / "x.png";
  EXPECT_NE(RunPlughost(Words("view")).status, 0);
  EXPECT_NE(RunPlughost({"view", png, "--camera", "sideways"}).status, 0);
  EXPECT_NE(RunPlughost({"view", png, "--size", "0x10"}).status, 0);
  // Numbers with something after them are not read up to the first letter.
  EXPECT_NE(RunPlughost({"view", png, "--size", "10x10px"}).status, 0);
  EXPECT_NE(RunPlughost({"view", png, "--size", "10"}).status, 0);
  EXPECT_NE(RunPlughost({"view", png, "--tool", "twelve"}).status, 0);
  EXPECT_NE(RunPlughost(Words("view /nonexistent-dir/x.png")).status, 0);
}

}  // namespace
