// Entry functions of the corvelle plug-in.
#include "c4d.h"
#include "corvelle.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterPelmire", corvelle::RegisterPelmire}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
