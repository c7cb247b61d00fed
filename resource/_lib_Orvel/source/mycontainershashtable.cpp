// Bob Jenkins' lookup2 hash.
#include "myhash.h"

namespace {

// Mixes the three words with wrapping unsigned subtractions, XORs and shifts, so that every input
// bit reaches every output word.
inline void Mix(ULONG& a, ULONG& b, ULONG& c) {
  a -= b; a -= c; a ^= (c >> 13);
  b -= c; b -= a; b ^= (a << 8);
  c -= a; c -= b; c ^= (b >> 13);
  a -= b; a -= c; a ^= (c >> 12);
  b -= c; b -= a; b ^= (a << 16);
  c -= a; c -= b; c ^= (b >> 5);
  a -= b; a -= c; a ^= (c >> 3);
  b -= c; b -= a; b ^= (a << 10);
  c -= a; c -= b; c ^= (b >> 15);
}

// Assembles four bytes as a little-endian word, so the hash is the same on every target byte
// order.
inline ULONG Word(const UCHAR* p) {
  return ULONG(p[0]) | (ULONG(p[1]) << 8) | (ULONG(p[2]) << 16) | (ULONG(p[3]) << 24);
}

}  // namespace

ULONG BobJenkinsHash(const void* k, ULONG length, ULONG initval) {
  const UCHAR* p = static_cast<const UCHAR*>(k);
  ULONG a = 0x9e3779b9, b = 0x9e3779b9, c = initval;
  ULONG left = length;
  // Each full 12-byte block is added into a, b and c, then mixed; left ends in 0..11.
  for (; left >= 12; left -= 12, p += 12) {
    a += Word(p);
    b += Word(p + 4);
    c += Word(p + 8);
    Mix(a, b, c);
  }
  // Adding the length lets inputs that differ only by trailing zero bytes enter the final mix
  // differently.
  c += length;
  // The last bytes; c's lowest byte already holds the length.
  switch (left) {
    // Fall-through: with left = 5, byte 4 goes into b's low byte and bytes 3..0 into a.
    case 11: c += ULONG(p[10]) << 24; [[fallthrough]];
    case 10: c += ULONG(p[9]) << 16; [[fallthrough]];
    case 9: c += ULONG(p[8]) << 8; [[fallthrough]];
    case 8: b += ULONG(p[7]) << 24; [[fallthrough]];
    case 7: b += ULONG(p[6]) << 16; [[fallthrough]];
    case 6: b += ULONG(p[5]) << 8; [[fallthrough]];
    case 5: b += p[4]; [[fallthrough]];
    case 4: a += ULONG(p[3]) << 24; [[fallthrough]];
    case 3: a += ULONG(p[2]) << 16; [[fallthrough]];
    case 2: a += ULONG(p[1]) << 8; [[fallthrough]];
    case 1: a += p[0]; [[fallthrough]];
    default: break;
  }
  Mix(a, b, c);
  return c;
}
