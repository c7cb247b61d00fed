// Entry functions of the atmosphere plug-in.
#include "c4d.h"
#include "orvel_entry.h"
#include "particlevolume.h"

static const PluginRegistration kRegistrations[] = {
    {"RegisterParticleVolume", RegisterParticleVolume},
};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

// Unlike the default, the atmosphere answers FALSE to message 0.
Bool PluginMessage(LONG id, void* data) { return id == C4DPL_MSG_NONE ? FALSE : DefaultPluginMessage(id, data); }
