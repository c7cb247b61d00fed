// The order in which the smoothing plug-in registers its classes at start, kept as data so that
// the order can be checked without loading the module (RunRegistrations, orvel_entry.h, runs it).
#pragma once

#include "orvel_entry.h"
#include "randomfalloff.h"
#include "smoothcmd.h"
#include "smoothdeformer.h"

// The plug-in's registrations in start order: the command, then the deformer, then the cone
// falloff.
inline const PluginRegistration kSmoothRegistrations[] = {
    {"RegisterTestTool", RegisterTestTool},
    {"RegisterSmoothDeform", RegisterSmoothDeform},
    {"RegisterRandomFalloff", RegisterRandomFalloff},
};
