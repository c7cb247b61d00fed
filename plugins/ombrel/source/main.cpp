// Entry functions of the ombrel plug-in.
#include "c4d.h"
#include "ombrel.h"
#include "orvel_entry.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {
      {"RegisterGrad", RegisterGrad},
      {"RegisterSolid", RegisterSolid},
      {"RegisterDescription", RegisterDescription},
  };
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
