// Entry functions of the ombrel plug-in.
#include "c4d.h"
#include "ombrel.h"
#include "orvel_entry.h"

// Starts the plug-in by passing the table of named registration functions to RunRegistrations;
// ending needs no cleanup, and messages go to the default handler.
static const PluginRegistration kRegistrations[] = {
    {"RegisterGrad", RegisterGrad},
    {"RegisterSolid", RegisterSolid},
    {"RegisterDescription", RegisterDescription},
};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
