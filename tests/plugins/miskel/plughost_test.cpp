// plughost miskel: the point-welding tool on an OBJ file, its images and its refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl_scene.h"
#include "run_program.h"
#include "temp_folder.h"
#include "testmeshes.h"

namespace fs = std::filesystem;

namespace {

// Writes the corpus mesh m, scaled by `scale`, as an OBJ file.
std::string WriteMesh(const TempFolder& dir, const char* name, testmeshes::TestMesh m, Real scale) {
  for (Vector& p : m.points) p = p * scale;
  PolygonObject* op = testmeshes::MakePolygonObject(m);
  const std::string path = dir / name;
  std::string error;
  EXPECT_TRUE(hostctl::WriteObjFile(op, path, &error)) << error;
  PolygonObject::Free(op);
  return path;
}

PolygonObject* ReadBack(const std::string& path) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(path, &error);
  EXPECT_NE(op, nullptr) << error;
  return op;
}

TEST(PlughostMiskel, WeldsOnAnObjAndSavesTheViews) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  // The strip p0..p5 = (0,0,0) ... (200,100,0): quads (0,1,4,3) and (1,2,5,4).
  const std::string in = WriteMesh(dir, "strip.obj", testmeshes::Grid(2, 1), 100);
  const std::string out = dir / "welded.obj";
  const RunResult r = RunPlughost({"miskel", in, out, "1", "2", "--png", dir / "png"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("welded point 1 onto 2: 5 points, 2 polygons; wrote " + out), std::string::npos) << r.out;
  PolygonObject* op = ReadBack(out);
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->GetPointCount(), 5);
  EXPECT_EQ(op->GetPointR()[1], Vector(200, 0, 0));
  ASSERT_EQ(op->GetPolygonCount(), 2);
  EXPECT_EQ(op->GetPolygonR()[0], CPolygon(0, 1, 3, 2));
  EXPECT_EQ(op->GetPolygonR()[1], CPolygon(1, 4, 3, 3));
  PolygonObject::Free(op);
  for (const char* png : {"miskel_hover.png", "miskel_after.png"}) {
    BaseBitmap* bmp = BaseBitmap::Alloc();
    EXPECT_EQ(bmp->Init(Filename((dir / (std::string("png/") + png)).c_str())), IMAGE_OK) << png;
    EXPECT_EQ(bmp->GetWidth(), 640);
    BaseBitmap::Free(bmp);
  }
}

TEST(PlughostMiskel, CtrlWeldsHalfwayInEveryCamera) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  for (const char* camera : {"front", "top", "right"}) {
    SCOPED_TRACE(camera);
    // The grid lies in the plane the camera looks at.
    const testmeshes::Plane plane = std::string(camera) == "front" ? testmeshes::Plane::XY
                                    : std::string(camera) == "top" ? testmeshes::Plane::XZ
                                                                   : testmeshes::Plane::YZ;
    const std::string in = WriteMesh(dir, "grid.obj", testmeshes::Grid(2, 2, plane), 100);
    const std::string out = dir / "out.obj";
    const RunResult r = RunPlughost({"miskel", in, out, "4", "0", "--ctrl", "--camera", camera});
    ASSERT_EQ(r.status, 0) << r.Output();
    PolygonObject* op = ReadBack(out);
    ASSERT_NE(op, nullptr);
    ASSERT_EQ(op->GetPointCount(), 8);
    const Vector mid = (testmeshes::Grid(2, 2, plane).points[0] + testmeshes::Grid(2, 2, plane).points[4]) * 50.0f;
    EXPECT_EQ(op->GetPointR()[0], mid);
    PolygonObject::Free(op);
  }
}

// Adjacent points in the middle of a 400 × 400 grid lie about one pixel apart in the fitted
// 640 × 480 view: the view zooms in on them until each is the one picked at its pixel. Welding
// point 80400 onto 80401 turns the two quads on their edge into triangles.
TEST(PlughostMiskel, WeldsNeighboursOnA160kQuadGrid) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string in = WriteMesh(dir, "grid.obj", testmeshes::Grid(400, 400), 1);
  const std::string out = dir / "welded.obj";
  const RunResult r = RunPlughost({"miskel", in, out, "80400", "80401"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("welded point 80400 onto 80401: 160800 points, 160000 polygons"), std::string::npos) << r.out;
  PolygonObject* op = ReadBack(out);
  ASSERT_NE(op, nullptr);
  ASSERT_EQ(op->GetPointCount(), 160800);
  // The survivor keeps its place and moves down one index; the points after it follow.
  EXPECT_EQ(op->GetPointR()[80400], Vector(201, 200, 0));
  EXPECT_EQ(op->GetPointR()[80399], Vector(199, 200, 0));
  LONG triangles = 0;
  for (LONG i = 0; i < op->GetPolygonCount(); ++i) triangles += op->GetPolygonR()[i].c == op->GetPolygonR()[i].d ? 1 : 0;
  EXPECT_EQ(triangles, 2);
  PolygonObject::Free(op);
}

// The count is of the faces written: a pentagon stays one face beside the quad the weld makes a
// triangle, though the host holds it as three triangles.
TEST(PlughostMiskel, CountsTheFacesWritten) {
  TempFolder dir;
  const std::string in = dir / "strip.obj", out = dir / "out.obj";
  std::ofstream(in) << "v 0 0 0\nv 40 0 0\nv 60 40 0\nv 20 60 0\nv -20 40 0\nv 80 0 0\nv 80 40 0\n"
                       "f 1 2 3 4 5\nf 2 6 7 3\n";
  const RunResult r = RunPlughost({"miskel", in, out, "5", "6"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_EQ(r.out, "welded point 5 onto 6: 6 points, 2 polygons; wrote " + out + "\n");
}

// The view's size: the images take it.
TEST(PlughostMiskel, TakesTheViewSize) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string in = WriteMesh(dir, "strip.obj", testmeshes::Grid(2, 1), 100);
  const RunResult r = RunPlughost({"miskel", in, dir / "out.obj", "1", "2", "--size", "320x200", "--png", dir / "png"});
  ASSERT_EQ(r.status, 0) << r.Output();
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename((dir / "png/miskel_after.png").c_str())), IMAGE_OK);
  EXPECT_EQ(bmp->GetWidth(), 320);
  EXPECT_EQ(bmp->GetHeight(), 200);
  BaseBitmap::Free(bmp);
}

TEST(PlughostMiskel, RefusalsWriteNothing) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string strip = WriteMesh(dir, "strip.obj", testmeshes::Grid(2, 1), 100);
  // Point 4 of the cube lies right behind point 0 in the front view.
  const std::string cube = WriteMesh(dir, "cube.obj", testmeshes::Cube(), 100);
  // A small quad (points 4 to 7) behind the middle of a large one, far from its corners.
  testmeshes::TestMesh walled = testmeshes::Grid(1, 1);
  for (LONG i = 0; i < 4; ++i) walled.points.push_back(walled.points[size_t(i)] * 0.1f + Vector(0.45f, 0.45f, 1));
  walled.polys.push_back(testmeshes::Quad(4, 5, 7, 6));
  const std::string wall = WriteMesh(dir, "wall.obj", walled, 100);
  // Point 6 sits 0.05 units above point 1 = (100, 0): in the closest view that shows points 1
  // and 2 (centred between them, 5.43 pixels a unit) it lies nearer to the pixel under point 1
  // than point 1 itself.
  testmeshes::TestMesh crowded = testmeshes::Grid(2, 1);
  crowded.points.push_back(crowded.points[1] + Vector(0, 0.0005f, 0));
  crowded.polys.push_back(testmeshes::Tri(1, 6, 4));
  const std::string crowd = WriteMesh(dir, "crowd.obj", crowded, 100);
  // 4e-38 units across: the view fitted to it would need more pixels a unit than a Real holds.
  const std::string speck = WriteMesh(dir, "speck.obj", testmeshes::Grid(2, 1), 2e-38f);
  const std::string out = dir / "out.obj";
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{strip, out, "6", "2"}, 2, "point 6 does not exist (the mesh has 6 points)"},
      {{strip, out, "1", "-1"}, 2, "bad argument \"-1\": <to> wants a whole number, 0 or more"},
      {{strip, out, "one", "2"}, 2, "bad argument \"one\": <from> wants a whole number, 0 or more"},
      {{strip, out, "2", "2"}, 2, "a point cannot be welded onto itself"},
      {{strip, out, "1", "2", "--camera", "side"}, 2, "--camera wants front, top or right"},
      {{strip, out, "1", "2", "--fast"}, 2, "unknown option \"--fast\""},
      {{strip, out, "1"}, 2, "miskel takes <in.obj> <out.obj> <from> <to>"},
      {{cube, out, "4", "5"}, 1, "point 4 cannot be picked at (127.5, 431.5): point 0 is picked there"},
      {{cube, out, "1", "4"}, 1, "point 4 cannot be picked"},
      {{wall, out, "4", "0"}, 1, "point 4 cannot be picked at (300.3, 258.7): it is hidden behind polygon 0"},
      {{crowd, out, "1", "2"}, 1, "point 1 cannot be picked at (48.0, 239.5): point 6 is picked there"},
      {{speck, out, "0", "2"}, 1, "speck.obj is 4e-38 units across, too small for a view to show"},
      {{strip, out, "1", "2", "--size", "0x480"}, 2, "--size wants WxH, each in 1..8192"},
      {{strip, out, "1", "2", "--size", "640"}, 2, "--size wants WxH, each in 1..8192"},
      {{dir / "missing.obj", out, "1", "2"}, 1, "missing.obj"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"miskel"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult r = RunPlughost(args);
    EXPECT_EQ(r.status, c.status) << r.Output();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out)) << r.err;
  }
}

TEST(PlughostMiskel, SampleWeldsTheGridCentreHalfwayToACorner) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const RunResult r = RunPlughost({"samples", dir.path, "--only", "miskel"});
  ASSERT_EQ(r.status, 0) << r.Output();
  for (const char* name : {"miskel_before.png", "miskel_after.png"}) EXPECT_TRUE(fs::exists(dir / name)) << name;
  PolygonObject* op = ReadBack(dir / "miskel_after.obj");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetPointCount(), 8);
  EXPECT_EQ(op->GetPointR()[0], Vector(50, 50, 0));
  // The quad that had both points as opposite corners is gone.
  EXPECT_EQ(op->GetPolygonCount(), 3);
  PolygonObject::Free(op);
}

}  // namespace
