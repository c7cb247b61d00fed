// Internal links between the view area's source files.
#pragma once

#include "c4d_types.h"
#include "hostctl_view.h"

class BaseDocument;
class BaseDraw;
class BaseObject;
class ObjectData;

namespace viewint {

// Calls the active tool's Draw on bd when the tool is active on doc.
void DrawActiveTool(BaseDocument* doc, BaseDraw* bd, LONG flags);

// The observer hostctl::SetDrawObserver set (empty when none), copied for one DrawViews.
hostctl::DrawObserver CurrentDrawObserver();

// FALSE when op or one of its parents is hidden in the editor: such objects are neither drawn
// nor picked.
bool VisibleInEditor(const BaseObject* op);

// The ObjectData of a plug-in object, NULL for NULL, built-in objects and other kinds.
ObjectData* ObjectDataOf(BaseObject* op);

}  // namespace viewint
