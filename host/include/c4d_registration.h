// Registration of plug-in classes with the host, and the entry protocol between the host and a
// plug-in module (c4d_main and the three functions every plug-in defines).
#pragma once

#include "c4d_nodedata.h"
#include "c4d_string.h"
#include "c4d_types.h"

class BaseBitmap;
class GeResource;
class ToolData;
class CommandData;

// --- Registration ---------------------------------------------------------------------------
// Each call records one plug-in class in the host's registry (c4d_registry.h) and returns TRUE,
// or refuses it with a console message and returns FALSE: a plug-in ID already registered, an
// empty name, a missing allocation function or instance, an icon file that does not load from
// the plug-in's res folder. An empty icon name registers without an icon. The instance handed to
// RegisterToolPlugin / RegisterCommandPlugin belongs to the host from the call on, also when the
// registration is refused. Description names are looked up in the plug-in's res/description folder
// (docs/host/resources.md, "Resources"); a DescriptionToolData names its own through
// GetResourceSymbol.

// Info flags of object plug-ins.
enum {
  OBJECT_MODIFIER = 1,
  OBJECT_HIERARCHYMODIFIER = 2,
  OBJECT_GENERATOR = 4,
  OBJECT_INPUT = 8
};

Bool RegisterObjectPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, const String& icon, LONG disklevel);
Bool RegisterTagPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                       const String& description, const String& icon, LONG disklevel);
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const String& icon,
                        const String& help, ToolData* tool);
// With an icon bitmap (copied; NULL registers without an icon).
Bool RegisterToolPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                        const String& help, ToolData* tool);
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const String& icon,
                           const String& help, CommandData* command);
Bool RegisterCommandPlugin(LONG id, const String& name, LONG info, const BaseBitmap* icon,
                           const String& help, CommandData* command);
Bool RegisterShaderPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                          const String& description, LONG disklevel, void* reserved = nullptr);
Bool RegisterMaterialPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                            const String& description, LONG disklevel);
Bool RegisterVideoPostPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                             const String& description, LONG disklevel, LONG priority,
                             void* reserved = nullptr);
Bool RegisterFalloffPlugin(LONG id, const String& name, LONG info, DataAllocator* alloc,
                           const String& description);
// Registers a description resource on its own under a plug-in ID (no class). res NULL: the
// calling plug-in's own res folder.
Bool RegisterDescription(LONG id, const String& name, GeResource* res = nullptr);

// --- Entry protocol ---------------------------------------------------------------------------
// The host calls the module's only export, c4d_main(action, p1, p2, p3):
//   C4DPL_INIT_SYS  p1 = const C4DHostTable*, p2 = const char* plug-in folder (the folder that
//                   holds the library and its res folder). Returns 1, or -3 to refuse loading
//                   (no table, version below 11000, no or empty folder).
//   C4DPL_MESSAGE   p1 = message id (cast to pointer), p2 = message data. Returns the plug-in's
//                   PluginMessage answer (1 or 0).
//   C4DPL_INIT      start: returns 1 when PluginStart succeeded, else 0.
//   C4DPL_END       PluginEnd, then the entry layer frees the resource and the kept folder.
//                   Returns 1.
// Any other action, or an action out of order (message, start or end before a successful
// init), returns 0 and does nothing.
enum {
  C4DPL_INIT_SYS = 1,
  C4DPL_MESSAGE = 2,
  C4DPL_INIT = 3,
  C4DPL_END = 4
};
enum { C4DPL_REFUSED = -3 };
// Message ids the host sends.
enum {
  C4DPL_MSG_NONE = 0,
  C4DPL_MSG_RESOURCES = 1,     // load the plug-in's resources
  C4DPL_MSG_ENDACTIVITY = 1001  // the host is about to unload the module: free what it holds
};

// The lowest host version a plug-in module accepts.
#define C4D_MIN_HOST_VERSION 11000

// What the host hands a module at init.
struct C4DHostTable {
  LONG version;  // host version number, e.g. 11000
};

// Version of the host this module runs in (from the kept table), 0 before init.
LONG GetC4DVersion();

// Every plug-in defines these three.
Bool PluginStart();
void PluginEnd();
Bool PluginMessage(LONG id, void* data);

extern "C" __attribute__((visibility("default"))) LONG c4d_main(LONG action, void* p1, void* p2,
                                                               void* p3);
