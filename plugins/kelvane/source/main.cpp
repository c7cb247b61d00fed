// Entry functions of the kelvane plug-in.
#include "kelvane.h"
#include "orvel_entry.h"

// The registration functions run at plug-in start.
static const PluginRegistration kRegistrations[] = {{"RegisterKelvane", RegisterKelvane}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

// Safe before registration, as FreeKelvane returns when global is null.
void PluginEnd() { FreeKelvane(); }

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
