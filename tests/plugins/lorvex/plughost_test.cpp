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
// modes give the same linear result.
TEST(LorvexPlughost, JoinsObjSplines) {
  ModuleCopy dir("lorvex", "generate");  // the module alone, and a private folder for the files
  const std::string a = (dir.dir / "a.obj").string(), b = (dir.dir / "b.obj").string();
  const std::string out = (dir.dir / "joined.obj").string();
  std::ofstream(a) << "v 0 0 0\nv 10 0 0\nv 10 10 0\nl 1 2 3\n";
  std::ofstream(b) << "v 0 0 0\nv 5 0 0\nl 1 2\n";
  for (const char* mode : {"10000=10002", "10000=10001"}) {
    const RunResult r =
        RunPlughost({"generate", "1015653", out, a, b + "@0,100,0", mode, "--plugins", dir.dir.string()});
    ASSERT_EQ(r.status, 0) << mode << "\n" << r.Output();
    EXPECT_NE(r.out.find("1 object(s) shown; wrote " + out), std::string::npos) << r.Output();
    const std::string obj = ReadText(out);
    EXPECT_EQ(CountLines(obj, "v "), 5u) << obj;
    EXPECT_EQ(CountLines(obj, "l "), 2u) << obj;
    EXPECT_NE(obj.find("v 5 100 0\n"), std::string::npos) << obj;
  }
}

}  // namespace
