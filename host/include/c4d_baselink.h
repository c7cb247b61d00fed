// A weak link to a scene node: it reads back NULL once the node is gone.
#pragma once

#include "c4d_memory.h"
#include "c4d_types.h"

class BaseList2D;
class BaseDocument;

class BaseLink {
 public:
  BaseLink() = default;
  // A new empty link from the host allocator, or NULL when memory is short; free with Free.
  static BaseLink* Alloc();
  static void Free(BaseLink*& link);

  // The linked node if it is still alive (and lies in doc when doc is given, and is an instance
  // of instanceOf when that is not 0), else NULL.
  BaseList2D* GetLink(const BaseDocument* doc = nullptr, LONG instanceOf = 0) const;
  void SetLink(BaseList2D* node);

 private:
  // Serial of the linked node, 0 for none (see GetNodeIdentity): serials are never reused, so a
  // link to a freed node never resolves to a new node at the same address.
  LULONG serial_ = 0;
};
