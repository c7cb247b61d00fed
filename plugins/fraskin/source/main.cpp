// Entry functions of the point noise deformer.
#include "fraskin.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterFraskin", RegisterFraskin}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
