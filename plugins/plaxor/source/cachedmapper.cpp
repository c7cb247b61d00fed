/*
 * Keeps, for one surface polygon object, a copy of its per-polygon UV corners, taken from a UVW
 * tag or from the points of a second polygon object seen in the generator's frame. It also holds
 * triangle and n-gon edge flags, plus links to the surface, the UV source and an optional
 * restriction selection tag. CheckAndSetData rebuilds all of it from scratch; on any mismatch,
 * non-finite corner or short memory it clears everything and returns FALSE, and on success it
 * measures the UV and 3D areas and the UV box. CheckAndGetMapperInfo later resolves the links
 * again in a document and checks that the counts still agree. The MapperInfo it hands out points
 * into arrays this object owns, which Reset and the destructor release.
 */
#include "cachedmapper.h"

#include <cmath>

#include "plaxorids.h"
#include "polyprops.h"

namespace {

bool Finite(const Vec2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Every corner of every polygon names one of the object's points.
bool CornersOfObjectInRange(const PolygonObject* op) {
  return CornersInRange(op->GetPolygonR(), op->GetPolygonCount(), op->GetPointCount());
}

// A host array of n UV corner quadruples; NULL only when memory is short for n > 0.
Vec2f* AllocCorners(LONG n) { return static_cast<Vec2f*>(GeAllocNoClear(VLONG(n) * 4 * VLONG(sizeof(Vec2f)))); }

}  // namespace

// The first polygon selection tag with that exact name wins; a null object or an empty name finds
// none.
SelectionTag* FindRestrictionTag(const String& name, BaseObject* op) {
  if (!op || name.GetLength() == 0) return nullptr;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    if (t->IsInstanceOf(Tpolygonselection) && t->GetName() == name) return static_cast<SelectionTag*>(t);
  return nullptr;
}

CachedMapper::~CachedMapper() { FreeArrays(); }

void CachedMapper::FreeArrays() {
  GeFree(uvCorners_);
  GeFree(ngonEdges_);
  GeFree(triangles_);
}

Bool CachedMapper::NoArray(LONG n) {
  // An array for no polygons is not needed; for any other count its absence is short memory.
  if (n > 0) outOfMemory_ = TRUE;
  // A null array for n=0 returns TRUE and leaves outOfMemory_ alone; for n=5 it returns FALSE with
  // outOfMemory_ set.
  return n <= 0;
}

void CachedMapper::Reset() {
  FreeArrays();
  links_.FlushAll();
  restricted_ = FALSE;
  info_ = MapperInfo();
}

Bool CachedMapper::FillArray(PolygonObject* surface, UVWTag* tag) {
  const LONG n = surface->GetPolygonCount();
  // The tag needs one entry per polygon; a triangle's fourth corner is copied like the rest.
  if (n != tag->GetDataCount()) return FALSE;
  GeFree(uvCorners_);
  uvCorners_ = AllocCorners(n);
  if (!uvCorners_) return NoArray(n);
  for (LONG i = 0; i < n; ++i) {
    const UVWStruct s = tag->Get(i);
    Vec2f* t = uvCorners_ + 4 * i;
    t[0] = Vec2f(s.a.x, s.a.y);
    t[1] = Vec2f(s.b.x, s.b.y);
    t[2] = Vec2f(s.c.x, s.c.y);
    t[3] = Vec2f(s.d.x, s.d.y);
    // A NaN corner would become the box's minimum and poison every area: the layout is unusable.
    for (int k = 0; k < 4; ++k)
      if (!Finite(t[k])) return FALSE;
  }
  return TRUE;
}

Bool CachedMapper::FillArray(BaseObject*, const MyHHelp* hh, PolygonObject* surface, PolygonObject* uvobject,
                             const Matrix& uvobjectMg) {
  const LONG n = uvobject->GetPolygonCount();
  if (n != surface->GetPolygonCount()) return FALSE;
  const CPolygon* uvPolys = uvobject->GetPolygonR();
  const CPolygon* surfPolys = surface->GetPolygonR();
  for (LONG i = 0; i < n; ++i)
    if (IsTriangle(uvPolys[i]) != IsTriangle(surfPolys[i])) return FALSE;
  GeFree(uvCorners_);
  uvCorners_ = AllocCorners(n);
  if (!uvCorners_) return NoArray(n);
  // Zero polygons succeed whether or not the allocation returned an array.
  if (n < 1) return TRUE;
  if (!CornersOfObjectInRange(uvobject)) return FALSE;
  // The UV object's points are taken into the generator's frame (the inverse of its global matrix
  // times the UV object's), and z is dropped.
  const Matrix r = !hh->mg * uvobjectMg;
  const Vector* points = uvobject->GetPointR();
  for (LONG i = 0; i < n; ++i) {
    const CPolygon& p = uvPolys[i];
    const LONG corners[4] = {p.a, p.b, p.c, p.d};
    for (int k = 0; k < 4; ++k) {
      const Vector q = r * points[corners[k]];
      uvCorners_[4 * i + k] = Vec2f(q.x, q.y);
      if (!Finite(uvCorners_[4 * i + k])) return FALSE;
    }
  }
  return TRUE;
}

Bool CachedMapper::FillPolyDataArray(BaseObject*, PolygonObject* surface) {
  const LONG n = surface->GetPolygonCount();
  GeFree(triangles_);
  GeFree(ngonEdges_);
  triangles_ = static_cast<UCHAR*>(GeAllocNoClear(n));
  if (!triangles_) return NoArray(n);
  const CPolygon* polys = surface->GetPolygonR();
  for (LONG i = 0; i < n; ++i) triangles_[i] = IsTriangle(polys[i]) ? 1 : 0;
  ngonEdges_ = surface->GetNgonEdgesCompact();
  // The host gives no flags for an object without polygons; with polygons NULL is short memory.
  if (!ngonEdges_ && n > 0) outOfMemory_ = TRUE;
  return !outOfMemory_;
}

Bool CachedMapper::CheckAndSetData(BaseObject* op, const MyHHelp* hh, BaseObject* surface, BaseList2D* uvsource,
                                   const Matrix& surfaceMg, const Matrix& uvsourceMg, MapperInfo* out) {
  Reset();
  outOfMemory_ = FALSE;
  if (!op || !hh || !surface || !surface->IsInstanceOf(Opolygon) || !uvsource) return FALSE;
  PolygonObject* poly = static_cast<PolygonObject*>(surface);
  Bool filled;
  if (uvsource->IsInstanceOf(Opolygon))
    filled = FillArray(op, hh, poly, static_cast<PolygonObject*>(uvsource), uvsourceMg);
  else if (uvsource->IsInstanceOf(Tuvw)) filled = FillArray(poly, static_cast<UVWTag*>(uvsource));
  else filled = FALSE;
  // The areas read the surface's points at every polygon's corners.
  if (!filled || !FillPolyDataArray(op, poly) || !CornersOfObjectInRange(poly)) {
    Reset();
    return FALSE;
  }

  info_.uvSource = uvsource;
  info_.uv = uvCorners_;
  info_.surface = surface;
  info_.surfaceMatrix = !hh->mg * surfaceMg;
  info_.ngonEdges = ngonEdges_;
  info_.triangles = triangles_;
  info_.polygonCount = poly->GetPolygonCount();

  // The link is stored even when no tag is found; restricted_ is set only when the tag yields a
  // selection, and CheckAndGetMapperInfo then demands that tag.
  SelectionTag* tag = FindRestrictionTag(op->GetDataInstance()->GetString(AGEN_RESTRICTION), surface);
  info_.selection = tag ? tag->GetBaseSelect() : nullptr;
  restricted_ = info_.selection != nullptr;
  links_.SetLink(CACHEDMAPPER_RESTRICTIONTAG, tag);
  links_.SetLink(CACHEDMAPPER_UVSOURCE, uvsource);
  links_.SetLink(CACHEDMAPPER_SURFACE, surface);

  Measure(poly);
  if (out) *out = info_;
  return TRUE;
}

void CachedMapper::Measure(const PolygonObject* surface) {
  info_.uvArea = info_.area3d = 0;
  info_.box = UvBox();
  if (!uvCorners_) return;
  const CPolygon* polys = surface->GetPolygonR();
  const Vector* points = surface->GetPointR();
  ForEachUsedPolygon(info_, [&](LONG k) {
    const Vec2f* t = uvCorners_ + 4 * k;
    const CPolygon& p = polys[k];
    const bool tri = triangles_[k] != 0;
    // Only the polygons ForEachUsedPolygon passes are counted; a triangle adds three corners to
    // the box and a quad adds four.
    info_.uvArea += UvPolygonArea(t[0], t[1], t[2], t[3], tri);
    info_.area3d += PolygonArea3D(points[p.a], points[p.b], points[p.c], points[p.d], tri);
    for (int c = 0; c < (tri ? 3 : 4); ++c) info_.box.Add(t[c].x, t[c].y);
  });
}

Bool CachedMapper::CheckAndGetMapperInfo(BaseDocument* doc, MapperInfo*& out) {
  BaseObject* surface = static_cast<BaseObject*>(links_.GetLink(CACHEDMAPPER_SURFACE, doc, Opolygon));
  info_.surface = surface;
  // A missing surface counts as -1 polygons, so it cannot match a stored count of zero or more;
  // the UV source below works the same way.
  const Bool okSurface = (surface ? static_cast<PolygonObject*>(surface)->GetPolygonCount() : -1) == info_.polygonCount;

  LONG count = -1;
  BaseList2D* uv = links_.GetLink(CACHEDMAPPER_UVSOURCE, doc, Tuvw);
  if (uv) {
    count = static_cast<UVWTag*>(uv)->GetDataCount();
  } else {
    uv = links_.GetLink(CACHEDMAPPER_UVSOURCE, doc, Opolygon);
    if (uv) count = static_cast<PolygonObject*>(uv)->GetPolygonCount();
  }
  info_.uvSource = uv;
  const Bool okUv = count == info_.polygonCount;

  Bool ok;
  if (restricted_) {
    SelectionTag* tag = static_cast<SelectionTag*>(links_.GetLink(CACHEDMAPPER_RESTRICTIONTAG, doc, Tpolygonselection));
    info_.selection = tag ? tag->GetBaseSelect() : nullptr;
    ok = tag && okSurface && okUv && info_.selection;
  } else {
    info_.selection = nullptr;
    ok = okSurface && okUv;
  }
  // out is set to the internal info even on failure, with its fields already replaced by this
  // lookup: a surface edited from 10 to 12 polygons returns FALSE, yet DrawUv still draws from it.
  out = &info_;
  return ok && surface && info_.uv && uv;
}
