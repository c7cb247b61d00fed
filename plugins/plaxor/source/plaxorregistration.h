// The order in which the UV-space plug-in registers its classes at start, kept as data so that
// the order can be checked without loading the module (RunRegistrations, orvel_entry.h, runs it).
#pragma once

#include "orvel_entry.h"

// The generator (RegisterAGenerator), then the override tag (RegisterTuvwmap), which is
// registered only when the generator's registration succeeded.
const PluginRegistration* PlaxorRegistrations(LONG* count);

// Runs the registrations; on a failure prints "failed to register Plaxor" and returns FALSE.
Bool StartPlaxor();
