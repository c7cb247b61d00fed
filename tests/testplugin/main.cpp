// A plug-in module that only tests load: it registers one class of every kind from its own res
// folder, so tests cover the entry and registration protocol before any real plug-in exists.
//
// The environment variable ORVEL_TESTPLUGIN_MODE picks a failure (tests set it before loading):
//   (unset)           everything registers, in the order object, tag, tool, command, shader,
//                     material, video post, falloff, description
//   no-icon           the object registers with an empty icon name (no icon)
//   missing-icon      the tag names an icon file that does not exist: the start stops there
//   empty-name        the tag's name string is missing: its registration reports success
//                     without registering, the rest registers
//   host-empty-name   the tag hands an empty name to the host, which refuses it
//   null-tool         the tool instance handed over is NULL: the start stops there
//   duplicate         the shader registers under the tool's plug-in ID: the start stops there
//   no-resources      message 1 loads a res folder that does not exist: the module is refused
//   slow              the object's evaluation takes 2.5 s, asking its thread for a break every
//                     10 ms and showing how far it got in the status bar (the host program's
//                     progress lines)
// Built with TESTPLUGIN_SECOND it is a second module ("testplugin2") that registers only an
// object, under id 1099101, named from its own string table.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "c4d.h"
#include "orvel_entry.h"

namespace {

#ifdef TESTPLUGIN_SECOND
const bool kSecond = true;
#else
const bool kSecond = false;
#endif
const LONG kBase = kSecond ? 1099100 : 1099000;

enum : LONG {
  ID_OBJECT = kBase + 1,
  ID_TAG,
  ID_TOOL,
  ID_COMMAND,
  ID_SHADER,
  ID_MATERIAL,
  ID_VIDEOPOST,
  ID_FALLOFF,
  ID_DESCRIPTION
};

// String table ids (res/strings.json); IDS_MISSING is in no table.
enum : LONG {
  IDS_OBJECT = 1000,
  IDS_TAG = 1001,
  IDS_TOOL = 1002,
  IDS_COMMAND = 1003,
  IDS_SHADER = 1004,
  IDS_MATERIAL = 1005,
  IDS_VIDEOPOST = 1006,
  IDS_FALLOFF = 1007,
  IDS_TOOL_HELP = 1010,
  IDS_COMMAND_HELP = 1011,
  IDS_MISSING = 9999
};

bool ModeIs(const char* mode) {
  const char* m = std::getenv("ORVEL_TESTPLUGIN_MODE");
  return std::strcmp(m ? m : "", mode) == 0;
}

// Each class answers one operation differently from the host default, so tests can tell that
// the registered instance is the plug-in's.
class TestObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew TestObject; }
  LONG GetHandleCount(BaseObject*) override { return 3; }
  // A generator of copies of all its children, rebuilt only when they or its parameters change.
  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override {
    if (!op->GetDown()) return nullptr;
    if (ModeIs("slow")) {
      for (LONG step = 0; step < 250; ++step) {
        StatusSetBar(step * 100 / 250);
        if (hh->GetThread() && hh->GetThread()->TestBreak()) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      StatusClear();
    }
    Bool dirty = op->CheckCache(hh) || op->IsDirty(DIRTY_DATA);
    return op->GetAndCheckHierarchyClone(hh, op->GetDown(), HIERARCHYCLONEFLAGS_ASIS, &dirty, nullptr, TRUE);
  }
};
class TestTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew TestTag; }
  LONG Execute(BaseTag*, BaseDocument*, BaseObject*, BaseThread*, LONG, LONG) override { return 7; }
};
class TestTool : public DescriptionToolData {
 public:
  LONG GetState(BaseDocument*) override { return CMD_DISABLED; }
  const String GetResourceSymbol() override { return "tooltest"; }
};
class TestCommand : public CommandData {
 public:
  Bool Execute(BaseDocument*) override { return FALSE; }
};
class TestShader : public ShaderData {
 public:
  static NodeData* Alloc() { return gNew TestShader; }
  Vector Output(BaseShader*, ChannelData*) override { return Vector(1.0f, 0.5f, 0.25f); }
};
class TestMaterial : public MaterialData {
 public:
  static NodeData* Alloc() { return gNew TestMaterial; }
  LONG InitRender(BaseMaterial*, InitRenderStruct*) override { return -100; }
};
class TestVideoPost : public VideoPostData {
 public:
  static NodeData* Alloc() { return gNew TestVideoPost; }
  LONG Execute(BaseVideoPost*, VideoPostStruct*) override { return 5; }
};
class TestFalloff : public FalloffData {
 public:
  static NodeData* Alloc() { return gNew TestFalloff; }
  void Sample(const Vector&, const FalloffDataData&, Real* res) override { *res = 0.5f; }
};

Bool RegisterTestObject() {
  return RegisterIfNamed(IDS_OBJECT, [](const String& name) {
    const bool noIcon = ModeIs("no-icon") || kSecond;
    return RegisterObjectPlugin(ID_OBJECT, name, OBJECT_GENERATOR, TestObject::Alloc, "Otestobject",
                                noIcon ? "" : "object.png", 1);
  });
}

Bool RegisterTestTag() {
  if (ModeIs("host-empty-name"))
    return RegisterTagPlugin(ID_TAG, String(), 0, TestTag::Alloc, "Ttesttag", "tag.tif", 0);
  return RegisterIfNamed(ModeIs("empty-name") ? IDS_MISSING : IDS_TAG, [](const String& name) {
    return RegisterTagPlugin(ID_TAG, name, 0, TestTag::Alloc, "Ttesttag",
                             ModeIs("missing-icon") ? "missing.tif" : "tag.tif", 0);
  });
}

Bool RegisterTestTool() {
  return RegisterIfNamed(IDS_TOOL, [](const String& name) {
    ToolData* tool = ModeIs("null-tool") ? nullptr : gNew TestTool;
    return RegisterToolPlugin(ID_TOOL, name, 0, "tool.png", GeLoadString(IDS_TOOL_HELP), tool);
  });
}

Bool RegisterTestCommand() {
  return RegisterIfNamed(IDS_COMMAND, [](const String& name) {
    return RegisterCommandPlugin(ID_COMMAND, name, 0, String(), GeLoadString(IDS_COMMAND_HELP),
                                 gNew TestCommand);
  });
}

Bool RegisterTestShader() {
  return RegisterIfNamed(IDS_SHADER, [](const String& name) {
    return RegisterShaderPlugin(ModeIs("duplicate") ? ID_TOOL : ID_SHADER,
                                GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + name, 0,
                                TestShader::Alloc, "Xtestshader", 0);
  });
}

Bool RegisterTestMaterial() {
  return RegisterIfNamed(IDS_MATERIAL, [](const String& name) {
    return RegisterMaterialPlugin(ID_MATERIAL, GeGetDefaultFilename(DEFAULTFILENAME_MATERIAL) + name,
                                  0, TestMaterial::Alloc, "Mtestmaterial", 0);
  });
}

Bool RegisterTestVideoPost() {
  return RegisterIfNamed(IDS_VIDEOPOST, [](const String& name) {
    return RegisterVideoPostPlugin(ID_VIDEOPOST, name, 1, TestVideoPost::Alloc, "VPtest", 0, 500);
  });
}

Bool RegisterTestFalloff() {
  return RegisterIfNamed(IDS_FALLOFF, [](const String& name) {
    return RegisterFalloffPlugin(ID_FALLOFF, name, 0, TestFalloff::Alloc, "Ftestfalloff");
  });
}

Bool RegisterTestDescription() { return RegisterDescription(ID_DESCRIPTION, "Otestshared"); }

}  // namespace

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {
      {"RegisterTestObject", RegisterTestObject},       {"RegisterTestTag", RegisterTestTag},
      {"RegisterTestTool", RegisterTestTool},           {"RegisterTestCommand", RegisterTestCommand},
      {"RegisterTestShader", RegisterTestShader},       {"RegisterTestMaterial", RegisterTestMaterial},
      {"RegisterTestVideoPost", RegisterTestVideoPost}, {"RegisterTestFalloff", RegisterTestFalloff},
      {"RegisterTestDescription", RegisterTestDescription}};
  // The second module registers only its object.
  return kSecond ? RunRegistrations(kOrder, 1) : RunRegistrations(kOrder);
}

void PluginEnd() { GePrint(String("Test plug-in " + std::to_string(kBase) + " ended")); }

Bool PluginMessage(LONG id, void* data) {
  if (id == C4DPL_MSG_RESOURCES && ModeIs("no-resources"))
    return resource.Init(GeGetPluginPath() + Filename("missing"));
  return DefaultPluginMessage(id, data);
}
