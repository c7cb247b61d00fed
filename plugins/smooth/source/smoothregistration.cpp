/*
 * Hands out the smoothing plug-in's registrations in start order, the tool, then the deformer,
 * then the falloff, and writes their number to *count.
 */
#include "smoothregistration.h"

#include "randomfalloff.h"
#include "smoothcmd.h"
#include "smoothdeformer.h"

const PluginRegistration* SmoothRegistrations(LONG* count) {
  static const PluginRegistration kOrder[] = {
      {"RegisterTestTool", RegisterTestTool},
      {"RegisterSmoothDeform", RegisterSmoothDeform},
      {"RegisterRandomFalloff", RegisterRandomFalloff},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}
