// plughost belmory: each tool's drag over an OBJ quad in a fitted front view, the options it
// refuses, and the edge-rotate sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "c4d.h"
#include "expect.h"
#include "obj_points.h"
#include "plugin_paths.h"
#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class PlughostBelmory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path.empty());
    dir = folder.path;
    // The host's corners 1 2 3 4 (the file's, turned round): polygon 0's first side is the lower
    // one, from (-50, -50) to (50, -50).
    std::ofstream(dir / "quad.obj") << "v -50 -50 0\nv 50 -50 0\nv 50 50 0\nv -50 50 0\nf 1 4 3 2\n";
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  RunResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"belmory"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--plugins", EnvironmentFolder("ORVEL_PLUGIN_DIR")});
    return RunPlughost(all);
  }

  TempFolder folder;
  fs::path dir;
};

// The default drag (300, -150) pixels pressed at the view's centre, the quad's centre: amounts
// (0.3, -0.15), factors (1.3, 0.85) or 0.2 radians; edge rotate presses the middle of the lower
// side and turns the upper two corners about it.
struct ToolCase {
  const char* tool;
  std::string status;
  int moved;
  std::function<Vector(const Vector&)> expect;
};

TEST_F(PlughostBelmory, EachToolDragsTheQuad) {
  const Real w = 0.2f;
  const ToolCase cases[] = {
      {"shear", "Shear x:0.3 y:-0.15", 4, [](const Vector& p) { return Vector(p.x + 0.3f * p.y, p.y - 0.15f * p.x, 0); }},
      {"scale", "Scale x:1.3 y:0.85", 4, [](const Vector& p) { return Vector(1.3f * p.x, 0.85f * p.y, 0); }},
      // The status's degree sign arrives in UTF-8.
      {"rotate", "Rotate 11.459\xC2\xB0", 4,
       [w](const Vector& p) { return Vector(p.x * std::cos(w) - p.y * std::sin(w), p.x * std::sin(w) + p.y * std::cos(w), 0); }},
      // About the axis (-1, 0, 0) through (0, -50, 0).
      {"edgerotate", "Rotate 11.459\xC2\xB0", 2,
       [w](const Vector& p) {
         const Real h = p.y + 50;
         return Vector(p.x, -50 + h * std::cos(w), -h * std::sin(w));
       }},
  };
  const std::vector<Vector> quad = {{-50, -50, 0}, {50, -50, 0}, {50, 50, 0}, {-50, 50, 0}};
  for (const ToolCase& c : cases) {
    SCOPED_TRACE(c.tool);
    const std::string out = Path("out.obj"), png = Path("out.png");
    const RunResult r = Run({c.tool, Path("quad.obj"), out, "--png", png});
    ASSERT_EQ(r.status, 0) << r.Output();
    EXPECT_NE(r.out.find(c.status + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::to_string(c.moved) + " of 4 points moved; wrote"), std::string::npos) << r.out;
    const std::vector<Vector> pts = ObjPoints(out);
    ASSERT_EQ(pts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) ExpectNear(pts[i], c.expect(quad[i]), 1e-3);
    BaseBitmap* bmp = BaseBitmap::Alloc();
    EXPECT_EQ(bmp->Init(Filename(png.c_str())), IMAGE_OK);
    EXPECT_EQ(bmp->GetWidth(), 640);
    BaseBitmap::Free(bmp);
  }
}

TEST_F(PlughostBelmory, PressShiftAndCameraOptions) {
  // Pressed on the corner (50, 50) (screen 319.5 + 3.84 × 50 in the fitted view, which shows 100
  // units in 384 pixels): the quad turns about it, snapped to 15 degrees.
  const RunResult r = Run({"rotate", Path("quad.obj"), Path("out.obj"), "--press", "511.5,47.5", "--drag", "500,0",
                           "--shift", "--camera", "front"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("Rotate 15\xC2\xB0\n"), std::string::npos) << r.out;
  const std::vector<Vector> pts = ObjPoints(Path("out.obj"));
  ASSERT_EQ(pts.size(), 4u);
  ExpectNear(pts[2], Vector(50, 50, 0), 1e-3);
  const Real w = 0.2617994f;
  ExpectNear(pts[0], Vector(50 - 100 * std::cos(w) + 100 * std::sin(w), 50 - 100 * std::sin(w) - 100 * std::cos(w), 0), 1e-3);
}

// A view of another size: the image takes it, and the press defaults to its centre, the quad's
// centre, so the scale is the default drag's.
TEST_F(PlughostBelmory, TakesTheViewSize) {
  const RunResult r = Run({"scale", Path("quad.obj"), Path("out.obj"), "--size", "320x240", "--png", Path("out.png")});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("Scale x:1.3 y:0.85\n"), std::string::npos) << r.out;
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename(Path("out.png").c_str())), IMAGE_OK);
  EXPECT_EQ(bmp->GetWidth(), 320);
  EXPECT_EQ(bmp->GetHeight(), 240);
  BaseBitmap::Free(bmp);
}

TEST_F(PlughostBelmory, RefusesBadArgumentsAndWritesNothing) {
  const struct {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"twist", Path("quad.obj"), Path("out.obj")}, 2},
      {{"shear", Path("quad.obj")}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--camera", "side"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--drag", "1"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--press", "nan,3"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--png"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--size", "0x240"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--size", "9000x240"}, 2},
      {{"shear", Path("quad.obj"), Path("out.obj"), "--size", "320"}, 2},
      {{"shear", Path("missing.obj"), Path("out.obj"), "--png", Path("out.png")}, 1},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.Output();
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(Path("out.obj")));
    EXPECT_FALSE(fs::exists(Path("out.png")));
  }
}

// A skewed, wavy 12 x 12 grid with coordinates no binary fraction holds: turning it about an
// edge by 0 degrees leaves rounding (up to 2e-6 units) in many points, which is no move; a real
// turn moves every point off the hinge, polygon 0's first side, which runs along the grid's first
// column of 13 points (the file's faces are turned round as they are read).
TEST_F(PlughostBelmory, CountsOnlyPointsThatReallyMoved) {
  {
    std::ofstream obj(dir / "wavy.obj");
    const int n = 12;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i)
        obj << "v " << i * 7.31 + 0.123 + j * 1.13 << " " << j * 5.77 - 0.311 + i * 0.41 << " "
            << std::sin(i * 0.7) * std::cos(j * 0.9) * 3.3 + j * 0.29 << "\n";
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int a = j * (n + 1) + i + 1;
        obj << "f " << a << " " << a + 1 << " " << a + n + 2 << " " << a + n + 1 << "\n";
      }
  }
  const struct {
    const char* tool;
    std::vector<std::string> drag;
    std::string lines;
  } cases[] = {
      {"edgerotate", {"--drag", "0,0"}, "Rotate 0\xC2\xB0\n0 of 169 points moved"},
      {"rotate", {"--drag", "0,0"}, "Rotate 0\xC2\xB0\n0 of 169 points moved"},
      {"edgerotate", {}, "Rotate 11.459\xC2\xB0\n156 of 169 points moved"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {c.tool, Path("wavy.obj"), Path("out.obj")};
    args.insert(args.end(), c.drag.begin(), c.drag.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.Output();
    EXPECT_EQ(r.out.rfind(c.lines, 0), 0u) << c.tool << "\n" << r.out;
  }
}

TEST_F(PlughostBelmory, SampleTurnsTheHingeThirtyDegrees) {
  const RunResult r = RunPlughost({"samples", dir.string(), "--only", "belmory"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_TRUE(fs::exists(dir / "belmory_edgerotate.png"));
  const std::vector<Vector> pts = ObjPoints((dir / "belmory_edgerotate.obj").string());
  ASSERT_EQ(pts.size(), 4u);
  ExpectNear(pts[0], Vector(-100, -75, 0), 1e-3);
  ExpectNear(pts[2], Vector(100, -75 + 150 * std::cos(0.5235988f), -150 * std::sin(0.5235988f)), 1e-3);
}

}  // namespace
