// Registrations made directly by the test program (outside any module): the host's checks and
// its ownership of the instances handed over.
#include <functional>

#include "c4d.h"
#include "c4d_registry.h"
#include "plugin_test_util.h"

using namespace plugintest;

namespace {

// One counter is shared by CountedTool and CountedCommand, so a test can see whether the host
// destroyed every instance handed to it.
int g_toolsAlive = 0;

class CountedTool : public ToolData {
 public:
  CountedTool() { ++g_toolsAlive; }
  ~CountedTool() override { --g_toolsAlive; }
};

class CountedCommand : public CommandData {
 public:
  CountedCommand() { ++g_toolsAlive; }
  ~CountedCommand() override { --g_toolsAlive; }
};

class PlainObject : public ObjectData {
 public:
  // Passed where a registration takes an allocation function rather than an instance.
  static NodeData* Alloc() { return gNew PlainObject; }
};

class RegistryTest : public HostTest {
 protected:
  // The counter is reset after HostTest::SetUp has shut the host down, so destructors run during
  // that shutdown cannot leave a stale or negative count.
  void SetUp() override {
    HostTest::SetUp();
    g_toolsAlive = 0;
  }
};

struct RefusalCase {
  const char* name;
  std::function<Bool()> registerIt;  // runs after a tool 2000 "Taken" is registered
  const char* console;
};

// Each RefusalCase in the list below becomes one run of this fixture.
class RegistryRefusalTest : public RegistryTest, public ::testing::WithParamInterface<RefusalCase> {};

// Every refusal answers FALSE with a console line, records nothing and frees the instance.
TEST_P(RegistryRefusalTest, RefusesAndFreesTheInstance) {
  // Tool 2000 "Taken" exists before every case: the duplicate-id cases collide with it, and it is
  // the one instance expected to stay alive.
  ASSERT_TRUE(RegisterToolPlugin(2000, "Taken", 0, "", "", gNew CountedTool));
  // The record count is taken after the first registration, so any record a refused registration
  // left behind would show as a difference.
  const size_t before = AllPluginRecords().size();
  EXPECT_FALSE(GetParam().registerIt());
  EXPECT_TRUE(ConsoleHas(GetParam().console)) << hostctl::ConsoleText();
  EXPECT_EQ(AllPluginRecords().size(), before);
  // A count of 1 shows that every instance a refused case handed over (CountedTool or
  // CountedCommand) was destroyed. The null-instance and no-allocator cases create none.
  EXPECT_EQ(g_toolsAlive, 1) << "only the first tool is alive";
}

// The last argument names each run after its case, for example
// RefusesAndFreesTheInstance/NullTool.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryRefusalTest,
    ::testing::Values(
        RefusalCase{"NullTool", [] { return RegisterToolPlugin(2001, "T", 0, "", "", nullptr); },
                    "Plug-in 2001 (T) not registered: no instance"},
        RefusalCase{"NullCommand",
                    [] { return RegisterCommandPlugin(2001, "C", 0, "", "", nullptr); },
                    "Plug-in 2001 (C) not registered: no instance"},
        RefusalCase{"NoAllocator",
                    [] { return RegisterObjectPlugin(2001, "O", 0, nullptr, "", "", 0); },
                    "Plug-in 2001 (O) not registered: no allocation function"},
        RefusalCase{"EmptyName",
                    [] { return RegisterCommandPlugin(2001, "", 0, "", "", gNew CountedCommand); },
                    "Plug-in 2001 () not registered: empty name"},
        RefusalCase{"DuplicateId",
                    [] { return RegisterToolPlugin(2000, "Again", 0, "", "", gNew CountedTool); },
                    "Plug-in 2000 (Again) not registered: plug-in ID already registered by Taken"},
        RefusalCase{"DuplicateIdOtherKind",
                    [] { return RegisterObjectPlugin(2000, "O", 0, PlainObject::Alloc, "", "", 0); },
                    "plug-in ID already registered by Taken"},
        // Outside a module there is no res folder, so a named icon cannot load.
        RefusalCase{"IconWithoutFolder",
                    [] { return RegisterToolPlugin(2001, "T", 0, "icon.png", "", gNew CountedTool); },
                    "Plug-in 2001 (T) not registered: icon icon.png could not be loaded (-1)"}),
    [](const ::testing::TestParamInfo<RefusalCase>& i) { return std::string(i.param.name); });

// A registration made outside any module gets no module, an empty plug-in path and, with an empty
// icon name, no icon.
TEST_F(RegistryTest, HostOwnsInstancesUntilShutdown) {
  ASSERT_TRUE(RegisterToolPlugin(2000, "Tool", 0, "", "help", gNew CountedTool));
  ASSERT_TRUE(RegisterCommandPlugin(2001, "Cmd", 0, "", "", gNew CountedCommand));
  EXPECT_EQ(g_toolsAlive, 2);
  const PluginRecord* r = FindPluginRecord(2000);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->module, nullptr);
  EXPECT_FALSE(r->pluginPath.Content());
  EXPECT_EQ(r->icon, nullptr);
  // Shutdown must destroy both instances, bringing the counter to 0, and drop the records so that
  // id 2000 is no longer found.
  hostctl::ShutdownHost();
  EXPECT_EQ(g_toolsAlive, 0);
  EXPECT_EQ(FindPluginRecord(2000), nullptr);
}

// The 2×1 bitmap has pixel (1,0) set to 9, 8, 7, which sum to 24. The caller frees its bitmap
// right after registering, so reading 24 from the record's icon shows the host holds its own copy.
TEST_F(RegistryTest, IconBitmapIsCopiedAndNullMeansNone) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  ASSERT_EQ(bm->Init(2, 1), IMAGE_OK);
  bm->SetPixel(1, 0, 9, 8, 7);
  ASSERT_TRUE(RegisterCommandPlugin(2000, "With", 0, bm, "", gNew CountedCommand));
  BaseBitmap::Free(bm);  // the caller keeps its own bitmap
  const BaseBitmap* icon = FindPluginRecord(2000)->icon;
  ASSERT_NE(icon, nullptr);
  UWORD r, g, b;
  icon->GetPixel(1, 0, &r, &g, &b);
  EXPECT_EQ(r + g + b, 24);
  // The cast selects the bitmap overload over the icon-name one; a null bitmap means the record
  // has no icon.
  ASSERT_TRUE(RegisterCommandPlugin(2001, "Without", 0, static_cast<BaseBitmap*>(nullptr), "",
                                    gNew CountedCommand));
  EXPECT_EQ(FindPluginRecord(2001)->icon, nullptr);
}

TEST_F(RegistryTest, DescriptionsComeFromAGivenResource) {
  GeResource res;
  // Init is given the folder that holds res, here the test plug-in's source folder.
  ASSERT_TRUE(res.Init(Filename(ORVEL_SOURCE_DIR) + Filename("tests/testplugin")));
  ASSERT_TRUE(RegisterDescription(3000, "Otestobject", &res));
  // A description registered with an explicit resource is the same object the registry returns
  // when looked up by name.
  EXPECT_EQ(FindPluginDescription(3000), FindDescriptionResource("Otestobject"));
  ASSERT_NE(FindDescriptionResource("Otestobject"), nullptr);
  // A name the registry does not know and no folder to look in: registered, with a note.
  ASSERT_TRUE(RegisterObjectPlugin(3001, "O", 0, PlainObject::Alloc, "Onowhere", "", 0));
  EXPECT_EQ(FindPluginDescription(3001), nullptr);
  EXPECT_TRUE(ConsoleHas("Plug-in 3001 (O): description Onowhere not found"));
  // A name already registered is shared.
  ASSERT_TRUE(RegisterObjectPlugin(3002, "P", 0, PlainObject::Alloc, "Otestobject", "", 0));
  EXPECT_EQ(FindPluginDescription(3002), FindDescriptionResource("Otestobject"));
}

}  // namespace
