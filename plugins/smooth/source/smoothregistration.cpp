#include "smoothregistration.h"

#include "smoothcmd.h"

const SmoothRegistration* SmoothRegistrations(LONG* count) {
  // The deformer and the falloff join here, in this order, as their classes are built.
  static const SmoothRegistration kOrder[] = {
      {"RegisterTestTool", RegisterTestTool},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}

Bool RunRegistrations(const SmoothRegistration* list, LONG count) {
  for (LONG i = 0; i < count; ++i)
    if (!list[i].run()) return FALSE;
  return TRUE;
}
