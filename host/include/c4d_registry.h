// The host's registry of plug-in classes, filled by the Register...Plugin calls
// (c4d_registration.h). Host areas use it to make plug-in nodes by id, find tools and commands,
// and read the registered descriptions. Records live until their module is unloaded (or the host
// shuts down); pointers handed out stay valid until then.
#pragma once

#include <vector>

#include "c4d_plugin.h"
#include "c4d_resource.h"

class BaseBitmap;

enum PluginKind {
  PLUGINKIND_OBJECT = 1,
  PLUGINKIND_TAG,
  PLUGINKIND_TOOL,
  PLUGINKIND_COMMAND,
  PLUGINKIND_SHADER,
  PLUGINKIND_MATERIAL,
  PLUGINKIND_VIDEOPOST,
  PLUGINKIND_FALLOFF,
  PLUGINKIND_DESCRIPTION
};

// "object", "tag", "tool", "command", "shader", "material", "videopost", "falloff",
// "description".
const char* PluginKindName(PluginKind kind);

struct PluginRecord {
  LONG id = 0;
  PluginKind kind = PLUGINKIND_OBJECT;
  String name;
  LONG info = 0;
  DataAllocator* alloc = nullptr;  // node kinds
  BaseData* instance = nullptr;    // tools and commands; owned by the host
  String description;              // description name ("" for none)
  const DescriptionResource* descriptionData = nullptr;  // NULL when the name was not found
  String iconName;                 // "" for none
  const BaseBitmap* icon = nullptr;  // owned by the host; NULL for none
  LONG diskLevel = 0;
  LONG priority = 0;
  String help;
  Filename pluginPath;             // folder of the registering module ("" outside a module)
  const void* module = nullptr;    // the registering module (opaque), NULL outside a module

  ToolData* GetTool() const { return kind == PLUGINKIND_TOOL ? static_cast<ToolData*>(instance) : nullptr; }
  CommandData* GetCommand() const { return kind == PLUGINKIND_COMMAND ? static_cast<CommandData*>(instance) : nullptr; }
};

// The record registered under `id`, or NULL.
const PluginRecord* FindPluginRecord(LONG id);
// Every record, in registration order.
std::vector<const PluginRecord*> AllPluginRecords();
// A new node-class instance of plug-in `id` through its allocation function; NULL when the id
// is unknown, has no allocation function, or memory is short.
NodeData* AllocPluginData(LONG id);
// The description registered under `name`, or NULL.
const DescriptionResource* FindDescriptionResource(const String& name);
// The description of plug-in `id` (its own, or the one registered with RegisterDescription), or
// NULL.
const DescriptionResource* FindPluginDescription(LONG id);
