// Entry functions of the UV-space plug-in.
#include "agenerator.h"
#include "orvel_entry.h"
#include "tuvmapdata.h"

// The generator, then the override tag, which is registered only when the generator's
// registration succeeded.
static const PluginRegistration kRegistrations[] = {
    {"RegisterAGenerator", RegisterAGenerator},
    {"RegisterTuvwmap", RegisterTuvwmap},
};

Bool PluginStart() { return RunRegistrations(kRegistrations, "failed to register Plaxor"); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
