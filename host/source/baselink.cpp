// Links resolve through the node table, so a link to a freed node reads NULL even when a new
// node later takes the same address.
#include "c4d_baselink.h"
#include "c4d_scene.h"

BaseLink* BaseLink::Alloc() { return gNew BaseLink(); }
void BaseLink::Free(BaseLink*& link) { gDelete(link); }

void BaseLink::SetLink(BaseList2D* node) { serial_ = node ? node->GetSerial() : 0; }

BaseList2D* BaseLink::GetLink(const BaseDocument* doc, LONG instanceOf) const {
  BaseList2D* n = serial_ ? FindNodeBySerial(serial_) : nullptr;
  if (!n) return nullptr;
  if (doc && n->GetDocument() != doc) return nullptr;
  if (instanceOf != 0 && !n->IsInstanceOf(instanceOf)) return nullptr;
  return n;
}
