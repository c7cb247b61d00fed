// The smooth module as the host loads it: registration, its failure cases, its resources, and
// one smoothing done through the loaded command as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "hostctl_scene.h"
#include "hostctl.h"
#include "module_copy.h"
#include "run_program.h"
#include "temp_folder.h"
#include "testmeshes.h"
#include "hostctl_dialog.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kCommandId = 1016317;

fs::path BuiltModuleDir() { return ModuleCopy::BuiltDir("smooth"); }

// 3 x 3 unit quads in the x-z plane (4 x 4 points) with point 5 lifted to y = 1.
testmeshes::TestMesh LiftedGrid() {
  testmeshes::TestMesh m = testmeshes::Grid(3, 3, testmeshes::Plane::XZ);
  m.points[5].y = 1.0f;
  return m;
}

TEST(SmoothPlugin, RegistersTheCommandWithoutIcon) {
  ModuleCopy copy("smooth", "plain");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  const PluginRecord* rec = FindPluginRecord(kCommandId);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, PLUGINKIND_COMMAND);
  EXPECT_EQ(rec->name.std(), "Smooth");
  EXPECT_EQ(rec->help.std(), "Smooth");
  EXPECT_EQ(rec->info, 0);
  EXPECT_EQ(rec->icon, nullptr);
  EXPECT_NE(rec->GetCommand(), nullptr);
}

TEST(SmoothPlugin, DescriptionsHoldTheirParameters) {
  const fs::path res = BuiltModuleDir() / "res" / "description";
  const struct {
    const char* name;
    std::vector<LONG> ids;
  } cases[] = {{"Osmoothdeformer", {1000, 2000, 3000, 4000, 6000, 5002}},
               {"ofalloff_cone", {5201, 5202, 5203, 5204, 5205, 5206, 5207, 5208, 5209}}};
  for (const auto& c : cases) {
    DescriptionResource desc;
    String error;
    ASSERT_TRUE(LoadDescriptionFile(Filename((res / (std::string(c.name) + ".json")).c_str()), &desc, &error))
        << error.std();
    EXPECT_EQ(desc.name.std(), c.name);
    for (LONG id : c.ids) EXPECT_NE(desc.Find(id), nullptr) << c.name << " " << id;
  }
}

TEST(SmoothPlugin, AnEmptyNameRegistersNothingAndStarts) {
  ModuleCopy copy("smooth", "noname");
  std::ofstream(copy.dir / "res" / "strings.json") << R"({"400000": "Smooth Deformer"})";
  EXPECT_TRUE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_EQ(FindPluginRecord(kCommandId), nullptr);
}

TEST(SmoothPlugin, WithoutItsResourcesTheModuleDoesNotLoad) {
  ModuleCopy copy("smooth", "nores");
  fs::remove_all(copy.dir / "res");
  EXPECT_FALSE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_EQ(FindPluginRecord(kCommandId), nullptr);
}

// Every allocation of a load may fail: the start then fails when the command's instance could
// not be made, nothing half-registered stays, and nothing leaks.
TEST(SmoothPlugin, AllocationFailuresDuringTheLoad) {
  ModuleCopy copy("smooth", "memory");
  const LLONG before = hostctl::OutstandingBlocks();
  bool startFailed = false;
  hostctl::SweepAllocationFailures([&](LLONG) {
    hostctl::ClearConsole();
    const Bool loaded = hostctl::LoadPlugin(copy.Module());
    EXPECT_EQ(FindPluginRecord(kCommandId) != nullptr, loaded == TRUE);
    if (hostctl::ConsoleText().find("failed to start") != std::string::npos) startFailed = true;
    hostctl::ShutdownHost();
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  });
  EXPECT_TRUE(startFailed);
}

// A user picks the command, sets the strength and presses the button with a point selected.
TEST(SmoothPlugin, SmoothsThroughTheLoadedCommand) {
  ModuleCopy copy("smooth", "user");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  BaseDocument* doc = BaseDocument::Alloc();
  ASSERT_NE(doc, nullptr);
  InsertBaseDocument(doc);
  SetActiveDocument(doc);
  PolygonObject* op = testmeshes::MakePolygonObject(LiftedGrid());
  ASSERT_NE(op, nullptr);
  doc->InsertObject(op, nullptr, nullptr);
  doc->SetActiveObject(op);
  doc->SetMode(Mpoints);
  op->GetPointS()->Select(5);

  ASSERT_TRUE(hostctl::PickCommand(kCommandId, doc));
  ASSERT_EQ(hostctl::OpenDialogs().size(), 1u);
  GeDialog& dlg = *hostctl::OpenDialogs()[0];
  ASSERT_TRUE(hostctl::UserSetGadget(dlg, 1000, GeData(Real(0.01f))));
  ASSERT_TRUE(hostctl::UserPress(dlg, 200000));
  const Real y = op->GetPointR()[5].y;
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 1.0f);
  EXPECT_EQ(doc->GetDataInstance()->GetContainer(kCommandId).GetReal(1000), 0.01f);
  hostctl::FreeAllDocuments();
}

// plughost smooth: an OBJ grid with its lifted centre point smoothed from the command line.
struct PlughostCase {
  const char* name;
  std::string args;  // after "smooth <in> <out>"
  int status;
  const char* text;
};

void WriteLiftedGrid(const std::string& path) {
  PolygonObject* op = testmeshes::MakePolygonObject(LiftedGrid());
  ASSERT_NE(op, nullptr);
  std::string error;
  EXPECT_TRUE(hostctl::WriteObjFile(op, path, &error)) << error;
  PolygonObject::Free(op);
}

// Runs `plughost <command> <in> <out> <args>` per case: exit status, a text of its output, and an
// output file exactly when it succeeded.
template <size_t N>
void RunCases(const std::string& command, const std::string& in, const std::string& out, const PlughostCase (&cases)[N]) {
  for (const PlughostCase& c : cases) {
    fs::remove(out);
    const RunResult r = RunPlughost(Words({command, in, out}, c.args));
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.Output();
    EXPECT_NE(r.Output().find(c.text), std::string::npos) << c.name << "\n" << r.Output();
    EXPECT_EQ(fs::exists(out), c.status == 0) << c.name;
  }
}

TEST(SmoothPlughost, SmoothsAnObjFile) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path dir = folder.path;
  const std::string in = (dir / "in.obj").string(), out = (dir / "out.obj").string();
  WriteLiftedGrid(in);
  const PlughostCase cases[] = {
      {"Point", "points 5 strength=0.01", 0, "1 of 16 points moved"},
      {"UnknownKind", "faces 1", 2, "bad argument \"faces\": expected points, edges or polygons\n"},
      {"BadIndices", "points 3-1", 2, "bad indices"},
      {"UnknownSetting", "points 5 speed=3", 2, "bad setting"},
      {"NotAChoice", "points 5 weighting=4000", 2, "bad setting \"weighting=4000\": out of range (3001..3005)\n"}};
  RunCases("smooth", in, out, cases);
  RunPlughost({"smooth", in, out, "points", "5", "strength=0.01"});
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(out, &error);
  ASSERT_NE(op, nullptr) << error;
  for (LONG i = 0; i < 16; ++i) {
    const Vector p = op->GetPointR()[i];
    EXPECT_EQ(p.x, Real(i % 4)) << i;
    EXPECT_EQ(p.z, Real(i / 4)) << i;
    if (i != 5) {
      EXPECT_EQ(p.y, 0.0f) << i;
    }
  }
  EXPECT_GT(op->GetPointR()[5].y, 0.0f);
  EXPECT_LT(op->GetPointR()[5].y, 1.0f);
  PolygonObject::Free(op);
}

// OBJ text of m as it stands (the file's convention) or mirrored into the host's: z negated and
// each face's corners turned round from the first. A file of the mirrored text reads into the
// host as m itself, which is what every file gave before the reader converted.
std::string ObjText(const testmeshes::TestMesh& m, bool mirrored) {
  std::ostringstream s;
  char line[96];
  for (const Vector& p : m.points) {
    std::snprintf(line, sizeof line, "v %.9g %.9g %.9g\n", double(p.x), double(p.y), double(mirrored ? -p.z : p.z));
    s << line;
  }
  for (const CPolygon& q : m.polys) {
    const LONG n = q.IsTriangle() ? 3 : 4;
    s << "f";
    for (LONG k = 0; k < n; ++k) s << " " << q[mirrored && k > 0 ? n - k : k] + 1;
    s << "\n";
  }
  return s.str();
}

// The points of the OBJ file at path as written, z negated back for a mirrored text.
std::vector<Vector> FilePoints(const std::string& path, bool mirrored) {
  std::vector<Vector> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("v ", 0) != 0) continue;
    Vector p;
    std::istringstream(line.substr(2)) >> p.x >> p.y >> p.z;
    out.push_back(mirrored ? Vector(p.x, p.y, -p.z) : p);
  }
  return out;
}

struct ConventionCase {
  const char* name;
  bool triangles;
  LONG weighting;
};

class SmoothConvention : public ::testing::TestWithParam<ConventionCase> {};

// The conversion is a mirror, and smoothing does not depend on handedness (a quad keeps its a-c
// diagonal, so the cotangent modes split it as before): a file smooths to the points it gave
// before the conversion, within rounding.
TEST_P(SmoothConvention, AFileSmoothsAsBefore) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const testmeshes::TestMesh quads = testmeshes::NoisyGrid(6, 5, 0.3f);
  const testmeshes::TestMesh mesh = GetParam().triangles ? testmeshes::Triangulated(quads) : quads;
  std::vector<Vector> written[2];
  for (bool mirrored : {false, true}) {
    const std::string in = dir / "in.obj", out = dir / "out.obj";
    std::ofstream(in) << ObjText(mesh, mirrored);
    const RunResult r = RunPlughost(
        {"smooth", in, out, "points", "all", "strength=0.5", "weighting=" + std::to_string(GetParam().weighting)});
    ASSERT_EQ(r.status, 0) << r.Output();
    written[mirrored] = FilePoints(out, mirrored);
  }
  ASSERT_EQ(written[0].size(), mesh.points.size());
  ASSERT_EQ(written[1].size(), mesh.points.size());
  bool moved = false;
  for (size_t i = 0; i < mesh.points.size(); ++i) {
    SCOPED_TRACE(i);
    moved = moved || Len(written[0][i] - mesh.points[i]) > 1e-3f;
    EXPECT_NEAR(written[0][i].x, written[1][i].x, 1e-5);
    EXPECT_NEAR(written[0][i].y, written[1][i].y, 1e-5);
    EXPECT_NEAR(written[0][i].z, written[1][i].z, 1e-5);
  }
  EXPECT_TRUE(moved);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SmoothConvention,
    ::testing::Values(ConventionCase{"Quads3001", false, 3001}, ConventionCase{"Quads3002", false, 3002},
                      ConventionCase{"Quads3003", false, 3003}, ConventionCase{"Quads3004", false, 3004},
                      ConventionCase{"Quads3005", false, 3005}, ConventionCase{"Triangles3001", true, 3001},
                      ConventionCase{"Triangles3002", true, 3002}, ConventionCase{"Triangles3003", true, 3003},
                      ConventionCase{"Triangles3004", true, 3004}, ConventionCase{"Triangles3005", true, 3005}),
    [](const auto& info) { return std::string(info.param.name); });

// The deformer (with its icon) and the cone falloff register after the command.
TEST(SmoothPlugin, RegistersTheDeformerAndTheFalloff) {
  ModuleCopy copy("smooth", "deformer");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  const PluginRecord* deformer = FindPluginRecord(1021149);
  ASSERT_NE(deformer, nullptr);
  EXPECT_EQ(deformer->kind, PLUGINKIND_OBJECT);
  EXPECT_EQ(deformer->info, OBJECT_MODIFIER);
  EXPECT_EQ(deformer->name.std(), "Smooth Deformer");
  EXPECT_EQ(deformer->description.std(), "Osmoothdeformer");
  EXPECT_NE(deformer->icon, nullptr);
  const PluginRecord* cone = FindPluginRecord(1021329);
  ASSERT_NE(cone, nullptr);
  EXPECT_EQ(cone->kind, PLUGINKIND_FALLOFF);
  EXPECT_EQ(cone->description.std(), "ofalloff_cone");

  // The attribute manager shows the deformer's parameters and, with the cone chosen, the cone's.
  BaseObject* op = BaseObject::Alloc(1021149);
  ASSERT_NE(op, nullptr);
  op->GetDataInstance()->SetLong(5105, 1021329);
  Description* desc = Description::Alloc();
  ASSERT_TRUE(GetNodeDescription(op, desc));
  EXPECT_NE(desc->GetParameter(DescID(1000)), nullptr);
  EXPECT_NE(desc->GetParameter(DescID(5203)), nullptr);
  EXPECT_EQ(op->GetDataInstance()->GetReal(5203), 0.5f);  // the shape's defaults were written
  Description::Free(desc);
  BaseObject::Free(op);
  hostctl::ShutdownHost();
}

// plughost deform: the same lifted grid deformed through a document evaluation.
TEST(SmoothPlughost, DeformsAnObjFile) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const fs::path dir = folder.path;
  const std::string in = (dir / "in.obj").string(), out = (dir / "out.obj").string();
  WriteLiftedGrid(in);
  const PlughostCase cases[] = {
      {"Defaults", "", 0, "4 of 16 points moved"},
      {"Settings", "strength=0.5 weighting=3001 iterations=2", 0, "4 of 16 points moved"},
      {"FalloffElsewhere", "falloff=cone falloffscale=0.001", 0, "0 of 16 points moved"},
      {"UnknownSetting", "speed=3", 2, "bad setting"},
      {"UnknownFalloff", "falloff=box", 2, "bad setting"}};
  RunCases("deform", in, out, cases);
  RunPlughost({"deform", in, out});
  std::string error;
  PolygonObject* op = hostctl::ReadObjFile(out, &error);
  ASSERT_NE(op, nullptr) << error;
  EXPECT_EQ(op->GetPointCount(), 16);
  EXPECT_LT(op->GetPointR()[5].y, 0.5f);
  EXPECT_EQ(op->GetPointR()[0], Vector(0, 0, 0));  // the border stays
  PolygonObject::Free(op);
  EXPECT_EQ(RunPlughost({"deform", (dir / "missing.obj").string(), out}).status, 1);
}

// A larger cone never moves fewer points: a bumpy grid of 20 x 20 quads, 200 units across around
// the deformer, deformed over the scales the key takes, from its smallest (a cone of 0.01 units,
// nothing inside) to the largest a Real holds (every point inside; the border stays).
TEST(SmoothPlughost, ALargerConeMovesNoFewerPoints) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::string in = folder.path + "/bumpy.obj", out = folder.path + "/out.obj";
  testmeshes::TestMesh m = testmeshes::NoisyGrid(20, 20, 0.3f, false, testmeshes::Plane::XZ);
  for (Vector& p : m.points) p = (p - Vector(10, 0, 10)) * 10.0f;
  PolygonObject* op = testmeshes::MakePolygonObject(m);
  ASSERT_NE(op, nullptr);
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(op, in, &error)) << error;
  PolygonObject::Free(op);
  const char* scales[] = {"0.0001", "0.01", "0.1", "0.3", "1", "3", "10", "1e6", "1e20", "1e36", "1e37", "1e38", "3.4e38"};
  std::vector<long> moved;
  for (const char* scale : scales) {
    const RunResult r = RunPlughost({"deform", in, out, "weighting=3001", "falloff=cone", std::string("falloffscale=") + scale});
    ASSERT_EQ(r.status, 0) << scale << "\n" << r.Output();
    moved.push_back(std::strtol(r.out.c_str(), nullptr, 10));
    EXPECT_NE(r.out.find(" of 441 points moved"), std::string::npos) << r.out;
    if (moved.size() > 1) {
      EXPECT_GE(moved.back(), moved[moved.size() - 2]) << "falloffscale=" << scale;
    }
  }
  EXPECT_EQ(moved.front(), 0);
  EXPECT_EQ(moved.back(), 361);
}

}  // namespace
