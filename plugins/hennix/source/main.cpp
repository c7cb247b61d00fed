// Entry functions of the rotated-copies generator.
#include "hennix.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterHennix", RegisterHennix}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
