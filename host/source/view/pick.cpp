// Object picking and point picking in views; see c4d_view_pick.h.
#include "c4d_view_pick.h"

#include <algorithm>
#include <cmath>

#include "hostctl_access.h"
#include "occluders.h"
#include "view_internal.h"

namespace {

// One object hit by the pixel ray: the object, the camera depth of the hit, and how many hits were
// collected before it.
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

// Appends a Hit for op and, when siblings is set, for each following sibling, and by recursion for
// every descendant. A polygon object is hit at its nearest triangle along the pixel ray. Any other
// object is hit when the pixel lies inside the screen rectangle around its projected bounding box.
// Hits keep traversal order; the caller sorts them.
void CollectHits(BaseObject* op, bool siblings, const BaseDraw* bd, Real x, Real y,
                 BaseObject* exclude, std::vector<Hit>& hits) {
  // Any projection other than parallel counts as perspective, where hits at or behind the eye
  // plane are dropped.
  const bool perspective = bd->GetProjection() != PROJECTION_PARALLEL;
  LVector origin, dir;
  PixelRay(bd, x, y, &origin, &dir);
  // With siblings false the loop body runs once, for op alone.
  for (; op; op = siblings ? op->GetNext() : nullptr) {
    if (op != exclude && viewint::VisibleInEditor(op)) {
      const LMatrix mg(op->GetMg());
      const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op);
      bool hit = false;
      LReal best = 0;
      if (poly && poly->GetPolygonCount() > 0) {
        const Vector* pts = poly->GetPointR();
        // Keeps the smallest accepted t over all triangles, which by PixelRay is the nearest
        // camera depth.
        viewint::ForEachTriangle(poly, [&](LONG a, LONG b, LONG c, LONG) {
          LReal t;
          if (viewint::RayTriangle(origin, dir, mg * LVector(pts[a]), mg * LVector(pts[b]), mg * LVector(pts[c]), &t) &&
              (!perspective || t > 0) && (!hit || t < best)) {
            best = t;
            hit = true;
          }
        });
      } else {
        // Objects without polygons fall back to the box that GetMp and GetRad give in object
        // space.
        const Vector mp = op->GetMp(), rad = op->GetRad();
        // A zero radius on every axis means there is no box, so such an object is never hit here.
        if (rad.x != 0 || rad.y != 0 || rad.z != 0) {
          LReal x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
          bool front = true;
          // The three low bits of k pick the sign on each axis: k = 5 (binary 101) gives the
          // corner mp + (rad.x, -rad.y, rad.z).
          for (int k = 0; k < 8; ++k) {
            const LVector corner(mp.x + ((k & 1) ? rad.x : -rad.x), mp.y + ((k & 2) ? rad.y : -rad.y),
                                 mp.z + ((k & 4) ? rad.z : -rad.z));
            const LVector s = bd->LWS(mg * corner);
            // In perspective, one corner at or behind the eye plane rejects the whole box.
            front = front && (!perspective || s.z > 0);
            x0 = std::min(x0, s.x); x1 = std::max(x1, s.x);
            y0 = std::min(y0, s.y); y1 = std::max(y1, s.y);
          }
          if (front && x >= x0 && x <= x1 && y >= y0 && y <= y1) {
            hit = true;
            // The depth is that of the box centre, not of its nearest corner.
            best = bd->LWS(mg * LVector(mp)).z;
          }
        }
      }
      if (hit) hits.push_back({op, best, hits.size()});
    }
    // This runs even for excluded or invisible objects, so their children are still tested.
    CollectHits(op->GetDown(), true, bd, x, y, exclude, hits);
  }
}

}  // namespace

// --- C4DObjectList -------------------------------------------------------------------------------

C4DObjectList* C4DObjectList::Alloc() { return gNew C4DObjectList; }
void C4DObjectList::Free(C4DObjectList*& list) { gDelete(list); }

// An out-of-range index gives NULL; otherwise the stored serial is looked up again and the node
// found now is cast to BaseObject.
BaseObject* C4DObjectList::GetObject(LONG i) const {
  if (i < 0 || i >= GetCount()) return nullptr;
  return dynamic_cast<BaseObject*>(FindNodeBySerial(entries_[size_t(i)].serial));
}

Real C4DObjectList::GetZ(LONG i) const { return i < 0 || i >= GetCount() ? 0.0f : entries_[size_t(i)].z; }

// Stores the object's serial rather than its pointer; a NULL op adds nothing.
void C4DObjectList::Append(BaseObject* op, Real z) {
  if (op) entries_.push_back({op->GetSerial(), z});
}

// Flushes list and refills it with every object under the pixel, nearest first. With parent set,
// only parent and its subtree are tested; otherwise all top-level objects and their subtrees are
// tested. Returns FALSE, leaving list untouched, only when doc, bd or list is NULL.
Bool SelectionListCreate(BaseDocument* doc, BaseObject* parent, BaseDraw* bd, Real x, Real y,
                         BaseObject* exclude, C4DObjectList* list) {
  if (!doc || !bd || !list) return FALSE;
  list->Flush();
  std::vector<Hit> hits;
  if (parent) CollectHits(parent, false, bd, x, y, exclude, hits);
  else CollectHits(doc->GetFirstObject(), true, bd, x, y, exclude, hits);
  // The sort is stable, so equal depths keep traversal order: depths 5, 2, 5 become 2, then the
  // first 5, then the second.
  std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
  for (const Hit& h : hits) list->Append(h.op, Real(h.depth));
  return TRUE;
}

// --- ViewportSelect ------------------------------------------------------------------------------

ViewportSelect* ViewportSelect::Alloc() { return gNew ViewportSelect; }
void ViewportSelect::Free(ViewportSelect*& vs) { gDelete(vs); }

// Screen-space points built by Init and read by GetNearestPoint and hostctl::PreparedPoints.
struct ViewportSelect::Prepared : HostAllocated {
  struct Point {
    LULONG serial;
    LONG index;
    // Screen x and y in pixels; z is the projected depth, used to break distance ties and returned
    // as the result's z.
    Vector screen;
  };
  hostctl::HostVector<Point> points;
};

ViewportSelect::~ViewportSelect() { gDelete(prepared_); }

// Drops any earlier preparation and result first, so a failed Init leaves GetNearestPoint
// returning NULL. Only VIEWPORTSELECT_POINTS is handled. Projects every point of each PointObject
// in objects and keeps those that are in front of the camera, inside the w by h window at the
// frame's top-left corner and, with onlyVisible, not hidden by a polygon of objects.
Bool ViewportSelect::Init(LONG w, LONG h, BaseDraw* bd, AtomArray* objects, LONG mode, Bool onlyVisible,
                          LONG editState) {
  gDelete(prepared_);
  result_ = ViewportPixel();
  if (!bd || !objects || mode != VIEWPORTSELECT_POINTS || w < 1 || h < 1) return FALSE;
  editState_ = editState;
  prepared_ = gNew Prepared;
  if (!prepared_) return FALSE;
  const ViewFrame frame = bd->GetViewFrame();
  const viewint::Projector view(*bd);
  try {
    // Occluders: every polygon of the given objects, sorted into a grid over the area.
    viewint::OccluderMesh occluders(view);
    viewint::OccluderGrid grid;
    if (onlyVisible) {
      for (LONG k = 0; k < objects->GetCount(); ++k)
        occluders.Add(dynamic_cast<const PolygonObject*>(objects->GetIndex(k)), k);
      // The grid spans w by h from the frame's corner, matching the window test below rather than
      // the frame's own size.
      grid.Build(occluders, frame.left, frame.top, LReal(frame.left) + w, LReal(frame.top) + h);
    }
    // Counts the points first so the reserve allocates once; a negative count adds nothing.
    size_t total = 0;
    for (LONG k = 0; k < objects->GetCount(); ++k)
      if (const PointObject* op = dynamic_cast<PointObject*>(objects->GetIndex(k))) total += size_t(std::max<LONG>(op->GetPointCount(), 0));
    prepared_->points.reserve(total);
    for (LONG k = 0; k < objects->GetCount(); ++k) {
      PointObject* op = dynamic_cast<PointObject*>(objects->GetIndex(k));
      if (!op) continue;
      const LMatrix mg(op->GetMg());
      const Vector* pts = op->GetPointR();
      for (LONG i = 0; pts && i < op->GetPointCount(); ++i) {
        const LVector s = view.ToScreen(mg * LVector(pts[i]));
        if (view.Perspective() && s.z <= 0) continue;
        // The window is half-open: with left 0 and w 100, x = 99.9 is kept and x = 100 is dropped.
        if (s.x < frame.left || s.y < frame.top || s.x >= frame.left + w || s.y >= frame.top + h) continue;
        if (onlyVisible && grid.Hidden(occluders, viewint::QueryAt(view, s))) continue;
        prepared_->points.push_back({op->GetSerial(), i, Vector(s)});
      }
    }
  } catch (const std::bad_alloc&) {
    gDelete(prepared_);
    return FALSE;
  }
  return TRUE;
}

// Scans every prepared point for the one nearest (x, y) within maxRadius. It can be limited to
// points of op, to points not listed in ignore and, with onlySelected, to points selected on their
// object. The answer is stored in the member result_, so the next call overwrites what the
// returned pointer shows.
ViewportPixel* ViewportSelect::GetNearestPoint(BaseObject* op, LONG x, LONG y, LONG maxRadius, Bool onlySelected,
                                               const LONG* ignore, LONG ignoreCount) {
  if (!prepared_) return nullptr;
  const Prepared::Point* best = nullptr;
  // Squared distances avoid the root: maxRadius 5 gives 25, so a point offset by (3, 4), with d =
  // 25, is still accepted.
  LReal bestD = LReal(maxRadius) * maxRadius;
  for (const Prepared::Point& p : prepared_->points) {
    if (op && op->GetSerial() != p.serial) continue;
    // The indices in ignore apply to the points of every object; a negative ignoreCount counts as
    // none.
    if (ignore && std::find(ignore, ignore + std::max<LONG>(ignoreCount, 0), p.index) != ignore + std::max<LONG>(ignoreCount, 0))
      continue;
    const LReal dx = LReal(p.screen.x) - x, dy = LReal(p.screen.y) - y;
    const LReal d = dx * dx + dy * dy;
    // At equal distance the smaller depth wins; at equal depth the first point scanned stays.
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
  // A point whose object can no longer be found yields no result.
  if (!hit) return nullptr;
  result_.op = hit;
  result_.z = best->screen.z;
  result_.i = best->index;
  result_.next = nullptr;
  return &result_;
}

// --- Controls ------------------------------------------------------------------------------------

namespace hostctl {

// Copies the prepared points and resolves each serial to an object pointer again; the result is
// empty when vs is NULL or not prepared.
std::vector<PreparedPoint> PreparedPoints(const ViewportSelect* vs) {
  std::vector<PreparedPoint> out;
  const auto* prepared = vs ? Access::PreparedOf(*vs) : nullptr;
  if (!prepared) return out;
  for (const auto& p : prepared->points)
    out.push_back({dynamic_cast<BaseObject*>(FindNodeBySerial(p.serial)), p.index, p.screen});
  return out;
}

// Finds the nearest polygon of objects that covers the projected position of point index of op,
// together with its depth. Invalid input, or a point at or behind the eye plane, returns a default
// Occluder.
Occluder HidingPolygon(BaseDraw* bd, AtomArray* objects, PointObject* op, LONG index) {
  Occluder found;
  if (!bd || !objects || !op || index < 0 || index >= op->GetPointCount() || !op->GetPointR()) return found;
  const viewint::Projector view(*bd);
  const LVector s = view.ToScreen(LMatrix(op->GetMg()) * LVector(op->GetPointR()[index]));
  if (view.Perspective() && s.z <= 0) return found;
  viewint::OccluderMesh occluders(view);
  for (LONG k = 0; k < objects->GetCount(); ++k)
    occluders.Add(dynamic_cast<const PolygonObject*>(objects->GetIndex(k)), k, true);
  const viewint::PointQuery q = viewint::QueryAt(view, s);
  LReal nearest = 0;
  for (size_t t = 0; t < occluders.Count(); ++t) {
    LReal depth = 0;
    // A crossing is taken while found.polygon is negative, and otherwise only when it is strictly
    // nearer; a NaN depth never replaces one.
    if (!occluders.Crosses(t, q, &depth) || (found.polygon >= 0 && !(depth < nearest))) continue;
    nearest = depth;
    // Origin gives the index into objects that was passed to Add, and the polygon index within
    // that object.
    found.op = dynamic_cast<BaseObject*>(objects->GetIndex(occluders.Origin(t).first));
    found.polygon = occluders.Origin(t).second;
  }
  // The depth stays 0 when no polygon crosses.
  found.depth = Real(nearest);
  return found;
}

}  // namespace hostctl
