// Entry functions of the point noise deformer.
#include "fraskin.h"
#include "orvel_entry.h"

static const PluginRegistration kRegistrations[] = {{"RegisterFraskin", RegisterFraskin}};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
