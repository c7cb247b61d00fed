// Every deliverable's registrations, loaded through the host as plughost loads them: one row a
// plug-in, and a deliverable built without rows (or rows without a deliverable) fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "plugin_paths.h"

namespace fs = std::filesystem;

namespace {

// icon is true when the record's icon pointer is non-null.
struct Registration {
  const char* deliverable;
  LONG id;
  const char* kind;         // PluginKindName
  const char* name;
  bool icon;
  const char* description;  // "" for none
};

// In registration order within each deliverable.
const Registration kRegistrations[] = {
    {"atmosphere", 1024852, "material", "Materials/Planet Atmosphere", false, "Mplanetatmosphere"},
    {"belmory", 1011289, "tool", "Pivot Rotate", true, ""},
    {"belmory", 1011373, "tool", "Shear", true, ""},
    {"belmory", 1011374, "tool", "Pivot Scale", true, ""},
    {"belmory", 1012113, "tool", "Edge Rotate", true, ""},
    {"corvelle", 1025032, "shader", "Surfaces/Corvelle Stars", false, "Xcorvelleext"},
    {"fraskin", 1004880, "object", "Fraskin", true, "Ofraskin"},
    {"hennix", 1017821, "object", "Rotated Copies", true, "Ohennix"},
    {"durnet", 1023530, "tag", "UV Copy", true, "tuvcopytag"},
    {"durnet", 1012108, "command", "UV to Mesh", true, ""},
    {"durnet", 1023532, "command", "UV to Mesh in New Document", true, ""},
    {"durnet", 1023531, "command", "UV Mesh Options", true, ""},
    {"kelvane", 1025505, "tool", "Box Manipulator", true, "toolkelvane"},
    {"lorvex", 1015653, "object", "Spline Join", true, "Olorvex"},
    {"miskel", 1005985, "tool", "Weld Points", true, "toolmiskel"},
    {"ombrel", 1011219, "shader", "Surfaces/Ombrel Gradient Cells", false, "GradShader"},
    {"ombrel", 1011220, "shader", "Surfaces/Ombrel Solid Cells", false, "SolidShader"},
    {"ombrel", 1011218, "description", "Ombrel", false, "Ombrel"},
    {"pelmire", 1013018, "shader", "Surfaces/Pelmire Scatter", false, "Xpelmire"},
    {"plaxor", 1012265, "object", "Plaxor", true, "Oagenerator"},
    {"plaxor", 1018800, "tag", "Plaxor Override", true, "Tplaxor"},
    {"quenby", 1024853, "videopost", "Tone Mapping", false, "VPquenby"},
    {"smooth", 1016317, "command", "Smooth", false, ""},
    {"smooth", 1021149, "object", "Smooth Deformer", true, "Osmoothdeformer"},
    {"smooth", 1021329, "falloff", "Cone", false, "ofalloff_cone"},
    {"varnix", 1020242, "command", "Copy Polygons", true, ""},
    {"varnix", 1020243, "command", "Paste Polygons", true, ""},
    {"varnix", 1020244, "command", "Paste Polygons Selected", true, ""},
    {"trovane", 1015654, "object", "Trovane", true, "Otrovane"},
};

// The deliverables in the build's plug-ins folder: every sub-folder holding its module.
std::set<std::string> BuiltDeliverables() {
  std::set<std::string> names;
  // With the error_code overload, a missing or unreadable folder ends the loop without throwing
  // and yields an empty set.
  const fs::path dir = EnvironmentFolder("ORVEL_PLUGIN_DIR");
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    // A sub-folder counts as a deliverable only if it holds a module file whose name comes from
    // the folder's own name.
    if (fs::exists(e.path() / ModuleFileName(name))) names.insert(name);
  }
  return names;
}

// Loads every built deliverable once for the whole suite.
class Registrations : public ::testing::TestWithParam<Registration> {
 protected:
  static void SetUpTestSuite() {
    // Shutting the host down first clears registrations left by earlier tests, so every record
    // checked here comes from this load.
    hostctl::ShutdownHost();
    for (const std::string& d : BuiltDeliverables()) {
      // The folder holding each module is kept so that Record can compare it with the record's
      // pluginPath.
      modules_[d] = fs::path(PluginModulePath(d)).parent_path().string();
      // EXPECT rather than ASSERT, so one module that fails to load does not stop the rest from
      // loading.
      EXPECT_TRUE(hostctl::LoadPlugin(PluginModulePath(d))) << d;
    }
  }
  // The host is shut down again so that later suites start without these plug-ins registered.
  static void TearDownTestSuite() { hostctl::ShutdownHost(); }

  static std::map<std::string, std::string> modules_;  // deliverable -> its folder
};

std::map<std::string, std::string> Registrations::modules_;

TEST_P(Registrations, Record) {
  const Registration& want = GetParam();
  const PluginRecord* rec = FindPluginRecord(want.id);
  // ASSERT here because the following lines dereference rec.
  ASSERT_NE(rec, nullptr) << want.deliverable << " did not register " << want.id;
  // A row whose deliverable was not built gets an empty folder from operator[], so this comparison
  // fails instead of reading a missing entry.
  EXPECT_EQ(rec->pluginPath.GetString().std(), modules_[want.deliverable]);
  EXPECT_STREQ(PluginKindName(rec->kind), want.kind);
  EXPECT_EQ(rec->name.std(), want.name);
  EXPECT_EQ(rec->icon != nullptr, want.icon);
  EXPECT_EQ(rec->description.std(), want.description);
}

// Test names join the deliverable and the id, for example belmory_1011289, so each row gets a
// distinct name.
INSTANTIATE_TEST_SUITE_P(Table, Registrations, ::testing::ValuesIn(kRegistrations),
                         [](const ::testing::TestParamInfo<Registration>& info) {
                           return std::string(info.param.deliverable) + "_" + std::to_string(info.param.id);
                         });

// The table lists exactly the deliverables built and, for each, every plug-in it registers in
// registration order.
TEST(RegistrationTable, CoversEveryBuiltDeliverableExactly) {
  hostctl::ShutdownHost();
  std::map<std::string, std::vector<LONG>> want, got;
  for (const Registration& r : kRegistrations) want[r.deliverable].push_back(r.id);
  for (const std::string& d : BuiltDeliverables()) {
    // Touching got[d] adds an entry even if the deliverable registers nothing, so a built
    // deliverable with no rows shows up as a mismatch.
    got[d];
    ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath(d))) << d;
    const std::string folder = fs::path(PluginModulePath(d)).parent_path().string();
    // AllPluginRecords keeps accumulating across loads. Only records from this deliverable's
    // folder are counted, in the order the host lists them.
    for (const PluginRecord* rec : AllPluginRecords())
      if (rec->pluginPath.GetString().std() == folder) got[d].push_back(rec->id);
  }
  hostctl::ShutdownHost();
  // Map equality compares the key sets and each id vector in order. A row for an unbuilt
  // deliverable leaves an extra key in want, and a built deliverable with no rows leaves an extra
  // key in got.
  EXPECT_EQ(got, want);
}

}  // namespace
