// Entry functions of the miskel plug-in.
#include "mktool.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterMiskel", RegisterMiskel}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
