// plughost varnix, run as a user runs it on two OBJ files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file into one string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of this test's own, removed afterwards.
class PlughostVarnix : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path dir;
  void SetUp() override {
    // An empty path means the temporary folder could not be made.
    ASSERT_FALSE(folder.path.empty());
    dir = folder.path;
    // The source is a 10-unit quad plus a triangle on its edge from point 2 to point 3; the target
    // is a single unit quad.
    std::ofstream(dir / "source.obj") << "o Source\nv 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 20 0 0\nf 1 2 3 4\nf 2 5 3\n";
    std::ofstream(dir / "target.obj") << "o Target\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  }
  std::string Path(const char* name) const { return (dir / name).string(); }
};

TEST_F(PlughostVarnix, PastesTheSourceIntoTheTarget) {
  const RunResult r = RunPlughost({"varnix", Path("source.obj"), Path("target.obj"), Path("out.obj"), "--source-at",
                                   "100,0,0", "--target-at", "0,50,0", "--selected"});
  ASSERT_EQ(r.status, 0) << r.Output();
  // The success line goes to stdout word for word: the source's five points and two polygons, the
  // target's object name, and the output path.
  EXPECT_EQ(r.out, "pasted 5 points, 2 host polygons into Target; wrote " + Path("out.obj") + "\n");
  const std::string obj = Slurp(dir / "out.obj");
  // The source's points, moved from (100, 0, 0) into the frame of a target at (0, 50, 0).
  EXPECT_NE(obj.find("v 100 -50 0\nv 110 -50 0\nv 110 -40 0\nv 100 -40 0\nv 120 -50 0\n"), std::string::npos) << obj;
  // The target's quad keeps points 1–4, and the source's faces follow, shifted past the target's
  // four points.
  EXPECT_NE(obj.find("f 1 2 3 4\nf 5 6 7 8\nf 6 9 7\n"), std::string::npos) << obj;
}

TEST_F(PlughostVarnix, RefusesBadArgumentsAndWritesNothing) {
  std::ofstream(dir / "empty.obj").close();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {{Path("source.obj"), Path("target.obj")}, 2, "varnix takes"},
      {{Path("source.obj"), Path("target.obj"), Path("out.obj"), "--source-at", "1,2"}, 2, "--source-at wants x,y,z\n"},
      {{Path("source.obj"), Path("target.obj"), Path("out.obj"), "--target-at", "1,2,nan"}, 2, "--target-at wants x,y,z\n"},
      {{Path("source.obj"), Path("target.obj"), Path("out.obj"), "--shift"}, 2, "unknown option \"--shift\"\n"},
      {{Path("missing.obj"), Path("target.obj"), Path("out.obj")}, 1, "cannot be opened"},
      {{Path("source.obj"), Path("empty.obj"), Path("out.obj")}, 1, "no polygons"},
  };
  // Argument mistakes exit with status 2; an unreadable file or a target with no polygons exits
  // with 1. Each message goes to stderr, and no out.obj is written in any case.
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // The subcommand word is put in front of each case's arguments.
    args.insert(args.begin(), "varnix");
    const RunResult r = RunPlughost(args);
    EXPECT_EQ(r.status, c.status) << r.Output();
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.Output();
    EXPECT_FALSE(fs::exists(dir / "out.obj"));
  }
}

TEST_F(PlughostVarnix, AnNgonArrivesWhole) {
  std::ofstream(dir / "pentagon.obj") << "o Pentagon\nv 0 0 0\nv 2 0 0\nv 3 2 0\nv 1 3 0\nv -1 2 0\nf 1 2 3 4 5\n";
  const RunResult r = RunPlughost({"varnix", Path("pentagon.obj"), Path("target.obj"), Path("out.obj")});
  ASSERT_EQ(r.status, 0) << r.Output();
  // The pentagon counts as three host polygons, a fan of triangles, yet is written back as one
  // five-corner face after the target's quad.
  EXPECT_NE(r.out.find("pasted 5 points, 3 host polygons into Target"), std::string::npos) << r.Output();
  EXPECT_NE(Slurp(dir / "out.obj").find("f 1 2 3 4\nf 5 6 7 8 9\n"), std::string::npos);
}

}  // namespace
