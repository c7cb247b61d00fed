// Entry functions of the pelmire plug-in.
#include "c4d.h"
#include "orvel_entry.h"
#include "pelmire.h"

// Each entry pairs a name with its register function. PluginStart passes the table to
// RunRegistrations and returns its result.
static const PluginRegistration kRegistrations[] = {{"RegisterPelmire", pelmire::RegisterPelmire}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
