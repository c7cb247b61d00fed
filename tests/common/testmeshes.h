// The corpus of small named meshes and scenes shared by tests, benchmarks and the host program's
// samples (library orvel_testmeshes: links the host library only, no test framework; plug-in
// modules never link it).
//
// Meshes are plain data (TestMesh) so algorithm tests need no host objects; MakePolygonObject
// turns one into a host polygon object. Every builder is deterministic: the same call gives the
// same points to the bit, so tests may compare exact values.
#pragma once

#include <string>
#include <vector>

#include "c4d.h"

namespace testmeshes {

struct TestMesh {
  std::string name;
  std::vector<Vector> points;
  std::vector<CPolygon> polys;  // a triangle repeats its third index as d
};

inline CPolygon Quad(LONG a, LONG b, LONG c, LONG d) { return CPolygon(a, b, c, d); }
inline CPolygon Tri(LONG a, LONG b, LONG c) { return CPolygon(a, b, c); }

// The plane a grid lies in. Its first index runs along the first axis named, its second along the
// second; the third coordinate is 0.
enum class Plane { XY, XZ, YZ };

// Corner i of the axis-aligned box of half-size `half` around `centre`: bit 0 of i picks +x,
// bit 1 +y, bit 2 +z.
Vector CubeCorner(LONG i, const Vector& half = Vector(1, 1, 1), const Vector& centre = Vector());

// "cube": the box of half-size `half` around `centre`: its eight corners in CubeCorner order and
// six quads wound so that their normals point outwards.
TestMesh Cube(const Vector& half = Vector(1, 1, 1), const Vector& centre = Vector());

// "grid": nu by nv unit quads from the origin in `plane`. Point (u, v) has index
// v * (nu + 1) + u; quad (u, v) has index v * nu + u and corners (u, v), (u + 1, v),
// (u + 1, v + 1), (u, v + 1).
TestMesh Grid(LONG nu, LONG nv, Plane plane = Plane::XY);

// Grid with every point moved by a fixed pseudo-random offset of up to `noise` along both grid
// axes and, unless `flat`, off the plane too.
TestMesh NoisyGrid(LONG nu, LONG nv, float noise, bool flat = false, Plane plane = Plane::XY);

// "trigrid": Grid with every quad (a, b, c, d) split into the triangles (a, b, c) and (c, d, a).
TestMesh TriGrid(LONG nu, LONG nv, Plane plane = Plane::XY);

// The same points with every quad split as TriGrid splits them; triangles are kept as they are.
TestMesh Triangulated(const TestMesh& m);

// "grid with hole": Grid (nu, nv at least 3) without quad (nu / 2, nv / 2). Every point is kept,
// so the hole's four corners lie on an inner border.
TestMesh GridWithHole(LONG nu, LONG nv, Plane plane = Plane::XY);

// "degenerate": five points in the plane z = 0 and three faces that are not proper polygons:
// quad 0 repeats b as c (0, 1, 1, 2), quad 1 repeats c as d (0, 2, 3, 3) and quad 2 collapses to
// point 4. Point 4 is used by no proper side.
TestMesh DegeneratePolygons();

// A host polygon object holding m's points and polygons, named `name` when it is not empty;
// NULL when memory is short.
PolygonObject* MakePolygonObject(const TestMesh& m, const char* name = nullptr);

// A small hierarchy: the null "Parent" with two children, the unit Cube "Cube" and the null
// "Leaf", in that order. Free it through root; root is NULL (and nothing is left allocated) when
// memory is short.
struct Hierarchy {
  BaseObject* root = nullptr;
  PolygonObject* cube = nullptr;
  BaseObject* leaf = nullptr;
};
Hierarchy MakeHierarchy();

}  // namespace testmeshes
