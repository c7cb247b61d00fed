// Bob Jenkins' lookup2 hash of a byte string, as he published it (1996).
#pragma once

#include "c4d_types.h"

// Hash of `length` bytes at k, started from initval. Blocks of 12 bytes are read as little-endian
// 32-bit words, whatever the target, so the value depends on the bytes only.
ULONG BobJenkinsHash(const void* k, ULONG length, ULONG initval);

// The hash of a fixed-size key by its bytes in memory order, started from 0.
template <class Key>
inline ULONG BobJenkinsHashOf(const Key& key) {
  return BobJenkinsHash(&key, ULONG(sizeof(Key)), 0);
}
