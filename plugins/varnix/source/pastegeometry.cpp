/*
 * Plain-array helpers for pasting. LayOutPieces gives each piece its start offsets and the grown
 * totals, with overflow checks. PieceToTarget builds the point transform, and PlacePoints and
 * ShiftPolygons write a piece into target arrays that are already sized.
 */
#include "pastegeometry.h"

Bool LayOutPieces(const MeshCounts& target, const MeshCounts* pieces, LONG count, GeArray<Offsets>& offsets,
                  MeshCounts* total) {
  if (count < 0 || !offsets.Resize(count)) return FALSE;
  // The sums run in LLONG, so a total past MAXLONGl is caught before it is cut to LONG. A target
  // of 10 points with pieces of 4 and 6 points gives point offsets 10 and 14 and a total of 20.
  LLONG n = target.ngons, p = target.points, v = target.polygons;
  for (LONG i = 0; i < count; ++i) {
    offsets[i] = Offsets{LONG(n), LONG(p), LONG(v)};
    n += pieces[i].ngons;
    p += pieces[i].points;
    v += pieces[i].polygons;
    if (n > MAXLONGl || p > MAXLONGl || v > MAXLONGl) return FALSE;
  }
  // Four edge numbers per polygon must stay representable too.
  if (v > MAXLONGl / 4) return FALSE;
  *total = MeshCounts{LONG(n), LONG(p), LONG(v)};
  return TRUE;
}

Matrix PieceToTarget(const Matrix& targetGlobal, const Matrix& piecePlacement) { return !targetGlobal * piecePlacement; }

void PlacePoints(const Vector* src, LONG count, const Matrix& m, Vector* dst) {
  for (LONG i = 0; i < count; ++i) dst[i] = m * src[i];
}

void ShiftPolygons(const CPolygon* src, LONG count, LONG pointOffset, CPolygon* dst) {
  for (LONG i = 0; i < count; ++i)
    dst[i] = CPolygon(src[i].a + pointOffset, src[i].b + pointOffset, src[i].c + pointOffset, src[i].d + pointOffset);
}
