// Which polygons hide a point in a view: the test ViewportSelect makes for its only-visible
// points, on plain data, and a screen-space grid of the polygons' triangles that finds the few a
// point has to be tested against.
#pragma once

#include <utility>

#include "c4d_scene.h"
#include "c4d_view.h"
#include "hostctl.h"

namespace viewint {

// Möller–Trumbore: the ray parameter of the hit of origin + t·dir with triangle (a, b, c), or
// false when the ray misses it or runs parallel to it.
bool RayTriangle(const LVector& origin, const LVector& dir, const LVector& a, const LVector& b, const LVector& c,
                 LReal* t);

// The triangles of op's polygons as indices of its points, in polygon order: f(a, b, c, polygon)
// once for a triangle, twice for a quad, split along a-c (a b c, then a c d). Polygons naming a
// point op does not have are left out.
template <class F> void ForEachTriangle(const PolygonObject* op, F&& f) {
  const CPolygon* polys = op->GetPolygonR();
  const LONG pcnt = op->GetPointR() ? op->GetPointCount() : 0, vcnt = polys ? op->GetPolygonCount() : 0;
  auto valid = [pcnt](LONG i) { return i >= 0 && i < pcnt; };
  for (LONG i = 0; i < vcnt; ++i) {
    const CPolygon& cp = polys[i];
    if (!valid(cp.a) || !valid(cp.b) || !valid(cp.c) || !valid(cp.d)) continue;
    f(cp.a, cp.b, cp.c, i);
    if (cp.c != cp.d) f(cp.a, cp.c, cp.d, i);
  }
}

// A view's projection taken once, computing exactly what BaseView::LWS and LSW compute.
class Projector {
 public:
  explicit Projector(const BaseView& bv);
  LVector ToScreen(const LVector& world) const { return ScreenOf(ToCamera(world)); }  // as bv.LWS(world)
  LVector ToCamera(const LVector& world) const { return inverse_ * world; }
  LVector ScreenOf(const LVector& camera) const;  // x, y in pixels, camera depth
  const LVector& Eye() const { return cam_.mg.off; }
  // The ray under the screen point (x, y): origin at camera depth 0 (the eye in a perspective
  // view), dir one unit of camera depth long, so a ray parameter is a camera depth.
  void Ray(LReal x, LReal y, LVector* origin, LVector* dir) const;
  bool Perspective() const { return cam_.projection != PROJECTION_PARALLEL; }

 private:
  ViewCamera cam_;
  ViewFrame frame_;
  LMatrix inverse_;
};

// A point asking whether it is hidden: the ray under its screen position (taken at Real
// precision, as a pick position is) and the depth a polygon must lie in front of to hide it,
// 1e-4 × (1 + |depth|) less than its own so that the polygons it lies on do not hide it.
struct PointQuery {
  LReal x = 0, y = 0;
  LVector origin, dir;
  LReal limit = 0;
};
PointQuery QueryAt(const Projector& view, const LVector& screen);

// The triangles of polygon objects (quads split along a-c, polygons with a corner index outside
// the points left out), their corners in world space, and what the screen tells of each.
class OccluderMesh {
 public:
  explicit OccluderMesh(const Projector& view) : view_(view) {}
  // Adds op's triangles in polygon order. With origins kept, Origin(t) tells which of op's
  // polygons triangle t comes from. Throws std::bad_alloc when memory is short.
  void Add(const PolygonObject* op, LONG objectIndex, bool keepOrigin = false);
  size_t Count() const { return tris_.size(); }
  // (object index given to Add, polygon index); only when Add kept origins.
  std::pair<LONG, LONG> Origin(size_t t) const { return origins_[t]; }

  // The screen box (x0, y0, x1, y1) that holds every point triangle t can hide: its corners' box
  // widened a little for the rounding of the ray test. In a perspective view a triangle wholly
  // behind the eye's plane has an empty box (x0 = y0 = inf, x1 = y1 = -inf); one crossing that
  // plane has the box of its part in front, which is open (infinite) on the sides towards which
  // that part runs off the screen as it nears the plane. False when the box is the whole plane: a
  // corner lies too near the eye's plane to tell, or does not project to finite numbers.
  bool Box(size_t t, float box[4]) const;
  // True with *depth when the ray under the point crosses triangle t nearer than the limit (and
  // in front of the eye in a perspective view): the test itself, made against every triangle.
  bool Crosses(size_t t, const PointQuery& q, LReal* depth) const;
  // Crosses, after two checks that rule out most triangles cheaply: the point lies in the
  // triangle's box, and its nearest corner is nearer than the limit. They only leave out
  // triangles the ray cannot cross nearer than the limit, but for rounding: in a triangle seen
  // almost exactly edge-on the crossing itself is rounding, and it may then lie outside the box.
  bool Hides(size_t t, const PointQuery& q, LReal* depth) const;

 private:
  struct Triangle {
    ULONG a, b, c;  // corner indices into world_
    float nearest;  // the corners' smallest camera depth, rounded down
    float box[4];   // rounded outwards; infinite without a box
  };
  const Projector& view_;
  hostctl::HostVector<LVector> world_;
  hostctl::HostVector<Triangle> tris_;
  hostctl::HostVector<std::pair<LONG, LONG>> origins_;
};

// The triangles of a mesh sorted into screen cells, level by level: a triangle goes to the
// coarsest level whose cells are no smaller than its box (so into at most 2 × 2 of them); the
// finest cells are sized for about one triangle each. Triangles without a box are kept apart and
// asked for every point.
class OccluderGrid {
 public:
  // Sorts the triangles whose box meets the screen area [x0, x1] × [y0, y1] (a point outside it
  // is never asked about). Throws std::bad_alloc when memory is short.
  void Build(const OccluderMesh& mesh, LReal x0, LReal y0, LReal x1, LReal y1);
  // True when some triangle of the mesh hides the point (at (q.x, q.y) in the area): exactly the
  // answer asking OccluderMesh::Hides of every triangle gives, asking only those whose box may
  // hold the point.
  bool Hidden(const OccluderMesh& mesh, const PointQuery& q) const;

 private:
  struct Level {
    LReal cell = 0, perCell = 0;  // cell size and its inverse
    LONG nx = 0, ny = 0;
    hostctl::HostVector<ULONG> start;  // cell c's triangles are items[start[c]] .. items[start[c + 1] - 1]
    hostctl::HostVector<ULONG> items;
  };
  // The cells of a level holding coordinate v (clamped to the grid), for x (axis 0) or y.
  LONG CellOf(const Level& l, LReal v, int axis) const;
  LReal x0_ = 0, y0_ = 0;
  hostctl::HostVector<Level> levels_;
  hostctl::HostVector<ULONG> everywhere_;
};

}  // namespace viewint
