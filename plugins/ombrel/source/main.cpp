// Entry functions of the ombrel plug-in.
#include "c4d.h"
#include "c4d_plugin.h"
#include "c4d_resource.h"
#include "ombrel.h"

Bool PluginStart() {
  if (!RegisterGrad()) return FALSE;
  if (!RegisterSolid()) return FALSE;
  return RegisterDescription();
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void*) {
  switch (id) {
    case C4DPL_MSG_NONE: return TRUE;
    case C4DPL_MSG_RESOURCES: return resource.Init();
    default: return FALSE;
  }
}
