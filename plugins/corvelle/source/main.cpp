// Entry functions of the corvelle plug-in.
#include "c4d.h"
#include "corvelle.h"
#include "orvel_entry.h"

// One named entry for each registration that RunRegistrations runs at start.
static const PluginRegistration kRegistrations[] = {{"RegisterPelmire", corvelle::RegisterPelmire}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

// Every message goes to the shared default handler.
Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
