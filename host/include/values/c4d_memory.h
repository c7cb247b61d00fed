// The host allocator. Every block a plug-in or the toolkit takes comes from here, so tests can
// inject failures and count what is left outstanding (hostctl.h).
#pragma once

#include <new>
#include <type_traits>

#include "c4d_types.h"

// Zero-filled block of `size` bytes, or NULL when memory is short (or a test made it fail).
// A size of 0 gives a valid, unique block.
void* GeAlloc(VLONG size);
// Same, without clearing.
void* GeAllocNoClear(VLONG size);
// Frees *p (NULL is allowed) and sets *p to NULL.
void _GeFree(void** p);
#define GeFree(p) _GeFree(reinterpret_cast<void**>(&(p)))

// No-throw `new` through the host allocator: `T* p = gNew T(args);` gives NULL when memory is
// short; free with gDelete(p), which also nulls p. Classes derived from HostAllocated may also be
// deleted with plain `delete`.
struct GeNothrowT {};
static constexpr GeNothrowT GeNothrow{};
void* operator new(std::size_t size, GeNothrowT) noexcept;
void* operator new[](std::size_t size, GeNothrowT) noexcept;
void operator delete(void* p, GeNothrowT) noexcept;
void operator delete[](void* p, GeNothrowT) noexcept;
#define gNew new (GeNothrow)

template <class T> inline void GeDestroy(T* p) {
  if (!p) return;
  void* block;
  if constexpr (std::is_polymorphic<T>::value) block = dynamic_cast<void*>(p);
  else block = static_cast<void*>(p);
  p->~T();
  _GeFree(&block);
}
#define gDelete(p) do { GeDestroy(p); (p) = nullptr; } while (0)

// Base of the host's and the plug-ins' heap classes: instances come from the host allocator
// through `gNew` (or `new (std::nothrow)`) and go back through their virtual destructor.
struct HostAllocated {
  static void* operator new(std::size_t size, GeNothrowT) noexcept { return GeAllocNoClear(VLONG(size)); }
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return GeAllocNoClear(VLONG(size)); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void* p) noexcept { _GeFree(&p); }
  static void operator delete(void* p, GeNothrowT) noexcept { _GeFree(&p); }
  static void operator delete(void* p, const std::nothrow_t&) noexcept { _GeFree(&p); }
  static void operator delete(void*, void*) noexcept {}
};

// A pool of small blocks taken from large host blocks and freed all together.
class MemoryPool {
 public:
  // A new pool whose chunks hold at least `blockSize` bytes (0: 64 KiB); NULL when memory is short.
  static MemoryPool* Alloc(LONG blockSize = 0);
  // Frees the pool and every block taken from it, and sets p to NULL.
  static void Free(MemoryPool*& p);

  // A block of `size` bytes, zero-filled when `clear` is set; NULL when memory is short.
  void* MemAlloc(VLONG size, Bool clear = TRUE);
  // A block of `size` bytes, not cleared; `flags` is reserved and must be 0.
  void* MemAllocS(VLONG size, LONG flags = 0);

 private:
  MemoryPool() = default;
  ~MemoryPool() = default;
  struct Chunk;
  Chunk* chunks_ = nullptr;
  VLONG blockSize_ = 0;
  VLONG used_ = 0;  // bytes used in the newest chunk
};
