// Entry functions of the tone-mapping video post.
#include "orvel_entry.h"
#include "quenby.h"

Bool PluginStart() {
  static const PluginRegistration kOrder[] = {{"RegisterQuenby", RegisterQuenby}};
  return RunRegistrations(kOrder);
}

void PluginEnd() {}

// Unlike the other deliverables the effect answers FALSE to the host's empty message.
Bool PluginMessage(LONG id, void* data) { return id == C4DPL_MSG_NONE ? FALSE : DefaultPluginMessage(id, data); }
