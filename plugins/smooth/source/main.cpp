// Entry functions of the smoothing plug-in.
#include "smoothregistration.h"

Bool PluginStart() {
  LONG count = 0;
  const SmoothRegistration* list = SmoothRegistrations(&count);
  return RunRegistrations(list, count);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void*) {
  switch (id) {
    case C4DPL_MSG_NONE: return TRUE;
    case C4DPL_MSG_RESOURCES: return resource.Init();
    default: return FALSE;
  }
}
