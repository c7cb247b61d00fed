// The order in which the smoothing plug-in registers its classes at start, kept as data so that
// the order can be checked without loading the module (RunRegistrations, orvel_entry.h, runs it).
#pragma once

#include "orvel_entry.h"

// The plug-in's registrations in start order: the command, then the deformer
// (RegisterSmoothDeform), then the cone falloff (RegisterRandomFalloff).
const PluginRegistration* SmoothRegistrations(LONG* count);
