// The spline-joining generator as a user meets it in plughost: its line in the list of
// registrations (none when its name string is missing) and a join of OBJ splines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "generator_testing.h"
#include "run_program.h"

namespace {

TEST(LorvexPlughost, ListsTheGeneratorUnlessItsNameIsMissing) {
  ExpectListedUnlessUnnamed("lorvex", "1015653 object \"Spline Join\" description=Olorvex icon=icon.tif");
}

// Two OBJ polylines, the second moved up by 100, joined into one spline of two segments; both
// modes give the same linear result, and the closed flag 1002 closes every segment.
TEST(LorvexPlughost, JoinsObjSplines) {
  ModuleCopy dir("lorvex", "generate");  // the module alone, and a private folder for the files
  const std::string a = (dir.dir / "a.obj").string(), b = (dir.dir / "b.obj").string();
  const std::string out = (dir.dir / "joined.obj").string();
  std::ofstream(a) << "v 0 0 0\nv 10 0 0\nv 10 10 0\nl 1 2 3\n";
  std::ofstream(b) << "v 0 0 0\nv 5 0 0\nl 1 2\n";
  struct Case {
    const char* mode;
    const char* closed;
    const char* lines;
  };
  const Case cases[] = {
      {"10000=10002", "1002=0", "l 1 2 3\nl 4 5\n"},
      {"10000=10001", "1002=0", "l 1 2 3\nl 4 5\n"},
      {"10000=10002", "1002=1", "l 1 2 3 1\nl 4 5 4\n"},
      {"10000=10001", "1002=1", "l 1 2 3 1\nl 4 5 4\n"},
  };
  for (const Case& c : cases) {
    const RunResult r =
        RunPlughost({"generate", "1015653", out, a, b + "@0,100,0", c.mode, c.closed, "--plugins", dir.dir.string()});
    ASSERT_EQ(r.status, 0) << c.mode << " " << c.closed << "\n" << r.Output();
    EXPECT_NE(r.out.find("1 object(s) shown; wrote " + out), std::string::npos) << r.Output();
    const std::string obj = ReadText(out);
    EXPECT_EQ(CountLines(obj, "v "), 5u) << obj;
    EXPECT_NE(obj.find("v 5 100 0\n"), std::string::npos) << obj;
    const size_t l = obj.find("\nl ");
    ASSERT_NE(l, std::string::npos) << obj;
    EXPECT_EQ(obj.substr(l + 1), c.lines) << c.mode << " " << c.closed;
  }
}

// Meshes alone leave the joiner nothing to join: a file of object names only would be no result.
TEST(LorvexPlughost, NothingToJoinIsAnError) {
  ModuleCopy dir("lorvex", "nothing");
  const std::string quad = (dir.dir / "quad.obj").string(), out = (dir.dir / "joined.obj").string();
  std::ofstream(quad) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
  for (const std::string& input : {quad, std::string("cube")}) {
    const RunResult r = RunPlughost({"generate", "1015653", out, input, "--plugins", dir.dir.string()});
    EXPECT_EQ(r.status, 1) << input << "\n" << r.Output();
    EXPECT_EQ(r.err, "the generator gave no lines or polygons\n") << input;
    EXPECT_EQ(r.out, "") << input;
    EXPECT_FALSE(std::filesystem::exists(out)) << input;
  }
}

}  // namespace
