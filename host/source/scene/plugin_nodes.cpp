// Plug-in nodes: the NodeData that a registered plug-in allocates for each node of its type, and
// the forwarding of parameters, messages and copies to it. Built-in nodes have none; every hook
// is then neutral.
#include "c4d_registry.h"
#include "hostctl_access.h"
#include "scene_internal.h"

Bool BaseList2D::AttachPluginData(LONG kind) {
  const PluginRecord* rec = FindPluginRecord(type_);
  if (!rec || LONG(rec->kind) != kind || nodeData_) return FALSE;
  return AttachNodeData(AllocPluginData(type_), rec->info);
}

Bool BaseList2D::AttachNodeData(NodeData* data, LONG info) {
  if (!data) return FALSE;
  hostctl::Access::SetNode(data, this);
  nodeData_ = data;
  info_ = info;
  if (!data->Init(this)) {
    FreePluginData();
    return FALSE;
  }
  return TRUE;
}

void BaseList2D::FreePluginData() {
  if (!nodeData_) return;
  NodeData* data = nodeData_;
  nodeData_ = nullptr;
  data->Free(this);
  delete data;
}

namespace scene {

Bool GetPluginParameter(BaseList2D* node, const DescID& id, GeData& data, LONG) {
  NodeData* nd = node->GetNodeData();
  if (!nd) return FALSE;
  LONG flags = 0;
  return nd->GetDParameter(node, id, data, flags) && (flags & DESCFLAGS_PARAM_DONE);
}

Bool SetPluginParameter(BaseList2D* node, const DescID& id, const GeData& data, LONG) {
  NodeData* nd = node->GetNodeData();
  if (!nd) return FALSE;
  LONG flags = 0;
  return nd->SetDParameter(node, id, data, flags) && (flags & DESCFLAGS_PARAM_DONE);
}

Bool SendPluginMessage(BaseList2D* node, LONG type, void* data) {
  NodeData* nd = node->GetNodeData();
  return nd ? nd->Message(node, type, data) : TRUE;
}

Bool CopyNodeData(const BaseList2D* src, BaseList2D* dst, LONG flags, AliasTrans* trn) {
  NodeData* s = src->GetNodeData();
  NodeData* d = dst->GetNodeData();
  if (!s || !d || s == d) return TRUE;
  return s->CopyTo(d, const_cast<BaseList2D*>(src), dst, flags, trn);
}

}  // namespace scene
