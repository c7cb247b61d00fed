// The rotated-copies generator as a user meets it in plughost: its line in the list of
// registrations (none when its name string is missing) and copies of a cube.
#include <gtest/gtest.h>

#include <string>

#include "generator_testing.h"
#include "run_program.h"

namespace {

TEST(HennixPlughost, ListsTheGeneratorUnlessItsNameIsMissing) {
  ExpectListedUnlessUnnamed("hennix", "1017821 object \"Rotated Copies\" description=Ohennix icon=hennix.tif");
}

// The defaults: twelve cubes, one of them the input itself.
TEST(HennixPlughost, CopiesACube) {
  ModuleCopy dir("hennix", "generate");  // the module alone, and a private folder for the output
  const std::string out = (dir.dir / "copies.obj").string();
  const RunResult r = RunPlughost({"generate", "1017821", out, "cube@150,0,0", "--plugins", dir.dir.string()});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("12 object(s) shown; wrote " + out), std::string::npos) << r.Output();
  const std::string obj = ReadText(out);
  EXPECT_EQ(CountLines(obj, "v "), 12u * 8u);
  EXPECT_EQ(CountLines(obj, "f "), 12u * 6u);
  EXPECT_EQ(CountLines(obj, "o cube"), 12u);
  EXPECT_EQ(CountLines(obj, "o cube.12"), 1u);
}

// The most copies the description allows, 100000 cubes, fit in a run capped at 200 MiB.
TEST(HennixPlughost, TheMostCopiesOfACubeFitTheCap) {
  ModuleCopy dir("hennix", "most");
  const std::string out = (dir.dir / "copies.obj").string();
  const RunResult r =
      RunPlughost({"generate", "1017821", out, "cube", "10000=100000", "--plugins", dir.dir.string(), "--memory", "200"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("100000 object(s) shown; wrote " + out), std::string::npos) << r.Output();
  EXPECT_EQ(CountLines(ReadText(out), "o cube.100000"), 1u);
}

}  // namespace
