// Entry functions of the kelvane plug-in.
#include "kelvane.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterKelvane", RegisterKelvane}};
  return RunRegistrations(kOrder);
}

void PluginEnd() { FreeKelvane(); }

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
