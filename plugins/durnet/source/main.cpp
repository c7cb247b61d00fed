// Entry functions of the UV-to-mesh plug-in.
#include "durnet.h"
#include "orvel_entry.h"

// RegisterDurnet registers the UV copy tag and the three commands in that order.
static const PluginRegistration kRegistrations[] = {
    {"RegisterDurnet", RegisterDurnet},
};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
