// The parametric primitives: their size parameters, defaults and the bounds that follow them.
#include <cmath>

#include "scene_internal.h"

namespace {

struct PrimParam {
  LONG id;
  bool isVector;
  Vector value;  // default: a vector, or a real in x
};

struct PrimInfo {
  LONG type;
  const char* name;
  PrimParam params[3];
  int paramCount;
  // Half size of the bounding box from the parameters.
  Vector (*rad)(const BaseContainer& bc);
};

Real R(const BaseContainer& bc, LONG id) { return std::fabs(bc.GetReal(id)); }
Vector HalfOf(const BaseContainer& bc, LONG id) { return VectorAbs(bc.GetVector(id)) * 0.5f; }

Vector CubeRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_CUBE_LEN); }
Vector SphereRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_SPHERE_RAD)); }
Vector PlatonicRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_PLATONIC_RAD)); }
Vector ConeRad(const BaseContainer& bc) {
  Real r = FMax(R(bc, PRIM_CONE_TRAD), R(bc, PRIM_CONE_BRAD));
  return Vector(r, R(bc, PRIM_CONE_HEIGHT) * 0.5f, r);
}
Vector TorusRad(const BaseContainer& bc) {
  Real ring = R(bc, PRIM_TORUS_OUTERRAD), pipe = R(bc, PRIM_TORUS_INNERRAD);
  return Vector(ring + pipe, pipe, ring + pipe);
}
Vector DiscRad(const BaseContainer& bc) {
  Real r = FMax(R(bc, PRIM_DISC_ORAD), R(bc, PRIM_DISC_IRAD));
  return Vector(r, 0, r);
}
Vector TubeRad(const BaseContainer& bc) {
  Real r = FMax(R(bc, PRIM_TUBE_ORAD), R(bc, PRIM_TUBE_IRAD));
  return Vector(r, R(bc, PRIM_TUBE_HEIGHT) * 0.5f, r);
}
// The figure is a standing person: a quarter of its height wide, an eighth deep.
Vector FigureRad(const BaseContainer& bc) {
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
  return Vector(r, FMax(R(bc, PRIM_CAPSULE_HEIGHT) * 0.5f, r), r);
}
Vector OiltankRad(const BaseContainer& bc) {
  Real r = R(bc, PRIM_OILTANK_RADIUS);
  return Vector(r, FMax(R(bc, PRIM_OILTANK_HEIGHT) * 0.5f, r), r);
}
Vector ReliefRad(const BaseContainer& bc) { return HalfOf(bc, PRIM_RELIEF_LEN); }
Vector PolyRad(const BaseContainer& bc) { return Vector(R(bc, PRIM_POLY_WIDTH) * 0.5f, 0, R(bc, PRIM_POLY_HEIGHT) * 0.5f); }

PrimParam Real1(LONG id, Real v) { return PrimParam{id, false, Vector(v, 0, 0)}; }
PrimParam Vec(LONG id, Vector v) { return PrimParam{id, true, v}; }

const PrimInfo kPrimitives[] = {
    {Ocube, "Cube", {Vec(PRIM_CUBE_LEN, Vector(200))}, 1, CubeRad},
    {Osphere, "Sphere", {Real1(PRIM_SPHERE_RAD, 100)}, 1, SphereRad},
    {Oplatonic, "Platonic", {Real1(PRIM_PLATONIC_RAD, 100)}, 1, PlatonicRad},
    {Ocone, "Cone", {Real1(PRIM_CONE_TRAD, 0), Real1(PRIM_CONE_BRAD, 100), Real1(PRIM_CONE_HEIGHT, 200)}, 3, ConeRad},
    {Otorus, "Torus", {Real1(PRIM_TORUS_OUTERRAD, 100), Real1(PRIM_TORUS_INNERRAD, 20)}, 2, TorusRad},
    {Odisc, "Disc", {Real1(PRIM_DISC_IRAD, 0), Real1(PRIM_DISC_ORAD, 100)}, 2, DiscRad},
    {Otube, "Tube", {Real1(PRIM_TUBE_ORAD, 100), Real1(PRIM_TUBE_IRAD, 50), Real1(PRIM_TUBE_HEIGHT, 100)}, 3, TubeRad},
    {Ofigure, "Figure", {Real1(PRIM_FIGURE_HEIGHT, 250)}, 1, FigureRad},
    {Opyramid, "Pyramid", {Vec(PRIM_PYRAMID_LEN, Vector(200))}, 1, PyramidRad},
    {Oplane, "Plane", {Real1(PRIM_PLANE_WIDTH, 400), Real1(PRIM_PLANE_HEIGHT, 400)}, 2, PlaneRad},
    {Ofractal, "Landscape", {Vec(PRIM_FRACTAL_LEN, Vector(400, 100, 400))}, 1, FractalRad},
    {Ocylinder, "Cylinder", {Real1(PRIM_CYLINDER_RADIUS, 50), Real1(PRIM_CYLINDER_HEIGHT, 200)}, 2, CylinderRad},
    {Ocapsule, "Capsule", {Real1(PRIM_CAPSULE_RADIUS, 50), Real1(PRIM_CAPSULE_HEIGHT, 200)}, 2, CapsuleRad},
    {Ooiltank, "Oil Tank", {Real1(PRIM_OILTANK_RADIUS, 100), Real1(PRIM_OILTANK_HEIGHT, 200)}, 2, OiltankRad},
    {Orelief, "Relief", {Vec(PRIM_RELIEF_LEN, Vector(400, 100, 400))}, 1, ReliefRad},
    {Osinglepoly, "Polygon", {Real1(PRIM_POLY_WIDTH, 200), Real1(PRIM_POLY_HEIGHT, 200)}, 2, PolyRad},
};

class PrimitiveObject : public BaseObject {
 public:
  PrimitiveObject(const PrimInfo* prim) : BaseObject(prim->type), prim_(prim) { info_ = OBJECT_GENERATOR; }
  Vector GetRad() const override { return prim_->rad(*GetDataInstance()); }

 private:
  const PrimInfo* prim_;
};

}  // namespace

namespace scene {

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

}  // namespace scene
