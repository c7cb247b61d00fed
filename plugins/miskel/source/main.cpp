// Entry functions of the miskel plug-in.
#include "mktool.h"
#include "orvel_entry.h"

// One table entry naming RegisterMiskel; PluginStart hands the table to RunRegistrations and
// returns its result.
static const PluginRegistration kRegistrations[] = {{"RegisterMiskel", RegisterMiskel}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
