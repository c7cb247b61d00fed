// Object picking and point picking in views; see c4d_view_pick.h.
#include "c4d_view_pick.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "view_internal.h"

namespace {

// Möller–Trumbore: the ray parameter of the hit of origin + t·dir with triangle (a, b, c), or
// false when the ray misses it or runs parallel to it.
bool RayTriangle(const LVector& origin, const LVector& dir, const LVector& a, const LVector& b,
                 const LVector& c, LReal* t) {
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

// The triangles of a polygon object in world space, quads split along a-c.
void ForEachTriangle(const PolygonObject* poly, const LMatrix& mg,
                     const std::function<void(const LVector&, const LVector&, const LVector&)>& f) {
  const Vector* pts = poly->GetPointR();
  const CPolygon* polys = poly->GetPolygonR();
  const LONG pcnt = poly->GetPointCount(), vcnt = poly->GetPolygonCount();
  if (!pts || !polys) return;
  auto valid = [pcnt](LONG i) { return i >= 0 && i < pcnt; };
  for (LONG i = 0; i < vcnt; ++i) {
    const CPolygon& cp = polys[i];
    if (!valid(cp.a) || !valid(cp.b) || !valid(cp.c) || !valid(cp.d)) continue;
    const LVector a = mg * LVector(pts[cp.a]), b = mg * LVector(pts[cp.b]), c = mg * LVector(pts[cp.c]);
    f(a, b, c);
    if (cp.c != cp.d) f(a, c, mg * LVector(pts[cp.d]));
  }
}

struct Hit {
  BaseObject* op;
  LReal depth;
  size_t order;
};

// The ray under a pixel: origin at camera depth 0, parameter t equal to camera depth.
void PixelRay(const BaseDraw* bd, Real x, Real y, LVector* origin, LVector* dir) {
  *origin = bd->LSW(LVector(x, y, 0));
  *dir = bd->LSW(LVector(x, y, 1)) - *origin;
}

void CollectHits(BaseObject* op, bool siblings, const BaseDraw* bd, Real x, Real y,
                 BaseObject* exclude, std::vector<Hit>& hits) {
  const bool perspective = bd->GetProjection() != PROJECTION_PARALLEL;
  LVector origin, dir;
  PixelRay(bd, x, y, &origin, &dir);
  for (; op; op = siblings ? op->GetNext() : nullptr) {
    if (op != exclude && viewint::VisibleInEditor(op)) {
      const LMatrix mg(op->GetMg());
      const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op);
      bool hit = false;
      LReal best = 0;
      if (poly && poly->GetPolygonCount() > 0) {
        ForEachTriangle(poly, mg, [&](const LVector& a, const LVector& b, const LVector& c) {
          LReal t;
          if (RayTriangle(origin, dir, a, b, c, &t) && (!perspective || t > 0) && (!hit || t < best)) {
            best = t;
            hit = true;
          }
        });
      } else {
        const Vector mp = op->GetMp(), rad = op->GetRad();
        if (rad.x != 0 || rad.y != 0 || rad.z != 0) {
          LReal x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
          bool front = true;
          for (int k = 0; k < 8; ++k) {
            const LVector corner(mp.x + ((k & 1) ? rad.x : -rad.x), mp.y + ((k & 2) ? rad.y : -rad.y),
                                 mp.z + ((k & 4) ? rad.z : -rad.z));
            const LVector s = bd->LWS(mg * corner);
            front = front && (!perspective || s.z > 0);
            x0 = std::min(x0, s.x); x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y); y1 = std::max(y1, s.y);
          }
          if (front && x >= x0 && x <= x1 && y >= y0 && y <= y1) {
            hit = true;
            best = bd->LWS(mg * LVector(mp)).z;
          }
        }
      }
      if (hit) hits.push_back({op, best, hits.size()});
    }
    CollectHits(op->GetDown(), true, bd, x, y, exclude, hits);
  }
}

}  // namespace

// --- C4DObjectList -------------------------------------------------------------------------------

C4DObjectList* C4DObjectList::Alloc() { return gNew C4DObjectList; }
void C4DObjectList::Free(C4DObjectList*& list) { gDelete(list); }

BaseObject* C4DObjectList::GetObject(LONG i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return dynamic_cast<BaseObject*>(FindNodeBySerial(entries_[size_t(i)].serial));
}

Real C4DObjectList::GetZ(LONG i) const { return i < 0 || i >= GetCount() ? 0.0f : entries_[size_t(i)].z; }

void C4DObjectList::Append(BaseObject* op, Real z) {
  if (op) entries_.push_back({op->GetSerial(), z});
}

Bool SelectionListCreate(BaseDocument* doc, BaseObject* parent, BaseDraw* bd, Real x, Real y,
                         BaseObject* exclude, C4DObjectList* list) {
  if (!doc || !bd || !list) return FALSE;
  list->Flush();
  std::vector<Hit> hits;
  if (parent) CollectHits(parent, false, bd, x, y, exclude, hits);
  else CollectHits(doc->GetFirstObject(), true, bd, x, y, exclude, hits);
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
  for (const Hit& h : hits) list->Append(h.op, Real(h.depth));
  return TRUE;
}

// --- ViewportSelect ------------------------------------------------------------------------------

ViewportSelect* ViewportSelect::Alloc() { return gNew ViewportSelect; }
void ViewportSelect::Free(ViewportSelect*& vs) { gDelete(vs); }

Bool ViewportSelect::Init(LONG w, LONG h, BaseDraw* bd, AtomArray* objects, LONG mode, Bool onlyVisible,
                          LONG editState) {
  points_.clear();
  result_ = ViewportPixel();
  if (!bd || !objects || mode != VIEWPORTSELECT_POINTS || w < 1 || h < 1) return FALSE;
  w_ = w;
  h_ = h;
  frame_ = bd->GetViewFrame();
  editState_ = editState;
  const bool perspective = bd->GetProjection() != PROJECTION_PARALLEL;
  // Occluders: every polygon of the given objects.
  std::vector<LVector> tris;
  if (onlyVisible) {
    for (LONG k = 0; k < objects->GetCount(); ++k) {
      const PolygonObject* poly = dynamic_cast<const PolygonObject*>(objects->GetIndex(k));
      if (!poly) continue;
      ForEachTriangle(poly, LMatrix(poly->GetMg()), [&](const LVector& a, const LVector& b, const LVector& c) {
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
      });
    }
  }
  for (LONG k = 0; k < objects->GetCount(); ++k) {
    PointObject* op = dynamic_cast<PointObject*>(objects->GetIndex(k));
    if (!op) continue;
    const LMatrix mg(op->GetMg());
    const Vector* pts = op->GetPointR();
    for (LONG i = 0; pts && i < op->GetPointCount(); ++i) {
      const LVector world = mg * LVector(pts[i]);
      const LVector s = bd->LWS(world);
      if (perspective && s.z <= 0) continue;
      if (s.x < frame_.left || s.y < frame_.top || s.x >= frame_.left + w || s.y >= frame_.top + h) continue;
      if (onlyVisible) {
        // A polygon crossing the ray under the point at a smaller camera depth hides it; the
        // tolerance keeps the polygons the point itself lies on from hiding it.
        LVector from, dir;
        PixelRay(bd, Real(s.x), Real(s.y), &from, &dir);
        const LReal limit = s.z - 1e-4 * (1.0 + std::fabs(s.z));
        bool hidden = false;
        for (size_t t = 0; t + 2 < tris.size() && !hidden; t += 3) {
          LReal depth;
          hidden = RayTriangle(from, dir, tris[t], tris[t + 1], tris[t + 2], &depth) &&
                   (!perspective || depth > 0) && depth < limit;
        }
        if (hidden) continue;
      }
      points_.push_back({op->GetSerial(), i, Vector(s)});
    }
  }
  return TRUE;
}

ViewportPixel* ViewportSelect::GetNearestPoint(BaseObject* op, LONG x, LONG y, LONG maxRadius, Bool onlySelected,
                                               const LONG* ignore, LONG ignoreCount) {
  const Projected* best = nullptr;
  LReal bestD = LReal(maxRadius) * maxRadius;
  for (const Projected& p : points_) {
    if (op && op->GetSerial() != p.serial) continue;
    if (ignore && std::find(ignore, ignore + std::max<LONG>(ignoreCount, 0), p.index) != ignore + std::max<LONG>(ignoreCount, 0))
      continue;
    const LReal dx = LReal(p.screen.x) - x, dy = LReal(p.screen.y) - y;
    const LReal d = dx * dx + dy * dy;
    if (d > bestD || (best && d == bestD && p.screen.z >= best->screen.z)) continue;
    if (onlySelected) {
      PointObject* po = dynamic_cast<PointObject*>(FindNodeBySerial(p.serial));
      if (!po || !po->GetPointS()->IsSelected(p.index)) continue;
    }
    best = &p;
    bestD = d;
  }
  if (!best) return nullptr;
  BaseObject* hit = dynamic_cast<BaseObject*>(FindNodeBySerial(best->serial));
  if (!hit) return nullptr;
  result_.op = hit;
  result_.z = best->screen.z;
  result_.i = best->index;
  result_.next = nullptr;
  return &result_;
}
