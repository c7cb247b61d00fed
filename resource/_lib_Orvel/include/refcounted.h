// Reference counting for objects with several owners. Counts are plain ints: a counted object
// and its SmartPtrs belong to one thread at a time.
#pragma once

#include "c4d_memory.h"
#include "c4d_types.h"

// Non-virtual counted base. A copy is a new object, so it starts unowned (count 0), and
// assigning another object's value does not change who owns the target.
class RefCounted {
 public:
  LONG refCount = 0;

  RefCounted() = default;
  RefCounted(const RefCounted&) : refCount(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }
};

// Holds one reference to a T derived from RefCounted, or null. The object must come from the
// host allocator (`gNew`); the SmartPtr that releases the last reference destroys it, through its
// virtual destructor when it has one, and frees its block. SmartPtrs offer no comparisons.
template <class T>
class SmartPtr {
 public:
  T* ptr = nullptr;

  SmartPtr() = default;
  SmartPtr(T* p) : ptr(p) { Acquire(p); }
  SmartPtr(const SmartPtr& o) : ptr(o.ptr) { Acquire(ptr); }
  // From a pointer to a derived type.
  template <class U>
  SmartPtr(const SmartPtr<U>& o) : ptr(o.ptr) { Acquire(ptr); }
  ~SmartPtr() { Release(); }

  // The new reference is taken before the old one is released, so self-assignment and assigning
  // an object that only the old one keeps alive are safe.
  SmartPtr& operator=(T* p) {
    Acquire(p);
    T* old = ptr;
    ptr = p;
    Drop(old);
    return *this;
  }
  SmartPtr& operator=(const SmartPtr& o) { return *this = o.ptr; }

  T* operator->() const { return ptr; }
  T& operator*() const { return *ptr; }
  T* Get() const { return ptr; }

  // Gives up this reference: the object is deleted when its count drops below 1; ptr becomes null.
  void Release() {
    T* old = ptr;
    ptr = nullptr;
    Drop(old);
  }

 private:
  void this_type_does_not_support_comparisons() const {}
  typedef void (SmartPtr::*SafeBool)() const;

 public:
  // Tests for a held object (`if (p)`, `!p`) without converting to an integer or a pointer.
  operator SafeBool() const { return ptr ? &SmartPtr::this_type_does_not_support_comparisons : nullptr; }

 private:
  static void Acquire(T* p) {
    if (p) ++p->refCount;
  }
  static void Drop(T* p) {
    if (p && --p->refCount < 1) GeDestroy(p);
  }
};

// Comparing two SmartPtrs would compare the safe-bool helpers, not the objects: refuse it.
template <class T, class U> bool operator==(const SmartPtr<T>&, const SmartPtr<U>&) = delete;
template <class T, class U> bool operator!=(const SmartPtr<T>&, const SmartPtr<U>&) = delete;
