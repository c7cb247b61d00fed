/*
 * Finds, among the four face neighbours other than fromPolygon, the first polygon using point,
 * returning its index and slot, or -1 for both.
 */
#include "mytopologyutils.h"

void CirclePolygon(LONG point, LONG /*polygon*/, LONG fromPolygon, const PolyInfo* info,
                   const CPolygon* polygons, LONG& next, LONG& side) {
  next = side = -1;
  if (!info || !polygons) return;
  for (LONG k = 0; k < 4; ++k) {
    const LONG n = info->face[k];
    if (n < 0 || n == fromPolygon) continue;
    const CPolygon& p = polygons[n];
    if (p.a == point || p.b == point || p.c == point || p.d == point) {
      next = n;
      side = k;
      return;
    }
  }
}
