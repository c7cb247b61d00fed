// Entry functions of the UV-to-mesh plug-in.
#include "durnetregistration.h"

Bool PluginStart() {
  LONG count = 0;
  const PluginRegistration* list = DurnetRegistrations(&count);
  return RunRegistrations(list, count);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
