// Typed objects carved from one host memory pool and freed only together with the pool.
#pragma once

#include <new>
#include <type_traits>

#include "c4d_memory.h"
#include "c4d_types.h"

// Pool policy: one host MemoryPool, made with the given chunk size and freed on destruction.
class RawPoolAlloc {
 public:
  MemoryPool* pool = nullptr;  // null when the pool could not be made

  explicit RawPoolAlloc(LONG blockSize) : pool(MemoryPool::Alloc(blockSize)) {}
  ~RawPoolAlloc() { MemoryPool::Free(pool); }
  RawPoolAlloc(const RawPoolAlloc&) = delete;
  RawPoolAlloc& operator=(const RawPoolAlloc&) = delete;

  // A block of size bytes, not cleared; null when the pool is missing or gives no memory.
  void* Alloc(VLONG size) { return pool ? pool->MemAllocS(size, 0) : nullptr; }
};

// Allocates T objects from Policy. Objects are never freed one by one: destroying the allocator
// frees them all without running destructors, so T must not need one.
template <class T, class Policy = RawPoolAlloc>
class ObjectAllocator {
  static_assert(std::is_trivially_destructible<T>::value,
                "pooled objects are freed without running their destructors");
  static_assert(alignof(T) <= 16, "the host pool aligns blocks to 16 bytes");

 public:
  Policy alloc;

  explicit ObjectAllocator(LONG blockSize) : alloc(blockSize) {}
  ObjectAllocator(const ObjectAllocator&) = delete;
  ObjectAllocator& operator=(const ObjectAllocator&) = delete;

  // FALSE when the pool could not be made; the user then skips its work.
  Bool IsValid() const { return alloc.pool != nullptr; }

  // A copy of prototype in pool memory, or null when the pool gives no memory.
  T* Alloc(const T& prototype) {
    void* block = alloc.Alloc(VLONG(sizeof(T)));
    return block ? new (block) T(prototype) : nullptr;
  }
};
