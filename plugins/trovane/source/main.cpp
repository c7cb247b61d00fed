// Entry functions of the spline noise deformer.
#include "orvel_entry.h"
#include "trovane.h"

static const PluginRegistration kRegistrations[] = {{"RegisterTrovane", RegisterTrovane}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
