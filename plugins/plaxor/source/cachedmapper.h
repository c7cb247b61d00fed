// The generator's cache of source surfaces: one CachedMapper per source polygon object, with its
// UV corners, polygon flags, UV box and areas, and host links to what it was built from, which
// are re-resolved before every use so that a deleted or changed source is noticed first.
#pragma once

#include "c4d.h"
#include "mapperinfo.h"

// Calls fn(k) for every polygon info uses: the selected ones run by run, or all of them. A
// selection may name polygons the object no longer has: only indices in [0, polygon count) are
// visited.
template <class F>
void ForEachUsedPolygon(const MapperInfo& info, F fn) {
  const LONG count = info.polygonCount;
  if (!info.selection) {
    for (LONG k = 0; k < count; ++k) fn(k);
    return;
  }
  LONG a, b;
  for (LONG seg = 0; info.selection->GetRange(seg, &a, &b); ++seg)
    for (LONG k = a < 0 ? 0 : a; k <= b && k < count; ++k) fn(k);
}

// The generator's evaluation record.
struct MyHHelp {
  Matrix mg;                      // global matrix of the generator
  BaseDocument* doc = nullptr;    // document of the evaluation
  BaseThread* thread = nullptr;   // carried for the mapping, not used by the cache
};

// The first polygon-selection tag of op named name, or NULL (also for an empty name or NULL op).
SelectionTag* FindRestrictionTag(const String& name, BaseObject* op);

class CachedMapper : public HostAllocated {
 public:
  CachedMapper() = default;
  ~CachedMapper();
  CachedMapper(const CachedMapper&) = delete;
  CachedMapper& operator=(const CachedMapper&) = delete;

  // Rebuilds the entry from surface and uvsource (its UVW tag, or the UV object's polygon object
  // at the same place). op is the generator (its restriction parameter is read), hh the
  // evaluation record; surfaceMg and uvsourceMg are where the surface and a UV object lie in the
  // scene, which their own global matrices do not say for a deform cache (no parents of its own)
  // or an object in a generator's cache (placed relative to that generator); a UVW tag has no
  // place and uvsourceMg is not read for it. out, when given, receives the finished info. FALSE
  // leaves the entry reset: no surface polygon object, an unusable UV source (other type, other
  // polygon count, a triangle facing a quad), a polygon naming a point its object does not have,
  // non-finite UV corners, or short memory.
  Bool CheckAndSetData(BaseObject* op, const MyHHelp* hh, BaseObject* surface, BaseList2D* uvsource,
                       const Matrix& surfaceMg, const Matrix& uvsourceMg, MapperInfo* out);
  // Re-resolves the links in doc and checks the counts against the scene; out always receives
  // the entry's info. FALSE when a link no longer resolves, a count changed or the restricting
  // tag is gone: the arrays are still the entry's own and may be read.
  Bool CheckAndGetMapperInfo(BaseDocument* doc, MapperInfo*& out);

  // UV corners from a UVW tag (its element count must equal the polygon count).
  Bool FillArray(PolygonObject* surface, UVWTag* tag);
  // UV corners from the points of a UV object that lies at uvobjectMg in the scene (x and y in
  // the generator's frame); the polygon counts and the triangles must agree.
  Bool FillArray(BaseObject* op, const MyHHelp* hh, PolygonObject* surface, PolygonObject* uvobject,
                 const Matrix& uvobjectMg);
  // Triangle flags and n-gon edge flags of the surface.
  Bool FillPolyDataArray(BaseObject* op, PolygonObject* surface);

  const MapperInfo& Info() const { return info_; }
  // The last CheckAndSetData failed for short memory rather than for an unusable input.
  Bool OutOfMemory() const { return outOfMemory_; }
  Bool Restricted() const { return restricted_; }

  CachedMapper* next = nullptr;  // the generator's list, newest first

 private:
  void FreeArrays();
  // What a fill returns when its array for n polygons could not be allocated (noting short memory).
  Bool NoArray(LONG n);
  void Reset();
  // Visits the used polygons for the box and both areas.
  void Measure(const PolygonObject* surface);

  BaseContainer links_;
  Bool restricted_ = FALSE;
  Bool outOfMemory_ = FALSE;
  MapperInfo info_;
  Vec2f* uvCorners_ = nullptr;
  UCHAR* ngonEdges_ = nullptr;
  UCHAR* triangles_ = nullptr;
};
