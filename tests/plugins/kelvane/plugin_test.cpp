// The kelvane module as the host loads it: registration and its failure cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "module_copy.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kToolId = 1025505;

TEST(KelvanePlugin, RegistersTheTool) {
  ModuleCopy copy("kelvane", "plain");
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

// How a changed res folder affects the start: what is removed or rewritten, whether the module
// starts and whether the tool is registered.
struct ResCase {
  std::string name;
  std::vector<std::string> removed;
  std::string strings;  // replaces strings.json when not empty
  bool starts, registered;
  // The icon strip becomes a black PNG of this size (when not 0) or this text (when not empty),
  // and the start prints `strip` followed by what is wrong with it.
  LONG stripWidth = 0, stripHeight = 0;
  std::string stripText{};
  std::string console{};  // after "Kelvane: icon strip <path> "; empty: no line expected
};

class KelvaneResources : public ::testing::TestWithParam<ResCase> {};

TEST_P(KelvaneResources, Start) {
  const ResCase& c = GetParam();
  const LLONG before = hostctl::OutstandingBlocks();
  {
    ModuleCopy copy("kelvane", c.name);
    for (const std::string& f : c.removed) fs::remove(copy.dir / "res" / f);
    if (!c.strings.empty()) std::ofstream(copy.dir / "res" / "strings.json") << c.strings;
    const fs::path strip = copy.dir / "res" / "editoricons.png";
    if (!c.stripText.empty()) std::ofstream(strip) << c.stripText;
    if (c.stripWidth > 0) {
      BaseBitmap* bm = BaseBitmap::Alloc();
      ASSERT_EQ(bm->Init(c.stripWidth, c.stripHeight), IMAGE_OK);
      ASSERT_EQ(bm->Save(Filename(strip.c_str())), IMAGE_OK);
      BaseBitmap::Free(bm);
    }
    hostctl::ClearConsole();
    EXPECT_EQ(hostctl::LoadPlugin(copy.Module()), c.starts ? TRUE : FALSE);
    EXPECT_EQ(FindPluginRecord(kToolId) != nullptr, c.registered);
    if (!c.console.empty()) {
      const std::vector<std::string> lines = hostctl::ConsoleLines();
      const std::string line = "Kelvane: icon strip " + strip.string() + " " + c.console;
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\nin:\n" << hostctl::ConsoleText();
    }
  }
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);  // the module freed what it held
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KelvaneResources,
    ::testing::Values(
        ResCase{"EmptyNameRegistersNothing", {}, R"({"1000": "", "2000": "Scale"})", true, false},
        ResCase{"MissingIconStripFailsTheStart", {"editoricons.png"}, "", false, false, 0, 0, "",
                "could not be loaded (-1)"},
        ResCase{"IconStripThatIsNoImage", {}, "", false, false, 0, 0, "not a picture", "could not be loaded (2)"},
        ResCase{"IconStripOfTwoIcons", {}, "", false, false, 8, 4, "", "is 8x4, not four square icons side by side"},
        // Missing pivot and menu icons are not noticed.
        ResCase{"MissingButtonIconsStillRegister", {"pivotbtn.png", "popupbtn.png"}, "", true, true},
        ResCase{"MissingToolIconIsRefused", {"icon.png"}, "", false, false}),
    [](const ::testing::TestParamInfo<ResCase>& info) { return info.param.name; });

}  // namespace
