// Frames that the spline noise deformer carries along a line: the third axis follows the line,
// the first two span the plane across it, in which the points are displaced.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// The frame of a line running along v: third axis v normalised; first and second axis
// perpendicular to it (second = normalised v x (0, 0, 1), first = second x third, normalised),
// or X and Y for a line along the Z axis (x² + y² of the unit direction at most 1e-9). All axes
// zero for |v|² <= 1e-18. Offset zero.
Matrix FrameFromDirection(const Vector& v);

// Carries f from the point a through b towards c: a frame without a third axis (|v3|² < 1e-18)
// is first made from b - a; then f is turned about e x g (e = b - a, g = c - b) by the angle
// between e and g, so it follows the bend at b. f stays when |e|, |g| or |e x g| is below 1e-9.
// Answers |e|, the step from a to b.
Real CarryFrame(Matrix& f, const Vector& a, const Vector& b, const Vector& c);
