// Copying polygon objects to the clipboard and pasting the clipboard into polygon objects.
#pragma once

#include "c4d.h"

// Replaces the clipboard's content by current-state copies of the document's active polygon
// objects (children included) placed at their global matrices; with none active, empties it.
// Changes nothing in the document and records no undo. FALSE, clipboard as it was, when the
// clipboard cannot be made, the conversion fails for any object or memory is short.
Bool DoCopy(BaseDocument* doc);

// Pastes the clipboard into every active polygon object of doc (children included) in order,
// stopping at the first paste that fails, then EventAdd. The last paste's result (TRUE with no
// target).
Bool DoPaste(BaseDocument* doc, Bool select);

// Appends every clipboard object to target, in target's own coordinates so that the pasted
// geometry stays where it was in the world: points, polygons, n-gons, point, edge and polygon
// selections (with select, all pasted polygons are added to the polygon selection instead of the
// copied one) and the data of the carried-over tags, matched by name and type (a named source
// tag without such a tag on the target gets a new tag of its name). One undo step (doc's)
// records the target before. TRUE when pasted, also when there is nothing to paste or no
// target. FALSE with the target as it was when a clipboard polygon names a point its object
// lacks, the counts would overflow, the undo step cannot be recorded, or memory is short.
Bool DoPaste(PolygonObject* target, BaseDocument* doc, Bool select);

// Copies the data of a clipboard object's tag into the target's tag of the same name and type
// (nothing without one), shifted to where the object was pasted. FALSE when memory is short.
Bool TransferTagData(BaseTag* tag, PolygonObject* source, PolygonObject* target, LONG polygonOffset, LONG pointOffset);
