#include "changedetection.h"

#include "myc4dtools.h"

namespace {

void FeedObject(Checksum& c, BaseObject* obj, ULONG flags) {
  FeedNodeIdentity(c, obj, kNoNodeIdentity);
  c.Update(obj->GetDirty(LONG(flags)));
}

constexpr int kMaxChain = 127;

// obj and its ancestors, obj first, at most kMaxChain of them; the count.
int ParentChain(BaseObject* obj, BaseObject* (&chain)[kMaxChain]) {
  int n = 0;
  for (BaseObject* p = obj; p && n < kMaxChain; p = p->GetUp()) chain[n++] = p;
  return n;
}

}  // namespace

void GetDirtyHierarchy(Checksum& c, BaseObject* obj, ULONG flags) {
  if (!obj) return;
  FeedObject(c, obj, flags);
  for (BaseObject* child = obj->GetDown(); child; child = child->GetNext()) GetDirtyHierarchy(c, child, flags);
}

void GetDeformCacheHierarchy(Checksum& c, BaseObject* obj) {
  if (!obj) return;
  FeedNodeIdentity(c, obj->GetDeformCache(), kNoNodeIdentity);
  for (BaseObject* child = obj->GetDown(); child; child = child->GetNext()) GetDeformCacheHierarchy(c, child);
}

void GetDirtyHierarchyUp(Checksum& c, BaseObject* obj, BaseObject* stop, ULONG flags) {
  if (!obj) return;
  for (BaseObject* p = obj->GetUp(); p && p != stop; p = p->GetUp()) FeedObject(c, p, flags);
}

BaseObject* FindCommonParent(BaseObject* a, BaseObject* b) {
  if (!a || !b) return nullptr;
  if (a->GetUp() == b->GetUp()) return a->GetUp();
  BaseObject* ca[kMaxChain];
  BaseObject* cb[kMaxChain];
  int i = ParentChain(a, ca), j = ParentChain(b, cb);
  // Walk down from the roots while the chains agree; the last agreeing entry is the answer,
  // unless a chain ran out (one object is the other's ancestor) or the roots differ.
  if (ca[i - 1] != cb[j - 1]) return nullptr;
  while (i > 0 && j > 0 && ca[i - 1] == cb[j - 1]) {
    --i;
    --j;
  }
  if (i == 0 || j == 0) return nullptr;
  return ca[i];
}
