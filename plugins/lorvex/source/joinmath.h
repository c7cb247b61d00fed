// What the spline-joining walks compute for each object they take, over plain arrays: the counts
// it adds, its points and tangents carried into the output's space and its segments. The walks
// themselves read the scene's objects (splinejoin.h).
#pragma once

#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"

// a + b for a count b >= 0, held at the LONG maximum, so that a sum no spline can hold fails the
// allocation instead of wrapping round.
LONG SaturatingAdd(LONG a, LONG b);

// The segments an object of segmentCount segments takes in the output: at least one, as an
// object without a segment tag (or without points) still becomes one segment.
LONG JoinedSegments(LONG segmentCount);

// Adds an object of points points and segments segments to the running counts (saturating).
void CountJoined(LONG points, LONG segments, LONG& scnt, LONG& pcnt);

// out[i] = inv * (m * p[i]) for i < n: points of an object with global matrix m carried into the
// space whose inverse global matrix is inv.
void CarryPoints(const Vector* p, LONG n, const Matrix& m, const Matrix& inv, Vector* out);

// The tangents t[0 .. n - 1] carried as CarryPoints carries points, by the axes of both matrices
// only (rotation and scale, no offset).
void CarryTangents(const Tangent* t, LONG n, const Matrix& m, const Matrix& inv, Tangent* out);

// The segments of an object of n points into out: with no own segments (scnt <= 0 or own NULL)
// one segment of all n points, closed as `closed`; else own's scnt segments, each count held to
// [0, the points the object has left], so a malformed tag cannot take points of the next object.
void JoinSegments(const Segment* own, LONG scnt, LONG n, Bool closed, Segment* out);
