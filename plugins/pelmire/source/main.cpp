// Entry functions of the pelmire plug-in.
#include "c4d.h"
#include "orvel_entry.h"
#include "pelmire.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterPelmire", pelmire::RegisterPelmire}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
