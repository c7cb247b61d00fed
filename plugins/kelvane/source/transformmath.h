// Maths the transform operations share, on plain data: quantising drag values to a step and
// intersecting mouse rays with the drag plane.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// Brings v down to a multiple of step (towards minus infinity): with step 5, 12.7 gives 10 and
// -2 gives -5. The step is taken as a float and the division and remainder are done in single
// precision, so that 1 with step 0.1 stays 1 (in double precision 1 / 0.1f falls just below 10).
// A step at or below 1e-5 only narrows v to float.
LReal Quantise(LReal v, LReal step);

// A ray: origin and (not normalised) direction.
struct VLine {
  LVector origin;
  LVector dir;
};

// Ray parameter of the hit with the plane normal · p = d, or 1.8e19 when the ray runs parallel
// to the plane. Hits behind the origin give negative parameters.
LReal LinePlaneIntersection(const VLine& line, const LVector& normal, LReal d);

// The ray transformed by m: origin as a point, direction without the offset.
VLine operator*(const LMatrix& m, const VLine& line);

// Factor that scales `start` onto `current` along one frame axis. 1 when the start lies on the
// pivot (|start| <= 1e-16) or the point was dragged across it: the box never mirrors.
LReal AxisScaleFactor(LReal start, LReal current);
