// DynArray: a growable array with spare capacity for elements of any copyable type, on the host
// allocator. Elements 0..count-1 are constructed; the slots beyond are raw memory. Nothing here
// throws: a failed allocation is reported by the result (-1 or FALSE) and leaves the array
// consistent, as each operation states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "c4d_memory.h"
#include "c4d_types.h"

template <class T>
class DynArray {
 public:
  T* data = nullptr;      // null while capacity is 0
  size_t count = 0;       // constructed elements
  size_t capacity = 0;    // elements the block holds

  DynArray() = default;
  ~DynArray() { free(); }

  // Two arrays must never own one block, so copying is not offered; moving hands the block over.
  DynArray(const DynArray&) = delete;
  DynArray& operator=(const DynArray&) = delete;
  DynArray(DynArray&& o) noexcept : data(o.data), count(o.count), capacity(o.capacity) {
    o.data = nullptr;
    o.count = o.capacity = 0;
  }
  DynArray& operator=(DynArray&& o) noexcept {
    if (this != &o) {
      free();
      data = o.data;
      count = o.count;
      capacity = o.capacity;
      o.data = nullptr;
      o.count = o.capacity = 0;
    }
    return *this;
  }

  T& operator[](size_t i) { return data[i]; }
  const T& operator[](size_t i) const { return data[i]; }
  size_t GetCount() const { return count; }
  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

  // Appends a copy of v and returns its index, or -1 when the block could not be grown (the
  // array is then unchanged). A full array grows to (count + 1) * 1.5 elements, truncated:
  // 1, 3, 6, 10, 16, 25, 39, 60, 91, ... v may be an element of this array.
  LLONG append(const T& v) {
    if (count < capacity) {
      new (data + count) T(v);
      return LLONG(count++);
    }
    const float want = float(count + 1) * 1.5f;
    if (!(want < float(SIZE_MAX))) return -1;  // no block can be that large
    const size_t grown = size_t(want);
    T* block = Take(grown);
    if (!block) return -1;
    // The new element is made first, while v is still alive even when it lives in the old block.
    new (block + count) T(v);
    MoveOver(block, count);
    data = block;
    capacity = grown;
    return LLONG(count++);
  }

  // Reallocates the block to exactly n elements, keeping the first min(count, n); the elements
  // beyond n are destroyed. Nothing happens when capacity is already n. FALSE, with the array
  // unchanged, when no block is given.
  Bool reserve(size_t n) {
    if (n == capacity) return TRUE;
    if (n == 0) {
      free();
      return TRUE;
    }
    T* block = Take(n);
    if (!block) return FALSE;
    DestroyRange(n, count);
    if (count > n) count = n;
    MoveOver(block, count);
    data = block;
    capacity = n;
    return TRUE;
  }

  // Sets count to n; new elements are copies of fill (which may be an element of this array).
  // Growing, or exact set, reallocates to exactly n elements (nothing moves when capacity is
  // already n); shrinking without exact keeps the block. FALSE, array unchanged, when no block
  // is given. Nothing happens when n equals count and there is a block.
  Bool resize(size_t n, const T& fill, Bool exact = FALSE) {
    if (n == count && capacity != 0) return TRUE;
    if (exact || n > count) {
      if (n > count && Contains(&fill)) {
        const T copy(fill);  // the reallocation would free the block fill lives in
        return resize(n, copy, exact);
      }
      if (!reserve(n)) return FALSE;
    }
    DestroyRange(n, count);
    for (size_t i = count; i < n; ++i) new (data + i) T(fill);
    count = n;
    return TRUE;
  }

  // Replaces the contents by copies of the n elements at source (which may lie in this array).
  // A null source or n = 0 empties the array and keeps the block. The block is reallocated to
  // exactly n elements when its capacity differs; when that fails the array is left empty with
  // its old block and the result is FALSE.
  Bool assign(const T* source, size_t n) {
    if (!source || n == 0) {
      DestroyRange(0, count);
      count = 0;
      return TRUE;
    }
    if (n != capacity || Contains(source)) {
      T* block = Take(n);
      if (!block) {
        DestroyRange(0, count);
        count = 0;
        return FALSE;
      }
      for (size_t i = 0; i < n; ++i) new (block + i) T(source[i]);
      DestroyRange(0, count);
      Release();
      data = block;
      capacity = n;
    } else {
      DestroyRange(0, count);
      for (size_t i = 0; i < n; ++i) new (data + i) T(source[i]);
    }
    count = n;
    return TRUE;
  }

  // Stores value in the elements first..last, both included; nothing when last < first.
  void fill(LLONG first, LLONG last, const T& value) {
    for (LLONG i = first; i <= last; ++i) data[i] = value;
  }

  // Destroys the elements, gives the block back and zeroes all three fields.
  void free() {
    DestroyRange(0, count);
    Release();
    count = 0;
    capacity = 0;
  }

 private:
  static T* Take(size_t n) {
    if (n > size_t(INTPTR_MAX) / sizeof(T)) return nullptr;
    return static_cast<T*>(GeAlloc(VLONG(n * sizeof(T))));
  }
  // Copies the first n elements into block, then destroys them and frees the old block.
  void MoveOver(T* block, size_t n) {
    for (size_t i = 0; i < n; ++i) new (block + i) T(data[i]);
    DestroyRange(0, n);
    Release();
  }
  void DestroyRange(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) data[i].~T();
  }
  void Release() {
    if (data) _GeFree(reinterpret_cast<void**>(&data));
    data = nullptr;
  }
  bool Contains(const T* p) const {
    auto a = reinterpret_cast<uintptr_t>(p), lo = reinterpret_cast<uintptr_t>(data);
    return data && a >= lo && a < lo + capacity * sizeof(T);
  }
};
