// The change checksum: a CRC-32 over the 32-bit values a cache depends on. It is the standard
// reflected CRC-32 register, started at all ones and read without the final inversion, so a
// value equals the standard CRC-32 of the same bytes XOR 0xFFFFFFFF. Values are compared only
// for equality; a user that wants its first test to fail stores 0xFFFFFFFF (-1).
#pragma once

#include <cstring>

#include "c4d_types.h"

class Crc32Checksum {
 public:
  static const ULONG _crc32_table[256];

  ULONG crc = 0xFFFFFFFF;

  // Feeds the four bytes of v in memory order (least significant first on every target). Only
  // 32-bit ints and floats are fed; a float by its bit pattern. Any other type is a compile
  // error rather than a silent conversion that would change what the checksum sees.
  void Update(LONG v) { Feed(&v); }
  void Update(ULONG v) { Feed(&v); }
  void Update(Real v) { Feed(&v); }
  template <class T>
  void Update(T) = delete;

  ULONG GetValue() const { return crc; }

 private:
  void Feed(const void* v) {
    UCHAR bytes[4];
    std::memcpy(bytes, v, 4);
    for (UCHAR b : bytes) crc = _crc32_table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
};

// The accumulator the plug-ins make on the stack and pass to the functions that feed it.
class Checksum : public Crc32Checksum {};
