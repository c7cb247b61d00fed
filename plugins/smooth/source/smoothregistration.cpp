#include "smoothregistration.h"

#include "randomfalloff.h"
#include "smoothcmd.h"
#include "smoothdeformer.h"

const SmoothRegistration* SmoothRegistrations(LONG* count) {
  static const SmoothRegistration kOrder[] = {
      {"RegisterTestTool", RegisterTestTool},
      {"RegisterSmoothDeform", RegisterSmoothDeform},
      {"RegisterRandomFalloff", RegisterRandomFalloff},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}

Bool RunRegistrations(const SmoothRegistration* list, LONG count) {
  for (LONG i = 0; i < count; ++i)
    if (!list[i].run()) return FALSE;
  return TRUE;
}
