// Internal links between the view area's source files.
#pragma once

#include "c4d_types.h"

class BaseDocument;
class BaseDraw;

namespace viewint {

// Calls the active tool's Draw on bd when the tool is active on doc.
void DrawActiveTool(BaseDocument* doc, BaseDraw* bd, LONG flags);

}  // namespace viewint
