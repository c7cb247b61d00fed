// Entry functions of the pivot and edge tools.
#include "orvel_entry.h"
#include "pivottools.h"

// Pivot rotate, shear, pivot scale, edge rotate; the start stops at the first that fails.
static const PluginRegistration kRegistrations[] = {
    {"RegisterPivotRotateTool", RegisterPivotRotateTool},
    {"RegisterShearTool", RegisterShearTool},
    {"RegisterPivotScaleTool", RegisterPivotScaleTool},
    {"RegisterRotateEdgeTool", RegisterRotateEdgeTool},
};

Bool PluginStart() { return RunRegistrations(kRegistrations); }

void PluginEnd() {}

Bool PluginMessage(LONG id, void* data) { return DefaultPluginMessage(id, data); }
