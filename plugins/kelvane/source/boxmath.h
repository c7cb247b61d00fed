// Box maths of the manipulator, on plain data so it can be tested without a scene or a view.
//
// A box is a frame `box` (offset = centre in world space, axes normally of unit length) plus
// three half-sizes. Its scaled matrix multiplies each axis by its half-size, so in scaled-box
// ("unit-box") coordinates the box spans -1..+1 on every axis. Everything is in double
// precision; screen positions live in buttonbar.h.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// Axis-aligned bounds of points added one by one. `valid` is 0 until the first point.
struct LocalBounds {
  LVector min = LVector(9e18, 9e18, 9e18);
  LVector max = LVector(-9e18, -9e18, -9e18);
  LONG valid = 0;

  void Add(const LVector& p);
};

// Adds m * p for the points first..last of pts. Indices outside 0..count-1 (a stale selection
// that outlived a point deletion) are skipped, never read.
void AddPointRange(LocalBounds& bounds, const LMatrix& m, const Vector* pts, LONG count,
                   LONG first, LONG last);

// Adds the eight corners c + (±r.x, ±r.y, ±r.z), mapped by m, in z, y, x nesting order.
void AddCenteredBox(LocalBounds& bounds, const LMatrix& m, const LVector& c, const LVector& r);

// The box frame with each axis multiplied by its half-size.
LMatrix ScaledBox(const LMatrix& box, const LVector& halfSize);

// Fits centre and half-sizes to `bounds`, which are given in the coordinates of `box`'s frame.
// Keeps the axes; moves the offset to the centre. Empty bounds give a zero-size, invalid box.
void FitBoxToBounds(LMatrix& box, LVector& halfSize, Bool& valid, const LocalBounds& bounds);

// Moves the box by the world transformation t. Axis lengths that t introduces go into the
// half-sizes so the axes stay of unit length; an axis that t collapses keeps its old direction
// with half-size 0. A shear leaves unit axes that are no longer perpendicular.
void ApplyBoxMatrix(LMatrix& box, LVector& halfSize, const LMatrix& t);

// A rotation-only frame (offset 0) whose axes are axes of m, sign-flipped, chosen to best match
// ref's x and then y axis. With preferNonzero set, axes whose size relative to the largest is at
// or below 0.0001 are never chosen; when none is usable the result is the identity. When only
// one axis is usable, the second is a perpendicular built in the xy plane (not normalised).
LMatrix FindPivotMatrix(const LMatrix& m, const LVector& size, const LMatrix& ref,
                        LONG preferNonzero);

// The unit-box codes of the corner handles of a box with relative half-sizes `size`, starting
// the search for non-flat axes at `depth`. A flat axis (size <= 1e-6) keeps code 0, so a box
// flat in one axis gives 4 codes, in two 2, in all three 1 (the centre). Codes vary fastest
// on the lowest axis. Writes at most 8 codes and returns their number.
LONG CornerHandleCodes(const LVector& size, LONG depth, LONG codes[8][3]);

// v divided by its largest component when that is positive, else unchanged: the relative
// half-sizes the handle lists test against their flatness thresholds.
LVector RelativeSizes(const LVector& v);
