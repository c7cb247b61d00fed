// In/exclude lists.
#include "c4d_inexclude.h"

#include <new>

#include "c4d_scene.h"

CustomDataType* InExcludeData::Clone() const {
  // With nothrow new, short memory gives NULL instead of an exception; only the entries are
  // copied.
  InExcludeData* c = new (std::nothrow) InExcludeData;
  if (c) c->entries_ = entries_;
  return c;
}

Bool InExcludeData::IsEqual(const CustomDataType& other) const {
  const InExcludeData* o = dynamic_cast<const InExcludeData*>(&other);
  // Equality depends on order: the lists must hold the same flags and the same linked node at
  // every index.
  if (!o || o->entries_.size() != entries_.size()) return FALSE;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].flags != o->entries_[i].flags || entries_[i].link.GetLink() != o->entries_[i].link.GetLink())
      return FALSE;
  return TRUE;
}

BaseList2D* InExcludeData::ObjectFromIndex(const BaseDocument* doc, LONG i) const {
  // An index outside 0..count-1 yields NULL.
  if (i < 0 || i >= GetObjectCount()) return nullptr;
  return entries_[size_t(i)].link.GetLink(doc);
}

Bool InExcludeData::InsertObject(BaseList2D* node, LONG flags) {
  if (!node) return FALSE;
  // A node already in the list keeps its place and only takes the new flags, so the list holds no
  // duplicates.
  for (Entry& e : entries_)
    if (e.link.GetLink() == node) {
      e.flags = flags;
      return TRUE;
    }
  Entry e;
  e.link.SetLink(node);
  e.flags = flags;
  entries_.push_back(e);
  return TRUE;
}

Bool InExcludeData::DeleteObject(BaseList2D* node) {
  // A NULL node or one not listed leaves the list unchanged and returns FALSE.
  for (size_t i = 0; node && i < entries_.size(); ++i)
    if (entries_[i].link.GetLink() == node) {
      entries_.erase(entries_.begin() + long(i));
      return TRUE;
    }
  return FALSE;
}

LONG InExcludeData::GetObjectIndex(const BaseDocument* doc, const BaseList2D* node) const {
  // Returns -1 for a NULL node or one not found through doc.
  for (LONG i = 0; node && i < GetObjectCount(); ++i)
    if (ObjectFromIndex(doc, i) == node) return i;
  return -1;
}
