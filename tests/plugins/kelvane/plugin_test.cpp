// The kelvane module as the host loads it: registration and its failure cases.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kToolId = 1025505;

fs::path BuiltModuleDir() { return fs::path(std::getenv("ORVEL_PLUGIN_DIR")) / "kelvane"; }

// A private copy of the built module and its res folder, which a case may then change.
struct ModuleCopy {
  fs::path dir;
  explicit ModuleCopy(const std::string& name) {
    dir = fs::temp_directory_path() / ("kelvane_test_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(BuiltModuleDir(), dir, fs::copy_options::recursive);
  }
  ~ModuleCopy() {
    hostctl::ShutdownHost();
    fs::remove_all(dir);
  }
  std::string Module() const { return (dir / "kelvane-R110.so").string(); }
};

TEST(KelvanePlugin, RegistersTheTool) {
  ModuleCopy copy("plain");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  const PluginRecord* rec = FindPluginRecord(kToolId);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->kind, PLUGINKIND_TOOL);
  EXPECT_EQ(rec->name.std(), "Box Manipulator");
  EXPECT_EQ(rec->help.std(), "Box Manipulator");
  EXPECT_EQ(rec->info, 64);
  EXPECT_NE(rec->icon, nullptr);
  DescriptionToolData* tool = static_cast<DescriptionToolData*>(rec->GetTool());
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetResourceSymbol().std(), "toolkelvane");
  EXPECT_EQ(tool->GetToolPluginId(), kToolId);
  DescriptionResource desc;
  String error;
  ASSERT_TRUE(LoadDescriptionFile(Filename((copy.dir / "res" / "description" / "toolkelvane.json").c_str()),
                                  &desc, &error))
      << error.std();
  for (LONG id : {1001, 1002, 1003, 1004, 2001, 2002, 3000}) EXPECT_NE(desc.Find(id), nullptr) << id;
}

TEST(KelvanePlugin, EmptyNameRegistersNothingAndStarts) {
  ModuleCopy copy("noname");
  std::ofstream(copy.dir / "res" / "strings.json") << R"({"1000": "", "2000": "Scale"})";
  EXPECT_TRUE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_EQ(FindPluginRecord(kToolId), nullptr);
}

TEST(KelvanePlugin, MissingIconStripFailsTheStart) {
  ModuleCopy copy("noicons");
  fs::remove(copy.dir / "res" / "editoricons.png");
  const LLONG before = hostctl::OutstandingBlocks();
  EXPECT_FALSE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_EQ(FindPluginRecord(kToolId), nullptr);
  hostctl::ShutdownHost();
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

// Missing pivot and menu icons are not noticed: the tool still registers.
TEST(KelvanePlugin, MissingButtonIconsStillRegister) {
  ModuleCopy copy("nobuttons");
  fs::remove(copy.dir / "res" / "pivotbtn.png");
  fs::remove(copy.dir / "res" / "popupbtn.png");
  EXPECT_TRUE(hostctl::LoadPlugin(copy.Module()));
  EXPECT_NE(FindPluginRecord(kToolId), nullptr);
}

}  // namespace
