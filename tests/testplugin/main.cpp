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
// Built with TESTPLUGIN_SECOND it is a second module ("testplugin2") that registers only an
// object, under id 1099101, named from its own string table.
#include <cstdlib>
#include <cstring>

#include "c4d.h"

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
  String name = GeLoadString(1000);
  if (!name.Content()) return TRUE;
  const bool noIcon = ModeIs("no-icon") || kSecond;
  return RegisterObjectPlugin(ID_OBJECT, name, OBJECT_GENERATOR, TestObject::Alloc, "Otestobject",
                              noIcon ? "" : "object.png", 1);
}

Bool RegisterTestTag() {
  if (ModeIs("host-empty-name"))
    return RegisterTagPlugin(ID_TAG, String(), 0, TestTag::Alloc, "Ttesttag", "tag.tif", 0);
  String name = GeLoadString(ModeIs("empty-name") ? 9999 : 1001);
  if (!name.Content()) return TRUE;
  return RegisterTagPlugin(ID_TAG, name, 0, TestTag::Alloc, "Ttesttag",
                           ModeIs("missing-icon") ? "missing.tif" : "tag.tif", 0);
}

Bool RegisterTestTool() {
  String name = GeLoadString(1002);
  if (!name.Content()) return TRUE;
  ToolData* tool = ModeIs("null-tool") ? nullptr : gNew TestTool;
  return RegisterToolPlugin(ID_TOOL, name, 0, "tool.png", GeLoadString(1010), tool);
}

Bool RegisterTestCommand() {
  String name = GeLoadString(1003);
  if (!name.Content()) return TRUE;
  return RegisterCommandPlugin(ID_COMMAND, name, 0, String(), GeLoadString(1011), gNew TestCommand);
}

Bool RegisterTestShader() {
  String name = GeLoadString(1004);
  if (!name.Content()) return TRUE;
  return RegisterShaderPlugin(ModeIs("duplicate") ? ID_TOOL : ID_SHADER,
                              GeGetDefaultFilename(DEFAULTFILENAME_SHADER_SURFACES) + name, 0,
                              TestShader::Alloc, "Xtestshader", 0);
}

Bool RegisterTestMaterial() {
  String name = GeLoadString(1005);
  if (!name.Content()) return TRUE;
  return RegisterMaterialPlugin(ID_MATERIAL, GeGetDefaultFilename(DEFAULTFILENAME_MATERIAL) + name,
                                0, TestMaterial::Alloc, "Mtestmaterial", 0);
}

Bool RegisterTestVideoPost() {
  String name = GeLoadString(1006);
  if (!name.Content()) return TRUE;
  return RegisterVideoPostPlugin(ID_VIDEOPOST, name, 1, TestVideoPost::Alloc, "VPtest", 0, 500);
}

Bool RegisterTestFalloff() {
  String name = GeLoadString(1007);
  if (!name.Content()) return TRUE;
  return RegisterFalloffPlugin(ID_FALLOFF, name, 0, TestFalloff::Alloc, "Ftestfalloff");
}

Bool RegisterTestDescription() { return RegisterDescription(ID_DESCRIPTION, "Otestshared"); }

}  // namespace

Bool PluginStart() {
  Bool (*const steps[])() = {RegisterTestObject,    RegisterTestTag,      RegisterTestTool,
                             RegisterTestCommand,   RegisterTestShader,   RegisterTestMaterial,
                             RegisterTestVideoPost, RegisterTestFalloff,  RegisterTestDescription};
  // The second module registers only its object.
  const size_t count = kSecond ? 1 : sizeof steps / sizeof steps[0];
  for (size_t i = 0; i < count; ++i)
    if (!steps[i]()) return FALSE;
  return TRUE;
}

void PluginEnd() { GePrint(String("Test plug-in " + std::to_string(kBase) + " ended")); }

Bool PluginMessage(LONG id, void*) {
  switch (id) {
    case C4DPL_MSG_NONE:
      return TRUE;
    case C4DPL_MSG_RESOURCES:
      return ModeIs("no-resources") ? resource.Init(GeGetPluginPath() + Filename("missing"))
                                    : resource.Init();
    default:
      return FALSE;
  }
}
