// plughost durnet as a user runs it: the UV mesh of a seamed strip, its new-document view, the
// round trip of --apply, and refused arguments.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"
#include "view_image.h"

namespace fs = std::filesystem;

namespace {

// The strip (0, 1, 4, 3), (1, 2, 5, 4) cut along its middle column in UV space.
const char* const kStrip =
    "o Strip\n"
    "v 0 1 0\nv 1 1 0\nv 2 1 0\nv 0 0 0\nv 1 0 0\nv 2 0 0\n"
    "vt 0 0.5\nvt 0.4 0.5\nvt 0.4 0\nvt 0 0\nvt 0.6 0.5\nvt 1 0.5\nvt 1 0\nvt 0.6 0\n"
    "f 1/1 2/2 5/3 4/4\nf 2/5 3/6 6/7 5/8\n";

// One parsed OBJ file: v and vt hold the numbers of each "v" and "vt" line, one inner vector per
// line in file order, and faces counts the "f" lines without keeping them.
struct Obj {
  std::vector<std::vector<double>> v, vt;
  size_t faces = 0;
};

// The first token of each line picks its kind; numbers are then read until the first token that is
// not one, so "vt 0 0.5" gives {0, 0.5}. A file that cannot be opened gives an empty Obj, because
// the first getline already fails.
Obj ReadObj(const fs::path& path) {
  Obj o;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    std::vector<double> values;
    // Faces are counted before the skip below, since their corner indices are not needed.
    if (kind == "f") ++o.faces;
    if (kind != "v" && kind != "vt") continue;
    for (double x; s >> x;) values.push_back(x);
    (kind == "v" ? o.v : o.vt).push_back(values);
  }
  return o;
}

// Each test gets its own temporary folder with strip.obj written into it, so files written by one
// test never reach another; Path turns a file name into the full path string plughost takes as an
// argument.
class DurnetPlughost : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stops the test before dir is set, so nothing is written relative to the working folder.
    ASSERT_FALSE(folder.path.empty());
    dir = folder.path;
    std::ofstream(dir / "strip.obj") << kStrip;
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
  TempFolder folder;
  fs::path dir;
};

TEST_F(DurnetPlughost, WritesTheUVMeshAndItsView) {
  // The strip's six points become 8 in the UV mesh: points 1 and 4 on the middle column each carry
  // two UVs (u 0.4 and 0.6), so each is split once.
  const RunResult r = RunPlughost({"durnet", Path("strip.obj"), Path("uv.obj"), "--png", Path("uv.png")});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("Strip-UV: 8 points (2 split at seams), 2 polygons; wrote " + Path("uv.obj")), std::string::npos)
      << r.out;
  const Obj uv = ReadObj(dir / "uv.obj");
  // One v line per welded point; the UV mesh has no vt lines, because its UVs are its point
  // positions.
  ASSERT_EQ(uv.v.size(), 8u);
  EXPECT_EQ(uv.faces, 2u);
  EXPECT_TRUE(uv.vt.empty());
  // x, y = 100 × vt.
  EXPECT_NEAR(uv.v[1][0], 40, 1e-4);
  EXPECT_NEAR(uv.v[1][1], 50, 1e-4);
  // The vertex at index 4 lies on the bottom row, with vt (0, 0), so its y is 0.
  EXPECT_NEAR(uv.v[4][1], 0, 1e-4);
  // The view is fitted to the UV mesh (100 × 50 units), not one pixel per unit.
  ExpectFitted(DrawnBoxOf(Path("uv.png")));
}

TEST_F(DurnetPlughost, ApplyingTheUneditedMeshGivesBackTheUVs) {
  // First run writes the UV mesh; the second feeds that file back unedited with --apply.
  ASSERT_EQ(RunPlughost({"durnet", Path("strip.obj"), Path("uv.obj")}).status, 0);
  const RunResult r = RunPlughost({"durnet", Path("strip.obj"), Path("back.obj"), "--apply", Path("uv.obj")});
  ASSERT_EQ(r.status, 0) << r.Output();
  const Obj in = ReadObj(dir / "strip.obj"), back = ReadObj(dir / "back.obj");
  // The host's point positions pass through --apply unchanged; this compares the parsed doubles
  // exactly.
  EXPECT_EQ(back.v, in.v);
  // The writer gives one vt per corner, in face order: the input's corners are 1 2 3 4, 5 6 7 8.
  ASSERT_EQ(back.vt.size(), 8u);
  for (size_t i = 0; i < 8; ++i)
    for (size_t k = 0; k < 2; ++k) EXPECT_NEAR(back.vt[i][k], in.vt[i][k], 1e-6) << i << " " << k;
}

// Writes the UV mesh, moves its first vertex in the text and applies the edited copy.
TEST_F(DurnetPlughost, AppliedEditsMoveTheUVs) {
  ASSERT_EQ(RunPlughost({"durnet", Path("strip.obj"), Path("uv.obj")}).status, 0);
  std::string text;
  {
    std::ifstream in(dir / "uv.obj");
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  // The first point (u 0, v 0.5) moved to x 30, y 40.
  const size_t at = text.find("\nv ");
  const size_t end = text.find('\n', at + 1);
  text.replace(at + 1, end - at - 1, "v 30 40 0");
  std::ofstream(dir / "edited.obj") << text;
  const RunResult r = RunPlughost({"durnet", Path("strip.obj"), Path("back.obj"), "--apply", Path("edited.obj")});
  ASSERT_EQ(r.status, 0) << r.Output();
  const Obj back = ReadObj(dir / "back.obj");
  // x 30 and y 40 divided by 100 give u 0.3 and v 0.4 on the first written corner.
  EXPECT_NEAR(back.vt[0][0], 0.3, 1e-6);
  EXPECT_NEAR(back.vt[0][1], 0.4, 1e-6);
}

// The counts are of the faces each file holds: the UV mesh holds the pentagon as three triangles,
// the mesh written back keeps it one face.
TEST_F(DurnetPlughost, CountsTheFacesOfEachFile) {
  // A pentagon and a quad share points 2 and 3 and their vt indices, so no point has two UVs and
  // nothing is split: 7 points.
  std::ofstream(dir / "pentagon.obj") << "o Strip\nv 0 0 0\nv 40 0 0\nv 60 40 0\nv 20 60 0\nv -20 40 0\nv 80 0 0\n"
                                         "v 80 40 0\nvt 0 0\nvt 0.4 0\nvt 0.6 0.4\nvt 0.2 0.6\nvt 0 0.4\nvt 0.8 0\n"
                                         "vt 0.8 0.4\nf 1/1 2/2 3/3 4/4 5/5\nf 2/2 6/6 7/7 3/3\n";
  RunResult r = RunPlughost({"durnet", Path("pentagon.obj"), Path("uv.obj")});
  ASSERT_EQ(r.status, 0) << r.Output();
  // 4 polygons: the pentagon's three triangles plus the quad. The whole output is compared,
  // trailing newline included.
  EXPECT_EQ(r.out, "Strip-UV: 7 points (0 split at seams), 4 polygons; wrote " + Path("uv.obj") + "\n");
  r = RunPlughost({"durnet", Path("pentagon.obj"), Path("back.obj"), "--apply", Path("uv.obj")});
  ASSERT_EQ(r.status, 0) << r.Output();
  // rfind with position 0 is true only when the output begins with the prefix.
  EXPECT_EQ(r.out.rfind("Strip: UVs of 2 polygons taken from ", 0), 0u) << r.out;
  EXPECT_EQ(ReadObj(dir / "back.obj").faces, 2u);
}

// Status 2 marks refused arguments, 1 an input that fails; each case must name its reason on
// stderr and must not create out.obj.
TEST_F(DurnetPlughost, RefusesBadArgumentsAndMismatchedEdits) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // tri.obj is used as an --apply mesh whose counts do not match the strip's UV mesh, plain.obj as
  // a host with no vt lines.
  std::ofstream(dir / "tri.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  std::ofstream(dir / "plain.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  const Case cases[] = {
      {{"durnet", Path("strip.obj")}, 2, "durnet takes"},
      {{"durnet", Path("strip.obj"), Path("out.obj"), "--bogus"}, 2, "unknown option"},
      {{"durnet", Path("strip.obj"), Path("out.obj"), "--png"}, 2, "--png wants a file"},
      {{"durnet", Path("strip.obj"), Path("out.obj"), "--png", Path("a.png"), "--apply", Path("tri.obj")}, 2,
       "do not go together"},
      {{"durnet", Path("plain.obj"), Path("out.obj")}, 1, "no UVs"},
      {{"durnet", Path("strip.obj"), Path("out.obj"), "--apply", Path("tri.obj")}, 1,
       "3 points and 1 host polygons, the UV mesh has 8 and 2"},
      {{"durnet", Path("missing.obj"), Path("out.obj")}, 1, "missing.obj"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunPlughost(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.Output();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // All cases share out.obj, so a case that wrote it would also fail every case after it.
    EXPECT_FALSE(fs::exists(dir / "out.obj")) << c.message;
  }
}

}  // namespace
