// plughost generate, run as a user runs it, with the test plug-in's object (a generator that
// copies its children).
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "generator_testing.h"
#include "plugin_paths.h"
#include "run_program.h"

namespace {

// plughost with the test plug-ins loaded from their folder.
RunResult Generate(std::vector<std::string> args) {
  args.insert(args.begin(), "generate");
  args.push_back("--plugins");
  args.push_back(EnvironmentFolder("ORVEL_TEST_PLUGIN_DIR"));
  return RunPlughost(args, {"ORVEL_TESTPLUGIN_MODE="});
}

TEST(PlughostGenerate, WritesTheGeneratorsResult) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "generate_out.obj";
  const RunResult r = Generate({"1099001", out, "cube@0,300,0", "helix", "1000=2"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("2 object(s) shown; wrote " + out), std::string::npos) << r.Output();
  const std::string obj = ReadText(out);
  EXPECT_EQ(CountLines(obj, "o "), 2u);
  EXPECT_EQ(CountLines(obj, "f "), 6u);  // the cube's quads
  EXPECT_EQ(CountLines(obj, "l "), 1u);  // the helix's line form
  EXPECT_NE(obj.find("v -100 200 -100\n"), std::string::npos) << obj;  // moved up by 300
}

TEST(PlughostGenerate, UsageAndMissingResults) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "generate_bad.obj", empty = dir / "generate_empty.obj";
  const std::string comments = dir / "generate_comments.obj";
  std::ofstream(empty).close();
  std::ofstream(comments) << "# nothing but a comment\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  const Case cases[] = {
      {{}, 2, "generate takes"},
      {{"x", out, "cube"}, 2, "generate takes"},
      {{"1099001", out, "cube@1,2"}, 2, "bad input \"cube@1,2\""},
      {{"1099001", out, "cube", "1000=a,b,c"}, 2, "bad value \"a,b,c\" for parameter 1000"},
      {{"1099001", out}, 1, "the generator gave no result"},
      {{"1099005", out, "cube"}, 1, "no generator plug-in 1099005"},
      {{"1099001", out, "/nonexistent/in.obj"}, 1, "/nonexistent/in.obj: cannot be opened"},
      {{"1099001", out, empty}, 1, "generate_empty.obj: no polygons or lines"},
      {{"1099001", out, comments}, 1, "generate_comments.obj: no polygons or lines"},
      {{"1099001", out, "cube", "size=3"}, 2, "bad setting \"size=3\": expected <parameter id>=<n|x,y,z>"},
      {{"1099001", out, "cube", "phong=soft"}, 2, "bad setting \"phong=soft\": not a number (degrees or off)"},
      {{"1099001", out, "cube", "phong=-1"}, 2, "bad setting \"phong=-1\": out of range (0..180 or off)"},
  };
  for (const Case& c : cases) {
    const RunResult r = Generate(c.args);
    EXPECT_EQ(r.status, c.status) << c.text << "\n" << r.Output();
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.Output();
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.text;
  }
}

}  // namespace
