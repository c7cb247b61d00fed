// The maths of the rotated copies: the turn about one of six axis directions and the angle step
// between copies. Plain functions in single precision, as the generator computes them.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// The rotation by angle (radians, right-hand rule of the direction) about axis: 0 +X, 1 -X, 2 +Y,
// 3 -Y, 4 +Z, 5 -Z; any other value turns about +Y.
Matrix RotMatrix(LONG axis, Real angle);

// The angle between successive ones of n instances that run from start to end (radians). A range
// of whole turns (within 0.001 of a multiple of 2π, any sign) spreads the instances over
// (end - start) / n, so the last does not land on the first; any other range puts the first at
// start and the last at end, (end - start) / (n - 1). Fewer than two instances have no step: 0.
Real AngleStep(LONG n, Real start, Real end);
