// What plughost tells its user: settings checked against the plug-in's description (or dialog)
// before anything is read or written, one way of reading options for every command, help for
// every command, and standard output holding only the commands' results.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// plughost run from within `folder`, so that whatever it might make from a relative path lands
// there.
RunResult RunIn(const std::string& folder, const std::vector<std::string>& args) {
  const fs::path here = fs::current_path();
  fs::current_path(folder);
  const RunResult r = RunPlughost(args);
  fs::current_path(here);
  return r;
}

// The build's plug-ins folder, as plughost finds it from its own place.
std::string BuiltPlugins() { return (fs::canonical(PLUGHOST_PATH).parent_path().parent_path() / "plugins").string(); }

struct Refusal {
  const char* name;
  std::string args;  // `$` stands for the folder
  std::string line;  // the one line on standard error
};

// A folder with a quad, a line, a PNG and an output file of each kind that a refused command
// must leave as it is.
class PlughostRefusesArguments : public ::testing::TestWithParam<Refusal> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    std::ofstream(folder_ / "quad.obj") << "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n";
    std::ofstream(folder_ / "line.obj") << "v 0 0 0\nv 50 0 0\nv 100 0 0\nl 1 2 3\n";
    for (const char* out : {"out.obj", "out.png"}) std::ofstream(folder_ / out) << "untouched";
    ASSERT_EQ(RunPlughost({"render", "1011219", folder_ / "in.png", "uvw", "4", "4"}).status, 0);
  }
  // The words of a case's command line, `$` standing for the folder.
  std::vector<std::string> Args(const std::string& line) const { return Words(Here(line)); }
  std::string Here(std::string text) const {
    for (size_t p = text.find('$'); p != std::string::npos; p = text.find('$', p + folder_.path.size()))
      text.replace(p, 1, folder_.path);
    return text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(folder_ / name);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Every file of the folder but the inputs: what a refused command must not have made.
  std::vector<std::string> Made() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_.path)) {
      const std::string name = e.path().filename().string();
      if (name != "quad.obj" && name != "line.obj" && name != "in.png" && name != "out.obj" && name != "out.png")
        names.push_back(name);
    }
    return names;
  }

  TempFolder folder_;
};

// The exact line, exit 2, nothing on standard output, neither output touched and nothing made
// (no folder named "--help" or "--foo" either).
TEST_P(PlughostRefusesArguments, BeforeAnythingIsWritten) {
  const Refusal& c = GetParam();
  const RunResult r = RunIn(folder_.path, Args(c.args));
  EXPECT_EQ(r.status, 2) << r.Output();
  EXPECT_EQ(r.err, Here(c.line) + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Read("out.obj"), "untouched");
  EXPECT_EQ(Read("out.png"), "untouched");
  EXPECT_TRUE(Made().empty());
}

// Settings are checked against the description (or dialog) of the node they set before any file
// is read.
INSTANTIATE_TEST_SUITE_P(
    Settings, PlughostRefusesArguments,
    ::testing::Values(
        Refusal{"RenderUnknownId", "render 1011220 $/out.png plane 99999=1",
                "bad setting \"99999=1\": plug-in 1011220 has no parameter 99999"},
        Refusal{"RenderLinkIntoNumber", "render 1013018 $/out.png 2000=shader:1011219",
                "bad setting \"2000=shader:1011219\": parameter 2000 wants a number, 0.001 or more"},
        Refusal{"RenderNumberIntoLink", "render 1013018 $/out.png 1000=0.5",
                "bad setting \"1000=0.5\": parameter 1000 wants shader:<plug-in id> or image:<file>"},
        Refusal{"GenerateUnknownId", "generate 1017821 $/out.obj cube 99999=3",
                "bad setting \"99999=3\": plug-in 1017821 has no parameter 99999"},
        Refusal{"GenerateRealForWhole", "generate 1017821 $/out.obj cube 10000=12.0",
                "bad setting \"10000=12.0\": parameter 10000 wants a whole number in 1..100000"},
        Refusal{"GenerateExponentForWhole", "generate 1017821 $/out.obj cube 10000=1e1",
                "bad setting \"10000=1e1\": parameter 10000 wants a whole number in 1..100000"},
        Refusal{"GenerateBelowMinimum", "generate 1017821 $/out.obj cube 10000=-5",
                "bad setting \"10000=-5\": out of range (1..100000)"},
        Refusal{"GenerateAboveMaximum", "generate 1017821 $/out.obj cube 10000=2147483647",
                "bad setting \"10000=2147483647\": out of range (1..100000)"},
        Refusal{"GenerateBeforeReadingInputs", "generate 1017821 $/out.obj $/missing.obj 99999=3",
                "bad setting \"99999=3\": plug-in 1017821 has no parameter 99999"},
        Refusal{"DeformUnknownId", "deform $/quad.obj $/out.obj deformer=1004880 99999=5",
                "bad setting \"99999=5\": plug-in 1004880 has no parameter 99999"},
        Refusal{"DeformAboveMaximum", "deform $/quad.obj $/out.obj deformer=1004880 6007=33",
                "bad setting \"6007=33\": out of range (0..32)"},
        Refusal{"DeformBelowMinimum", "deform $/line.obj $/out.obj deformer=1015654 5000=0",
                "bad setting \"5000=0\": out of range (0.001 or more)"},
        Refusal{"DeformSmoothingKeyOnNoise", "deform $/quad.obj $/out.obj deformer=1004880 strength=3",
                "bad setting \"strength=3\": strength is a setting of plug-in 1021149; plug-in 1004880 takes "
                "<parameter id>=<value>"},
        Refusal{"DeformBeforeReadingInput", "deform $/missing.obj $/out.obj iterations=0",
                "bad setting \"iterations=0\": out of range (1..20)"},
        Refusal{"DeformSplineNoiseUnderMesh", "deform $/quad.obj $/out.obj deformer=1015654",
                "deformer 1015654 (Trovane) works on splines; $/quad.obj is a polygon mesh"},
        Refusal{"DeformSmoothingUnderSpline", "deform $/line.obj $/out.obj",
                "deformer 1021149 (Smooth Deformer) works on polygon meshes; $/line.obj is a spline"},
        Refusal{"PostUnknownId", "post 1024853 $/in.png $/out.png 77777=3",
                "bad setting \"77777=3\": plug-in 1024853 has no parameter 77777"},
        Refusal{"PostVectorIntoNumber", "post 1024853 $/in.png $/out.png 1000=1,2,3",
                "bad setting \"1000=1,2,3\": parameter 1000 wants a number, 0 or more"},
        Refusal{"PostOptionNotABool", "render 1011219 $/out.png --post 1024853 1001=2",
                "bad setting \"1001=2\": out of range (0 or 1)"},
        Refusal{"VolumeBelowMinimum", "volume 1024852 $/out.png 1008=1", "bad setting \"1008=1\": out of range (2..1000)"},
        Refusal{"SmoothIterations", "smooth $/quad.obj $/out.obj points all iterations=5",
                "bad setting \"iterations=5\": the smoothing command smooths one step per run; plughost deform "
                "<in.obj> <out.obj> iterations=n repeats the step"},
        Refusal{"SmoothIterationsById", "smooth $/missing.obj $/out.obj points all 2000=5",
                "bad setting \"2000=5\": the smoothing command smooths one step per run; plughost deform "
                "<in.obj> <out.obj> iterations=n repeats the step"},
        Refusal{"SmoothNegativeStrength", "smooth $/quad.obj $/out.obj points all strength=-1",
                "bad setting \"strength=-1\": out of range (0..9e+18)"},
        Refusal{"FalloffScaleZero", "deform $/quad.obj $/out.obj falloff=cone falloffscale=0",
                "bad setting \"falloffscale=0\": out of range (0.0001 or more)"},
        Refusal{"FalloffScaleNegative", "deform $/quad.obj $/out.obj falloff=cone falloffscale=-2",
                "bad setting \"falloffscale=-2\": out of range (0.0001 or more)"},
        // Smaller cones put ordinary points beyond the cone's arithmetic, which then moved them all.
        Refusal{"FalloffScaleTiny", "deform $/quad.obj $/out.obj falloff=cone falloffscale=1e-30",
                "bad setting \"falloffscale=1e-30\": out of range (0.0001 or more)"},
        Refusal{"FalloffScaleBeyondAReal", "deform $/quad.obj $/out.obj falloff=cone falloffscale=1e39",
                "bad setting \"falloffscale=1e39\": out of range"},
        // A key or id given twice would leave one of its values unused.
        Refusal{"KeyTwice", "deform $/quad.obj $/out.obj falloff=cone falloff=none falloffscale=2",
                "bad setting \"falloff=none\": falloff is given twice"},
        Refusal{"IdTwice", "render 1011219 $/out.png --post 1024853 1000=1 1000=2",
                "bad setting \"1000=2\": parameter 1000 is given twice"},
        Refusal{"KeyAndItsId", "deform $/quad.obj $/out.obj weighting=3005 3000=3001",
                "bad setting \"3000=3001\": parameter 3000 is given twice"},
        Refusal{"IdAndItsKey", "deform $/quad.obj $/out.obj 3000=3001 weighting=3005",
                "bad setting \"weighting=3005\": weighting is given twice"},
        Refusal{"FalloffScaleWithoutCone", "deform $/quad.obj $/out.obj falloffscale=2",
                "bad setting \"falloffscale=2\": falloffscale acts only with falloff=cone"},
        Refusal{"FalloffScaleWithoutAFalloff", "deform $/quad.obj $/out.obj falloff=none falloffscale=2",
                "bad setting \"falloffscale=2\": falloffscale acts only with falloff=cone"},
        // Numbers are decimal, reals as whole numbers.
        Refusal{"HexadecimalById", "deform $/quad.obj $/out.obj 1000=0x10",
                "bad setting \"1000=0x10\": parameter 1000 wants a number, 0 or more"},
        Refusal{"HexadecimalByKey", "smooth $/quad.obj $/out.obj points all strength=0x1p3",
                "bad setting \"strength=0x1p3\": strength wants a number in 0..9e+18"},
        Refusal{"HexadecimalOwnKey", "post 1024853 $/in.png $/out.png gain=-0X1", "bad setting \"gain=-0X1\": gain wants a number"},
        // A command's own key holds its range too: the image's values are light, never below 0.
        Refusal{"NegativeGain", "post 1024853 $/in.png $/out.png gain=-1", "bad setting \"gain=-1\": out of range (0 or more)"},
        Refusal{"GainBeyondAReal", "post 1024853 $/in.png $/out.png gain=1e39", "bad setting \"gain=1e39\": out of range"},
        Refusal{"SmoothUnknownId", "smooth $/quad.obj $/out.obj points all 5000=1",
                "bad setting \"5000=1\": expected one of strength=r weighting=3001..3005 boundary=0|1 squared=0|1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every command reads its arguments the same way: the line names the token at fault, and a token
// starting with "--" is never taken for a file or folder.
INSTANTIATE_TEST_SUITE_P(
    Options, PlughostRefusesArguments,
    ::testing::Values(
        Refusal{"UnknownOption", "varnix $/quad.obj $/quad.obj $/out.obj --foo", "unknown option \"--foo\""},
        Refusal{"VectorOfTwo", "varnix $/quad.obj $/quad.obj $/out.obj --source-at 1,2", "--source-at wants x,y,z"},
        Refusal{"PairWithTrailingText", "kelvane $/k --drag 1,2garbage", "--drag wants x,y"},
        Refusal{"FolderMissing", "generate 1017821 $/out.obj cube --plugins", "--plugins wants a folder"},
        Refusal{"OptionForAFolder", "generate 1017821 $/out.obj --plugins --progress cube", "--plugins wants a folder"},
        Refusal{"OptionForAFile", "belmory shear $/quad.obj $/out.obj --png --shift", "--png wants a file"},
        Refusal{"OptionAsTheFolder", "kelvane --foo", "unknown option \"--foo\""},
        Refusal{"WholeNumberOutOfRange", "kelvane $/k --steps 0", "--steps wants a whole number in 1..1000"},
        Refusal{"SizeWithUnit", "view $/out.png --size 10x10px", "--size wants WxH, each in 1..8192"},
        Refusal{"HexadecimalPair", "kelvane $/k --drag 0x10,0", "--drag wants x,y"},
        Refusal{"HexadecimalVector", "varnix $/quad.obj $/quad.obj $/out.obj --target-at 1,0x2,3", "--target-at wants x,y,z"},
        Refusal{"HexadecimalPosition", "plaxor $/quad.obj $/quad.obj $/out.obj at=0,0,0x1p1",
                "bad setting \"at=0,0,0x1p1\": at wants x,y,z"},
        Refusal{"MemoryTwiceBeforeTheCommand", "--memory 100 --memory 200 kelvane $/k", "--memory is given twice"},
        // An option is no value, before the command as among its arguments.
        Refusal{"MemoryWithoutValueBeforeTheCommand", "--memory --memory 10 kelvane $/k",
                "--memory wants a whole number in 1..2147483647"},
        Refusal{"OptionTwice", "durnet $/quad.obj $/out.obj --png $/a.png --png $/b.png", "--png is given twice"},
        Refusal{"SizeWithoutMode", "render 1013018 $/out.png 640 480",
                "bad argument \"640\": expected uvw or plane before the size"},
        Refusal{"NotAnId", "render grad $/out.png", "bad argument \"grad\": <plug-in id> wants a whole number"},
        Refusal{"MissingArgument", "kelvane", "kelvane takes <outdir> [--drag x,y] [--steps n] [--plugins folder]"},
        Refusal{"GenerateWithoutInput", "generate 1017821 $/out.obj",
                "generate takes <plug-in id> <out.obj> <input>[@x,y,z]... [phong=degrees|off] [<id>=<value>]... "
                "[--plugins folder]"},
        Refusal{"ExtraArgument", "list $ $", "unexpected argument \"$\""},
        Refusal{"SettingWithoutValue", "deform $/quad.obj $/out.obj 3001",
                "bad setting \"3001\": expected one of deformer=<id> strength=r iterations=n weighting=3001..3005 "
                "boundary=0|1 squared=0|1 falloff=none|cone falloffscale=r or <parameter id>=<value>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Help about a plug-in that the command cannot describe is a mistake: the line says why, and no
// usage follows it.
INSTANTIATE_TEST_SUITE_P(
    Help, PlughostRefusesArguments,
    ::testing::Values(
        Refusal{"UnknownGenerator", "help generate 99", "plug-in 99 is not a registered object"},
        Refusal{"NotADeformer", "help deform deformer=1234", "not a deformer (1021149, 1004880 or 1015654)"},
        Refusal{"NotAnId", "help volume fog", "bad argument \"fog\": <plug-in id> wants a whole number"},
        Refusal{"UnknownShaderByDashDashHelp", "render 99 $/out.png --help", "plug-in 99 is not a registered shader"},
        Refusal{"DeformerAsGenerator", "help generate 1021149", "no generator plug-in 1021149 in " + BuiltPlugins()}),
    [](const auto& info) { return std::string(info.param.name); });

// `help <command>` and `<command> --help` print the command's usage on standard output and exit 0,
// with the ranges of the parameters its settings set where it can name them.
struct HelpCase {
  const char* name;
  std::vector<std::string> args;
  std::string usage;  // the first line
  std::string shows;  // a line further down ("" for none)
  std::string hides = "";  // a line that must not be there ("" for none)
};

class PlughostHelp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(PlughostHelp, PrintsTheUsage) {
  const HelpCase& c = GetParam();
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  // Run in a folder of its own: nothing may be made there.
  const RunResult r = RunIn(dir.path, c.args);
  EXPECT_EQ(r.status, 0) << r.Output();
  EXPECT_EQ(r.out.rfind(c.usage + "\n", 0), 0u) << r.out;
  if (!c.shows.empty()) {
    EXPECT_NE(r.out.find("\n" + c.shows + "\n"), std::string::npos) << r.out;
  }
  if (!c.hides.empty()) {
    EXPECT_EQ(r.out.find("\n" + c.hides + "\n"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(fs::is_empty(dir.path));
}

// Every command with its arguments as the first line of its help shows them.
const std::vector<std::pair<std::string, std::string>>& CommandUsages() {
  static const std::vector<std::pair<std::string, std::string>> commands = {
      {"list", "[folder]"},
      {"samples", "<outdir> [--only deliverable[,...]]"},
      {"help", "[command] [plug-in]..."},
      {"view", "<out.png> [--obj file] [--camera front|top|right|perspective] [--size WxH] [--tool n] [--plugins folder]"},
      {"smooth", "<in.obj> <out.obj> <points|edges|polygons> <indices|all> [strength=r] [weighting=3001..3005] "
                 "[boundary=0|1] [squared=0|1]"},
      {"deform", "<in.obj> <out.obj> [deformer=<id>] [strength=r] [iterations=n] [weighting=3001..3005] "
                 "[boundary=0|1] [squared=0|1] [falloff=none|cone] [falloffscale=r] [<id>=<value>]..."},
      {"kelvane", "<outdir> [--drag x,y] [--steps n] [--plugins folder]"},
      {"render", "<plug-in id> <out.png> [uvw|plane] [width height] [<id>=<value>]... [--post <plug-in id> "
                 "[<id>=<value>]...]"},
      {"generate", "<plug-in id> <out.obj> <input>[@x,y,z]... [phong=degrees|off] [<id>=<value>]... [--plugins folder]"},
      {"belmory", "<shear|scale|rotate|edgerotate> <in.obj> <out.obj> [--png file] [--camera front|top|right] "
                  "[--size WxH] [--press x,y] [--drag x,y] [--shift] [--plugins folder]"},
      {"miskel", "<in.obj> <out.obj> <from> <to> [--ctrl] [--camera front|top|right] [--size WxH] [--png folder]"},
      {"durnet", "<in.obj> <out.obj> [--scale-islands] [--png file] [--apply file]"},
      {"varnix", "<source.obj> <target.obj> <out.obj> [--selected] [--source-at x,y,z] [--target-at x,y,z]"},
      {"post", "<plug-in id> <in.png> <out.png> [gain=r] [<id>=<value>]..."},
      {"volume", "<material id> <out.png> [space|ground] [width height] [<id>=<value>]... [--post <plug-in id> "
                 "[<id>=<value>]...]"},
      {"plaxor", "<surface.obj> <object.obj> <out.obj> [at=x,y,z] [phong=degrees|off] [mode=frames|points] [width=r] [height=r] "
                 "[fit=1|2|3] [negate=0|1] [heightfactor=r] [pervertex=0|1] [tile=0|1] [mirror=0|1] [--stats]"},
  };
  return commands;
}

std::string UsageOf(const std::string& command) {
  for (const auto& c : CommandUsages())
    if (c.first == command) return "usage: plughost " + c.first + " " + c.second;
  return "";
}

std::vector<HelpCase> HelpCases() {
  std::vector<HelpCase> cases;
  for (const auto& c : CommandUsages()) {
    cases.push_back({"", {"help", c.first}, UsageOf(c.first), ""});
    cases.push_back({"", {c.first, "--help"}, UsageOf(c.first), ""});
  }
  const std::string overview = "usage: plughost <command> [arguments]   (plughost help <command> for one command)";
  cases.push_back({"Overview", {"--help"}, overview, ""});
  cases.push_back({"OverviewByHelp", {"help"}, overview, ""});
  cases.push_back({"OverviewAfterTheMemoryCap", {"--memory", "5", "--help"}, overview, ""});
  // The settings' ranges come from the dialog or the description of the node they set.
  cases.push_back({"SmoothRanges", {"help", "smooth"}, UsageOf("smooth"), "  strength, 1000: a number in 0..9e+18"});
  // Users count the file's faces and their sides, not the host's polygons.
  cases.push_back({"SmoothIndicesAreTheFiles", {"help", "smooth"}, UsageOf("smooth"),
                   "  <indices|all>   the selected elements by the file's numbers from 0, e.g. 3,5-9: points in the "
                   "order of the v lines, polygons in the order of the f lines (a face of five or more corners whole), "
                   "edges the faces' sides face after face (side j of a face runs from its corner j to corner j + 1, "
                   "the last back to the first) (a value)"});
  cases.push_back({"DeformRanges", {"deform", "--help"}, UsageOf("deform"),
                   "  iterations, 2000 (Iterations): a whole number in 1..20"});
  cases.push_back({"NoiseDeformerRanges", {"help", "deform", "deformer=1004880"}, UsageOf("deform"),
                   "  6007 (Octaves): a number in 0..32"});
  cases.push_back({"GeneratorRanges", {"help", "generate", "1017821"}, UsageOf("generate"),
                   "  10000 (Instances): a whole number in 1..100000"});
  cases.push_back({"ShaderRanges", {"render", "1013018", "--help"}, UsageOf("render"),
                   "  3000 (Copies per Cell): a number in 0..100"});
  cases.push_back({"EffectRanges", {"help", "post", "1024853"}, UsageOf("post"), "  1000 (Exposure): a number, 0 or more"});
  cases.push_back({"MaterialRanges", {"help", "volume", "1024852"}, UsageOf("volume"),
                   "  1008 (Steps): a whole number in 2..1000"});
  // plaxor sets only the parameters its keys name: the ratio it keeps off itself is not offered.
  cases.push_back({"PlaxorRanges", {"help", "plaxor"}, UsageOf("plaxor"), "  width, 3100 (Width): a number, 0.001 or more",
                   "  3120 (Keep Ratio): 0 or 1"});
  // A key that reads its own value shows its range and the setting it needs.
  cases.push_back({"FalloffScaleRange", {"help", "deform"}, UsageOf("deform"),
                   "  falloffscale=r          the falloff's scale, 0.0001 or more, only with falloff=cone (parameter 5101)"});
  // The strength's unit depends on the weighting.
  cases.push_back({"StrengthUnits", {"smooth", "--help"}, UsageOf("smooth"),
                   "  strength=r              how far the points move: in square scene units with weighting 3002 or "
                   "3003, independent of the mesh's size with the others; see plugins/smooth/README.md (parameter "
                   "1000)"});
  // Positions typed on the command line are host coordinates, not the file's.
  cases.push_back({"SourceAtInHostCoordinates", {"help", "varnix"}, UsageOf("varnix"),
                   "  --source-at     where the source sits (default the origin), in host coordinates: the file's z "
                   "negated (x,y,z)"});
  cases.push_back({"TargetAtInHostCoordinates", {"varnix", "--help"}, UsageOf("varnix"),
                   "  --target-at     where the target sits (default the origin), in host coordinates: the file's z "
                   "negated (x,y,z)"});
  cases.push_back({"AtInHostCoordinates", {"help", "plaxor"}, UsageOf("plaxor"),
                   "  at=x,y,z                where the object sits in the layout plane (default the origin), in host "
                   "coordinates: the file's z negated"});
  cases.push_back({"InputAtInHostCoordinates", {"help", "generate"}, UsageOf("generate"),
                   "  <input>         an OBJ file or cube|plane|sphere|circle|helix, then @x,y,z to move it, in host "
                   "coordinates: the file's z negated (a value)"});
  return cases;
}

std::string HelpCaseName(const ::testing::TestParamInfo<HelpCase>& info) {
  const HelpCase& c = info.param;
  if (*c.name) return c.name;
  return c.args[1] == "--help" ? c.args[0] + "_DashDashHelp" : "Help_" + c.args[1];
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, PlughostHelp, ::testing::ValuesIn(HelpCases()), HelpCaseName);

// One line per sample on standard output, each module loaded once, the plug-ins' console lines on
// standard error with their prefix, and host text (belmory's degree sign) in UTF-8.
TEST(PlughostSamples, WriteOneLineEach) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const RunResult r = RunPlughost({"samples", dir.path});
  ASSERT_EQ(r.status, 0) << r.Output();
  const char* samples[] = {"smooth",     "fraskin",  "trovane",          "kelvane",           "ombrel-gradshader",
                           "ombrel-solidshader", "pelmire-disc", "corvelle", "lorvex",  "hennix",
                           "belmory-edgerotate", "miskel", "durnet",  "varnix", "quenby",
                           "atmosphere-space", "atmosphere-ground", "atmosphere-ground-quenby", "plaxor"};
  std::istringstream out(r.out);
  std::string line;
  for (const char* name : samples) {
    ASSERT_TRUE(std::getline(out, line)) << name << "\n" << r.out;
    EXPECT_EQ(line.rfind(std::string(name) + " sample: ", 0), 0u) << line;
  }
  EXPECT_FALSE(std::getline(out, line)) << "a line beyond the samples: " << line;
  EXPECT_NE(r.out.find("\nbelmory-edgerotate sample: Rotate 30\xC2\xB0; 2 of 4 points moved; wrote "), std::string::npos)
      << r.out;
  std::istringstream err(r.err);
  for (std::string l; std::getline(err, l);) EXPECT_EQ(l.rfind("console: ", 0), 0u) << l;
  EXPECT_EQ(r.err.find("already loaded"), std::string::npos) << r.err;
  // The box manipulator's developer line, printed while the sample's drag runs.
  EXPECT_NE(("\n" + r.err).find("\nconsole: P 1.000000 0.000000 0.000000\n"), std::string::npos) << r.err;
  // Well-formed UTF-8 throughout.
  for (size_t i = 0; i < r.out.size();) {
    const unsigned char c = static_cast<unsigned char>(r.out[i]);
    const size_t len = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF ? 2 : (c >= 0xE0 && c <= 0xEF ? 3 : (c >= 0xF0 && c <= 0xF4 ? 4 : 0)));
    ASSERT_NE(len, 0u) << "byte " << i;
    for (size_t k = 1; k < len; ++k)
      ASSERT_EQ(static_cast<unsigned char>(r.out[i + k]) & 0xC0, 0x80) << "byte " << i + k;
    i += len;
  }
}

// samples --only: the samples of the deliverables named, in the table's order whatever the order
// named, and nothing else; a sample belongs to the first deliverable it needs (the tone-mapped
// atmosphere view is atmosphere's, not quenby's). A name that is no deliverable's, or an empty
// one, exits 2 naming them all and makes nothing.
struct OnlyCase {
  const char* name;
  std::string only;
  int status;
  std::vector<std::string> samples;  // the samples of the result lines, in order
  std::set<std::string> files;       // what the folder holds afterwards
};
void PrintTo(const OnlyCase& c, std::ostream* os) { *os << "--only \"" << c.only << "\""; }

class PlughostSamplesOnly : public ::testing::TestWithParam<OnlyCase> {};

TEST_P(PlughostSamplesOnly, WritesOnlyTheirFiles) {
  const OnlyCase& c = GetParam();
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "out";
  const RunResult r = RunPlughost({"samples", out, "--only", c.only});
  EXPECT_EQ(r.status, c.status) << r.Output();
  std::istringstream lines(r.out);
  std::string line;
  for (const std::string& name : c.samples) {
    ASSERT_TRUE(std::getline(lines, line)) << name << "\n" << r.out;
    EXPECT_EQ(line.rfind(name + " sample: ", 0), 0u) << line;
  }
  EXPECT_FALSE(std::getline(lines, line)) << "a line beyond the samples: " << line;
  std::set<std::string> files;
  if (fs::exists(out))
    for (const auto& e : fs::directory_iterator(out)) files.insert(e.path().filename().string());
  EXPECT_EQ(files, c.files);
  if (c.status == 2) {
    EXPECT_EQ(r.err, "--only wants one or more of atmosphere, belmory, corvelle, durnet, fraskin, hennix, kelvane, "
                     "lorvex, miskel, ombrel, pelmire, plaxor, quenby, smooth, trovane or varnix, separated by commas\n");
    EXPECT_FALSE(fs::exists(out));
  }
}

const std::set<std::string> kSmoothAndPlaxorFiles = {"plaxor_input.obj", "plaxor_mapped.obj", "plaxor_surface.obj",
                                                      "smooth_after.obj", "smooth_before.obj"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostSamplesOnly,
    ::testing::Values(
        OnlyCase{"SmoothAndPlaxor", "smooth,plaxor", 0, {"smooth", "plaxor"}, kSmoothAndPlaxorFiles},
        OnlyCase{"TableOrderOnce", "plaxor,smooth,plaxor", 0, {"smooth", "plaxor"}, kSmoothAndPlaxorFiles},
        OnlyCase{"Atmosphere", "atmosphere", 0, {"atmosphere-space", "atmosphere-ground", "atmosphere-ground-quenby"},
                 {"atmosphere-space.png", "atmosphere-ground.png", "atmosphere-ground-quenby.png"}},
        OnlyCase{"Quenby", "quenby", 0, {"quenby"}, {"quenby_ramp.png"}},
        OnlyCase{"UnknownName", "smooth,nosuch", 2, {}, {}},
        OnlyCase{"SampleNameIsNoDeliverable", "belmory-edgerotate", 2, {}, {}},
        OnlyCase{"EmptyName", "smooth,,plaxor", 2, {}, {}},
        OnlyCase{"TrailingComma", "smooth,", 2, {}, {}},
        OnlyCase{"Empty", "", 2, {}, {}}),
    [](const ::testing::TestParamInfo<OnlyCase>& info) { return std::string(info.param.name); });

}  // namespace
