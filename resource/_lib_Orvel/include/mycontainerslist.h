// A singly linked list whose elements carry their own link: the element type's first member is
// `T* next`. The list owns its elements, which come from the host allocator (`gNew`).
#pragma once

#include "c4d_memory.h"

template <class T>
class IntrusiveList {
 public:
  T* head = nullptr;

  IntrusiveList() = default;
  ~IntrusiveList() { FreeAll(); }
  IntrusiveList(const IntrusiveList&) = delete;
  IntrusiveList& operator=(const IntrusiveList&) = delete;

  // Puts e in front, so the list runs from the newest element to the oldest. A null e is ignored.
  void PushFront(T* e) {
    if (!e) return;
    e->next = head;
    head = e;
  }

  // Destroys and frees every element; the list ends empty.
  void FreeAll() {
    while (head) {
      T* next = head->next;
      GeDestroy(head);
      head = next;
    }
  }
};
