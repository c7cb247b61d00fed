#include "joinmath.h"

// MAXLONGl, not the C library's LONG_MAX: LONG is 32 bits wide while long may be 64, and a sum
// tested against the wider maximum would never saturate.
LONG SaturatingAdd(LONG a, LONG b) { return a > MAXLONGl - b ? MAXLONGl : a + b; }

LONG JoinedSegments(LONG segmentCount) { return LMax(1, segmentCount); }

void CountJoined(LONG points, LONG segments, LONG& scnt, LONG& pcnt) {
  pcnt = SaturatingAdd(pcnt, points);
  scnt = SaturatingAdd(scnt, JoinedSegments(segments));
}

void CarryPoints(const Vector* p, LONG n, const Matrix& m, const Matrix& inv, Vector* out) {
  for (LONG i = 0; i < n; ++i) out[i] = inv * (m * p[i]);
}

void CarryTangents(const Tangent* t, LONG n, const Matrix& m, const Matrix& inv, Tangent* out) {
  for (LONG i = 0; i < n; ++i) {
    out[i].vl = inv ^ (m ^ t[i].vl);
    out[i].vr = inv ^ (m ^ t[i].vr);
  }
}

void JoinSegments(const Segment* own, LONG scnt, LONG n, Bool closed, Segment* out) {
  if (scnt <= 0 || !own) {
    out[0].cnt = n;
    out[0].closed = closed;
    return;
  }
  LONG left = n;
  for (LONG s = 0; s < scnt; ++s) {
    out[s].cnt = LMax(0, LMin(own[s].cnt, left));
    out[s].closed = own[s].closed;
    left -= out[s].cnt;
  }
}
