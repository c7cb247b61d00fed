// The plughost program, run as a user runs it.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hostctl_scene.h"
#include "run_program.h"
#include "temp_folder.h"
#include "testmeshes.h"

namespace {

bool Has(const RunResult& r, const std::string& s) { return r.Output().find(s) != std::string::npos; }
bool HasLine(const RunResult& r, const std::string& line) {
  return ("\n" + r.Output()).find("\n" + line + "\n") != std::string::npos;
}

// The test folder may hold other areas' test modules too; only ours are checked.
TEST(Plughost, ListsTheTestPlugins) {
  RunResult r = RunPlughost({"list", TEST_PLUGIN_DIR}, {"ORVEL_TESTPLUGIN_MODE="});
  EXPECT_EQ(r.status, 0) << r.Output();
  const char* lines[] = {
      "1099001 object \"Test Object\" description=Otestobject icon=object.png\n",
      "1099002 tag \"Test Tag\" description=Ttesttag icon=tag.tif\n",
      "1099003 tool \"Test Tool\" description=tooltest icon=tool.png\n",
      "1099004 command \"Test Command\" description=- icon=-\n",
      "1099005 shader \"Surfaces/Test Shader\" description=Xtestshader icon=-\n",
      "1099009 description \"Otestshared\" description=Otestshared icon=-\n",
      "1099101 object \"Second Object\" description=Otestobject icon=-\n",
      " module(s) loaded, 0 failed\n",
      "Test plug-in 1099000 ended\n"};
  for (const char* l : lines) EXPECT_TRUE(Has(r, l)) << l << "\nin:\n" << r.Output();
}

TEST(Plughost, FailsWhenAModuleFailsAndShowsTheConsole) {
  RunResult r = RunPlughost({"list", TEST_PLUGIN_DIR}, {"ORVEL_TESTPLUGIN_MODE=null-tool"});
  EXPECT_EQ(r.status, 1) << r.Output();
  EXPECT_TRUE(Has(r, "Plug-in 1099003 (Test Tool) not registered: no instance")) << r.Output();
  EXPECT_TRUE(Has(r, "failed to start; unloaded")) << r.Output();
  EXPECT_TRUE(Has(r, " module(s) loaded, 1 failed")) << r.Output();
  EXPECT_FALSE(Has(r, "1099001 object")) << "the failed module's records are gone";
}

// Texts in the cases name the output folder as {d}.
std::string InFolder(std::string text, const std::string& d) {
  for (size_t at; (at = text.find("{d}")) != std::string::npos;) text.replace(at, 3, d);
  return text;
}

TEST(Plughost, SamplesAndOtherCommands) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string& d = folder.path;
  RunResult samples = RunPlughost({"samples", d});
  EXPECT_EQ(samples.status, 0) << samples.Output();
  for (const char* text : {"smooth sample: wrote {d}/smooth_before.obj", "{d}/ombrel-gradshader-plane.png",
                           "wrote {d}/atmosphere-ground-quenby.png",
                           "varnix sample: pasted 7 points, 4 host polygons into Cube; wrote {d}/varnix_paste.obj",
                           "wrote {d}/trovane_preview.png"})
    EXPECT_TRUE(Has(samples, InFolder(text, d))) << text << "\n" << samples.Output();

  struct { const char* args; int status; const char* text; } cases[] = {
      {"render 1011220 {d}/solid.png plane 32 24", 0, "wrote {d}/solid.png (32 x 24)"},
      {"render 99 {d}/none.png", 1, "plug-in 99 is not a registered shader"},
      {"render grad {d}/none.png", 2, "bad argument \"grad\": <plug-in id> wants a whole number"},
      {"render 1011219 {d}/bad.png sideways", 2, "bad argument \"sideways\": expected uvw or plane"},
      {"list /nonexistent-folder", 1, "Plug-in folder /nonexistent-folder not found"},
      {"list {d}/smooth_before.obj", 1, "Plug-in folder {d}/smooth_before.obj is not a folder"},
      {"", 2, "usage: plughost <command>"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
      {"--memory 200", 2, "plughost: --memory <MB> wants a command after it"},
      {"samples", 2, "samples takes <outdir>"},
      {"kelvane {d} --drag nan,0", 2, "--drag wants x,y"},
      {"kelvane {d} --drag 10,-inf", 2, "--drag wants x,y"},
      {"kelvane {d} --steps 3x", 2, "--steps wants a whole number in 1..1000"}};
  for (const auto& c : cases) {
    RunResult r = RunPlughost(Words(InFolder(c.args, d)));
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.Output();
    EXPECT_TRUE(Has(r, InFolder(c.text, d))) << c.args << "\n" << r.Output();
  }
}

// The generator and video-post samples: two splines joined into one, twelve turned copies of a
// cube, a high-dynamic-range ramp tone-mapped.
TEST(Plughost, GeneratorAndPostSamples) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string d = folder.path;
  RunResult r = RunPlughost({"samples", d, "--only", "lorvex,hennix,quenby"});
  EXPECT_EQ(r.status, 0) << r.Output();
  EXPECT_TRUE(Has(r, "1 object(s) shown; wrote " + d + "/lorvex_joined.obj")) << r.Output();
  EXPECT_TRUE(Has(r, "12 object(s) shown; wrote " + d + "/hennix_copies.obj")) << r.Output();
  EXPECT_TRUE(Has(r, "wrote " + d + "/quenby_ramp.png (512 x 128)")) << r.Output();
  std::ifstream joined(d + "/lorvex_joined.obj");
  size_t runs = 0;
  for (std::string line; std::getline(joined, line);) runs += line.rfind("l ", 0) == 0;
  EXPECT_EQ(runs, 2u);
}

// Indices are checked against the mesh: 1 polygon, 4 points, 4 edges; the refusal gives the last.
TEST(Plughost, SmoothRefusesIndicesBeyondTheMesh) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string in = folder / "quad.obj", out = folder / "out.obj";
  FILE* f = fopen(in.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", f);
  fclose(f);
  // Each case: the kind and the indices as one argument, which may hold a blank.
  struct { const char* kind; const char* indices; int status; const char* text; } cases[] = {
      {"points", "3", 0, "of 4 points moved"},   {"points", "0-3", 0, "of 4 points moved"},
      {"edges", "3", 0, "of 4 points moved"},    {"polygons", "0", 0, "of 4 points moved"},
      {"points", "4", 2, "bad indices \"4\": point 4 is past the last point, 3"},
      {"points", "2-4", 2, "bad indices \"2-4\": point 4 is past the last point, 3"},
      {"edges", "4", 2, "bad indices \"4\": edge 4 is past the last side, 3"},
      {"polygons", "1", 2, "bad indices \"1\": polygon 1 is past the last face, 0"},
      {"points", "2147483648", 2, "bad indices \"2147483648\": point 2147483648 is past the last point, 3"},
      // No field takes a blank before a number.
      {"points", " 1", 2, "bad indices \" 1\""}, {"points", "0,\t2", 2, "bad indices"},
      {"points", "0- 3", 2, "bad indices"}};
  for (const auto& c : cases) {
    RunResult r = RunPlughost({"smooth", in, out, c.kind, c.indices});
    EXPECT_EQ(r.status, c.status) << c.kind << " " << c.indices << "\n" << r.Output();
    EXPECT_TRUE(Has(r, c.text)) << c.kind << " " << c.indices << "\n" << r.Output();
  }
}

// The `v` lines of an OBJ text, in order.
std::vector<std::string> PointLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("v ", 0) == 0) lines.push_back(line);
  return lines;
}

// Users number faces and sides as the file writes them, though a face of five or more corners
// is several host polygons and the host turns every face round: a pentagon (points 0-4, sides
// 0-4) before a ring of four quads round a lifted centre 9 (faces 1-4, sides 5-20), a triangle
// (sides 21-23) and a triangle written as a quad whose last corner repeats (sides 24-27).
TEST(Plughost, SmoothSelectsByTheFileNumbers) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string in = dir / "in.obj", out = dir / "out.obj";
  const std::string text =
      "v 100 0 0\nv 104 0 0\nv 105 0 3\nv 102 0 5\nv 99 0 3\n"
      "v 0 0 0\nv 10 0 0\nv 20 0 0\nv 0 0 10\nv 10 5 10\nv 20 0 10\nv 0 0 20\nv 10 0 20\nv 20 0 20\n"
      "v 50 0 0\nv 58 3 1\nv 52 1 7\nv 70 0 0\nv 78 2 1\nv 72 1 6\n"
      "f 1 2 3 4 5\nf 6 7 10 9\nf 7 8 11 10\nf 9 10 13 12\nf 10 11 14 13\nf 15 16 17\nf 18 19 20 20\n";
  std::ofstream(in) << text;
  struct {
    const char* name;
    const char* args;  // after "smooth <in> <out>"
    std::vector<size_t> moved;
    const char* refusal;  // for a refused selection
  } cases[] = {
      // The ring's faces hold the centre, and only the pentagon's boundary is in them else.
      {"Ring", "polygons 1-4 boundary=1", {9}, nullptr},
      {"WholePentagon", "polygons 0 boundary=0", {0, 1, 2, 3, 4}, nullptr},
      {"QuadSide", "edges 6 boundary=0", {6, 9}, nullptr},
      {"TriangleSide", "edges 22 boundary=0", {15, 16}, nullptr},
      {"PentagonClosingSide", "edges 4 boundary=0", {0, 4}, nullptr},
      {"WrittenQuadClosingSide", "edges 27 boundary=0", {17, 19}, nullptr},
      // Side 26 runs between the two corners at point 19: no edge to smooth.
      {"MergedCorners", "edges 26 boundary=0", {}, nullptr},
      {"FaceTooFar", "polygons 0-7", {}, "bad indices \"0-7\": polygon 7 is past the last face, 6"},
      {"SideTooFar", "edges 28", {}, "bad indices \"28\": edge 28 is past the last side, 27"},
      {"PointTooFar", "points 3,20", {}, "bad indices \"3,20\": point 20 is past the last point, 19"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(out);
    const RunResult r = RunPlughost(Words({"smooth", in, out}, c.args));
    if (c.refusal) {
      EXPECT_EQ(r.status, 2) << r.Output();
      EXPECT_TRUE(HasLine(r, c.refusal)) << r.Output();
      EXPECT_FALSE(std::filesystem::exists(out));
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.Output();
    const std::vector<std::string> before = PointLines(text), after = PointLines(FileBytes(out));
    ASSERT_EQ(after.size(), before.size());
    std::vector<size_t> moved;
    for (size_t i = 0; i < before.size(); ++i)
      if (after[i] != before[i]) moved.push_back(i);
    EXPECT_EQ(moved, c.moved);
  }
}

// Files a user hands over that are not what they claim: exit 1 with the reader's message, no
// output made, and an output path naming a folder or a device is left as it is.
TEST(Plughost, RefusesFilesThatAreNotRegular) {
  const TempFolder temp;
  ASSERT_FALSE(temp.path.empty());
  const std::string d = temp.path, quad = d + "/quad.obj", out = d + "/out.obj", folder = d + "/folder";
  FILE* f = fopen(quad.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", f);
  fclose(f);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  struct { std::vector<std::string> args; std::string text; } cases[] = {
      {{"smooth", "/dev/zero", out, "points", "all"}, "/dev/zero is not a regular file"},
      {{"smooth", folder, out, "points", "all"}, folder + " is not a regular file"},
      {{"deform", "/dev/zero", out}, "/dev/zero is not a regular file"},
      {{"smooth", quad, folder, "points", "all"}, folder + " is not a regular file"},
      {{"smooth", quad, "/dev/null", "points", "all"}, "/dev/null is not a regular file"},
      {{"render", "1011220", folder, "plane", "8", "8"}, folder + " is not a regular file"}};
  for (const auto& c : cases) {
    RunResult r = RunPlughost(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[1] << "\n" << r.Output();
    EXPECT_TRUE(Has(r, c.text)) << c.text << "\n" << r.Output();
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.args[0] << " " << c.args[1];
  }
  struct stat st;
  EXPECT_TRUE(stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
}

// A module whose dialog nests thirty thousand groups deep (which overflowed the stack while the
// resource was parsed) is refused like any module with a malformed resource.
TEST(Plughost, ListRefusesAModuleWithTooDeepADialog) {
  namespace fs = std::filesystem;
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string dir = folder.path;
  const fs::path module = fs::path(dir) / "testplugin";
  fs::copy(fs::path(TEST_PLUGIN_DIR) / "testplugin", module, fs::copy_options::recursive);
  std::string text = R"({"items": [)";
  for (int i = 0; i < 30000; ++i) text += R"({"type": "group", "items": [)";
  for (int i = 0; i < 30000; ++i) text += "]}";
  std::ofstream(module / "res" / "dialogs" / "100.json") << text << "]}";
  RunResult r = RunPlughost({"list", dir}, {"ORVEL_TESTPLUGIN_MODE="});
  EXPECT_EQ(r.status, 1) << r.Output();
  EXPECT_TRUE(Has(r, "Resource file " + (module / "res" / "dialogs" / "100.json").string() +
                         ": groups nested deeper than 64\n")) << r.Output();
  EXPECT_TRUE(Has(r, "0 module(s) loaded, 1 failed")) << r.Output();
}

// Files plughost must refuse or fail on, in a folder of their own.
class PlughostInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.path.empty());
    dir = folder.path;
    Write("empty.obj", "");
    Write("comments.obj", "# only a comment\n# and another\n");
    Write("garbage.obj", std::string("\x7f" "ELF\x02\x01\x01\0\0\xff\xfe\x80", 12));
    ASSERT_EQ(mkdir((dir + "/folder.obj").c_str(), 0755), 0);
    WriteGrid("grid.obj", 8, 1);
    // Coordinates near 1e36: the smoothing system of such a mesh has no finite solution in
    // single precision.
    WriteGrid("far.obj", 4, 1e36f);
    // 40k quads: a few hundred copies of it, or its smoothing solve, pass a small memory cap.
    WriteGrid("wide.obj", 200, 1);
    // A plug-ins folder with the test module (a link to it) beside a link that loops.
    const std::string plugins = dir + "/plugins";
    ASSERT_EQ(mkdir(plugins.c_str(), 0755), 0);
    ASSERT_EQ(symlink(TEST_PLUGIN_DIR "/testplugin/testplugin-R110.so", (plugins + "/testplugin-R110.so").c_str()), 0);
    ASSERT_EQ(symlink("loop", (plugins + "/loop").c_str()), 0);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  // An n x n quad grid in the x-z plane scaled by `scale`, its middle point lifted by `scale`.
  void WriteGrid(const std::string& name, LONG n, Real scale) {
    testmeshes::TestMesh m = testmeshes::Grid(n, n, testmeshes::Plane::XZ);
    for (Vector& p : m.points) p = p * scale;
    m.points[size_t(n / 2 * (n + 1) + n / 2)].y = scale;
    PolygonObject* op = testmeshes::MakePolygonObject(m);
    ASSERT_NE(op, nullptr);
    std::string error;
    EXPECT_TRUE(hostctl::WriteObjFile(op, dir + "/" + name, &error)) << error;
    PolygonObject::Free(op);
  }
  // The words of a case's command line, `$` standing for the folder.
  std::vector<std::string> Args(std::string text) const { return Words(Here(text)); }
  std::string Here(std::string text) const {
    for (size_t p = text.find('$'); p != std::string::npos; p = text.find('$', p + dir.size()))
      text.replace(p, 1, dir);
    return text;
  }

  const TempFolder folder;
  std::string dir;
};

// Each case gives the exact line plughost prints and its exit code, and leaves no output file.
TEST_F(PlughostInputs, AreRefusedWithoutWriting) {
  struct Case {
    const char* name;
    std::string args;
    int status;
    std::string line;
  } cases[] = {
      {"EmptyFile", "deform $/empty.obj $/out.obj", 1, "$/empty.obj: no polygons"},
      {"OnlyComments", "smooth $/comments.obj $/out.obj points all", 1, "$/comments.obj: no polygons"},
      {"BinaryGarbage", "deform $/garbage.obj $/out.obj", 1, "$/garbage.obj:1: NUL byte"},
      {"Folder", "view $/out.obj --obj $/folder.obj", 1, "$/folder.obj is not a regular file"},
      {"TooManyIterations", "deform $/grid.obj $/out.obj iterations=1000000", 2,
       "bad setting \"iterations=1000000\": out of range (1..20)"},
      {"NoIterations", "deform $/grid.obj $/out.obj iterations=-1", 2,
       "bad setting \"iterations=-1\": out of range (1..20)"},
      {"UnknownWeighting", "deform $/grid.obj $/out.obj weighting=9999", 2,
       "bad setting \"weighting=9999\": out of range (3001..3005)"},
      {"WeightingById", "deform $/grid.obj $/out.obj 3000=3000", 2,
       "bad setting \"3000=3000\": out of range (3001..3005)"},
      {"NegativeStrength", "deform $/grid.obj $/out.obj strength=-1", 2,
       "bad setting \"strength=-1\": out of range (0 or more)"},
      {"BoundaryNotABool", "deform $/grid.obj $/out.obj boundary=2", 2,
       "bad setting \"boundary=2\": out of range (0 or 1)"},
      {"Underflow", "deform $/grid.obj $/out.obj strength=1e-320", 2, "bad setting \"strength=1e-320\": out of range"},
      {"Overflow", "smooth $/grid.obj $/out.obj points all strength=1e39", 2,
       "bad setting \"strength=1e39\": out of range"},
      {"LongSetting", "deform $/grid.obj $/out.obj strength=" + std::string(100000, '1'), 2,
       "bad setting \"strength=1111111111111111111111111111111...\": out of range"},
      {"LongKind", "smooth $/grid.obj $/out.obj " + std::string(5000, 'p') + " all", 2,
       "bad argument \"pppppppppppppppppppppppppppppppppppppppp...\": expected points, edges or polygons"},
      {"LongCommand", std::string(5000, 'x'), 2,
       "plughost: unknown command \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
      {"CommandFails", "smooth $/far.obj $/out.obj points all weighting=3005 squared=1", 1,
       "the smoothing command failed"},
      {"DeformerFails", "deform $/far.obj $/out.obj weighting=3005 squared=1", 1, "the deformer failed"},
      // Host memory beyond the cap: the generator's copies, the solver's blocks (through its
      // hooks), a render's image.
      {"CopiesOverTheCap", "generate 1017821 $/out.obj $/wide.obj 10000=400 --memory 200", 1,
       "out of memory: the run needed more than 200 MiB (--memory <MB> sets the cap)"},
      {"CapBeforeTheCommand", "--memory 200 generate 1017821 $/out.obj $/wide.obj 10000=400", 1,
       "out of memory: the run needed more than 200 MiB (--memory <MB> sets the cap)"},
      {"SolveOverTheCap", "deform $/wide.obj $/out.obj weighting=3005 --memory 20", 1,
       "out of memory: the run needed more than 20 MiB (--memory <MB> sets the cap)"},
      {"RenderOverTheCap", "render 1011220 $/out.obj plane 4096 4096 --memory 100", 1,
       "out of memory: the run needed more than 100 MiB (--memory <MB> sets the cap)"},
      // An image the cap left no memory to save gets the writer's words for it.
      {"SamplesOverTheCap", "samples $/s --memory 1", 1, "$/s/kelvane_before.png: not written: out of memory (over the memory cap)"},
      {"CapWithoutValue", "deform $/grid.obj $/out.obj --memory", 2, "--memory wants a whole number in 1..2147483647"},
      {"CapOfNothing", "deform $/grid.obj $/out.obj --memory 0", 2, "--memory wants a whole number in 1..2147483647"},
      {"CapNotANumber", "deform $/grid.obj $/out.obj --memory lots", 2,
       "--memory wants a whole number in 1..2147483647"},
      {"CapTwice", "--memory 200 --memory 100 deform $/grid.obj $/out.obj", 2, "--memory is given twice"},
      // An entry of a plug-ins folder that cannot be read is named and skipped; the module beside
      // it loads (its object's description checks the setting).
      {"LinkLoopListed", "list $/plugins", 1,
       "console: Plug-in folder entry $/plugins/loop skipped: Too many levels of symbolic links"},
      {"LinkLoopCounted", "list $/plugins", 1, "1 module(s) loaded, 0 failed, 1 folder entry skipped"},
      {"LinkLoopBesideAGenerator", "generate 1099001 $/out.obj cube 1000=3 --plugins $/plugins", 2,
       "bad setting \"1000=3\": out of range (0..2)"},
      // A plug-ins folder without the module: the host's reason, as plughost's own line.
      {"ToolNotInThePluginsFolder", "kelvane $/k --plugins $/none", 1,
       "Could not load plug-in $/none/kelvane/kelvane-R110.so: no such file"},
      {"DragToolNotInThePluginsFolder", "belmory rotate $/grid.obj $/out.obj --plugins $/none", 1,
       "Could not load plug-in $/none/belmory/belmory-R110.so: no such file"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunPlughost(Args(c.args));
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.Output().substr(0, 2000);
    EXPECT_TRUE(HasLine(r, Here(c.line))) << c.name << "\n" << r.Output().substr(0, 2000);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.obj")) << c.name;
    // The solver's own out-of-memory line would only repeat the run's.
    EXPECT_EQ(r.Output().find("SUPERLU_MALLOC"), std::string::npos) << c.name;
  }
  // The same files and settings within range still work.
  EXPECT_EQ(RunPlughost(Args("deform $/grid.obj $/out.obj iterations=20 weighting=3005 strength=0")).status, 0);
}

// Ctrl-C during an evaluation breaks it off: exit 130, nothing written. The signal is sent once
// /proc shows that plughost catches it.
TEST_F(PlughostInputs, CtrlCBreaksTheEvaluation) {
  // A mesh whose twenty squared cotangent steps take many seconds.
  WriteGrid("big.obj", 119, 1);
  const std::string out = dir + "/out.obj", log = dir + "/log.txt";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (!freopen(log.c_str(), "w", stdout)) _exit(127);
    dup2(fileno(stdout), 2);
    execl(PLUGHOST_PATH, PLUGHOST_PATH, "deform", (dir + "/big.obj").c_str(), out.c_str(), "iterations=20",
          "squared=1", "weighting=3003", static_cast<char*>(nullptr));
    _exit(127);
  }
  bool caught = false;
  for (int i = 0; i < 60000 && !caught; ++i) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("SigCgt:", 0) == 0) caught = (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    if (!caught) usleep(1000);
  }
  if (caught) kill(pid, SIGINT);
  int st = 0;
  ASSERT_EQ(waitpid(pid, &st, 0), pid);
  std::ifstream in(log);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(caught) << text;
  ASSERT_TRUE(WIFEXITED(st)) << text;
  EXPECT_EQ(WEXITSTATUS(st), 130) << text;
  EXPECT_NE(text.find("interrupted\n"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
