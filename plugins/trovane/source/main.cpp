// Entry functions of the spline noise deformer.
#include "orvel_entry.h"
#include "trovane.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterTrovane", RegisterTrovane}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
