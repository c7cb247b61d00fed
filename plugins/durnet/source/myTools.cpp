#include "myTools.h"

BaseTag* GetFirstActiveTag(const BaseObject* op, LONG type) {
  if (!op) return nullptr;
  for (BaseTag* tag = op->GetFirstTag(); tag; tag = static_cast<BaseTag*>(tag->GetNext()))
    if (tag->IsInstanceOf(type) && tag->GetBit(BIT_ACTIVE)) return tag;
  return nullptr;
}

void FeedIdentity(Checksum& sum, const BaseList2D* node) {
  ULONG first = 0xffffffffu, second = 0xffffffffu;
  if (node) GetNodeIdentity(node, first, second);
  sum.Update(first);
  sum.Update(second);
}

void FeedTag(Checksum& sum, const BaseTag* tag) {
  FeedIdentity(sum, tag);
  sum.Update(tag ? ULONG(tag->GetDirty(DIRTY_DATA)) : ULONG(0));
}
