// The plain maths of the pivot and edge tools: comparing amounts, turning mouse movement into
// amounts that snap to a step while Shift is held, the distance between an edge and the mouse
// ray, the mesh edge nearest to that ray, the pivot frame facing the camera and a frame around an
// axis. No scene, no view: plain vectors and polygon arrays in, plain vectors out.
#pragma once

#include "c4d_polygon.h"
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

// Whether polygon i is left out of the edge search (hidden); context is the caller's.
using SkipPolygon = Bool (*)(const void* context, LONG i);

// The edge of the polygons nearest to the line through origin along ray, all in one space (the
// mesh's own): its two point indices (both -1 when there is no such edge), the edge's point
// nearest to the line and its direction, point index1 minus point index2. Sides a-b, b-c, d-a
// and, for a quad, c-d are tried in that order per polygon; the first edge with the smallest
// finite distance (SegmentRayDistance) wins. Polygons for which skip answers TRUE (none when skip
// is NULL), polygons with a corner outside the pointCount points and edges of zero length are
// left out. TRUE when an edge was found; position and direction are written only then.
Bool NearestMeshEdge(const Vector* points, LONG pointCount, const CPolygon* polygons, LONG polygonCount,
                     SkipPolygon skip, const void* context, const Vector& origin, const Vector& ray,
                     LONG& index1, LONG& index2, Vector& position, Vector& direction);

// The camera matrix with its offset moved to where the mouse ray, through w0 along w1 - w0,
// meets the plane through pivot that faces the camera (normal: the camera's z axis). A ray
// parallel to that plane puts the offset at w0.
Matrix PivotFrameFacingCamera(const Matrix& camera, const Vector& w0, const Vector& w1, const Vector& pivot);

// A frame whose z axis is the axis normalised (a zero axis stays zero), with its y axis
// (z.y, -z.x, 0) normalised and x = y x z; an axis within 1e-6 (squared, in x and y) of the
// z direction gets the unit x and y axes. The offset is 0.
Matrix FrameFromAxis(const Vector& axis);
