// Hidden points of a view: the per-triangle test and the screen grid; see occluders.h.
#include "occluders.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>

namespace viewint {

namespace {

// How far a box reaches beyond its corners, relative to the coordinates' size: far more than the
// rounding of the ray test near a triangle's edges, far less than a pixel.
constexpr LReal kBoxSlack = 1e-6;

// v as a float no greater (Down) or no smaller (Up) than v.
float Down(LReal v) {
  const float f = float(v);
  return LReal(f) > v ? std::nextafter(f, -HUGE_VALF) : f;
}
float Up(LReal v) {
  const float f = float(v);
  return LReal(f) < v ? std::nextafter(f, HUGE_VALF) : f;
}

// A screen box (x0, y0, x1, y1) widened by the slack and rounded outwards; infinite sides stay so.
void Widen(const LReal b[4], float out[4]) {
  for (int k = 0; k < 2; ++k) out[k] = Down(b[k] - kBoxSlack * (1 + std::fabs(b[k])));
  for (int k = 2; k < 4; ++k) out[k] = Up(b[k] + kBoxSlack * (1 + std::fabs(b[k])));
}

// How near a perspective view's eye plane a corner may lie, relative to the size of its own and
// the eye's coordinates, for its side of the plane and its screen position to be trusted: far
// more than the rounding of camera coordinates, and it keeps a corner's depth at least a
// million times that rounding, so its screen position is good to far better than the box slack.
constexpr LReal kEyePlaneSlack = 1e-7;

LReal MaxAbs(const LVector& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// The screen box of the part in front of the eye of a triangle crossing a perspective view's eye
// plane: q its corners in camera space, s on the screen, every corner at least `margin` off the
// plane. The part's screen points are those of its corners in front, but towards the plane they
// run off to infinity in the direction of the line where the triangle meets the plane; the box
// side facing that direction is open. The camera's x over depth, a ratio of two linear functions,
// is monotonic along every segment of the part, so where the meeting line's x is positive all
// along, the smallest x over depth, and so the box's left side, is reached at a corner in front;
// likewise for the other sides (screen y points down: y above the eye runs off upwards).
void FrontPartBox(const LVector* q[3], const LVector* s[3], LReal margin, LReal b[4]) {
  b[0] = b[1] = HUGE_VAL;
  b[2] = b[3] = -HUGE_VAL;
  bool open[4] = {};
  for (int m = 0; m < 3; ++m) {
    if (q[m]->z < 0) continue;
    b[0] = std::min(b[0], s[m]->x);
    b[1] = std::min(b[1], s[m]->y);
    b[2] = std::max(b[2], s[m]->x);
    b[3] = std::max(b[3], s[m]->y);
    for (int n = 0; n < 3; ++n) {
      if (q[n]->z > 0) continue;
      const LReal u = q[m]->z / (q[m]->z - q[n]->z);
      const LReal x = q[m]->x + (q[n]->x - q[m]->x) * u, y = q[m]->y + (q[n]->y - q[m]->y) * u;
      open[0] = open[0] || !(x > margin);
      open[2] = open[2] || !(x < -margin);
      open[1] = open[1] || !(y < -margin);
      open[3] = open[3] || !(y > margin);
    }
  }
  for (int k = 0; k < 4; ++k)
    if (open[k]) b[k] = k < 2 ? -HUGE_VAL : HUGE_VAL;
}

}  // namespace

bool RayTriangle(const LVector& origin, const LVector& dir, const LVector& a, const LVector& b, const LVector& c,
                 LReal* t) {
  const LVector e1 = b - a, e2 = c - a;
  const LVector p = dir % e2;
  const LReal det = e1 * p;
  if (std::fabs(det) < 1e-14) return false;
  const LReal inv = 1.0 / det;
  const LVector s = origin - a;
  const LReal u = (s * p) * inv;
  if (u < 0 || u > 1) return false;
  const LVector q = s % e1;
  const LReal v = (dir * q) * inv;
  if (v < 0 || u + v > 1) return false;
  *t = (e2 * q) * inv;
  return true;
}

// --- Projector ---------------------------------------------------------------------------------

Projector::Projector(const BaseView& bv)
    : cam_(bv.GetActiveCamera()), frame_(bv.GetViewFrame()), inverse_(!cam_.mg) {}

LVector Projector::ScreenOf(const LVector& camera) const { return CameraToScreen(cam_, frame_, camera); }

void Projector::Ray(LReal x, LReal y, LVector* origin, LVector* dir) const {
  *origin = cam_.mg * ScreenToCamera(cam_, frame_, LVector(x, y, 0));
  *dir = cam_.mg * ScreenToCamera(cam_, frame_, LVector(x, y, 1)) - *origin;
}

PointQuery QueryAt(const Projector& view, const LVector& screen) {
  PointQuery q;
  q.x = LReal(Real(screen.x));
  q.y = LReal(Real(screen.y));
  view.Ray(q.x, q.y, &q.origin, &q.dir);
  q.limit = screen.z - 1e-4 * (1.0 + std::fabs(screen.z));
  return q;
}

// --- OccluderMesh ------------------------------------------------------------------------------

void OccluderMesh::Add(const PolygonObject* op, LONG objectIndex, bool keepOrigin) {
  const Vector* pts = op ? op->GetPointR() : nullptr;
  const CPolygon* polys = op ? op->GetPolygonR() : nullptr;
  const LONG pcnt = op ? op->GetPointCount() : 0, vcnt = op ? op->GetPolygonCount() : 0;
  if (!pts || !polys || pcnt <= 0) return;
  const size_t base = world_.size();
  if (base + size_t(pcnt) > size_t(UINT32_MAX)) throw std::bad_alloc();
  const LMatrix mg(op->GetMg());
  hostctl::HostVector<LVector> screen;
  screen.reserve(size_t(pcnt));
  world_.reserve(base + size_t(pcnt));
  for (LONG i = 0; i < pcnt; ++i) {
    world_.push_back(mg * LVector(pts[i]));
    screen.push_back(view_.ToScreen(world_.back()));
  }
  const bool perspective = view_.Perspective();
  const LReal eyeSize = MaxAbs(view_.Eye());
  auto add = [&](LONG i, LONG j, LONG k, LONG polygon) {
    const size_t at[3] = {base + size_t(i), base + size_t(j), base + size_t(k)};
    const LVector* s[3] = {&screen[size_t(i)], &screen[size_t(j)], &screen[size_t(k)]};
    const LReal zmin = std::min({s[0]->z, s[1]->z, s[2]->z}), zmax = std::max({s[0]->z, s[1]->z, s[2]->z});
    Triangle t{ULONG(at[0]), ULONG(at[1]), ULONG(at[2]), Down(zmin), {-HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF}};
    LReal b[4] = {std::min({s[0]->x, s[1]->x, s[2]->x}), std::min({s[0]->y, s[1]->y, s[2]->y}),
                  std::max({s[0]->x, s[1]->x, s[2]->x}), std::max({s[0]->y, s[1]->y, s[2]->y})};
    bool boxed = true, open = false;
    if (perspective) {
      const LReal margin = std::max(kMinPerspectiveDepth, kEyePlaneSlack * (eyeSize + std::max({MaxAbs(world_[at[0]]),
                                                                                                   MaxAbs(world_[at[1]]),
                                                                                                   MaxAbs(world_[at[2]])})));
      const bool offPlane = std::fabs(s[0]->z) >= margin && std::fabs(s[1]->z) >= margin && std::fabs(s[2]->z) >= margin;
      if (!offPlane || !std::isfinite(s[0]->x + s[0]->y + s[1]->x + s[1]->y + s[2]->x + s[2]->y)) {
        boxed = false;  // too near the eye's plane to tell, or not finite: the whole plane
      } else if (zmax < 0) {
        std::fill(t.box, t.box + 2, HUGE_VALF);  // wholly behind the eye: it hides nothing
        std::fill(t.box + 2, t.box + 4, -HUGE_VALF);
        boxed = false;
      } else if (zmin < 0) {
        const LVector q[3] = {view_.ToCamera(world_[at[0]]), view_.ToCamera(world_[at[1]]), view_.ToCamera(world_[at[2]])};
        const LVector* qp[3] = {&q[0], &q[1], &q[2]};
        FrontPartBox(qp, s, margin, b);
        open = true;
      }
    }
    if (boxed) {
      float box[4];
      Widen(b, box);
      // A box of corners only must be finite; one of a part in front is built of finite corners
      // and open sides, so an infinite side there stays on the safe side.
      if (open || (std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3])))
        std::copy(box, box + 4, t.box);
    }
    tris_.push_back(t);
    if (keepOrigin) origins_.push_back({objectIndex, polygon});
  };
  LONG quads = 0;
  for (LONG i = 0; i < vcnt; ++i) quads += polys[i].c != polys[i].d ? 1 : 0;
  tris_.reserve(tris_.size() + size_t(vcnt) + size_t(quads));
  if (keepOrigin) origins_.reserve(tris_.capacity());
  ForEachTriangle(op, add);
}

bool OccluderMesh::Box(size_t t, float box[4]) const {
  std::copy(tris_[t].box, tris_[t].box + 4, box);
  return !(box[0] == -HUGE_VALF && box[1] == -HUGE_VALF && box[2] == HUGE_VALF && box[3] == HUGE_VALF);
}

bool OccluderMesh::Crosses(size_t t, const PointQuery& q, LReal* depth) const {
  const Triangle& tr = tris_[t];
  LReal d = 0;
  if (!RayTriangle(q.origin, q.dir, world_[tr.a], world_[tr.b], world_[tr.c], &d)) return false;
  if ((view_.Perspective() && !(d > 0)) || !(d < q.limit)) return false;
  *depth = d;
  return true;
}

bool OccluderMesh::Hides(size_t t, const PointQuery& q, LReal* depth) const {
  const Triangle& tr = tris_[t];
  if (q.x < tr.box[0] || q.x > tr.box[2] || q.y < tr.box[1] || q.y > tr.box[3]) return false;
  // The crossing's depth lies between the corners' depths.
  if (tr.nearest >= q.limit) return false;
  return Crosses(t, q, depth);
}

// --- OccluderGrid ------------------------------------------------------------------------------

LONG OccluderGrid::CellOf(const Level& l, LReal v, int axis) const {
  const LReal f = std::floor((v - (axis == 0 ? x0_ : y0_)) * l.perCell);
  const LONG n = axis == 0 ? l.nx : l.ny;
  if (!(f > 0)) return 0;  // NaN too
  return f >= LReal(n - 1) ? n - 1 : LONG(f);
}

void OccluderGrid::Build(const OccluderMesh& mesh, LReal x0, LReal y0, LReal x1, LReal y1) {
  levels_.clear();
  everywhere_.clear();
  // Boxes are cut to the area; the grid covers the part of the area they reach.
  auto clip = [&](LReal b[4]) {
    if (b[2] < x0 || b[0] > x1 || b[3] < y0 || b[1] > y1) return false;
    b[0] = std::max(b[0], x0);
    b[1] = std::max(b[1], y0);
    b[2] = std::min(b[2], x1);
    b[3] = std::min(b[3], y1);
    return true;
  };
  LReal lo[2] = {x1, y1}, hi[2] = {x0, y0};
  size_t boxed = 0;
  float corners[4];
  LReal box[4];
  auto boxOf = [&](size_t t) {
    const bool has = mesh.Box(t, corners);
    std::copy(corners, corners + 4, box);
    return has;
  };
  for (size_t t = 0; t < mesh.Count(); ++t) {
    if (!boxOf(t)) {
      everywhere_.push_back(ULONG(t));
    } else if (clip(box)) {
      ++boxed;
      lo[0] = std::min(lo[0], box[0]);
      lo[1] = std::min(lo[1], box[1]);
      hi[0] = std::max(hi[0], box[2]);
      hi[1] = std::max(hi[1], box[3]);
    }
  }
  if (boxed == 0) return;
  x0_ = lo[0];
  y0_ = lo[1];
  const LReal w = hi[0] - lo[0], h = hi[1] - lo[1], extent = std::max(w, h);
  // About one finest cell per triangle; boxes all on a line or a point still get cells.
  LReal finest = std::max(std::sqrt(w * h / LReal(boxed)), extent / LReal(boxed));
  if (!(finest > 0)) finest = 1;
  LONG levelCount = 1;
  while (finest * std::ldexp(1.0, levelCount - 1) < extent && levelCount < 64) ++levelCount;
  levels_.resize(size_t(levelCount));
  for (LONG k = 0; k < levelCount; ++k) {
    Level& l = levels_[size_t(k)];
    l.cell = finest * std::ldexp(1.0, k);
    l.perCell = 1 / l.cell;
    l.nx = LONG(std::min<LReal>(std::floor(w / l.cell) + 1, 1 << 30));
    l.ny = LONG(std::min<LReal>(std::floor(h / l.cell) + 1, 1 << 30));
  }
  auto levelOf = [&](const LReal b[4]) {
    const LReal size = std::max(b[2] - b[0], b[3] - b[1]);
    LONG k = 0;
    while (k + 1 < levelCount && levels_[size_t(k)].cell < size) ++k;
    return k;
  };
  auto forEachCell = [&](const Level& l, const LReal b[4], auto&& f) {
    const LONG cx0 = CellOf(l, b[0], 0), cx1 = CellOf(l, b[2], 0);
    const LONG cy0 = CellOf(l, b[1], 1), cy1 = CellOf(l, b[3], 1);
    for (LONG cy = cy0; cy <= cy1; ++cy)
      for (LONG cx = cx0; cx <= cx1; ++cx) f(size_t(cy) * size_t(l.nx) + size_t(cx));
  };
  // Cells only for the levels that hold triangles; counts first, then the triangles.
  for (size_t t = 0; t < mesh.Count(); ++t) {
    if (!boxOf(t) || !clip(box)) continue;
    Level& l = levels_[size_t(levelOf(box))];
    if (l.start.empty()) l.start.assign(size_t(l.nx) * size_t(l.ny) + 1, 0);
    forEachCell(l, box, [&](size_t c) { ++l.start[c + 1]; });
  }
  for (Level& l : levels_) {
    for (size_t c = 1; c < l.start.size(); ++c) l.start[c] += l.start[c - 1];
    if (!l.start.empty()) l.items.resize(l.start.back());
  }
  for (size_t t = 0; t < mesh.Count(); ++t) {
    if (!boxOf(t) || !clip(box)) continue;
    Level& l = levels_[size_t(levelOf(box))];
    // start[c] runs ahead while cell c fills and ends at the next cell's beginning.
    forEachCell(l, box, [&](size_t c) { l.items[l.start[c]++] = ULONG(t); });
  }
  for (Level& l : levels_) {
    for (size_t c = l.start.size(); c-- > 1;) l.start[c] = l.start[c - 1];
    if (!l.start.empty()) l.start[0] = 0;
  }
}

bool OccluderGrid::Hidden(const OccluderMesh& mesh, const PointQuery& q) const {
  LReal depth = 0;
  for (const Level& l : levels_) {
    if (l.start.empty()) continue;
    const size_t c = size_t(CellOf(l, q.y, 1)) * size_t(l.nx) + size_t(CellOf(l, q.x, 0));
    for (ULONG k = l.start[c]; k < l.start[c + 1]; ++k)
      if (mesh.Hides(l.items[k], q, &depth)) return true;
  }
  for (ULONG t : everywhere_)
    if (mesh.Hides(t, q, &depth)) return true;
  return false;
}

}  // namespace viewint
