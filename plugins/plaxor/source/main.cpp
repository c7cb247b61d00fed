// Entry functions of the UV-space plug-in.
#include "plaxorregistration.h"

Bool PluginStart() { return StartPlaxor(); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
