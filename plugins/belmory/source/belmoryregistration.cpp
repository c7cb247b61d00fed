/*
 * Hands out the pivot and edge tools' registrations as one static table in start order, with its
 * length written through count.
 */
#include "belmoryregistration.h"

#include "pivottools.h"

const PluginRegistration* BelmoryRegistrations(LONG* count) {
  static const PluginRegistration kOrder[] = {
      {"RegisterPivotRotateTool", RegisterPivotRotateTool},
      {"RegisterShearTool", RegisterShearTool},
      {"RegisterPivotScaleTool", RegisterPivotScaleTool},
      {"RegisterRotateEdgeTool", RegisterRotateEdgeTool},
  };
  *count = LONG(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}
