// The order in which the smoothing plug-in registers its classes at start, kept as data so that
// the order and the stop at the first failure can be checked without loading the module.
#pragma once

#include "c4d.h"

struct SmoothRegistration {
  const char* name;  // the registration function's name, for messages and tests
  Bool (*run)();
};

// The plug-in's registrations in start order: the command, then the deformer
// (RegisterSmoothDeform), then the cone falloff (RegisterRandomFalloff).
const SmoothRegistration* SmoothRegistrations(LONG* count);

// Runs list[0 .. count - 1] in order and stops at the first that returns FALSE; TRUE when all
// succeeded.
Bool RunRegistrations(const SmoothRegistration* list, LONG count);
