// plughost view renders a view's drawing of the sample scene to a PNG.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "c4d.h"
#include "hostctl_scene.h"
#include "run_program.h"

namespace {

TEST(PlughostView, WritesThePngOfTheView) {
  const std::string png = (std::filesystem::temp_directory_path() / "orvel_view_test.png").string();
  std::filesystem::remove(png);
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
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string obj = (dir / "orvel_view_test.obj").string(), png = (dir / "orvel_view_obj.png").string();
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
  // The bottom edge runs along y = -50: screen y 119.5 + 50, drawn on pixel row 170.
  UWORD r, g, b;
  bmp->GetPixel(160, 170, &r, &g, &b);
  EXPECT_NE(r, 89);
  BaseBitmap::Free(bmp);
  EXPECT_NE(RunPlughost({"view", png, "--obj", "/nonexistent.obj"}).status, 0);
}

TEST(PlughostView, RejectsBadArguments) {
  EXPECT_NE(RunPlughost(Words("view")).status, 0);
  EXPECT_NE(RunPlughost(Words("view /tmp/x.png --camera sideways")).status, 0);
  EXPECT_NE(RunPlughost(Words("view /tmp/x.png --size 0x10")).status, 0);
  // Numbers with something after them are not read up to the first letter.
  EXPECT_NE(RunPlughost(Words("view /tmp/x.png --size 10x10px")).status, 0);
  EXPECT_NE(RunPlughost(Words("view /tmp/x.png --size 10")).status, 0);
  EXPECT_NE(RunPlughost(Words("view /tmp/x.png --tool twelve")).status, 0);
  EXPECT_NE(RunPlughost(Words("view /nonexistent-dir/x.png")).status, 0);
}

}  // namespace
