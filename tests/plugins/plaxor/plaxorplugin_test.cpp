// The plaxor module as the host loads it: its two registrations, what changed name strings do to
// the start, its descriptions, and its nodes made through the loaded module.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_attributes.h"
#include "module_copy.h"
#include "run_program.h"

namespace fs = std::filesystem;

namespace {

constexpr LONG kGenerator = 1012265;
constexpr LONG kTag = 1018800;

TEST(PlaxorPlugin, RegistersTheGeneratorThenTheTag) {
  ModuleCopy copy("plaxor", "plain");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  const struct {
    LONG id;
    PluginKind kind;
    const char* name;
    LONG info;
    const char* description;
    LONG level;
  } cases[] = {{kGenerator, PLUGINKIND_OBJECT, "Plaxor", 12, "Oagenerator", 1},
               {kTag, PLUGINKIND_TAG, "Plaxor Override", 5, "Tplaxor", 0}};
  for (const auto& c : cases) {
    const PluginRecord* rec = FindPluginRecord(c.id);
    ASSERT_NE(rec, nullptr) << c.id;
    EXPECT_EQ(rec->kind, c.kind);
    EXPECT_EQ(rec->name.std(), c.name);
    EXPECT_EQ(rec->info, c.info);
    EXPECT_EQ(rec->description.std(), c.description);
    EXPECT_NE(rec->descriptionData, nullptr);
    EXPECT_EQ(rec->iconName.std(), "icon.tif");
    EXPECT_NE(rec->icon, nullptr);
    EXPECT_EQ(rec->diskLevel, c.level);
  }
}

TEST(PlaxorPlugin, PlughostListsBoth) {
  const RunResult r = RunPlughost({"list", ModuleCopy::BuiltDir("plaxor").parent_path().string()});
  EXPECT_NE(r.out.find("1012265 object \"Plaxor\" description=Oagenerator icon=icon.tif"), std::string::npos)
      << r.Output();
  EXPECT_NE(r.out.find("1018800 tag \"Plaxor Override\" description=Tplaxor icon=icon.tif"), std::string::npos)
      << r.Output();
}

// Without the generator's name only the tag is registered; without the tag's name the host
// refuses it, and the start fails with the plug-in's console line.
TEST(PlaxorPlugin, NameStringsDecideWhatIsRegistered) {
  const struct {
    const char* what;
    const char* strings;
    bool starts, generator, tag;
  } cases[] = {{"no generator name", R"({"2000": "Plaxor Override"})", true, false, true},
               {"empty generator name", R"({"1000": "", "2000": "Plaxor Override"})", true, false, true},
               {"no tag name", R"({"1000": "Plaxor"})", false, false, false}};
  for (const auto& c : cases) {
    ModuleCopy copy("plaxor", "names");
    std::ofstream(copy.dir / "res" / "strings.json") << c.strings;
    hostctl::ClearConsole();
    EXPECT_EQ(hostctl::LoadPlugin(copy.Module()) == TRUE, c.starts) << c.what;
    EXPECT_EQ(FindPluginRecord(kGenerator) != nullptr, c.generator) << c.what;
    EXPECT_EQ(FindPluginRecord(kTag) != nullptr, c.tag) << c.what;
    EXPECT_EQ(hostctl::ConsoleText().find("failed to register Plaxor") != std::string::npos, !c.starts) << c.what;
  }
}

// The loaded module's generator: its description hides the region while a UV object is used, and
// its tag copies it through the button.
TEST(PlaxorPlugin, NodesOfTheLoadedModule) {
  ModuleCopy copy("plaxor", "nodes");
  ASSERT_TRUE(hostctl::LoadPlugin(copy.Module()));
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* gen = hostctl::CreateFromMenu(doc, kGenerator);
  ASSERT_NE(gen, nullptr);
  EXPECT_TRUE(IsParameterShown(gen, DescID(3100)));
  gen->GetDataInstance()->SetBool(2200, TRUE);
  EXPECT_FALSE(IsParameterShown(gen, DescID(3100)));
  EXPECT_TRUE(IsParameterShown(gen, DescID(2700)));
  BaseObject* child = BaseObject::Alloc(Onull);
  doc->InsertObject(child, gen, nullptr);
  BaseTag* tag = child->MakeTag(kTag);
  ASSERT_NE(tag, nullptr);
  ASSERT_TRUE(hostctl::EditParameter(gen, DescID(4005), GeData(Real(3))));
  EXPECT_TRUE(hostctl::PressButton(tag, DescID(6000)));
  EXPECT_EQ(tag->GetDataInstance()->GetReal(4005), 3.0f);
  BaseDocument::Free(doc);
}

}  // namespace
