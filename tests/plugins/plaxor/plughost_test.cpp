// plughost plaxor, run as a user runs it: F1 and a marker as OBJ files, the options it refuses,
// the inputs it cannot use, and its sample.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expect.h"
#include "generator_testing.h"
#include "obj_points.h"
#include "run_program.h"

namespace {

// F1: the quad (-50, 0, -50) .. (50, 0, 50) facing +y, its UVs running with x and against z, so
// that v points up seen from above (a right-handed layout, as OBJ files hold it).
const char* kF1 =
    "o F1\nv -50 0 -50\nv 50 0 -50\nv 50 0 50\nv -50 0 50\n"
    "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nf 1/1 4/4 3/3 2/2\n";
// F1 again, cut into 2 x 2 squares of two triangles each, as `f a b c` or, as other tools write a
// triangle, `f a b c c`: the same plane with the same UVs, so it maps as F1 does.
std::string F1Triangles(bool repeatLast) {
  std::string s = "o F1\nv -50 0 50\nv 0 0 50\nv 50 0 50\nv -50 0 0\nv 0 0 0\nv 50 0 0\nv -50 0 -50\nv 0 0 -50\n"
                  "v 50 0 -50\nvt 0 0\nvt 0.5 0\nvt 1 0\nvt 0 0.5\nvt 0.5 0.5\nvt 1 0.5\nvt 0 1\nvt 0.5 1\nvt 1 1\n";
  auto ref = [](int i) { return " " + std::to_string(i) + "/" + std::to_string(i); };
  auto last = [&](int i) { return ref(i) + (repeatLast ? ref(i) : std::string()) + "\n"; };
  // The square of the points a, a + 1, a + 4, a + 3 counter-clockwise.
  for (int a : {1, 2, 4, 5}) s += "f" + ref(a) + ref(a + 1) + last(a + 4) + "f" + ref(a) + ref(a + 4) + last(a + 3);
  return s;
}
const char* kMarker = "o Marker\nv -5 -5 0\nv 5 -5 0\nv 5 5 0\nv -5 5 0\nf 1 2 3 4\n";

class PlughostPlaxor : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir / "f1.obj") << kF1;
    std::ofstream(dir / "marker.obj") << kMarker;
  }
  TempFolder dir;
};

TEST_F(PlughostPlaxor, RefusesWhatItCannotUse) {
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
      {{f1, marker, out, "at=1,2"}, 2, "bad setting \"at=1,2\": at wants x,y,z"},
      {{f1, marker, out, "fit=4"}, 2, "bad setting \"fit=4\""},
      {{f1, marker, out, "width=0"}, 2, "bad setting \"width=0\": out of range (0.001 or more)"},
      {{f1, marker, out, "heightfactor=-1"}, 2, "bad setting \"heightfactor=-1\": out of range"},
      {{dir / "missing.obj", marker, out}, 1, "missing.obj: cannot be opened"},
      {{dir / "empty.obj", marker, out}, 1, "empty.obj: no polygons"},
      {{f1, dir / "empty.obj", out}, 1, "empty.obj: no polygons"},
      {{dir / "nouv.obj", marker, out}, 1, dir / "nouv.obj" + " has no texture coordinates"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "plaxor");
    const RunResult r = RunPlughost(args);
    SCOPED_TRACE(r.Output());
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.text), std::string::npos);
    EXPECT_FALSE(std::ifstream(out).good()) << "an output file after an error";
  }
}

TEST_F(PlughostPlaxor, MapsTheMarkerOntoF1) {
  const std::vector<Vector> kPoints = {Vector(7.5f, 5, 17.5f), Vector(12.5f, 5, 17.5f), Vector(12.5f, 5, 22.5f),
                                       Vector(7.5f, 5, 22.5f)};
  const std::vector<Vector> kFrames = {Vector(5, 5, 15), Vector(15, 5, 15), Vector(15, 5, 25), Vector(5, 5, 25)};
  const struct {
    const char* name;
    std::string surface;  // F1 as the file spells it
    const char* mode;
    std::vector<Vector> points;
  } cases[] = {
      {"quad_points", kF1, "points", kPoints},
      {"quad_frames", kF1, "frames", kFrames},
      {"triangles_points", F1Triangles(false), "points", kPoints},
      {"triangles_as_quads_points", F1Triangles(true), "points", kPoints},
      {"triangles_as_quads_frames", F1Triangles(true), "frames", kFrames},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string surface = dir / (std::string(c.name) + "_surface.obj"), out = dir / (std::string(c.name) + ".obj");
    std::ofstream(surface) << c.surface;
    const RunResult r =
        RunPlughost({"plaxor", surface, dir / "marker.obj", out, "at=20,40,-10", std::string("mode=") + c.mode, "--stats"});
    ASSERT_EQ(r.status, 0) << r.Output();
    EXPECT_NE(r.out.find("4 of 4 points mapped; wrote " + out + "\n"), std::string::npos) << r.Output();
    // The second evaluation finds nothing changed: the host keeps the first result.
    EXPECT_NE(r.out.find("second evaluation: 0 cache rebuilds, 0 results built, 0 mapper inits, 0 records mapped; "
                         "1 generator calls, 0 caches replaced\n"),
              std::string::npos)
        << r.Output();
    const std::vector<Vector> got = ObjPoints(out);
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) ExpectNear(got[i], c.points[i], 1e-3);
  }
}

TEST_F(PlughostPlaxor, PointsOutsideTheLayoutAreNotCounted) {
  std::ofstream(dir / "big.obj") << "v -10 -10 0\nv 10 -10 0\nv 10 10 0\nv -10 10 0\nf 1 2 3 4\n";
  const std::string out = dir / "big_out.obj";
  const RunResult r = RunPlughost({"plaxor", dir / "f1.obj", dir / "big.obj", out, "at=95,0,0"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("2 of 4 points mapped"), std::string::npos) << r.Output();
  const std::vector<Vector> got = ObjPoints(out);
  ASSERT_EQ(got.size(), 4u);
  ExpectNear(got[0], Vector(42.5f, 0, -5), 1e-3);
  ExpectNear(got[1], Vector(105, -10, 0), 1e-3);
}

// A plane of 2 x 2 quads, 200 across in x-y, facing +z (counter-clockwise seen from there), its
// UVs the plane's x and y scaled into 0..1: at the generator's defaults (a 200 x 200 region
// centred on the origin) the layout plane lies on it one to one. The tetrahedron's faces point
// outwards.
const char* kPlane =
    "o Plane\nv -100 -100 0\nv 0 -100 0\nv 100 -100 0\nv -100 0 0\nv 0 0 0\nv 100 0 0\nv -100 100 0\nv 0 100 0\n"
    "v 100 100 0\nvt 0 0\nvt 0.5 0\nvt 1 0\nvt 0 0.5\nvt 0.5 0.5\nvt 1 0.5\nvt 0 1\nvt 0.5 1\nvt 1 1\n"
    "f 1/1 2/2 5/5 4/4\nf 2/2 3/3 6/6 5/5\nf 4/4 5/5 8/8 7/7\nf 5/5 6/6 9/9 8/8\n";
const char* kTet = "o Tet\nv 0 0 0\nv 10 0 0\nv 0 10 0\nv 0 0 10\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";

// One object of an OBJ file as the file holds it (no conversion): its points and its faces'
// corners (0-based, counted from the object's first point).
struct FileObject {
  std::vector<Vector> points;
  std::vector<std::vector<size_t>> faces;
};

FileObject FileObjectNamed(const std::string& text, const std::string& name) {
  FileObject found;
  std::istringstream in(text);
  size_t before = 0, first = 0;  // points of the whole file so far; of the file before `name`
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    if (kind == "o") {
      std::string n;
      s >> n;
      inside = n == name;
      if (inside) first = before;
    } else if (kind == "v") {
      ++before;
      Real x, y, z;
      s >> x >> y >> z;
      if (inside) found.points.push_back(Vector(x, y, z));
    } else if (kind == "f" && inside) {
      std::vector<size_t> face;
      for (std::string ref; s >> ref;) face.push_back(size_t(std::strtol(ref.c_str(), nullptr, 10)) - 1 - first);
      found.faces.push_back(face);
    }
  }
  return found;
}

// The signed volume of a closed mesh in the file's right-handed convention: positive when its
// faces run counter-clockwise seen from outside.
double SignedVolume(const FileObject& o) {
  double v = 0;
  for (const std::vector<size_t>& f : o.faces)
    for (size_t k = 1; k + 1 < f.size(); ++k) {
      const Vector& a = o.points[f[0]];
      const Vector& b = o.points[f[k]];
      const Vector& c = o.points[f[k + 1]];
      v += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
            double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
            double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) / 6;
    }
  return v;
}

struct FileConventionCase {
  const char* name;
  std::vector<std::string> args;  // {surface}, {object} and {out} stand for the files
  std::vector<Vector> tet;        // the written tetrahedron
  double volume;
};

class PlaxorFileConvention : public ::testing::TestWithParam<FileConventionCase> {};

// Meshes as other tools write them: at the defaults the tetrahedron stands on the plane's front
// side as it stood on the layout plane, unmirrored, in both modes. Without the negated height the
// heights flip: points mode mirrors the object through the surface, frames mode turns it half a
// turn about its first axis.
TEST_P(PlaxorFileConvention, TheObjectStandsOnTheFrontSide) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  std::ofstream(dir / "plane.obj") << kPlane;
  std::ofstream(dir / "tet.obj") << kTet;
  std::vector<std::string> args;
  for (std::string a : GetParam().args) {
    if (a == "{surface}") a = dir / "plane.obj";
    else if (a == "{object}") a = dir / "tet.obj";
    else if (a == "{out}") a = dir / "out.obj";
    args.push_back(a);
  }
  const RunResult r = RunPlughost(args);
  ASSERT_EQ(r.status, 0) << r.Output();
  const FileObject tet = FileObjectNamed(ReadText(dir / "out.obj"), "Tet");
  ASSERT_EQ(tet.points.size(), GetParam().tet.size());
  for (size_t i = 0; i < tet.points.size(); ++i) ExpectNear(tet.points[i], GetParam().tet[i], 1e-4);
  EXPECT_NEAR(SignedVolume(tet), GetParam().volume, 1e-2);
}

const std::vector<Vector> kStanding = {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0), Vector(0, 0, 10)};
const double kTetVolume = 1000.0 / 6;

INSTANTIATE_TEST_SUITE_P(
    Rows, PlaxorFileConvention,
    ::testing::Values(
        FileConventionCase{"PlaxorPoints", {"plaxor", "{surface}", "{object}", "{out}"}, kStanding, kTetVolume},
        FileConventionCase{"PlaxorFrames", {"plaxor", "{surface}", "{object}", "{out}", "mode=frames"}, kStanding,
                           kTetVolume},
        FileConventionCase{"PlaxorPointsHeightNotNegated",
                           {"plaxor", "{surface}", "{object}", "{out}", "negate=0"},
                           {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0), Vector(0, 0, -10)},
                           -kTetVolume},
        FileConventionCase{"PlaxorFramesHeightNotNegated",
                           {"plaxor", "{surface}", "{object}", "{out}", "mode=frames", "negate=0"},
                           {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, -10, 0), Vector(0, 0, -10)},
                           kTetVolume},
        FileConventionCase{"GeneratePoints", {"generate", "1012265", "{out}", "{surface}", "{object}"}, kStanding,
                           kTetVolume},
        FileConventionCase{"GenerateFrames", {"generate", "1012265", "{out}", "{surface}", "{object}", "5001=1"},
                           kStanding, kTetVolume},
        FileConventionCase{"GeneratePointsHeightNotNegated",
                           {"generate", "1012265", "{out}", "{surface}", "{object}", "4004=0"},
                           {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, 10, 0), Vector(0, 0, -10)},
                           -kTetVolume},
        FileConventionCase{"GenerateFramesHeightNotNegated",
                           {"generate", "1012265", "{out}", "{surface}", "{object}", "5001=1", "4004=0"},
                           {Vector(0, 0, 0), Vector(10, 0, 0), Vector(0, -10, 0), Vector(0, 0, -10)},
                           kTetVolume}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a cylinder of radius 100 around the z axis, 200 long, arched over y = 0 in six flat quads
// facing outwards, its UVs the surface unrolled (u around from +x, v along +z).
std::string CoarseHalfCylinder() {
  std::ostringstream s;
  s << "o Arch\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= 6; ++i) {
      const double a = M_PI * i / 6;
      s << "v " << 100 * std::cos(a) << " " << 100 * std::sin(a) << " " << (row ? 100 : -100) << "\n";
    }
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i <= 6; ++i) s << "vt " << i / 6.0 << " " << row << "\n";
  for (int i = 1; i <= 6; ++i)
    s << "f " << i << "/" << i << " " << i + 1 << "/" << i + 1 << " " << i + 8 << "/" << i + 8 << " " << i + 7 << "/"
      << i + 7 << "\n";
  return s.str();
}

// Two points 50 units above the layout plane, 1e-4 apart either side of the edge between the
// third and fourth quads (u = 0.5, layout x = 0). With the phong tag the surface's normals are
// smooth across the edge and the two land together; on flat faces (phong=off) they land on
// normals 30 degrees apart.
TEST_F(PlughostPlaxor, ThePhongTagSmoothsTheNormalsAcrossEdges) {
  std::ofstream(dir / "arch.obj") << CoarseHalfCylinder();
  std::ofstream(dir / "pair.obj") << "o Pair\nv -5e-05 0 50\nv 5e-05 0 50\nv 0 1 50\nf 1 2 3\n";
  const double h = 50;
  const std::vector<std::string> plaxor = {"plaxor", dir / "arch.obj", dir / "pair.obj", dir / "out.obj"};
  const std::vector<std::string> generate = {"generate", "1012265", dir / "out.obj", dir / "arch.obj",
                                             dir / "pair.obj"};
  const struct {
    const char* name;
    const std::vector<std::string>& command;
    std::vector<std::string> phong;
    double min, max;  // the distance the two points land apart
  } cases[] = {
      {"plaxor, default", plaxor, {}, 0, 1e-3 * h},
      {"plaxor", plaxor, {"phong=80"}, 0, 1e-3 * h},
      {"plaxor, flat", plaxor, {"phong=off"}, 0.2 * h, HUGE_VAL},
      {"generate, default", generate, {}, 0, 1e-3 * h},
      {"generate, flat", generate, {"phong=off"}, 0.2 * h, HUGE_VAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.command;
    args.insert(args.end(), c.phong.begin(), c.phong.end());
    const RunResult r = RunPlughost(args);
    ASSERT_EQ(r.status, 0) << r.Output();
    const FileObject pair = FileObjectNamed(ReadText(dir / "out.obj"), "Pair");
    ASSERT_EQ(pair.points.size(), 3u);
    const double apart = Len(pair.points[1] - pair.points[0]);
    EXPECT_GE(apart, c.min);
    EXPECT_LE(apart, c.max);
    // Either way the points stand off the arch by about the mapped height.
    EXPECT_GT(std::hypot(pair.points[0].x, pair.points[0].y), 100 + h);
  }
  const RunResult bad = RunPlughost({"plaxor", dir / "arch.obj", dir / "pair.obj", dir / "out2.obj", "phong=200"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad setting \"phong=200\": out of range (0..180 or off)"), std::string::npos) << bad.err;
}

TEST_F(PlughostPlaxor, TheSampleRunsInSamples) {
  const RunResult r = RunPlughost({"samples", dir.path, "--only", "plaxor"});
  EXPECT_NE(r.out.find("plaxor sample: "), std::string::npos) << r.Output();
  EXPECT_NE(r.out.find("289 of 289 points mapped"), std::string::npos) << r.Output();
  const std::string surface = ReadText(dir / "plaxor_surface.obj");
  EXPECT_EQ(CountLines(surface, "f "), 24u * 8u);
  EXPECT_EQ(CountLines(surface, "vt "), 24u * 8u * 4u);
  const std::vector<Vector> input = ObjPoints(dir / "plaxor_input.obj");
  const std::vector<Vector> mapped = ObjPoints(dir / "plaxor_mapped.obj");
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
