// Entry functions of the tone-mapping video post.
#include "orvel_entry.h"
#include "quenby.h"

static const PluginRegistration kRegistrations[] = {{"RegisterQuenby", RegisterQuenby}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

// Unlike the other deliverables the effect answers FALSE to the host's empty message.
Bool PluginMessage(LONG id, void* data) { return id == C4DPL_MSG_NONE ? FALSE : DefaultPluginMessage(id, data); }
