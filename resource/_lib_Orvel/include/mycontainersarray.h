// GeArray: an exactly sized array of plain values (copied bytewise, new elements zero-filled) on
// the host allocator. There is no spare capacity.
//
// A GeArray is usable when it has storage and a positive count, or no storage and count 0. A
// failed Resize leaves the third state, no storage with count = the requested size, so callers
// that do not test Resize's result can test IsUsable() (or data) instead; such an array may only
// be destroyed or resized again.
#pragma once

#include <cstring>
#include <type_traits>

#include "c4d_memory.h"
#include "c4d_types.h"

template <class T>
class GeArray {
  static_assert(std::is_trivially_copyable<T>::value, "GeArray holds plain values only");

 public:
  T* data = nullptr;  // exactly count elements; null when empty or after a failed Resize
  LONG count = 0;

  GeArray() = default;
  ~GeArray() { GeFree(data); }

  // Two arrays must never own one block, so copying is not offered; moving hands the block over.
  GeArray(const GeArray&) = delete;
  GeArray& operator=(const GeArray&) = delete;
  GeArray(GeArray&& o) noexcept : data(o.data), count(o.count) {
    o.data = nullptr;
    o.count = 0;
  }
  GeArray& operator=(GeArray&& o) noexcept {
    if (this != &o) {
      GeFree(data);
      data = o.data;
      count = o.count;
      o.data = nullptr;
      o.count = 0;
    }
    return *this;
  }

  T& operator[](LONG i) { return data[i]; }
  const T& operator[](LONG i) const { return data[i]; }
  LONG GetCount() const { return count; }
  Bool IsUsable() const { return (data != nullptr) == (count > 0); }

  // Resizes to n elements: the common prefix is kept, new elements are zero. TRUE on success and
  // when n already is the size of a usable array (nothing is touched then). When no block is
  // given the old contents are freed and lost, data is null, count = n and the result is FALSE.
  // A negative n is refused with FALSE and changes nothing.
  Bool Resize(LONG n) {
    if (n < 0) return FALSE;
    if (n == count && IsUsable()) return TRUE;
    if (n == 0) {
      GeFree(data);
      count = 0;
      return TRUE;
    }
    T* block = static_cast<T*>(GeAllocNoClear(VLONG(n) * VLONG(sizeof(T))));
    if (!block) {
      GeFree(data);
      count = n;
      return FALSE;
    }
    const LONG keep = data ? (count < n ? count : n) : 0;
    if (keep > 0) std::memcpy(static_cast<void*>(block), data, size_t(keep) * sizeof(T));
    std::memset(static_cast<void*>(block + keep), 0, size_t(n - keep) * sizeof(T));
    GeFree(data);
    data = block;
    count = n;
    return TRUE;
  }
};
