// Plug-in node hooks. Until a node type comes from the plug-in registry every node is built-in
// and has no NodeData.
#include "scene_internal.h"

namespace scene {

Bool AttachPluginData(BaseList2D*, LONG, LONG*) { return FALSE; }
void FreeNodeData(BaseList2D*, NodeData*& data) { data = nullptr; }
Bool GetPluginParameter(BaseList2D*, const DescID&, GeData&, LONG) { return FALSE; }
Bool SetPluginParameter(BaseList2D*, const DescID&, const GeData&, LONG) { return FALSE; }
Bool SendPluginMessage(BaseList2D*, LONG, void*) { return TRUE; }
Bool CopyNodeData(const BaseList2D*, BaseList2D*, LONG, AliasTrans*) { return TRUE; }

}  // namespace scene
