#include "smoothselection.h"

namespace {

void Mark(float* weights, LONG pointCount, LONG p, float w) {
  if (p >= 0 && p < pointCount) weights[p] = w;
}

}  // namespace

Bool SelectionWeights(LONG mode, const CPolygon* polys, LONG polyCount, LONG pointCount,
                      const BaseSelect& sel, float* weights) {
  if (polyCount < 0 || pointCount < 0 || (pointCount > 0 && !weights) || (polyCount > 0 && !polys))
    return FALSE;
  if (mode != Mpoints && mode != Medges && mode != Mpolygons) return FALSE;
  // Edge indices run to 4 x polyCount, which may pass the LONG range.
  const LLONG limit = mode == Mpoints ? pointCount : (mode == Medges ? LLONG(polyCount) * 4 : polyCount);

  if (mode == Mpolygons) {
    // A point keeps 1.0 only when no unselected polygon holds it: start from 1.0 everywhere and
    // clear the corners of every polygon in the gaps between the selected runs.
    for (LONG i = 0; i < pointCount; ++i) weights[i] = 1.0f;
    LONG next = 0;  // first polygon not yet known to be selected
    auto clearUpTo = [&](LONG end) {
      for (LONG p = next; p < end; ++p)
        for (LONG s = 0; s < 4; ++s) Mark(weights, pointCount, polys[p][s], 0.0f);
    };
    LONG a = 0, b = 0;
    for (LONG seg = 0; sel.GetRange(seg, &a, &b) && a < polyCount; ++seg) {
      clearUpTo(a);
      next = b < polyCount ? b + 1 : polyCount;
    }
    clearUpTo(polyCount);
    return TRUE;
  }

  LONG a = 0, b = 0;
  for (LONG seg = 0; sel.GetRange(seg, &a, &b) && a < limit; ++seg) {
    const LLONG last = LLONG(b) < limit ? LLONG(b) : limit - 1;
    for (LLONG i = a; i <= last; ++i) {
      if (mode == Mpoints) {
        weights[i] = 1.0f;
        continue;
      }
      const CPolygon& poly = polys[i / 4];
      const LONG side = LONG(i % 4);
      Mark(weights, pointCount, poly[side], 1.0f);
      Mark(weights, pointCount, poly[(side + 1) % 4], 1.0f);
    }
  }
  return TRUE;
}
