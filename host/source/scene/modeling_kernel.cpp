// The modelling kernel: pending point edits and welds of polygon objects, applied at Commit.
//
// Every array the kernel keeps or prepares comes from the host allocator, and Commit prepares
// the new contents of every element array before it touches the object, so a failure at any
// allocation leaves the object exactly as it was.
#include "c4d_modeling.h"

#include <cstring>

#include "hostctl_access.h"
#include "scene_internal.h"

namespace {

// The elements of a polygon as the welds left it: count corners (3 or 4; 0 once removed), each
// with its point index, the corner of the original polygon it came from (its UVs) and the side
// of the original polygon whose edge now leaves it (its edge selections).
struct WorkPolygon {
  LONG corner[4];
  UCHAR from[4];
  UCHAR side[4];
  UCHAR count;
};

// The side of a polygon of n corners that leaves corner k: a triangle's third corner is left
// by side 3 (c–a), side 2 (c–d) naming no edge.
LONG SideLeaving(LONG k, LONG n) { return n == 3 && k == 2 ? 3 : k; }

template <class T>
T* AllocArray(LONG n) {
  return static_cast<T*>(GeAllocNoClear(VLONG(n > 0 ? n : 1) * VLONG(sizeof(T))));
}

// Drops corners equal to the corner before them (cyclically) and removes what a weld left
// degenerate. A merged run of equal corners keeps its first corner, the side leaving its last
// corner and the UVs of a corner the weld did not move (replaced marks those it moved), since the
// point stays where that corner's point was.
void Collapse(WorkPolygon& w, const bool replaced[4]) {
  WorkPolygon out = w;
  bool moved[4];
  LONG n = 0;
  for (LONG k = 0; k < w.count; ++k) {
    if (n > 0 && w.corner[k] == out.corner[n - 1]) {
      out.side[n - 1] = w.side[k];
      if (moved[n - 1] && !replaced[k]) {
        out.from[n - 1] = w.from[k];
        moved[n - 1] = false;
      }
      continue;
    }
    out.corner[n] = w.corner[k];
    out.from[n] = w.from[k];
    out.side[n] = w.side[k];
    moved[n] = replaced[k];
    ++n;
  }
  // A last run equal to the first joins it at its start: the first corner's side is unchanged.
  while (n > 1 && out.corner[n - 1] == out.corner[0]) {
    if (moved[0] && !moved[n - 1]) {
      out.from[0] = out.from[n - 1];
      moved[0] = false;
    }
    --n;
  }
  const bool oppositeEqual = n == 4 && (out.corner[0] == out.corner[2] || out.corner[1] == out.corner[3]);
  out.count = UCHAR(n < 3 || oppositeEqual ? 0 : n);
  w = out;
}

// The final polygon of a working one, with points renumbered.
CPolygon FinalPolygon(const WorkPolygon& w, const LONG* pointMap) {
  const LONG a = pointMap[w.corner[0]], b = pointMap[w.corner[1]], c = pointMap[w.corner[2]];
  return w.count == 3 ? CPolygon(a, b, c) : CPolygon(a, b, c, pointMap[w.corner[3]]);
}

Vector UvCorner(const UVWStruct& s, LONG k) { return k == 0 ? s.a : k == 1 ? s.b : k == 2 ? s.c : s.d; }

// Variable tags whose elements follow the points or the polygons.
bool FollowsPoints(LONG type) { return type == Tpoint || type == Tvertexmap || type == Ttangent; }
bool FollowsPolygons(LONG type) { return type == Tpolygon || type == Tuvw; }

// A selection rebuilt through a map of old to new indices (-1: dropped).
void Renumber(BaseSelect* sel, const LONG* map, LONG oldCount) {
  BaseSelect out;
  LONG a, b;
  for (LONG seg = 0; sel->GetRange(seg, &a, &b); ++seg)
    for (LONG i = a; i <= b && i < oldCount; ++i)
      if (map[i] >= 0) out.Select(map[i]);
  out.CopyTo(sel);
}

}  // namespace

// One object's pending edits, in InitObject-time indices.
class ModelingObject : public HostAllocated {
 public:
  ~ModelingObject() {
    GeFree(points);
    GeFree(into);
    GeFree(polygons);
  }
  bool Removed(LONG i) const { return into[i] != i; }
  BaseObject* op = nullptr;
  LULONG serial = 0;  // op's identity: a freed object whose address is reused is not taken for it
  LONG pointCount = 0, polygonCount = 0;
  Vector* points = nullptr;
  // Where each point went: the point it was welded onto, or one that point went on to; itself
  // while it stays.
  LONG* into = nullptr;
  WorkPolygon* polygons = nullptr;
  ModelingObject* next = nullptr;
};

Modeling* Modeling::Alloc() { return new (std::nothrow) Modeling(); }

void Modeling::Free(Modeling*& p) {
  delete p;
  p = nullptr;
}

Modeling::~Modeling() {
  while (ModelingObject* o = first_) {
    first_ = o->next;
    delete o;
  }
}

ModelingObject* Modeling::Find(const BaseObject* op) const {
  if (!op) return nullptr;
  for (ModelingObject* o = first_; o; o = o->next)
    if (o->op == op && o->serial == op->GetSerial()) return o;
  return nullptr;
}

Bool Modeling::InitObject(BaseObject* op, LONG) {
  if (!op || op->GetType() != Opolygon) return FALSE;
  const PolygonObject* poly = static_cast<const PolygonObject*>(op);
  const LONG pcnt = poly->GetPointCount(), vcnt = poly->GetPolygonCount();
  const CPolygon* src = poly->GetPolygonR();
  for (LONG i = 0; i < vcnt; ++i)
    for (LONG k = 0; k < 4; ++k)
      if (src[i][k] < 0 || src[i][k] >= pcnt) return FALSE;  // corners must name points
  ModelingObject* o = new (std::nothrow) ModelingObject();
  if (!o) return FALSE;
  o->op = op;
  o->serial = op->GetSerial();
  o->pointCount = pcnt;
  o->polygonCount = vcnt;
  o->points = AllocArray<Vector>(pcnt);
  o->into = AllocArray<LONG>(pcnt);
  o->polygons = AllocArray<WorkPolygon>(vcnt);
  if (!o->points || !o->into || !o->polygons) {
    delete o;
    return FALSE;
  }
  if (pcnt > 0) std::memcpy(o->points, poly->GetPointR(), size_t(pcnt) * sizeof(Vector));
  for (LONG i = 0; i < pcnt; ++i) o->into[i] = i;
  for (LONG i = 0; i < vcnt; ++i) {
    WorkPolygon& w = o->polygons[i];
    w.count = UCHAR(src[i].IsTriangle() ? 3 : 4);
    for (LONG k = 0; k < 4; ++k) {
      w.corner[k] = src[i][k];
      w.from[k] = UCHAR(k);
      w.side[k] = UCHAR(SideLeaving(k, w.count));
    }
  }
  // Replaces the edits pending for op, if any.
  for (ModelingObject** at = &first_; *at; at = &(*at)->next) {
    if ((*at)->op != op) continue;
    ModelingObject* old = *at;
    *at = old->next;
    delete old;
    break;
  }
  o->next = first_;
  first_ = o;
  return TRUE;
}

Bool Modeling::GetPoint(BaseObject* op, LONG i, Vector* p) const {
  const ModelingObject* o = Find(op);
  if (!o || !p || i < 0 || i >= o->pointCount || o->Removed(i)) return FALSE;
  *p = o->points[i];
  return TRUE;
}

Bool Modeling::SetPoint(BaseObject* op, LONG i, const Vector& p, LONG) {
  ModelingObject* o = Find(op);
  if (!o || i < 0 || i >= o->pointCount || o->Removed(i)) return FALSE;
  o->points[i] = p;
  return TRUE;
}

Bool Modeling::WeldPoints(BaseObject* op, LONG src, LONG dst) {
  ModelingObject* o = Find(op);
  if (!o || src == dst || src < 0 || dst < 0 || src >= o->pointCount || dst >= o->pointCount) return FALSE;
  if (o->Removed(src) || o->Removed(dst)) return FALSE;
  for (LONG i = 0; i < o->polygonCount; ++i) {
    WorkPolygon& w = o->polygons[i];
    bool replaced[4] = {false, false, false, false}, uses = false;
    for (LONG k = 0; k < w.count; ++k) {
      if (w.corner[k] != src) continue;
      w.corner[k] = dst;
      replaced[k] = uses = true;
    }
    if (uses) Collapse(w, replaced);
  }
  o->into[src] = dst;
  return TRUE;
}

namespace {

// What Commit swaps into one variable tag.
struct TagBlock {
  VariableTag* tag;
  void* block;
  LONG count;
};

// Fills block with the tag's elements for the kept points or polygons.
void FillFollower(const VariableTag* tag, LONG oldCount, const LONG* keptOld, LONG newCount, void* block) {
  const LONG size = VariableTag::ElementSize(tag->GetType());
  const UCHAR* from = static_cast<const UCHAR*>(tag->GetDataAddressR());
  UCHAR* to = static_cast<UCHAR*>(block);
  for (LONG j = 0; j < newCount; ++j) {
    const LONG i = keptOld[j];
    if (from && i < tag->GetDataCount() && i < oldCount)
      std::memcpy(to + VLONG(j) * size, from + VLONG(i) * size, size_t(size));
    else
      std::memset(to + VLONG(j) * size, 0, size_t(size));
  }
}

// The n-gon table of poly after the welds of o (out: NULL when poly has none). A point welded
// away stands for the point it ended up welded onto. FALSE when memory is short.
bool FollowNgons(ModelingObject* o, const PolygonObject* poly, const CPolygon* newPolygons, LONG newCount,
                 const LONG* pointMap, const LONG* polygonMap, NgonBase*& out) {
  out = nullptr;
  if (!poly->GetNgonBase()) return true;
  LONG* pointInto = AllocArray<LONG>(o->pointCount);
  if (!pointInto) return false;
  for (LONG i = 0; i < o->pointCount; ++i) {
    LONG r = i;
    while (o->into[r] != r) r = o->into[r];
    // Points the chain straight at its end, for the points after this one.
    for (LONG k = i; o->into[k] != r;) {
      const LONG next = o->into[k];
      o->into[k] = r;
      k = next;
    }
    pointInto[i] = pointMap[r];
  }
  const scene::PolygonEdit edit{poly->GetPolygonR(), o->polygonCount, o->pointCount, newPolygons, newCount, polygonMap,
                                 pointInto};
  const bool ok = scene::NgonsAfterEdit(poly->GetNgonBase(), edit, out);
  GeFree(pointInto);
  return ok;
}

}  // namespace

Bool Modeling::Commit(BaseObject* op, LONG flags, BaseObject* result) {
  ModelingObject* o = Find(op);
  if (!o || result) return FALSE;
  PolygonObject* poly = static_cast<PolygonObject*>(op);
  // The object changed behind the kernel's back: its indices no longer mean what they meant.
  if (poly->GetPointCount() != o->pointCount || poly->GetPolygonCount() != o->polygonCount) return FALSE;

  const LONG pcnt = o->pointCount, vcnt = o->polygonCount;
  LONG tagCount = 0;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    tagCount += FollowsPoints(t->GetType()) || FollowsPolygons(t->GetType()) ? 1 : 0;

  // Old-to-new and new-to-old maps of points and polygons, then the new element blocks.
  LONG* pointMap = AllocArray<LONG>(pcnt);
  LONG* keptPoints = AllocArray<LONG>(pcnt);
  LONG* polygonMap = AllocArray<LONG>(vcnt);
  LONG* keptPolygons = AllocArray<LONG>(vcnt);
  TagBlock* blocks = AllocArray<TagBlock>(tagCount);
  LONG blockCount = 0;
  NgonBase* ngons = nullptr;
  auto release = [&](bool freeBlocks) {
    if (freeBlocks && blocks)
      for (LONG i = 0; i < blockCount; ++i) GeFree(blocks[i].block);
    if (freeBlocks) NgonBase::Free(ngons);
    GeFree(pointMap);
    GeFree(keptPoints);
    GeFree(polygonMap);
    GeFree(keptPolygons);
    GeFree(blocks);
  };
  if (!pointMap || !keptPoints || !polygonMap || !keptPolygons || !blocks) {
    release(true);
    return FALSE;
  }
  LONG np = 0, nv = 0;
  for (LONG i = 0; i < pcnt; ++i) {
    pointMap[i] = o->Removed(i) ? -1 : np;
    if (!o->Removed(i)) keptPoints[np++] = i;
  }
  for (LONG i = 0; i < vcnt; ++i) {
    polygonMap[i] = o->polygons[i].count ? nv : -1;
    if (o->polygons[i].count) keptPolygons[nv++] = i;
  }
  const CPolygon* newPolygons = nullptr;
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
    const LONG type = t->GetType();
    if (!FollowsPoints(type) && !FollowsPolygons(type)) continue;
    VariableTag* tag = static_cast<VariableTag*>(t);
    const LONG count = FollowsPoints(type) ? np : nv;
    void* block = GeAllocNoClear(VLONG(count > 0 ? count : 1) * VariableTag::ElementSize(type));
    if (!block) {
      release(true);
      return FALSE;
    }
    blocks[blockCount++] = {tag, block, count};
    if (type == Tpoint) {
      Vector* to = static_cast<Vector*>(block);
      for (LONG j = 0; j < np; ++j) to[j] = o->points[keptPoints[j]];
    } else if (type == Tpolygon) {
      CPolygon* to = static_cast<CPolygon*>(block);
      for (LONG j = 0; j < nv; ++j) to[j] = FinalPolygon(o->polygons[keptPolygons[j]], pointMap);
      newPolygons = to;
    } else if (type == Tuvw) {
      const UVWStruct* from = static_cast<const UVWStruct*>(tag->GetDataAddressR());
      UVWStruct* to = static_cast<UVWStruct*>(block);
      for (LONG j = 0; j < nv; ++j) {
        const LONG i = keptPolygons[j];
        const WorkPolygon& w = o->polygons[i];
        const UVWStruct s = from && i < tag->GetDataCount() ? from[i] : UVWStruct();
        Vector uv[4];
        for (LONG k = 0; k < w.count; ++k) uv[k] = UvCorner(s, w.from[k]);
        if (w.count == 3) uv[3] = uv[2];
        to[j] = UVWStruct(uv[0], uv[1], uv[2], uv[3]);
      }
    } else {
      FillFollower(tag, FollowsPoints(type) ? pcnt : vcnt, FollowsPoints(type) ? keptPoints : keptPolygons, count,
                   block);
    }
  }

  if (newPolygons && !FollowNgons(o, poly, newPolygons, nv, pointMap, polygonMap, ngons)) {
    release(true);
    return FALSE;
  }

  BaseDocument* doc = op->GetDocument();
  const bool undo = (flags & MODELING_COMMIT_ADDUNDO) && doc;
  if (undo) {
    doc->StartUndo();
    if (!doc->AddUndo(UNDO_CHANGE_NOCHILDS, op)) {
      doc->EndUndo();
      release(true);
      return FALSE;
    }
  }
  // From here on nothing can fail.
  for (LONG i = 0; i < blockCount; ++i) hostctl::Access::ReplaceTagData(blocks[i].tag, blocks[i].block, blocks[i].count);
  if (ngons) hostctl::Access::ReplaceNgons(poly, ngons);

  // Edges: side s of new polygon j is set when the side of the old polygon it came from was.
  auto renumberEdges = [&](BaseSelect* sel) {
    BaseSelect out;
    for (LONG j = 0; j < nv; ++j) {
      const LONG i = keptPolygons[j];
      const WorkPolygon& w = o->polygons[i];
      for (LONG k = 0; k < w.count; ++k)
        if (sel->IsSelected(4 * i + w.side[k])) out.Select(4 * j + SideLeaving(k, w.count));
    }
    out.CopyTo(sel);
  };
  Renumber(poly->GetPointS(), pointMap, pcnt);
  Renumber(poly->GetPointH(), pointMap, pcnt);
  Renumber(poly->GetPolygonS(), polygonMap, vcnt);
  Renumber(poly->GetPolygonH(), polygonMap, vcnt);
  renumberEdges(poly->GetEdgeS());
  renumberEdges(poly->GetEdgeH());
  renumberEdges(poly->GetPhongBreak());
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
    const LONG type = t->GetType();
    if (type != Tpointselection && type != Tpolygonselection && type != Tedgeselection) continue;
    BaseSelect* sel = static_cast<SelectionTag*>(t)->GetBaseSelect();
    if (type == Tpointselection) Renumber(sel, pointMap, pcnt);
    else if (type == Tpolygonselection) Renumber(sel, polygonMap, vcnt);
    else renumberEdges(sel);
    t->SetDirty(DIRTY_DATA);
  }
  op->SetDirty(DIRTY_SELECT);
  op->Message(MSG_UPDATE);
  if (undo) doc->EndUndo();
  release(false);

  for (ModelingObject** at = &first_; *at; at = &(*at)->next) {
    if (*at != o) continue;
    *at = o->next;
    delete o;
    break;
  }
  return TRUE;
}
