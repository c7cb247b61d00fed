// The two walks that join the splines of a hierarchy into one spline: a count of the points and
// segments the joined spline needs, and the fill that writes them. Each comes in two forms, over
// splines (objects with OBJECT_ISSPLINE) and over line objects (Oline, the host's line forms).
//
// Both walks visit an object, then its children depth first in order, and take an object only
// when it is of their kind and active (GetDeformMode): a switched-off object adds nothing, but its
// children are still visited. Every object taken adds its point count n and max(1, its segment
// count) segments, so a child without a segment tag (or without points) still adds one segment.
// Counting and filling take the same objects in the same order: each object's points and segments
// land in their own ranges of the output. What one object adds (counts, carried points and
// tangents, segments) is computed over plain arrays in joinmath.h.
#pragma once

#include "c4d.h"

// Adds the segments and points of the splines (CountStuffHierarchy) or line objects
// (CountStuffHierarchyLines) in op's subtree to scnt and pcnt. Counts saturate at the LONG
// maximum, so a sum no spline can hold fails the allocation instead of wrapping round.
void CountStuffHierarchy(const BaseObject* op, LONG& scnt, LONG& pcnt);
void CountStuffHierarchyLines(const BaseObject* op, LONG& scnt, LONG& pcnt);

// Writes the line objects of op's subtree into out from point index pi and segment index si on,
// advancing both. parent is the global matrix of op's parent, inv the inverse of out's global
// matrix: points are carried into out's space. An object without segment tag becomes one open
// segment; segment tags are copied, each count held to the points the object has left. out must
// hold what CountStuffHierarchyLines counted. Tangents are left alone.
void AddStuffHierarchyLines(const BaseObject* op, const Matrix& parent, SplineObject* out, const Matrix& inv, LONG& pi,
                            LONG& si);

// As AddStuffHierarchyLines for splines, where a spline without segment tag becomes one segment
// closed as the spline is (IsClosed). Tangents of out, when it has them:
// - a spline with tangents of its own (one per point) into a Bezier out (interpolation type 4):
//   its tangents, carried by the axes of both matrices (rotation and scale, no offset);
// - else a curved spline (interpolation type not 0) into a Bezier out: the host builds them
//   (modelling command 101 on the spline's range of out's points; the point selection of out is
//   empty afterwards);
// - else zero.
void AddStuffHierarchy(const BaseObject* op, const Matrix& parent, SplineObject* out, const Matrix& inv, LONG& pi, LONG& si);
