// plughost plaxor, run as a user runs it: F1 and a marker as OBJ files, the options it refuses,
// the inputs it cannot use, and its sample.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "expect.h"
#include "generator_testing.h"
#include "hostctl_scene.h"
#include "run_program.h"

namespace {

// F1: the quad (-50, 0, -50) .. (50, 0, 50) facing +y, its UVs running with x and against z, so
// that v points up seen from above (a right-handed layout, as OBJ files hold it).
const char* kF1 =
    "o F1\nv -50 0 -50\nv 50 0 -50\nv 50 0 50\nv -50 0 50\n"
    "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nf 1/1 4/4 3/3 2/2\n";
// A 10 x 10 square around the origin with no vt lines: it is the object to map, and, written as
// nouv.obj, a surface without UVs.
const char* kMarker = "o Marker\nv -5 -5 0\nv 5 -5 0\nv 5 5 0\nv -5 5 0\nf 1 2 3 4\n";

// The points of an OBJ file the command wrote.
std::vector<Vector> Points(const std::string& path) {
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(path, &error);
  // On a failed read the expectation reports the reader's error and an empty list is returned, so
  // a caller's size assertion fails instead of indexing nothing.
  EXPECT_NE(op, nullptr) << error;
  if (!op) return {};
  std::vector<Vector> out(op->GetPointR(), op->GetPointR() + op->GetPointCount());
  PolygonObject::Free(op);
  return out;
}

// Each test gets a fresh temporary folder holding f1.obj and marker.obj.
class PlughostPlaxor : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path means no temporary folder was made, so nothing below could write its files.
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir / "f1.obj") << kF1;
    std::ofstream(dir / "marker.obj") << kMarker;
  }
  TempFolder dir;
};

TEST_F(PlughostPlaxor, RefusesWhatItCannotUse) {
  // A zero-byte file, used once as the surface and once as the object; both give the same error.
  std::ofstream(dir / "empty.obj").close();
  std::ofstream(dir / "nouv.obj") << kMarker;
  const std::string f1 = dir / "f1.obj", marker = dir / "marker.obj", out = dir / "out.obj";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string text;
  } cases[] = {
      {{f1, marker}, 2, "plaxor takes <surface.obj> <object.obj> <out.obj>"},
      {{f1, marker, out, "mode=spline"}, 2, "bad setting \"mode=spline\""},
      {{f1, marker, out, "colour=1"}, 2, "bad setting \"colour=1\""},
      {{f1, marker, out, "at=1,2"}, 2, "bad setting \"at=1,2\": not x,y,z"},
      {{f1, marker, out, "fit=4"}, 2, "bad setting \"fit=4\""},
      {{f1, marker, out, "width=0"}, 2, "bad setting \"width=0\": out of range (0.001 or more)"},
      {{f1, marker, out, "heightfactor=-1"}, 2, "bad setting \"heightfactor=-1\": out of range"},
      {{dir / "missing.obj", marker, out}, 1, "missing.obj: cannot be opened"},
      {{dir / "empty.obj", marker, out}, 1, "empty.obj: no polygons"},
      {{f1, dir / "empty.obj", out}, 1, "empty.obj: no polygons"},
      {{dir / "nouv.obj", marker, out}, 1, dir / "nouv.obj" + " has no texture coordinates"},
  };
  // Exit status 2 marks a bad command line or setting, and 1 marks an input file that cannot be
  // used.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "plaxor");
    const RunResult r = RunPlughost(args);
    SCOPED_TRACE(r.Output());
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.text), std::string::npos);
    // Every case writes to the same out path and none of them succeeds, so any file found there
    // was written by a refused run.
    EXPECT_FALSE(std::ifstream(out).good()) << "an output file after an error";
  }
}

TEST_F(PlughostPlaxor, MapsTheMarkerOntoF1) {
  const struct {
    const char* mode;
    std::vector<Vector> points;
  } cases[] = {
      {"points", {Vector(7.5f, 5, 17.5f), Vector(12.5f, 5, 17.5f), Vector(12.5f, 5, 22.5f), Vector(7.5f, 5, 22.5f)}},
      {"frames", {Vector(5, 5, 15), Vector(15, 5, 15), Vector(15, 5, 25), Vector(5, 5, 25)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string out = dir / (std::string(c.mode) + ".obj");
    // Points mode: (-5, -5) placed at (20, 40) is layout (15, 35), which is UV (0.575, 0.325) and
    // the F1 point x = 7.5, z = 17.5, while height -10 lands at y = 5, so the marker shrinks to 5
    // x 5. Frames mode puts the origin at (10, 5, 20) and turns the offsets without scaling them,
    // which gives the 10 x 10 square starting at (5, 5, 15).
    const RunResult r = RunPlughost(
        {"plaxor", dir / "f1.obj", dir / "marker.obj", out, "at=20,40,-10", std::string("mode=") + c.mode});
    ASSERT_EQ(r.status, 0) << r.Output();
    EXPECT_NE(r.out.find("4 of 4 points mapped; wrote " + out + "\n"), std::string::npos) << r.Output();
    // The second evaluation finds nothing changed: the host keeps the first result.
    EXPECT_NE(r.out.find("second evaluation: 0 cache rebuilds, 0 results built, 0 mapper inits, 0 records mapped; "
                         "1 generator calls, 0 caches replaced\n"),
              std::string::npos)
        << r.Output();
    const std::vector<Vector> got = Points(out);
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], c.points[i], 1e-3);
  }
}

TEST_F(PlughostPlaxor, PointsOutsideTheLayoutAreNotCounted) {
  std::ofstream(dir / "big.obj") << "v -10 -10 0\nv 10 -10 0\nv 10 10 0\nv -10 10 0\nf 1 2 3 4\n";
  const std::string out = dir / "big_out.obj";
  // The marker spans layout x 85 .. 105; the two points past x = 100 fall outside the layout
  // region.
  const RunResult r = RunPlughost({"plaxor", dir / "f1.obj", dir / "big.obj", out, "at=95,0,0"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("2 of 4 points mapped"), std::string::npos) << r.Output();
  const std::vector<Vector> got = Points(out);
  ASSERT_EQ(got.size(), 4u);
  // (85, -10) is UV (0.925, 0.55), which lies on F1 at x = 42.5, z = -5, with height 0.
  ExpectNear(got[0], Vector(42.5f, 0, -5), 1e-3);
  // A point that is not mapped is written back unchanged at its layout position.
  ExpectNear(got[1], Vector(105, -10, 0), 1e-3);
}

TEST_F(PlughostPlaxor, TheSampleRunsInSamples) {
  // Only plaxor's sample is checked: the others belong to their deliverables' tests.
  const RunResult r = RunPlughost({"samples", dir.path});
  EXPECT_NE(r.out.find("UV-mapping sample: "), std::string::npos) << r.Output();
  EXPECT_NE(r.out.find("289 of 289 points mapped"), std::string::npos) << r.Output();
  const std::string surface = ReadText(dir / "plaxor_surface.obj");
  EXPECT_EQ(CountLines(surface, "f "), 24u * 8u);
  // There are four vt lines per face, so each face corner carries its own UV.
  EXPECT_EQ(CountLines(surface, "vt "), 24u * 8u * 4u);
  const std::vector<Vector> input = Points(dir / "plaxor_input.obj");
  const std::vector<Vector> mapped = Points(dir / "plaxor_mapped.obj");
  ASSERT_EQ(input.size(), 289u);
  ASSERT_EQ(mapped.size(), 289u);
  ExpectNear(input[0], Vector(-90, -90, -5), 1e-4);
  // Every mapped point lies outside the cylinder by the same lift (radius 100, above y = 0).
  const double lift = std::sqrt(double(mapped[0].x) * mapped[0].x + double(mapped[0].y) * mapped[0].y) - 100;
  EXPECT_GT(lift, 0);
  for (const Vector& p : mapped) {
    EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.y) * p.y) - 100, lift, 0.5);
    EXPECT_GE(p.y, 0);
  }
}

}  // namespace
