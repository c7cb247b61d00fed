// The order in which the pivot and edge tools register at start, kept as data so that the order
// can be checked without loading the module (RunRegistrations, orvel_entry.h, runs it).
#pragma once

#include "orvel_entry.h"

// Pivot rotate, shear, pivot scale, edge rotate; the start stops at the first that fails.
const PluginRegistration* BelmoryRegistrations(LONG* count);
