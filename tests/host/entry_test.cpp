// The entry protocol between the host and a plug-in module, driven through the test plug-in.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "orvel_entry.h"
#include "plugin_test_util.h"

using namespace plugintest;

namespace {

const LONG kObject = 1099001, kTag = 1099002, kTool = 1099003, kCommand = 1099004,
           kShader = 1099005, kMaterial = 1099006, kVideoPost = 1099007, kFalloff = 1099008,
           kDescription = 1099009;
const std::vector<LONG> kAll = {kObject, kTag,       kTool,    kCommand,    kShader,
                                kMaterial, kVideoPost, kFalloff, kDescription};

std::vector<LONG> RegisteredIds() {
  std::vector<LONG> ids;
  for (const PluginRecord* r : AllPluginRecords()) ids.push_back(r->id);
  return ids;
}

void* Arg(LONG v) { return reinterpret_cast<void*>(VLONG(v)); }

class EntryTest : public HostTest {
 protected:
  hostctl::PluginModule* Open() {
    std::string error;
    hostctl::PluginModule* m = hostctl::OpenPluginModule(TestPluginPath(), &error);
    EXPECT_NE(m, nullptr) << error;
    return m;
  }
  LONG Init(hostctl::PluginModule* m, const C4DHostTable* table, const char* folder) {
    return hostctl::CallPluginMain(m, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(table),
                                   const_cast<char*>(folder), nullptr);
  }
  std::string Folder() { return std::string(TEST_PLUGIN_DIR) + "/testplugin"; }
};

struct InitCase {
  const char* name;
  LONG version;  // 0: no table
  bool folder;   // false: empty folder
  bool nullFolder;
  LONG expected;
};

class EntryInitTest : public EntryTest, public ::testing::WithParamInterface<InitCase> {};

TEST_P(EntryInitTest, AcceptsOnlyANewEnoughHostWithAFolder) {
  const InitCase& c = GetParam();
  hostctl::PluginModule* m = Open();
  ASSERT_NE(m, nullptr);
  C4DHostTable table = {c.version};
  const std::string folder = c.folder ? Folder() : std::string();
  EXPECT_EQ(Init(m, c.version ? &table : nullptr, c.nullFolder ? nullptr : folder.c_str()),
            c.expected);
  // A refused module answers nothing and cannot start.
  const LONG answer = c.expected == 1 ? 1 : 0;
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, Arg(C4DPL_MSG_RESOURCES), nullptr, nullptr),
            answer);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr), answer);
  EXPECT_EQ(RegisteredIds().size(), c.expected == 1 ? kAll.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, EntryInitTest,
    ::testing::Values(InitCase{"Release11", 11000, true, false, 1},
                      InitCase{"Newer", 12000, true, false, 1},
                      InitCase{"OneBelow", 10999, true, false, C4DPL_REFUSED},
                      InitCase{"NoTable", 0, true, false, C4DPL_REFUSED},
                      InitCase{"EmptyFolder", 11000, false, false, C4DPL_REFUSED},
                      InitCase{"NullFolder", 11000, false, true, C4DPL_REFUSED}),
    [](const ::testing::TestParamInfo<InitCase>& i) { return std::string(i.param.name); });

TEST_F(EntryTest, AnswersMessagesAndEndsOnce) {
  hostctl::PluginModule* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Init(m, hostctl::HostTable(), Folder().c_str()), 1);
  struct { LONG id; LONG answer; } messages[] = {{0, 1}, {1, 1}, {1001, 0}, {-1, 0}, {2, 0}};
  for (const auto& msg : messages)
    EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, Arg(msg.id), nullptr, nullptr), msg.answer)
        << "message " << msg.id;
  EXPECT_EQ(hostctl::CallPluginMain(m, 99, nullptr, nullptr, nullptr), 0) << "unknown action";
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_END, nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(ConsoleHas("Test plug-in 1099000 ended"));
  // After the end the module is back to its state before init.
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_END, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr), 0);
}

struct ModeCase {
  const char* mode;
  bool starts;
  std::vector<LONG> registered;
  const char* console;  // a line fragment the host printed, or ""
};

class RegistrationModeTest : public EntryTest, public ::testing::WithParamInterface<ModeCase> {};

// The plug-in registers in a fixed order and stops at the first failure; what it registered
// before stays until the module is unloaded, and unloading frees all of it.
TEST_P(RegistrationModeTest, RegistersInOrderAndStopsAtTheFirstFailure) {
  const ModeCase& c = GetParam();
  SetMode(c.mode);
  const LLONG blocksBefore = hostctl::OutstandingBlocks();
  hostctl::PluginModule* m = Open();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(Init(m, hostctl::HostTable(), Folder().c_str()), 1);
  ASSERT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, Arg(C4DPL_MSG_RESOURCES), nullptr, nullptr), 1);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr), c.starts ? 1 : 0);
  EXPECT_EQ(RegisteredIds(), c.registered);
  for (const PluginRecord* r : AllPluginRecords()) EXPECT_EQ(r->module, m);
  if (c.console[0]) {
    EXPECT_TRUE(ConsoleHas(c.console)) << hostctl::ConsoleText();
  }
  hostctl::UnloadPluginModule(m);
  EXPECT_TRUE(RegisteredIds().empty());
  EXPECT_TRUE(ConsoleHas("Test plug-in 1099000 ended"));
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocksBefore) << "instances, icons or the folder leaked";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RegistrationModeTest,
    ::testing::Values(
        ModeCase{"", true, kAll, ""},
        ModeCase{"no-icon", true, kAll, ""},
        ModeCase{"missing-icon", false, {kObject},
                 "Plug-in 1099002 (Test Tag) not registered: icon missing.tif could not be loaded (-1)"},
        ModeCase{"empty-name", true,
                 {kObject, kTool, kCommand, kShader, kMaterial, kVideoPost, kFalloff, kDescription},
                 ""},
        ModeCase{"host-empty-name", false, {kObject}, "Plug-in 1099002 () not registered: empty name"},
        ModeCase{"null-tool", false, {kObject, kTag},
                 "Plug-in 1099003 (Test Tool) not registered: no instance"},
        ModeCase{"duplicate", false, {kObject, kTag, kTool, kCommand},
                 "Plug-in 1099003 (Surfaces/Test Shader) not registered: plug-in ID already "
                 "registered by Test Tool"}),
    [](const ::testing::TestParamInfo<ModeCase>& i) {
      std::string n = i.param.mode[0] ? i.param.mode : "normal";
      std::replace(n.begin(), n.end(), '-', '_');
      return n;
    });

TEST_F(EntryTest, LoadedPluginRecordsCarryWhatWasRegistered) {
  ASSERT_TRUE(hostctl::LoadPlugin(TestPluginPath()));
  const PluginRecord* object = FindPluginRecord(kObject);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->kind, PLUGINKIND_OBJECT);
  EXPECT_EQ(object->name, String("Test Object"));
  EXPECT_EQ(object->info, OBJECT_GENERATOR);
  EXPECT_EQ(object->diskLevel, 1);
  EXPECT_EQ(object->description, String("Otestobject"));
  ASSERT_NE(object->descriptionData, nullptr);
  EXPECT_NE(object->descriptionData->Find(1001), nullptr);
  EXPECT_EQ(FindDescriptionResource("Otestobject"), object->descriptionData);
  EXPECT_EQ(object->pluginPath, Filename(String(Folder())));

  // Icons load from the module's res folder: PNG for the object, TIFF for the tag.
  ASSERT_NE(object->icon, nullptr);
  UWORD r, g, b;
  object->icon->GetPixel(3, 3, &r, &g, &b);
  EXPECT_EQ(object->icon->GetWidth(), 4);
  EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{200, 40, 10}));
  const PluginRecord* tag = FindPluginRecord(kTag);
  ASSERT_NE(tag->icon, nullptr);
  tag->icon->GetPixel(1, 2, &r, &g, &b);
  EXPECT_EQ((std::vector<UWORD>{r, g, b}), (std::vector<UWORD>{10, 200, 30}));

  // Tools and commands: the instance handed over, with its help text; the command has no icon.
  const PluginRecord* tool = FindPluginRecord(kTool);
  ASSERT_NE(tool->GetTool(), nullptr);
  EXPECT_EQ(tool->GetTool()->GetState(nullptr), CMD_DISABLED);
  EXPECT_EQ(tool->help, String("Drags nothing"));
  // A described tool's description is the one its GetResourceSymbol names.
  EXPECT_EQ(tool->description, String("tooltest"));
  EXPECT_EQ(tool->descriptionData, FindDescriptionResource("tooltest"));
  ASSERT_NE(tool->descriptionData, nullptr);
  EXPECT_EQ(tool->icon->GetAlpha(0, 0), 128);
  const PluginRecord* command = FindPluginRecord(kCommand);
  ASSERT_NE(command->GetCommand(), nullptr);
  EXPECT_EQ(command->GetCommand()->Execute(nullptr), FALSE);
  EXPECT_EQ(command->icon, nullptr);
  EXPECT_EQ(command->GetTool(), nullptr);

  EXPECT_EQ(FindPluginRecord(kShader)->name, String("Surfaces/Test Shader"));
  EXPECT_EQ(FindPluginRecord(kMaterial)->name, String("Materials/Test Material"));
  EXPECT_EQ(FindPluginRecord(kVideoPost)->priority, 500);
  EXPECT_EQ(FindPluginDescription(kDescription), FindDescriptionResource("Otestshared"));
  EXPECT_EQ(FindPluginRecord(kDescription)->alloc, nullptr);
}

// The host makes node instances through the registered allocation functions; each is the
// plug-in's class behind the host's base class.
TEST_F(EntryTest, AllocatesPluginNodesById) {
  ASSERT_TRUE(hostctl::LoadPlugin(TestPluginPath()));
  NodeData* object = AllocPluginData(kObject);
  ASSERT_NE(dynamic_cast<ObjectData*>(object), nullptr);
  EXPECT_EQ(static_cast<ObjectData*>(object)->GetHandleCount(nullptr), 3);
  NodeData* shader = AllocPluginData(kShader);
  ASSERT_NE(dynamic_cast<ShaderData*>(shader), nullptr);
  EXPECT_EQ(static_cast<ShaderData*>(shader)->Output(nullptr, nullptr), Vector(1.0f, 0.5f, 0.25f));
  NodeData* falloff = AllocPluginData(kFalloff);
  EXPECT_NE(dynamic_cast<FalloffData*>(falloff), nullptr);
  delete object;
  delete shader;
  delete falloff;
  EXPECT_EQ(AllocPluginData(kTool), nullptr);
  EXPECT_EQ(AllocPluginData(kDescription), nullptr);
  EXPECT_EQ(AllocPluginData(4242), nullptr);
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  EXPECT_EQ(AllocPluginData(kObject), nullptr);
  hostctl::StopFailing();
}

TEST_F(EntryTest, ModuleWhoseResourcesFailIsEndedAndUnloaded) {
  SetMode("no-resources");
  EXPECT_FALSE(hostctl::LoadPlugin(TestPluginPath()));
  EXPECT_TRUE(ConsoleHas("could not load its resources; unloaded"));
  EXPECT_TRUE(ConsoleHas("Test plug-in 1099000 ended"));
  EXPECT_TRUE(hostctl::LoadedPlugins().empty());
  EXPECT_TRUE(RegisteredIds().empty());
}

TEST_F(EntryTest, LoadFailuresNameTheFile) {
  EXPECT_FALSE(hostctl::LoadPlugin("/nonexistent/none-R110.so"));
  EXPECT_TRUE(ConsoleHas("Could not load plug-in /nonexistent/none-R110.so: no such file"));
  // A file that is not a module.
  const std::string notModule = std::string(ORVEL_SOURCE_DIR) + "/tests/testplugin/res/strings.json";
  EXPECT_FALSE(hostctl::LoadPlugin(notModule));
  EXPECT_TRUE(ConsoleHas("Could not load plug-in " + notModule));
  hostctl::LoadResult r = hostctl::LoadPluginsIn("/nonexistent");
  EXPECT_EQ(r.failed, 1);
  EXPECT_TRUE(ConsoleHas("Plug-in folder /nonexistent not found"));
}

TEST_F(EntryTest, AModuleLoadsOnlyOnce) {
  ASSERT_TRUE(hostctl::LoadPlugin(TestPluginPath()));
  EXPECT_FALSE(hostctl::LoadPlugin(TestPluginPath()));
  EXPECT_TRUE(ConsoleHas("Could not load plug-in " + TestPluginPath() + ": already loaded"));
  // The first load keeps its state: it still names its classes from its own resource.
  EXPECT_EQ(hostctl::LoadedPlugins().size(), 1u);
  EXPECT_FALSE(ConsoleHas("ended"));
  EXPECT_EQ(FindPluginRecord(kObject)->name, String("Test Object"));
  // Loading the folder it lies in skips it quietly: plughost's samples load folders and single
  // modules in turn.
  hostctl::ClearConsole();
  const hostctl::LoadResult folder =
      hostctl::LoadPluginsIn(std::filesystem::path(TestPluginPath()).parent_path().string());
  EXPECT_EQ(folder.loaded, 0);
  EXPECT_EQ(folder.failed, 0);
  EXPECT_FALSE(ConsoleHas("already loaded"));
  EXPECT_EQ(hostctl::LoadedPlugins().size(), 1u);
}

// Every host allocation of a load (the kept folder, instances, icons) fails in turn: the load
// fails cleanly or succeeds, and unloading leaves nothing behind.
TEST_F(EntryTest, LoadingSurvivesEveryAllocationFailure) {
  const LLONG before = hostctl::OutstandingBlocks();
  LLONG failedLoads = 0;
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    if (!hostctl::LoadPlugin(TestPluginPath())) ++failedLoads;
    hostctl::ShutdownHost();
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  });
  EXPECT_GT(runs, 1);
  EXPECT_EQ(failedLoads, runs - 1) << "only the run without a failing allocation loads";
}

// Two modules built from the same source keep their own string tables and folders: each names
// its object from string 1000 of its own res folder.
TEST_F(EntryTest, EachModuleKeepsItsOwnResources) {
  ASSERT_TRUE(hostctl::LoadPlugin(TestPluginPath()));
  ASSERT_TRUE(hostctl::LoadPlugin(ModulePath(TEST_PLUGIN_DIR, "testplugin2")));
  const PluginRecord* first = FindPluginRecord(kObject);
  const PluginRecord* second = FindPluginRecord(1099101);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->name, String("Test Object"));
  EXPECT_EQ(second->name, String("Second Object"));
  EXPECT_NE(first->pluginPath, second->pluginPath);
  EXPECT_NE(first->module, second->module);
  // Ending the first leaves the second's records alone.
  hostctl::UnloadPluginModule(const_cast<hostctl::PluginModule*>(
      static_cast<const hostctl::PluginModule*>(first->module)));
  EXPECT_EQ(FindPluginRecord(kObject), nullptr);
  EXPECT_EQ(FindPluginRecord(1099101)->name, String("Second Object"));
}

// The pieces of a module's entry functions (orvel_entry.h), in this program's own entry state.

// The registrations run in their order and stop at the first failure.
std::vector<std::string> gCalls;
Bool FakeOk() { gCalls.push_back("ok"); return TRUE; }
Bool FakeFail() { gCalls.push_back("fail"); return FALSE; }
Bool FakeLast() { gCalls.push_back("last"); return TRUE; }

TEST(RegistrationTable, RunsInOrderAndStopsAtTheFirstFailure) {
  const PluginRegistration good[] = {{"a", FakeOk}, {"b", FakeOk}, {"c", FakeLast}};
  gCalls.clear();
  EXPECT_TRUE(RunRegistrations(good, 3));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ok", "ok", "last"}));
  const PluginRegistration bad[] = {{"a", FakeOk}, {"b", FakeFail}, {"c", FakeLast}};
  gCalls.clear();
  EXPECT_FALSE(RunRegistrations(bad));
  EXPECT_EQ(gCalls, (std::vector<std::string>{"ok", "fail"}));
  EXPECT_TRUE(RunRegistrations(bad, 0));
}

// The form with a failure line prints it on the console when a registration fails, and only then.
const PluginRegistration kGood[] = {{"a", FakeOk}, {"c", FakeLast}};
const PluginRegistration kBad[] = {{"a", FakeOk}, {"b", FakeFail}, {"c", FakeLast}};

TEST(RegistrationTable, PrintsItsFailureLineOnlyOnAFailure) {
  struct {
    const char* what;
    Bool (*run)();
    Bool result;
    std::vector<std::string> console;
  } cases[] = {
      {"failure", [] { return RunRegistrations(kBad, "failed to register Test"); }, FALSE,
       {"failed to register Test"}},
      {"success", [] { return RunRegistrations(kGood, "failed to register Test"); }, TRUE, {}},
      {"failure without a line", [] { return RunRegistrations(kBad, LONG(3), nullptr); }, FALSE, {}},
  };
  for (const auto& c : cases) {
    hostctl::ClearConsole();
    gCalls.clear();
    EXPECT_EQ(c.run(), c.result) << c.what;
    EXPECT_EQ(hostctl::ConsoleLines(), c.console) << c.what;
    EXPECT_EQ(gCalls.back(), c.result ? "last" : "fail") << c.what;
  }
}

// A named class registers with its name and passes the registration's answer on; a class whose
// name string is missing is left out without failing the module.
struct NamedCase {
  const char* name;
  LONG nameId;
  Bool answer;          // what the registration returns
  const char* called;   // the name it was called with; NULL: not called
  Bool expected;
};

class RegisterIfNamedTest : public ::testing::TestWithParam<NamedCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(resource.Init(Filename(TEST_PLUGIN_DIR "/testplugin"))); }
  void TearDown() override { resource.Free(); }
};

TEST_P(RegisterIfNamedTest, RegistersOnlyUnderAName) {
  const NamedCase& c = GetParam();
  std::vector<std::string> calls;
  const Bool result = RegisterIfNamed(c.nameId, [&](const String& name) {
    calls.push_back(name.std());
    return c.answer;
  });
  EXPECT_EQ(result, c.expected);
  EXPECT_EQ(calls, c.called ? std::vector<std::string>{c.called} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegisterIfNamedTest,
    ::testing::Values(NamedCase{"Registers", 1000, TRUE, "Test Object", TRUE},
                      NamedCase{"HostRefuses", 1001, FALSE, "Test Tag", FALSE},
                      NamedCase{"NoName", 9999, FALSE, nullptr, TRUE}),
    [](const ::testing::TestParamInfo<NamedCase>& i) { return std::string(i.param.name); });

}  // namespace
