// The attribute manager's and the menu's edits (hostctl_attributes.h), and the change rule they
// rely on: a changed tag changes its object.
#include "hostctl_attributes.h"
#include "scene_internal.h"

namespace scene {

void DataChanged(BaseList2D* node) {
  node->SetDirty(DIRTY_DATA);
  // Caches checksum objects, not their tags: a tag's edit must move its object's counter.
  BaseTag* tag = dynamic_cast<BaseTag*>(node);
  if (BaseObject* op = tag ? tag->GetObject() : nullptr) op->SetDirty(DIRTY_DATA);
}

}  // namespace scene

namespace hostctl {

Bool EditParameter(BaseList2D* node, const DescID& id, const GeData& value) {
  if (!node || !node->SetParameter(id, value, 0)) return FALSE;
  DescID sent = id;
  node->Message(MSG_DESCRIPTION_POSTSETPARAMETER, &sent);
  return TRUE;
}

Bool PressButton(BaseList2D* node, const DescID& id) {
  if (!node) return FALSE;
  DescriptionCommand dc;
  dc.id = id;
  return node->Message(MSG_DESCRIPTION_COMMAND, &dc);
}

Bool CheckDragAndDrop(BaseList2D* node, const DescID& id, GeListNode* dragged) {
  if (!node) return FALSE;
  DescriptionCheckDragAndDrop dd;
  dd.id = id;
  dd.element = dragged;
  dd.result = FALSE;
  node->Message(MSG_DESCRIPTION_CHECKDRAGANDDROP, &dd);
  return dd.result;
}

BaseObject* CreateFromMenu(BaseDocument* doc, LONG type, BaseObject* parent) {
  if (!doc) return nullptr;
  BaseObject* op = BaseObject::Alloc(type);
  if (!op) return nullptr;
  op->Message(MSG_MENUPREPARE);
  doc->InsertObject(op, parent, nullptr);
  return op;
}

}  // namespace hostctl
