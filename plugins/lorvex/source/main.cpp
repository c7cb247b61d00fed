// Entry functions of the spline-joining generator.
#include "lorvex.h"
#include "orvel_entry.h"

// The registration functions and their names, which PluginStart hands to RunRegistrations.
static const PluginRegistration kRegistrations[] = {{"RegisterLorvex", RegisterLorvex}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
