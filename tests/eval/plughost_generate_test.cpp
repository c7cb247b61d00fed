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
  // Every run is the generate command followed by the caller's arguments and then the test plug-in
  // folder; the mode variable is set empty, so the plug-in runs without the slow mode the progress
  // test uses.
  args.insert(args.begin(), "generate");
  args.push_back("--plugins");
  args.push_back(EnvironmentFolder("ORVEL_TEST_PLUGIN_DIR"));
  return RunPlughost(args, {"ORVEL_TESTPLUGIN_MODE="});
}

TEST(PlughostGenerate, WritesTheGeneratorsResult) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "generate_out.obj";
  // Plug-in 1099001 over two inputs, the cube raised 300 in y by its @x,y,z suffix and a helix,
  // with parameter 1000 set to 2.
  const RunResult r = Generate({"1099001", out, "cube@0,300,0", "helix", "1000=2"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("2 object(s) shown; wrote " + out), std::string::npos) << r.Output();
  const std::string obj = ReadText(out);
  // One object per input, since the generator copies its children.
  EXPECT_EQ(CountLines(obj, "o "), 2u);
  EXPECT_EQ(CountLines(obj, "f "), 6u);  // the cube's quads
  EXPECT_EQ(CountLines(obj, "l "), 1u);  // the helix's line form
  // A cube corner at y = -100 raised by 300 ends at y = 200; matching the exact text also fixes
  // how plughost prints coordinates.
  EXPECT_NE(obj.find("v -100 200 -100\n"), std::string::npos) << obj;  // moved up by 300
}

TEST(PlughostGenerate, UsageAndMissingResults) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "generate_bad.obj", empty = dir / "generate_empty.obj";
  const std::string comments = dir / "generate_comments.obj";
  // An empty input file and one holding only a comment both fail with no polygons or lines.
  std::ofstream(empty).close();
  std::ofstream(comments) << "# nothing but a comment\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* text;
  };
  // Status 2 marks argument and setting errors, status 1 failures once the run starts: an unknown
  // generator, an input that cannot be opened, or input with no polygons or lines.
  const Case cases[] = {
      {{}, 2, "generate takes"},
      {{"x", out, "cube"}, 2, "bad argument \"x\": <plug-in id> wants a whole number\n"},
      {{"1099001", out, "cube@1,2"}, 2, "bad input \"cube@1,2\""},
      // Settings are checked against the test object's description before any input is read.
      {{"1099001", out, "cube", "1000=a,b,c"}, 2,
       "bad setting \"1000=a,b,c\": parameter 1000 wants a whole number, one of 0..2\n"},
      {{"1099001", out, "/nonexistent/in.obj", "99999=1"}, 2,
       "bad setting \"99999=1\": plug-in 1099001 has no parameter 99999\n"},
      {{"1099001", out, "cube", "1000=3"}, 2, "bad setting \"1000=3\": out of range (0..2)\n"},
      {{"1099001", out, "cube", "1000=1.0"}, 2,
       "bad setting \"1000=1.0\": parameter 1000 wants a whole number, one of 0..2\n"},
      {{"1099001", out, "cube", "1001=100.5"}, 2, "bad setting \"1001=100.5\": out of range (0..100)\n"},
      {{"1099001", out, "cube", "1001=1,2,3"}, 2, "bad setting \"1001=1,2,3\": parameter 1001 wants a number in 0..100\n"},
      {{"1099001", out, "cube", "1002=2"}, 2, "bad setting \"1002=2\": out of range (0 or 1)\n"},
      {{"1099001", out, "cube", "1003=1"}, 2, "bad setting \"1003=1\": parameter 1003 wants x,y,z\n"},
      {{"1099001", out, "cube", "1004=none"}, 2,
       "bad setting \"1004=none\": parameter 1004 holds text, which plughost cannot set\n"},
      {{"1099001", out, "cube", "1005=shader:1099005"}, 2,
       "bad setting \"1005=shader:1099005\": parameter 1005 is a link, which only render sets\n"},
      {{"1099001", out}, 2, "generate takes <plug-in id> <out.obj> <input>[@x,y,z]..."},
      {{"1099005", out, "cube"}, 1, "no generator plug-in 1099005"},
      {{"1099001", out, "/nonexistent/in.obj"}, 1, "/nonexistent/in.obj: cannot be opened"},
      {{"1099001", out, empty}, 1, "generate_empty.obj: no polygons or lines"},
      {{"1099001", out, comments}, 1, "generate_comments.obj: no polygons or lines"},
      {{"1099001", out, "cube", "size=3"}, 2,
       "bad setting \"size=3\": expected one of phong=degrees|off or <parameter id>=<value>"},
      {{"1099001", out, "cube", "phong=soft"}, 2, "bad setting \"phong=soft\": not a number (degrees or off)"},
      {{"1099001", out, "cube", "phong=-1"}, 2, "bad setting \"phong=-1\": out of range (0..180 or off)"},
  };
  for (const Case& c : cases) {
    const RunResult r = Generate(c.args);
    EXPECT_EQ(r.status, c.status) << c.text << "\n" << r.Output();
    // Each text only needs to appear somewhere in standard error, so a message may carry more text
    // around it.
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.Output();
    // No case creates out, so this checks that no failing run leaves an output file behind.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.text;
  }
}

// While the host waits on a long evaluation that asks for a break, plughost shows at most one
// progress line a second on standard error, with the status bar's percentage: always with
// --progress, never into a pipe without it. stdout keeps only the result.
TEST(PlughostGenerate, ShowsProgressWhileTheHostWaits) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "slow.obj";
  // Built by hand instead of with Generate, which would set the mode variable to empty rather than
  // slow.
  const std::vector<std::string> args = {"generate", "1099001", out, "cube", "--plugins",
                                         EnvironmentFolder("ORVEL_TEST_PLUGIN_DIR")};
  // The same slow run, once with --progress and once without.
  for (const bool asked : {true, false}) {
    std::vector<std::string> run = args;
    if (asked) run.push_back("--progress");
    const RunResult r = RunPlughost(run, {"ORVEL_TESTPLUGIN_MODE=slow"});
    ASSERT_EQ(r.status, 0) << r.Output();
    // Exactly the one result line, so no progress text may reach stdout.
    EXPECT_EQ(r.out, "1 object(s) shown; wrote " + out + "\n");
    std::istringstream err(r.err);
    long last = 0;
    size_t shown = 0;
    for (std::string line; std::getline(err, line);) {
      // Other standard-error lines are ignored; only lines starting with the prefix count.
      if (line.rfind("progress: ", 0) != 0) continue;
      ++shown;
      const std::string head = "progress: generator 1099001 (Test Object), ";
      ASSERT_EQ(line.rfind(head, 0), 0u) << line;
      int percent = -1;
      long seconds = -1;
      // The rest of the line must parse as a percentage followed by elapsed seconds, as in "42%, 3
      // s".
      ASSERT_EQ(std::sscanf(line.c_str() + head.size(), "%d%%, %ld s", &percent, &seconds), 2) << line;
      EXPECT_TRUE(percent >= 0 && percent < 100) << line;
      // last starts at 0 and must grow strictly, so the first line comes at 1 s or later and no
      // two lines share a second.
      EXPECT_GT(seconds, last) << "at most one line a second\n" << r.err;
      last = seconds;
    }
    // Progress lines appear when --progress was given, and only then.
    EXPECT_EQ(shown > 0, asked) << r.err;
  }
}

}  // namespace
