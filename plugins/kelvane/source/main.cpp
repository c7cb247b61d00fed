// Entry functions of the kelvane plug-in.
#include "kelvane.h"

Bool PluginStart() { return RegisterKelvane() ? TRUE : FALSE; }

void PluginEnd() { FreeKelvane(); }

Bool PluginMessage(LONG id, void*) {
  switch (id) {
    case C4DPL_MSG_NONE: return TRUE;
    case C4DPL_MSG_RESOURCES: return resource.Init();
    default: return FALSE;
  }
}
