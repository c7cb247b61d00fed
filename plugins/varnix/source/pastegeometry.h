// The arithmetic of pasting one polygon mesh into another, on plain arrays: where each pasted
// piece goes in the target's element lists, where its points go in the target's frame, and how
// its polygon, edge and selection indices shift.
#pragma once

#include "c4d_polygon.h"
#include "c4d_vector.h"
#include "mycontainersarray.h"

// Where one pasted piece starts in the target, in this order: n-gons, points and polygons of the
// target before the piece's share.
struct Offsets {
  LONG ngon;
  LONG point;
  LONG polygon;
};

// Element counts of a mesh.
struct MeshCounts {
  LONG ngons;
  LONG points;
  LONG polygons;
};

// Lays `count` pieces out behind a target of `target` counts: offsets[i] are the running totals
// before piece i, *total the counts after the last one. FALSE when the array cannot be sized or a
// total would not fit a LONG (offsets and *total then mean nothing).
Bool LayOutPieces(const MeshCounts& target, const MeshCounts* pieces, LONG count, GeArray<Offsets>& offsets,
                  MeshCounts* total);

// The matrix taking a piece's points into the target's frame: the inverse of the target's global
// matrix (the unit matrix when it is singular) times the piece's own placement.
Matrix PieceToTarget(const Matrix& targetGlobal, const Matrix& piecePlacement);

// dst[i] = m * src[i] for i < count.
void PlacePoints(const Vector* src, LONG count, const Matrix& m, Vector* dst);

// dst[i] = src[i] with every corner raised by pointOffset.
void ShiftPolygons(const CPolygon* src, LONG count, LONG pointOffset, CPolygon* dst);

// Edge e (side e % 4 of polygon e / 4) of a piece pasted at polygonOffset.
inline LONG ShiftEdge(LONG e, LONG polygonOffset) { return e + 4 * polygonOffset; }
