// The plain maths of the pivot and edge tools: comparing amounts, turning mouse movement into
// amounts that snap to a step while Shift is held, the distance between an edge and the mouse
// ray, and a frame around an axis. No scene, no view: plain vectors in, plain vectors out.
#pragma once

#include "c4d_vector.h"

// TRUE when every component of a and b differs by strictly less than tolerance.
Bool NearlyEqual(const Vector& a, const Vector& b, Real tolerance);

// The amount of one drag, built from the mouse movement of each step. Without snapping a step's
// movement adds to `total`. While snapping (Shift held), per axis: the first snapping step
// rounds total + movement toward zero to a whole number of steps and keeps the rest in
// `remainder`; later snapping steps add their movement to `remainder` and move `total` by the
// whole steps it holds. So holding Shift makes the amount jump to the step grid at once and then
// move in whole steps, and releasing it continues smoothly from the snapped amount.
// An axis whose step is not a finite positive number never snaps (its movement adds to total).
struct SnapAccumulator {
  Vector total;      // the amount so far
  Vector remainder;  // movement not yet turned into whole steps
  Bool snapping = FALSE;  // whether the previous step snapped
  Vector step;       // the snap step per axis

  // Zeroes total, remainder and step; `snapping` is the caller's to set.
  void Reset();
  // Adds one step's movement; snap is whether Shift is held during it.
  void Add(const Vector& delta, Bool snap);
};

// The distance between the segment a-b and the line through origin along direction, and in
// `closest` the segment's point that the distance is measured from. A segment nearly parallel to
// the line (|u x d|^2 < 1e-6 for their unit directions) takes the segment point nearest to the
// projection of origin and measures to origin itself; otherwise a closest point beyond either end
// is clamped to that end and measured to its foot on the line. A zero-length segment is the point
// a; a zero direction measures to origin.
Real SegmentRayDistance(const Vector& a, const Vector& b, Vector& closest, const Vector& origin,
                        const Vector& direction);

// A frame whose z axis is the axis normalised (a zero axis stays zero), with its y axis
// (z.y, -z.x, 0) normalised and x = y x z; an axis within 1e-6 (squared, in x and y) of the
// z direction gets the unit x and y axes. The offset is 0.
Matrix FrameFromAxis(const Vector& axis);
