// Entry functions of the spline-joining generator.
#include "lorvex.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterLorvex", RegisterLorvex}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
