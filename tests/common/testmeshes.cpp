/*
 * Builds the shared meshes as plain point and polygon lists and turns them into host objects. Grid
 * and NoisyGrid both go through MakeGrid, which lays the points out row by row and lets InPlane
 * place them in the chosen plane. TriGrid and GridWithHole start from Grid and then split or
 * remove quads. MakePolygonObject copies a TestMesh into a host polygon object, and MakeHierarchy
 * builds on it. The only randomness is a fixed-seed generator that each MakeGrid call starts
 * afresh, so equal arguments give equal points.
 */
#include "testmeshes.h"

#include <algorithm>
#include <cstdint>

namespace testmeshes {

namespace {

// Grid coordinates (u, v) and the offset w off the plane, placed in `plane`.
Vector InPlane(Plane plane, float u, float v, float w) {
  switch (plane) {
    case Plane::XZ: return Vector(u, w, v);
    case Plane::YZ: return Vector(w, u, v);
    case Plane::XY: break;
  }
  return Vector(u, v, w);
}

// noise 0 leaves the points on the grid without drawing a single random number.
TestMesh MakeGrid(LONG nu, LONG nv, float noise, bool flat, Plane plane) {
  TestMesh m{"grid", {}, {}};
  // The seed is reset on each call and the draws never depend on the plane, so the offsets depend
  // only on nu, nv and noise.
  uint32_t state = 12345u;
  auto rnd = [&state]() {
    state = state * 1664525u + 1013904223u;
    // The top 24 bits of the state, divided by 2^24, give a value in [0, 1), which is then mapped
    // to [-1, 1). For example, 2^23 gives 0.5 and so 0.
    return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
  };
  for (LONG v = 0; v <= nv; ++v)
    for (LONG u = 0; u <= nu; ++u) {
      float pu = float(u), pv = float(v), pw = 0.0f;
      if (noise != 0.0f) {
        pu += noise * rnd();
        pv += noise * rnd();
        // The third offset is drawn even when flat, so later points get the same in-plane offsets
        // whether or not flat is set.
        const float dw = noise * rnd();
        if (!flat) pw += dw;
      }
      m.points.push_back(InPlane(plane, pu, pv, pw));
    }
  for (LONG v = 0; v < nv; ++v)
    for (LONG u = 0; u < nu; ++u) {
      // a is corner (u, v), a + 1 is (u + 1, v), a + nu + 2 is (u + 1, v + 1) and a + nu + 1 is
      // (u, v + 1). With nu = 3, quad (1, 1) has a = 5 and becomes Quad(5, 6, 10, 9).
      const LONG a = v * (nu + 1) + u;
      m.polys.push_back(Quad(a, a + 1, a + nu + 2, a + nu + 1));
    }
  return m;
}

}  // namespace

Vector CubeCorner(LONG i, const Vector& half, const Vector& centre) {
  return centre + Vector(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
}

TestMesh Cube(const Vector& half, const Vector& centre) {
  TestMesh m{"cube", {}, {}};
  for (LONG i = 0; i < 8; ++i) m.points.push_back(CubeCorner(i, half, centre));
  // In order these are the faces at -z, +z, -y, +y, -x and +x: every index in a face shares the
  // one bit that is clear or set.
  m.polys = {Quad(0, 2, 3, 1), Quad(4, 5, 7, 6), Quad(0, 1, 5, 4),
             Quad(2, 6, 7, 3), Quad(0, 4, 6, 2), Quad(1, 3, 7, 5)};
  return m;
}

TestMesh Grid(LONG nu, LONG nv, Plane plane) { return MakeGrid(nu, nv, 0.0f, false, plane); }

TestMesh NoisyGrid(LONG nu, LONG nv, float noise, bool flat, Plane plane) {
  return MakeGrid(nu, nv, noise, flat, plane);
}

TestMesh Triangulated(const TestMesh& m) {
  TestMesh t{m.name, m.points, {}};
  for (const CPolygon& p : m.polys) {
    // This check must come first: a triangle repeats c as d, so splitting it would add the
    // degenerate (c, c, a).
    if (p.IsTriangle()) {
      t.polys.push_back(p);
      continue;
    }
    t.polys.push_back(Tri(p.a, p.b, p.c));
    t.polys.push_back(Tri(p.c, p.d, p.a));
  }
  return t;
}

TestMesh TriGrid(LONG nu, LONG nv, Plane plane) {
  TestMesh m = Triangulated(Grid(nu, nv, plane));
  m.name = "trigrid";
  return m;
}

TestMesh GridWithHole(LONG nu, LONG nv, Plane plane) {
  TestMesh m = Grid(nu, nv, plane);
  m.name = "grid with hole";
  // Quad (nu / 2, nv / 2) has index (nv / 2) * nu + nu / 2; for 3 x 3 that is 1 * 3 + 1 = 4, the
  // quad (5, 6, 10, 9).
  m.polys.erase(m.polys.begin() + (nv / 2) * nu + nu / 2);
  return m;
}

TestMesh DegeneratePolygons() {
  return TestMesh{"degenerate",
                  {Vector(0, 0, 0), Vector(1, 0, 0), Vector(1, 1, 0), Vector(0, 1, 0), Vector(5, 5, 0)},
                  {Quad(0, 1, 1, 2), Quad(0, 2, 3, 3), Quad(4, 4, 4, 4)}};
}

PolygonObject* MakePolygonObject(const TestMesh& m, const char* name) {
  PolygonObject* op = PolygonObject::Alloc(LONG(m.points.size()), LONG(m.polys.size()));
  if (!op) return nullptr;
  std::copy(m.points.begin(), m.points.end(), op->GetPointW());
  std::copy(m.polys.begin(), m.polys.end(), op->GetPolygonW());
  // A null or empty name leaves the object's own name unchanged.
  if (name && name[0]) op->SetName(name);
  return op;
}

Hierarchy MakeHierarchy() {
  Hierarchy h;
  BaseObject* root = BaseObject::Alloc(Onull);
  PolygonObject* cube = MakePolygonObject(Cube(), "Cube");
  BaseObject* leaf = BaseObject::Alloc(Onull);
  // If any allocation fails, all three are freed and the empty Hierarchy is returned, so root is
  // NULL.
  if (!root || !cube || !leaf) {
    BaseObject::Free(root);
    PolygonObject::Free(cube);
    BaseObject::Free(leaf);
    return h;
  }
  root->SetName("Parent");
  leaf->SetName("Leaf");
  // The cube goes in first and the leaf after it as the last child, which gives the order Cube,
  // Leaf.
  cube->InsertUnder(root);
  leaf->InsertUnderLast(root);
  h.root = root;
  h.cube = cube;
  h.leaf = leaf;
  return h;
}

}  // namespace testmeshes
