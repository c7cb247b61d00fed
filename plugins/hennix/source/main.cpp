// Entry functions of the rotated-copies generator.
#include "hennix.h"
#include "orvel_entry.h"

// PluginStart hands this one-entry table, naming RegisterHennix, to RunRegistrations.
static const PluginRegistration kRegistrations[] = {{"RegisterHennix", RegisterHennix}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

// Every message goes to DefaultPluginMessage.
Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
