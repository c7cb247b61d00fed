// The polygon shapes the parametric primitives stand for, built from plain sizes (primitives.cpp
// picks the shape and the sizes of each type). Every shape is centred on the origin; its points
// reach exactly the half sizes given (round shapes put points on the axes exactly). Polygons face
// outwards: (b - a) × (c - a) points out of a closed shape and along +y for a flat one.
#pragma once

#include <vector>

#include "c4d_types.h"
#include "c4d_polygon.h"

namespace primmesh {

struct Mesh {
  std::vector<Vector> points;
  std::vector<CPolygon> polys;
};

// Steps of a whole turn about the y axis; a multiple of 4.
constexpr LONG kTurnSegments = 32;
// Steps of a whole turn of a profile's circle (a sphere's meridian, a torus's pipe); a multiple
// of 4.
constexpr LONG kProfileSegments = 32;

// A point of a profile: its distance from the y axis and its height.
struct ProfilePoint {
  Real r, y;
};

// Appends the points of the ellipse arc (cr + ar cos t, cy + ay sin t) for t = 2πk / n, k from
// `from` to `to` (both included; cos and sin are exact at quarter turns).
void AddArc(std::vector<ProfilePoint>& profile, Real cr, Real cy, Real ar, Real ay, LONG from, LONG to, LONG n);

// The profile turned about the y axis in kTurnSegments steps. A point with r 0 is one point on the
// axis; a point equal to the one before it is left out. For outward polygons the profile runs
// bottom to top on its outer side (anticlockwise with r to the right and y up); closed joins its
// last point back to the first.
void AddLathe(Mesh& m, std::vector<ProfilePoint> profile, bool closed);

// The box [-half, half]: 8 points, 6 quads.
void AddBox(Mesh& m, const Vector& half);
// The pyramid on the base [-half.x, half.x] × [-half.z, half.z] at y = -half.y with its apex at
// (0, half.y, 0): 5 points, the base quad and 4 triangles.
void AddPyramid(Mesh& m, const Vector& half);
// The octahedron with corners at ±r on each axis: 6 points, 8 triangles.
void AddOctahedron(Mesh& m, Real r);
// One quad [-half.x, half.x] × [-half.z, half.z] at y = 0, facing +y.
void AddQuad(Mesh& m, Real halfX, Real halfZ);

}  // namespace primmesh
