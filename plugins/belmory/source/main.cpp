// Entry functions of the pivot and edge tools.
#include "belmoryregistration.h"

Bool PluginStart() {
  LONG count = 0;
  const PluginRegistration* list = BelmoryRegistrations(&count);
  return RunRegistrations(list, count);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
