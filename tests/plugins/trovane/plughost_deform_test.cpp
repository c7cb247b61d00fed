// plughost deform with the noise deformers: a mesh under the point noise deformer, a spline (a
// file of `l` lines) under the spline noise deformer, and the settings they refuse.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "c4d.h"
#include "expect.h"
#include "hostctl_scene.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

// One row of a table that Run works through: a label for failure messages, the settings words, the
// exit status expected, and a piece of text that must appear somewhere in the output.
struct Case {
  const char* name;
  std::string args;  // after "deform <in> <out>"
  int status;
  const char* text;
};

class NoiseDeformPlughost : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test runs happening at the same time apart; TearDown
    // removes the whole folder, output included.
    dir = fs::temp_directory_path() / ("noise_deform_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // A unit quad in the y = 0 plane; below it, five points 50 apart along X joined by a single
    // `l` line of all five.
    std::ofstream(dir / "quad.obj") << "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n";
    std::ofstream(dir / "line.obj") << "v 0 0 0\nv 50 0 0\nv 100 0 0\nv 150 0 0\nv 200 0 0\nl 1 2 3 4 5\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  // The table must hold exactly five cases. Each case starts with no output file, so the last
  // check shows that status 0 writes the file and every refusal writes nothing.
  void Run(const std::string& in, const Case (&cases)[5]) {
    const std::string out = (dir / "out.obj").string();
    for (const Case& c : cases) {
      fs::remove(out);
      const RunResult r = RunPlughost(Words({"deform", (dir / in).string(), out}, c.args));
      EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.Output();
      EXPECT_NE(r.Output().find(c.text), std::string::npos) << c.name << "\n" << r.Output();
      EXPECT_EQ(fs::exists(out), c.status == 0) << c.name;
    }
  }
  fs::path dir;
};

TEST_F(NoiseDeformPlughost, PointNoiseOnAMesh) {
  const Case cases[] = {{"Normals", "deformer=1004880 1004=5 1005=5", 0, "4 of 4 points moved"},
                        {"NoDisplacement", "deformer=1004880 1004=0 1005=0", 0, "0 of 4 points moved"},
                        {"NotAnId", "deformer=1004880 strength=3", 2, "bad setting"},
                        {"BadOctaves", "deformer=1004880 6007=1e30", 2, "bad setting \"6007=1e30\": out of range (0..32)\n"},
                        {"NotADeformer", "deformer=1234", 2, "not a deformer"}};
  Run("quad.obj", cases);
  // The first case is run again outside the table so that its output file stays in place to be
  // read back.
  RunPlughost({"deform", (dir / "quad.obj").string(), (dir / "out.obj").string(), "deformer=1004880", "1004=5",
               "1005=5"});
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile((dir / "out.obj").string(), &error);
  ASSERT_NE(op, nullptr) << error;
  // The quad faces -y; its point (1, 0, 1) moved 5 units along that normal: the file holds
  // (1, -5, 1), which reads as the host's (1, -5, -1).
  EXPECT_EQ(op->GetPointR()[2], Vector(1, -5, -1));
  PolygonObject::Free(op);
}

TEST_F(NoiseDeformPlughost, SplineNoiseOnALine) {
  const Case cases[] = {{"Helix", "deformer=1015654 3001=3011", 0, "5 of 5 points moved"},
                        {"NoAmplitude", "deformer=1015654 1000=0", 0, "0 of 5 points moved"},
                        {"Vector", "deformer=1015654 3072=1,2,3", 0, "of 5 points moved"},
                        {"BadVector", "deformer=1015654 3072=1,2", 2, "bad setting \"3072=1,2\": parameter 3072 wants x,y,z\n"},
                        {"Missing", "deformer=1015654 3001", 2, "bad setting"}};
  Run("line.obj", cases);
  // The "Helix" case is run again so its wound line is left in out.obj.
  RunPlughost({"deform", (dir / "line.obj").string(), (dir / "out.obj").string(), "deformer=1015654", "3001=3011"});
  // The views show the wound line, written as `l` lines again.
  std::string error;
  BaseObject* line = hostctl::ReadObjGeometry((dir / "out.obj").string(), &error);
  const PointObject* points = dynamic_cast<const PointObject*>(line);
  ASSERT_NE(points, nullptr) << error;
  ASSERT_EQ(points->GetPointCount(), 5);
  ExpectNear(points->GetPointR()[1], Vector(50, -10, 0), 1e-4);
  ExpectNear(points->GetPointR()[4], Vector(200, 0, 10), 1e-4);
  BaseObject::Free(line);
}

}  // namespace
