// plughost plaxor, run as a user runs it: F1 and a marker as OBJ files, the options it refuses,
// the inputs it cannot use, and its sample.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "expect.h"
#include "generator_testing.h"
#include "run_program.h"

namespace {

// F1: the quad (-50, 0, 50) .. (50, 0, -50) whose UVs run with x and against z (OBJ keeps v up).
const char* kF1 =
    "o F1\nv -50 0 50\nv 50 0 50\nv 50 0 -50\nv -50 0 -50\n"
    "vt 0 1\nvt 1 1\nvt 1 0\nvt 0 0\nf 1/1 2/2 3/3 4/4\n";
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
      {{f1, marker, out, "at=1,2"}, 2, "bad setting \"at=1,2\": not x,y,z"},
      {{f1, marker, out, "fit=4"}, 2, "bad setting \"fit=4\""},
      {{f1, marker, out, "width=0"}, 2, "bad setting \"width=0\": out of range"},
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

}  // namespace
