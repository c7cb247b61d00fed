// Entry functions of the smoothing plug-in.
#include "smoothregistration.h"

Bool PluginStart() { return RunRegistrations(kSmoothRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
