#include "myTools.h"

BaseTag* GetFirstActiveTag(const BaseObject* op, LONG type) {
  if (!op) return nullptr;
  for (BaseTag* tag = op->GetFirstTag(); tag; tag = static_cast<BaseTag*>(tag->GetNext()))
    if (tag->IsInstanceOf(type) && tag->GetBit(BIT_ACTIVE)) return tag;
  return nullptr;
}

void FeedTag(Checksum& sum, const BaseTag* tag) {
  FeedNodeIdentity(sum, tag, kNoNodeIdentity);
  sum.Update(tag ? ULONG(tag->GetDirty(DIRTY_DATA)) : ULONG(0));
}
