// Entry functions of the smoothing plug-in.
#include "smoothregistration.h"

Bool PluginStart() {
  LONG count = 0;
  const PluginRegistration* list = SmoothRegistrations(&count);
  return RunRegistrations(list, count);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
