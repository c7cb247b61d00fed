// The plughost program, run as a user runs it.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_program.h"

namespace {

// Has looks for the text anywhere in r.Output(), so every check below matches a fragment and never
// the whole output.
bool Has(const RunResult& r, const std::string& s) { return r.Output().find(s) != std::string::npos; }

// The test folder may hold other areas' test modules too; only ours are checked.
TEST(Plughost, ListsTheTestPlugins) {
  // The mode variable is given an empty value for the child run, which is the mode where every
  // registration listed below is expected to succeed.
  RunResult r = RunPlughost({"list", TEST_PLUGIN_DIR}, {"ORVEL_TESTPLUGIN_MODE="});
  EXPECT_EQ(r.status, 0) << r.Output();
  // Each line is matched with its trailing newline, so the whole record has to appear. The count
  // line starts with a space, so any number of loaded modules passes while "0 failed" stays fixed.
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
  // Each line is checked and reported on its own, with the full output attached, so one missing
  // line does not hide the others.
  for (const char* l : lines) EXPECT_TRUE(Has(r, l)) << l << "\nin:\n" << r.Output();
}

TEST(Plughost, FailsWhenAModuleFailsAndShowsTheConsole) {
  // In the null-tool mode the test plug-in registers its tool with no instance. Status 1 shows
  // that a single failed module fails the whole run.
  RunResult r = RunPlughost({"list", TEST_PLUGIN_DIR}, {"ORVEL_TESTPLUGIN_MODE=null-tool"});
  EXPECT_EQ(r.status, 1) << r.Output();
  EXPECT_TRUE(Has(r, "Plug-in 1099003 (Test Tool) not registered: no instance")) << r.Output();
  EXPECT_TRUE(Has(r, "failed to start; unloaded")) << r.Output();
  EXPECT_TRUE(Has(r, " module(s) loaded, 1 failed")) << r.Output();
  // Records the same module registered before its tool failed, such as 1099001, must not be listed
  // once the module is unloaded.
  EXPECT_FALSE(Has(r, "1099001 object")) << "the failed module's records are gone";
}

TEST(Plughost, OtherCommands) {
  // Each case is a command line, the expected exit status and one fragment of the output. The
  // cases show three statuses: 0 for success, 1 for well-formed arguments that fail (an unknown
  // shader id, a missing folder), and 2 for bad usage (a non-numeric id, a bad mode, a non-finite
  // --drag, a trailing "x" in --steps).
  struct { const char* args; int status; const char* text; } cases[] = {
      {"samples /tmp/unused-samples", 0, "smoothing sample: /tmp/unused-samples/smooth_before.obj"},
      {"samples /tmp/unused-samples", 0, "unused-samples/ombrel-gradshader-plane.png"},
      {"render 1011220 /tmp/unused-samples/solid.png plane 32 24", 0, "wrote /tmp/unused-samples/solid.png (32 x 24)"},
      {"render 99 /tmp/unused-samples/none.png", 1, "plug-in 99 is not a registered shader"},
      {"render grad /tmp/unused-samples/none.png", 2, "the plug-in id must be a number"},
      {"render 1011219 /tmp/unused-samples/bad.png sideways", 2, "render mode must be uvw or plane"},
      {"list /nonexistent-folder", 1, "Plug-in folder /nonexistent-folder not found"},
      {"", 2, "usage: plughost <command>"},
      {"frobnicate", 2, "unknown command \"frobnicate\""},
      {"samples", 2, "samples takes one output folder"},
      {"kelvane /tmp/unused-samples --drag nan,0", 2, "unknown or incomplete option --drag"},
      {"kelvane /tmp/unused-samples --drag 10,-inf", 2, "unknown or incomplete option --drag"},
      {"kelvane /tmp/unused-samples --steps 3x", 2, "unknown or incomplete option --steps"}};
  for (const auto& c : cases) {
    // The empty case is expected to print the usage line, so it must reach plughost with no
    // command at all.
    RunResult r = RunPlughost(Words(c.args));
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.Output();
    EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.Output();
  }
}

// Indices are checked against the mesh: 1 polygon, 4 points, 4 edges.
TEST(Plughost, SmoothRefusesIndicesBeyondTheMesh) {
  // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array and not a
  // literal.
  char dir[] = "/tmp/orvel-plughost-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string in = std::string(dir) + "/quad.obj", out = std::string(dir) + "/out.obj";
  FILE* f = fopen(in.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The quad is four vertices and one face with 1-based OBJ indices, which gives 4 points, 4 edges
  // and 1 polygon. Valid 0-based indices are therefore points 0–3, edges 0–3 and polygon 0.
  fputs("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", f);
  fclose(f);
  // Ranges include both ends: "0-3" is accepted, while "2-4" is refused because 4 is past the last
  // point. 2147483648 is one more than the largest signed 32-bit value and gets the same "bad
  // indices" as any other out-of-range index.
  struct { const char* args; int status; const char* text; } cases[] = {
      {"points 3", 0, "of 4 points moved"},   {"points 0-3", 0, "of 4 points moved"},
      {"edges 3", 0, "of 4 points moved"},    {"polygons 0", 0, "of 4 points moved"},
      {"points 4", 2, "bad indices"},         {"points 2-4", 2, "bad indices"},
      {"edges 4", 2, "bad indices"},          {"polygons 1", 2, "bad indices"},
      {"points 2147483648", 2, "bad indices"}};
  for (const auto& c : cases) {
    // The case's words follow smooth, the input and the output, so "points 3" becomes the last two
    // arguments.
    RunResult r = RunPlughost(Words({"smooth", in, out}, c.args));
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.Output();
    EXPECT_TRUE(Has(r, c.text)) << c.args << "\n" << r.Output();
  }
  remove(in.c_str());
  remove(out.c_str());
  rmdir(dir);
}

// Files a user hands over that are not what they claim: exit 1 with the reader's message, no
// output made, and an output path naming a folder or a device is left as it is.
TEST(Plughost, RefusesFilesThatAreNotRegular) {
  char dir[] = "/tmp/orvel-plughost-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  // folder is a real directory, used in some cases as the input and in others as the output path.
  const std::string d = dir, quad = d + "/quad.obj", out = d + "/out.obj", folder = d + "/folder";
  FILE* f = fopen(quad.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", f);
  fclose(f);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // The arguments are given as vectors, so each path is passed as one argument. Every case is
  // expected to exit with status 1.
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
    // out.obj must not exist after any case, so no refused command, on either its input or its
    // output, leaves a file behind.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.args[0] << " " << c.args[1];
  }
  struct stat st;
  // The directory and /dev/null keep their types, which shows the refused output paths were
  // neither replaced nor removed.
  EXPECT_TRUE(stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  EXPECT_TRUE(stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
  remove(quad.c_str());
  rmdir(folder.c_str());
  rmdir(dir);
}

// A module whose dialog nests thirty thousand groups deep (which overflowed the stack while the
// resource was parsed) is refused like any module with a malformed resource.
TEST(Plughost, ListRefusesAModuleWithTooDeepADialog) {
  namespace fs = std::filesystem;
  char dir[] = "/tmp/orvel-plughost-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const fs::path module = fs::path(dir) / "testplugin";
  // The whole test module is copied, so its dialog file can be overwritten without touching the
  // shared TEST_PLUGIN_DIR.
  fs::copy(fs::path(TEST_PLUGIN_DIR) / "testplugin", module, fs::copy_options::recursive);
  std::string text = R"({"items": [)";
  // Thirty thousand nested groups are opened here and closed by the next loop. The final "]}"
  // written below closes the outer items list and the object.
  for (int i = 0; i < 30000; ++i) text += R"({"type": "group", "items": [)";
  for (int i = 0; i < 30000; ++i) text += "]}";
  // The temporary ofstream closes at the end of this statement, so the file is complete before
  // plughost reads it.
  std::ofstream(module / "res" / "dialogs" / "100.json") << text << "]}";
  // Only the copy is listed, so the altered module is the only one, which is why the expected
  // count is exactly "0 module(s) loaded, 1 failed".
  RunResult r = RunPlughost({"list", dir}, {"ORVEL_TESTPLUGIN_MODE="});
  EXPECT_EQ(r.status, 1) << r.Output();
  // The message names the full path of the file and the limit of 64.
  EXPECT_TRUE(Has(r, "Resource file " + (module / "res" / "dialogs" / "100.json").string() +
                         ": groups nested deeper than 64\n")) << r.Output();
  EXPECT_TRUE(Has(r, "0 module(s) loaded, 1 failed")) << r.Output();
  fs::remove_all(dir);
}

}  // namespace
