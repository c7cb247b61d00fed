// The parametric primitives: their size parameters, defaults, the bounds that follow them and the
// polygon shapes they stand for.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "primitive_mesh.h"
#include "scene_internal.h"

namespace {

// One default parameter of a primitive. AllocPrimitive uses isVector to pick SetVector with the
// whole value or SetReal with value.x.
struct PrimParam {
  LONG id;
  bool isVector;
  Vector value;  // default: a vector, or a real in x
};

// One row of kPrimitives. Only the first paramCount entries of params are written into a new
// object's container; slots past it are left value-initialised by the aggregate initialiser.
struct PrimInfo {
  LONG type;
  const char* name;
  PrimParam params[3];
  int paramCount;
  // Half size of the bounding box from the parameters.
  Vector (*rad)(const BaseContainer& bc);
  // The shape from the parameters, reaching rad exactly; NULL: the box of rad (a shape the
  // stand-in does not model).
  void (*form)(const BaseContainer& bc, primmesh::Mesh& m);
};

// The absolute value, so a negative parameter gives the same bounds and shape as its positive
// value: a sphere radius of -100 reaches 100.
Real R(const BaseContainer& bc, LONG id) { return std::fabs(bc.GetReal(id)); }
// Halves the component-wise absolute value of a length vector: a length of (200, -100, 50) gives
// the half size (100, 50, 25).
Vector HalfOf(const BaseContainer& bc, LONG id) { return VectorAbs(bc.GetVector(id)) * 0.5f; }

Vector CubeRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_CUBE_LEN); }
Vector SphereRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_SPHERE_RAD)); }
Vector PlatonicRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_PLATONIC_RAD)); }
Vector ConeRad(const BaseContainer& bc) {
  // The wider of the two radii bounds x and z, because either end may be the wider. The defaults
  // (top 0, bottom 100, height 200) give (100, 100, 100).
  Real r = FMax(R(bc, PRIM_CONE_TRAD), R(bc, PRIM_CONE_BRAD));
  return Vector(r, R(bc, PRIM_CONE_HEIGHT) * 0.5f, r);
}
Vector TorusRad(const BaseContainer& bc) {
  // The outer reach is the ring radius plus the pipe radius, and the height is the pipe radius
  // alone. The defaults (100, 20) give (120, 20, 120).
  Real ring = R(bc, PRIM_TORUS_OUTERRAD), pipe = R(bc, PRIM_TORUS_INNERRAD);
  return Vector(ring + pipe, pipe, ring + pipe);
}
Vector DiscRad(const BaseContainer& bc) {
  // Either radius may be the larger one, so the larger sets x and z; a disc is flat, so y is 0.
  Real r = FMax(R(bc, PRIM_DISC_ORAD), R(bc, PRIM_DISC_IRAD));
  return Vector(r, 0, r);
}
Vector TubeRad(const BaseContainer& bc) {
  Real r = FMax(R(bc, PRIM_TUBE_ORAD), R(bc, PRIM_TUBE_IRAD));
  return Vector(r, R(bc, PRIM_TUBE_HEIGHT) * 0.5f, r);
}
// The figure is a standing person: a quarter of its height wide, an eighth deep.
Vector FigureRad(const BaseContainer& bc) {
  // The default height of 250 gives (62.5, 125, 31.25).
  Real h = R(bc, PRIM_FIGURE_HEIGHT);
  return Vector(h * 0.25f, h * 0.5f, h * 0.125f);
}
Vector PyramidRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_PYRAMID_LEN); }
// Planes and the single polygon lie in the x-z plane.
Vector PlaneRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_PLANE_WIDTH) * 0.5f, 0, R(bc, PRIM_PLANE_HEIGHT) * 0.5f); }
Vector FractalRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_FRACTAL_LEN); }
Vector CylinderRad(const BaseContainer& bc) {
  Real r = R(bc, PRIM_CYLINDER_RADIUS);
  return Vector(r, R(bc, PRIM_CYLINDER_HEIGHT) * 0.5f, r);
}
// Capsule and oil tank: the height is the total height, but never less than the caps need.
Vector CapsuleRad(const BaseContainer& bc) {
  Real r = R(bc, PRIM_CAPSULE_RADIUS);
  // The half height is raised to r when the height is too small for two caps: r 50 with height 200
  // gives y 100, and with height 60 gives y 50, not 30.
  return Vector(r, FMax(R(bc, PRIM_CAPSULE_HEIGHT) * 0.5f, r), r);
}
Vector OiltankRad(const BaseContainer& bc) {
  Real r = R(bc, PRIM_OILTANK_RADIUS);
  return Vector(r, FMax(R(bc, PRIM_OILTANK_HEIGHT) * 0.5f, r), r);
}
Vector ReliefRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_RELIEF_LEN); }
Vector PolyRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_POLY_WIDTH) * 0.5f, 0, R(bc, PRIM_POLY_HEIGHT) * 0.5f); }

// The shapes. Round ones turn a profile about the y axis; the profile's arcs step by a
// kProfileSegments-th of a turn.
using primmesh::AddArc;
using primmesh::ProfilePoint;
// The arc resolution used by every round form below; the quarter-turn bounds kArc / 4 assume it is
// a multiple of 4.
constexpr LONG kArc = primmesh::kProfileSegments;

void CubeForm(const BaseContainer& bc, primmesh::Mesh& m) { primmesh::AddBox(m, CubeRad(bc)); }
void SphereForm(const BaseContainer& bc, primmesh::Mesh& m) {
  std::vector<ProfilePoint> p;
  // Runs t from -π/2 to π/2 (k -8 to 8 with 32 steps, 17 points) around the origin. The profile
  // goes from (0, -r) up the outer side to (0, r), and both ends lie on the axis, so the lathe
  // closes them into single poles.
  AddArc(p, 0, 0, R(bc, PRIM_SPHERE_RAD), R(bc, PRIM_SPHERE_RAD), -kArc / 4, kArc / 4, kArc);
  primmesh::AddLathe(m, p, false);
}
void PlatonicForm(const BaseContainer& bc, primmesh::Mesh& m) { primmesh::AddOctahedron(m, R(bc, PRIM_PLATONIC_RAD)); }
void ConeForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real h = R(bc, PRIM_CONE_HEIGHT) * 0.5f;
  // The profile is bottom centre, bottom rim, top rim, top centre, running bottom to top as
  // AddLathe needs. With the default top radius of 0 the top rim equals the top centre, and that
  // repeated point is dropped, so the top becomes an apex.
  primmesh::AddLathe(m, {{0, -h}, {R(bc, PRIM_CONE_BRAD), -h}, {R(bc, PRIM_CONE_TRAD), h}, {0, h}}, false);
}
void TorusForm(const BaseContainer& bc, primmesh::Mesh& m) {
  std::vector<ProfilePoint> p;
  const Real pipe = R(bc, PRIM_TORUS_INNERRAD);
  // A whole circle of the pipe around (ring, 0) with k from 0 to 31. The point for k = 32 would
  // repeat the first one, so it is left out, and `closed` joins the last point back to the start.
  AddArc(p, R(bc, PRIM_TORUS_OUTERRAD), 0, pipe, pipe, 0, kArc - 1, kArc);
  primmesh::AddLathe(m, p, true);
}
void DiscForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real a = R(bc, PRIM_DISC_IRAD), b = R(bc, PRIM_DISC_ORAD);
  // The profile runs from the larger radius to the smaller at y = 0, whichever parameter holds
  // which. With an inner radius of 0 its last point lies on the axis, so the ring fills into a
  // whole disc.
  primmesh::AddLathe(m, {{FMax(a, b), 0}, {FMin(a, b), 0}}, false);
}
void TubeForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real a = R(bc, PRIM_TUBE_IRAD), b = R(bc, PRIM_TUBE_ORAD), h = R(bc, PRIM_TUBE_HEIGHT) * 0.5f;
  // Sorting the two radii keeps the loop in the same turning direction when the parameters are
  // swapped.
  const Real in = FMin(a, b), out = FMax(a, b);
  // The closed loop runs along the bottom outwards, up the outer wall, and inwards along the top.
  // Closing it back to the first point makes the inner wall.
  primmesh::AddLathe(m, {{in, -h}, {out, -h}, {out, h}, {in, h}}, true);
}
void PyramidForm(const BaseContainer& bc, primmesh::Mesh& m) { primmesh::AddPyramid(m, PyramidRad(bc)); }
void PlaneForm(const BaseContainer& bc, primmesh::Mesh& m) {
  primmesh::AddQuad(m, R(bc, PRIM_PLANE_WIDTH) * 0.5f, R(bc, PRIM_PLANE_HEIGHT) * 0.5f);
}
void CylinderForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real r = R(bc, PRIM_CYLINDER_RADIUS), h = R(bc, PRIM_CYLINDER_HEIGHT) * 0.5f;
  // The profile starts and ends on the axis, so both end caps are closed with a single centre
  // point each.
  primmesh::AddLathe(m, {{0, -h}, {r, -h}, {r, h}, {0, h}}, false);
}
// A body of radius r and half height top, closed by half-ellipsoid caps of height cap; the poles
// are set apart so that they lie at ±top exactly.
void CappedForm(Real r, Real top, Real cap, primmesh::Mesh& m) {
  // The bottom pole is pushed explicitly instead of taken from the arc. The arc's centre minus cap
  // need not equal -top exactly in floating point.
  std::vector<ProfilePoint> p = {{0, -top}};
  // The bottom cap runs from k = -7 (just above the pole) to k = 0, ending at the equator (r,
  // -(top - cap)).
  AddArc(p, 0, -(top - cap), r, cap, -kArc / 4 + 1, 0, kArc);
  // The top cap runs from its equator (r, top - cap) to k = 7, just below the pole. The side wall
  // is the straight step between the two equators. When top equals cap both equators are (r, 0),
  // and the repeated point is dropped by AddLathe.
  AddArc(p, 0, top - cap, r, cap, 0, kArc / 4 - 1, kArc);
  p.push_back({0, top});
  primmesh::AddLathe(m, p, false);
}
// Capsule caps are half spheres; an oil tank's are flatter, half the radius high.
void CapsuleForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real r = R(bc, PRIM_CAPSULE_RADIUS);
  // CapsuleRad keeps top at r or more, so top - cap is never negative and the caps never overlap.
  // With r 50 and height 200 the caps' centres lie at ±50 and the poles at ±100.
  CappedForm(r, CapsuleRad(bc).y, r, m);
}
void OiltankForm(const BaseContainer& bc, primmesh::Mesh& m) {
  const Real r = R(bc, PRIM_OILTANK_RADIUS);
  // Here top is at least r and cap is r / 2, so the straight wall is always at least r high.
  CappedForm(r, OiltankRad(bc).y, r * 0.5f, m);
}
void PolyForm(const BaseContainer& bc, primmesh::Mesh& m) {
  primmesh::AddQuad(m, R(bc, PRIM_POLY_WIDTH) * 0.5f, R(bc, PRIM_POLY_HEIGHT) * 0.5f);
}

// A real default is kept in x; AllocPrimitive reads only value.x for it.
PrimParam Real1(LONG id, Real v) { return PrimParam{id, false, Vector(v, 0, 0)}; }
PrimParam Vec(LONG id, Vector v) { return PrimParam{id, true, v}; }

// The type lookup table. Rows with a null form produce the box of their bounds in
// PrimitivePolygons.
const PrimInfo kPrimitives[] = {
    {Ocube, "Cube", {Vec(PRIM_CUBE_LEN, Vector(200))}, 1, CubeRad, CubeForm},
    {Osphere, "Sphere", {Real1(PRIM_SPHERE_RAD, 100)}, 1, SphereRad, SphereForm},
    {Oplatonic, "Platonic", {Real1(PRIM_PLATONIC_RAD, 100)}, 1, PlatonicRad, PlatonicForm},
    {Ocone, "Cone", {Real1(PRIM_CONE_TRAD, 0), Real1(PRIM_CONE_BRAD, 100), Real1(PRIM_CONE_HEIGHT, 200)}, 3, ConeRad,
     ConeForm},
    {Otorus, "Torus", {Real1(PRIM_TORUS_OUTERRAD, 100), Real1(PRIM_TORUS_INNERRAD, 20)}, 2, TorusRad, TorusForm},
    {Odisc, "Disc", {Real1(PRIM_DISC_IRAD, 0), Real1(PRIM_DISC_ORAD, 100)}, 2, DiscRad, DiscForm},
    {Otube, "Tube", {Real1(PRIM_TUBE_ORAD, 100), Real1(PRIM_TUBE_IRAD, 50), Real1(PRIM_TUBE_HEIGHT, 100)}, 3, TubeRad,
     TubeForm},
    {Ofigure, "Figure", {Real1(PRIM_FIGURE_HEIGHT, 250)}, 1, FigureRad, nullptr},
    {Opyramid, "Pyramid", {Vec(PRIM_PYRAMID_LEN, Vector(200))}, 1, PyramidRad, PyramidForm},
    {Oplane, "Plane", {Real1(PRIM_PLANE_WIDTH, 400), Real1(PRIM_PLANE_HEIGHT, 400)}, 2, PlaneRad, PlaneForm},
    {Ofractal, "Landscape", {Vec(PRIM_FRACTAL_LEN, Vector(400, 100, 400))}, 1, FractalRad, nullptr},
    {Ocylinder, "Cylinder", {Real1(PRIM_CYLINDER_RADIUS, 50), Real1(PRIM_CYLINDER_HEIGHT, 200)}, 2, CylinderRad,
     CylinderForm},
    {Ocapsule, "Capsule", {Real1(PRIM_CAPSULE_RADIUS, 50), Real1(PRIM_CAPSULE_HEIGHT, 200)}, 2, CapsuleRad,
     CapsuleForm},
    {Ooiltank, "Oil Tank", {Real1(PRIM_OILTANK_RADIUS, 100), Real1(PRIM_OILTANK_HEIGHT, 200)}, 2, OiltankRad,
     OiltankForm},
    {Orelief, "Relief", {Vec(PRIM_RELIEF_LEN, Vector(400, 100, 400))}, 1, ReliefRad, nullptr},
    {Osinglepoly, "Polygon", {Real1(PRIM_POLY_WIDTH, 200), Real1(PRIM_POLY_HEIGHT, 200)}, 2, PolyRad, PolyForm},
};

// A generator whose bounds and shape are computed from its container on demand. prim_ points into
// the static kPrimitives table and is never freed.
class PrimitiveObject : public BaseObject {
 public:
  PrimitiveObject(const PrimInfo* prim) : BaseObject(prim->type), prim_(prim) { info_ = OBJECT_GENERATOR; }
  // Recomputed on every call from the current container, so bounds follow parameter edits at once.
  Vector GetRad() const override { return prim_->rad(*GetDataInstance()); }
  const PrimInfo* Info() const { return prim_; }

 private:
  const PrimInfo* prim_;
};

}  // namespace

namespace scene {

// Linear search by type; an unknown type returns NULL. The new object is named after its row and
// given every default parameter.
BaseObject* AllocPrimitive(LONG type) {
  for (const PrimInfo& p : kPrimitives) {
    if (p.type != type) continue;
    PrimitiveObject* op = gNew PrimitiveObject(&p);
    if (!op) return nullptr;
    op->SetName(p.name);
    BaseContainer* bc = op->GetDataInstance();
    for (int i = 0; i < p.paramCount; ++i) {
      if (p.params[i].isVector) bc->SetVector(p.params[i].id, p.params[i].value);
      else bc->SetReal(p.params[i].id, p.params[i].value.x);
    }
    return op;
  }
  return nullptr;
}

bool IsPrimitive(const BaseObject* op) { return dynamic_cast<const PrimitiveObject*>(op) != nullptr; }

PolygonObject* PrimitivePolygons(const BaseObject* op) {
  const PrimitiveObject* prim = dynamic_cast<const PrimitiveObject*>(op);
  if (!prim) return nullptr;
  const PrimInfo* info = prim->Info();
  const BaseContainer& bc = *prim->GetDataInstance();
  primmesh::Mesh m;
  // The form functions grow vectors, so running out of memory surfaces as std::bad_alloc; it
  // becomes a NULL result before any polygon object exists.
  try {
    if (info->form) info->form(bc, m);
    else primmesh::AddBox(m, info->rad(bc));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The counts are narrowed to LONG; the allocation matches the built mesh exactly, so both copies
  // below fill the arrays completely.
  PolygonObject* poly = PolygonObject::Alloc(LONG(m.points.size()), LONG(m.polys.size()));
  if (!poly) return nullptr;
  std::copy(m.points.begin(), m.points.end(), poly->GetPointW());
  std::copy(m.polys.begin(), m.polys.end(), poly->GetPolygonW());
  // Only the name is carried over; no matrix is copied, so the result sits at the unit matrix.
  poly->SetName(op->GetName());
  return poly;
}

}  // namespace scene
