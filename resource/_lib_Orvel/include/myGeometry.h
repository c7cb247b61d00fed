// Planar intersections and polygon areas.
#pragma once

#include "c4d_polygon.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "helpers-vec.h"

// The parameter value that means "no hit" throughout the system.
constexpr Real kNoHit = 9e18f;

// Intersects the line p + t*d with the line a + s*e, so that p + t*d = a + s*e. Returns 1 with t
// and s set, or 0 with both kNoHit when the lines are parallel (determinant squared below 1e-12,
// or not a number). Whether s lies within a segment (0..1) is the caller's test.
LONG LineLineSegIntersection(const Vec2f& p, const Vec2f& d, const Vec2f& a, const Vec2f& e,
                             Real& t, Real& s);

// Intersects the line o + t*d with the circle of centre c and radius r. Returns 1 with t0 the
// nearest intersection ahead of o (t0 > 0) and t1 the far one; 0 with both kNoHit when the line
// misses or only touches the circle, when both intersections lie behind o, or when d is zero.
LONG LineSphereIntersection(const Vec2f& o, const Vec2f& d, const Vec2f& c, Real r, Real& t0,
                            Real& t1);

// Area of the triangle a, b, c.
Real TriangleArea(const Vector& a, const Vector& b, const Vector& c);
// Area of the quad a, b, c, d split along the diagonal a-c.
Real QuadArea(const Vector& a, const Vector& b, const Vector& c, const Vector& d);
// Area of a polygon over its object's points: a triangle when c equals d, else a quad.
Real PolygonArea(const CPolygon& polygon, const Vector* points);
