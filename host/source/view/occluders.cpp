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

LVector Projector::ToScreen(const LVector& world) const { return CameraToScreen(cam_, frame_, inverse_ * world); }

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
  auto add = [&](LONG i, LONG j, LONG k, LONG polygon) {
    const LVector &a = screen[size_t(i)], &b = screen[size_t(j)], &c = screen[size_t(k)];
    Triangle t{ULONG(base + size_t(i)), ULONG(base + size_t(j)), ULONG(base + size_t(k)), Down(std::min({a.z, b.z, c.z})),
               {-HUGE_VALF, -HUGE_VALF, HUGE_VALF, HUGE_VALF}};
    // A triangle reaching the eye's plane does not project onto the triangle of its projected
    // corners.
    if (!perspective || std::min({a.z, b.z, c.z}) >= kMinPerspectiveDepth) {
      const LReal x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
      const LReal y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
      const float box[4] = {Down(x0 - kBoxSlack * (1 + std::fabs(x0))), Down(y0 - kBoxSlack * (1 + std::fabs(y0))),
                            Up(x1 + kBoxSlack * (1 + std::fabs(x1))), Up(y1 + kBoxSlack * (1 + std::fabs(y1)))};
      if (std::isfinite(box[0]) && std::isfinite(box[1]) && std::isfinite(box[2]) && std::isfinite(box[3]))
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
  return std::isfinite(box[0]);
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
