// N-gon tables: outlines of polygon sides in host-allocated blocks.
#include <algorithm>
#include <cstring>
#include <utility>

#include "c4d_ngon.h"
#include "c4d_scene_select.h"
#include "scene_internal.h"

namespace {

PgonEdge* CopyEdges(const PgonEdge* edges, LONG count, bool& ok) {
  ok = true;
  if (count <= 0) return nullptr;
  PgonEdge* block = static_cast<PgonEdge*>(GeAllocNoClear(VLONG(count) * VLONG(sizeof(PgonEdge))));
  if (!block) {
    ok = false;
    return nullptr;
  }
  std::memcpy(block, edges, size_t(count) * sizeof(PgonEdge));
  return block;
}

}  // namespace

bool operator==(const Pgon& a, const Pgon& b) {
  if (a.count_ != b.count_) return false;
  for (LONG i = 0; i < a.count_; ++i)
    if (!(a.edges_[i] == b.edges_[i])) return false;
  return true;
}

bool operator==(const NgonBase& a, const NgonBase& b) {
  if (a.count_ != b.count_) return false;
  for (LONG i = 0; i < a.count_; ++i)
    if (!(a.ngons_[i] == b.ngons_[i])) return false;
  return true;
}

NgonBase* NgonBase::Alloc() { return gNew NgonBase; }

void NgonBase::Free(NgonBase*& nb) { gDelete(nb); }

NgonBase::~NgonBase() {
  for (LONG i = 0; i < count_; ++i) GeFree(ngons_[i].edges_);
  GeFree(ngons_);
  GeFree(map_);
}

Bool NgonBase::Resize(LONG count) {
  if (count < 0) return FALSE;
  if (count <= count_) {
    // Shrinking keeps the block, so it cannot fail.
    for (LONG i = count; i < count_; ++i) {
      GeFree(ngons_[i].edges_);
      ngons_[i].count_ = 0;
    }
    count_ = count;
    if (count_ == 0) GeFree(ngons_);
    return TRUE;
  }
  Pgon* block = static_cast<Pgon*>(GeAlloc(VLONG(count) * VLONG(sizeof(Pgon))));
  if (!block) return FALSE;
  if (count_ > 0) std::memcpy(static_cast<void*>(block), ngons_, size_t(count_) * sizeof(Pgon));
  GeFree(ngons_);
  ngons_ = block;
  count_ = count;
  return TRUE;
}

Bool NgonBase::SetOutline(LONG index, const PgonEdge* edges, LONG count) {
  if (index < 0 || index >= count_ || count < 0 || (count > 0 && !edges)) return FALSE;
  bool ok = true;
  PgonEdge* copy = CopyEdges(edges, count, ok);
  if (!ok) return FALSE;
  GeFree(ngons_[index].edges_);
  ngons_[index].edges_ = copy;
  ngons_[index].count_ = count;
  return TRUE;
}

Bool NgonBase::Copy(LONG index, const Pgon* src) {
  return src ? SetOutline(index, src->edges_, src->count_) : FALSE;
}

Bool NgonBase::CopyFrom(const NgonBase& src) {
  if (&src == this) return TRUE;
  NgonBase* fresh = Alloc();
  if (!fresh) return FALSE;
  if (!fresh->Resize(src.count_)) {
    Free(fresh);
    return FALSE;
  }
  for (LONG i = 0; i < src.count_; ++i) {
    if (!fresh->Copy(i, &src.ngons_[i])) {
      Free(fresh);
      return FALSE;
    }
  }
  std::swap(ngons_, fresh->ngons_);
  std::swap(count_, fresh->count_);
  GeFree(map_);
  mapCount_ = 0;
  Free(fresh);
  return TRUE;
}

Bool NgonBase::InitMap() {
  LONG size = 0;
  for (LONG i = 0; i < count_; ++i)
    for (LONG k = 0; k < ngons_[i].count_; ++k) {
      const LONG p = ngons_[i].edges_[k].GetPolygon();
      if (p >= size) size = p + 1;
    }
  LONG* map = nullptr;
  if (size > 0) {
    map = static_cast<LONG*>(GeAllocNoClear(VLONG(size) * VLONG(sizeof(LONG))));
    if (!map) return FALSE;
    for (LONG p = 0; p < size; ++p) map[p] = -1;
    // Later n-gons first, so the first n-gon naming a polygon wins.
    for (LONG i = count_ - 1; i >= 0; --i)
      for (LONG k = 0; k < ngons_[i].count_; ++k) map[ngons_[i].edges_[k].GetPolygon()] = i;
  }
  GeFree(map_);
  map_ = map;
  mapCount_ = size;
  return TRUE;
}

LONG NgonBase::GetPolygonNgon(LONG polygon) const {
  return polygon >= 0 && polygon < mapCount_ ? map_[polygon] : -1;
}

void NgonBase::CompactPgons() {
  LONG kept = 0;
  for (LONG i = 0; i < count_; ++i) {
    if (ngons_[i].count_ == 0) {
      GeFree(ngons_[i].edges_);
      continue;
    }
    ngons_[kept] = ngons_[i];
    // Every polygon this n-gon owned in the map moves to its new number.
    for (LONG k = 0; k < ngons_[kept].count_; ++k) {
      const LONG p = ngons_[kept].edges_[k].GetPolygon();
      if (p < mapCount_ && map_[p] == i) map_[p] = kept;
    }
    ++kept;
  }
  // The moved-from slots still point at edges that live on in their new slots.
  for (LONG i = kept; i < count_; ++i) ngons_[i] = Pgon();
  Resize(kept);
}

// --- The n-gon table of a polygon object --------------------------------------------------------

PolygonObject::~PolygonObject() { NgonBase::Free(ngons_); }

LONG PolygonObject::GetNgonCount() const { return ngons_ ? ngons_->GetCount() : 0; }

NgonBase* PolygonObject::GetAndBuildNgon() {
  if (!ngons_) ngons_ = NgonBase::Alloc();
  return ngons_;
}

// A polygon's inner edges are its sides that the outline of the n-gon owning it (the first
// naming it) does not name.
UCHAR* PolygonObject::GetNgonEdgesCompact() const {
  const LONG n = GetPolygonCount();
  if (n <= 0) return nullptr;
  UCHAR* flags = static_cast<UCHAR*>(GeAlloc(n));
  if (!flags || !ngons_) return flags;
  const CPolygon* polys = GetPolygonR();
  UCHAR* outline = static_cast<UCHAR*>(GeAlloc(n));
  LONG* owner = static_cast<LONG*>(GeAllocNoClear(VLONG(n) * VLONG(sizeof(LONG))));
  if (!outline || !owner) {
    GeFree(flags);
    GeFree(outline);
    GeFree(owner);
    return nullptr;
  }
  for (LONG p = 0; p < n; ++p) owner[p] = -1;
  for (LONG i = 0; i < ngons_->GetCount(); ++i) {
    const Pgon* g = ngons_->GetNgon(i);
    for (LONG k = 0; k < g->GetCount(); ++k) {
      const LONG p = g->GetEdge()[k].GetPolygon();
      if (p >= n || (owner[p] >= 0 && owner[p] != i)) continue;
      owner[p] = i;
      outline[p] = UCHAR(outline[p] | (1 << g->GetEdge()[k].GetSide()));
    }
  }
  for (LONG p = 0; p < n; ++p) {
    if (owner[p] < 0) continue;
    const UCHAR sides = polys[p].IsTriangle() ? 0xb : 0xf;  // a triangle has no side 2
    flags[p] = UCHAR(sides & ~outline[p]);
  }
  GeFree(outline);
  GeFree(owner);
  return flags;
}

Bool scene::CopyNgons(const NgonBase* src, NgonBase*& dst) {
  if (!src) {
    NgonBase::Free(dst);
    return TRUE;
  }
  NgonBase* made = dst ? nullptr : NgonBase::Alloc();
  NgonBase* into = dst ? dst : made;
  if (!into || !into->CopyFrom(*src)) {
    NgonBase::Free(made);
    return FALSE;
  }
  dst = into;
  return TRUE;
}

// --- N-gons following an edit ---------------------------------------------------------------------

namespace {

// A host block of n elements, freed with its holder; ok() is false when memory was short.
template <class T> class Scratch {
 public:
  explicit Scratch(LONG n) : p_(static_cast<T*>(GeAllocNoClear(VLONG(n > 0 ? n : 1) * VLONG(sizeof(T))))) {}
  ~Scratch() { GeFree(p_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  bool ok() const { return p_ != nullptr; }
  T& operator[](LONG i) { return p_[i]; }
  T* begin() { return p_; }

 private:
  T* p_;
};

// One side of a polygon after the edit, found by its two ends.
struct SideAfter {
  LONG from, to, polygon, side;
  bool operator<(const SideAfter& o) const { return from != o.from ? from < o.from : to < o.to; }
};

class NgonFollower {
 public:
  NgonFollower(const scene::PolygonEdit& edit, LONG longest)
      : e_(edit), edges_(longest), from_(longest), to_(longest), polygons_(longest), sides_(4 * longest) {}
  bool ok() { return edges_.ok() && from_.ok() && to_.ok() && polygons_.ok() && sides_.ok(); }

  // The outline of g after the edit in Edges(); its length, or -1 when the n-gon cannot stay.
  LONG Follow(const Pgon& g) {
    const LONG n = g.GetCount();
    const PgonEdge* in = g.GetEdge();
    bool reshaped = false;
    for (LONG k = 0; k < n; ++k) {
      const LONG p = in[k].GetPolygon();
      if (p < e_.beforeCount && Reshaped(p)) reshaped = true;
    }
    if (!reshaped) {
      // Only renumbered; a polygon the object never had stays named as it was.
      for (LONG k = 0; k < n; ++k) {
        edges_[k] = in[k];
        const LONG p = in[k].GetPolygon();
        if (p < e_.beforeCount) edges_[k].RemapPolygon(e_.polygonMap[p], 0x7fffffff);
      }
      return n;
    }
    // The n-gon's polygons that remain and their sides, by their ends.
    LONG polygonCount = 0, sideCount = 0;
    for (LONG k = 0; k < n; ++k) {
      const LONG p = in[k].GetPolygon();
      if (p >= e_.beforeCount) return -1;
      if (e_.polygonMap[p] >= 0) polygons_[polygonCount++] = e_.polygonMap[p];
    }
    std::sort(polygons_.begin(), polygons_.begin() + polygonCount);
    polygonCount = LONG(std::unique(polygons_.begin(), polygons_.begin() + polygonCount) - polygons_.begin());
    for (LONG i = 0; i < polygonCount; ++i)
      for (LONG s = 0; s < 4; ++s) {
        SideAfter& a = sides_[sideCount];
        a.polygon = polygons_[i];
        a.side = s;
        if (selectconv::EdgeCorners(e_.after[a.polygon], s, a.from, a.to)) ++sideCount;
      }
    std::sort(sides_.begin(), sides_.begin() + sideCount);
    // Each side of the outline, its ends moved; one whose ends met is gone.
    LONG m = 0;
    for (LONG k = 0; k < n; ++k) {
      const LONG p = in[k].GetPolygon();
      LONG u, v;
      if (!selectconv::EdgeCorners(e_.before[p], in[k].GetSide(), u, v)) return -1;
      u = e_.pointMap[u];
      v = e_.pointMap[v];
      if (u == v) continue;
      LONG polygon = e_.polygonMap[p], side = polygon >= 0 ? SideOf(polygon, u, v) : -1;
      if (side < 0) {
        // Named again on the one polygon of the n-gon that holds the side now.
        const SideAfter key{u, v, 0, 0};
        const auto range = std::equal_range(sides_.begin(), sides_.begin() + sideCount, key);
        if (range.second - range.first != 1) return -1;
        polygon = range.first->polygon;
        side = range.first->side;
      }
      edges_[m] = in[k];
      edges_[m].RemapPolygon(polygon, side);
      from_[m] = u;
      to_[m] = v;
      ++m;
    }
    if (m < 3) return -1;
    // A closed outline through no point twice...
    for (LONG k = 0; k < m; ++k)
      if (to_[k] != from_[(k + 1) % m]) return -1;
    std::sort(from_.begin(), from_.begin() + m);
    if (std::adjacent_find(from_.begin(), from_.begin() + m) != from_.begin() + m) return -1;
    // ...that still names every polygon of the n-gon that remains.
    for (LONG k = 0; k < m; ++k) from_[k] = edges_[k].GetPolygon();
    std::sort(from_.begin(), from_.begin() + m);
    const LONG named = LONG(std::unique(from_.begin(), from_.begin() + m) - from_.begin());
    return named == polygonCount ? m : -1;
  }
  const PgonEdge* Edges() { return edges_.begin(); }

 private:
  // Whether polygon p (of the polygons before) went or lost a corner, rather than being
  // renumbered and having corners moved.
  bool Reshaped(LONG p) const {
    const LONG q = e_.polygonMap[p];
    if (q < 0) return true;
    const CPolygon& b = e_.before[p];
    const CPolygon& a = e_.after[q];
    return b.IsTriangle() != a.IsTriangle() || a.a != e_.pointMap[b.a] || a.b != e_.pointMap[b.b] ||
           a.c != e_.pointMap[b.c] || a.d != e_.pointMap[b.d];
  }
  // The side of polygon q (after) running from u to v, or -1.
  LONG SideOf(LONG q, LONG u, LONG v) const {
    for (LONG s = 0; s < 4; ++s) {
      LONG a, b;
      if (selectconv::EdgeCorners(e_.after[q], s, a, b) && a == u && b == v) return s;
    }
    return -1;
  }

  const scene::PolygonEdit& e_;
  Scratch<PgonEdge> edges_;
  Scratch<LONG> from_, to_, polygons_;
  Scratch<SideAfter> sides_;
};

}  // namespace

Bool scene::NgonsAfterEdit(const NgonBase* table, const PolygonEdit& edit, NgonBase*& out) {
  out = nullptr;
  if (!table) return TRUE;
  LONG longest = 0;
  for (LONG i = 0; i < table->GetCount(); ++i) longest = std::max(longest, table->GetNgon(i)->GetCount());
  NgonFollower follower(edit, longest);
  NgonBase* made = NgonBase::Alloc();
  if (!follower.ok() || !made || !made->Resize(table->GetCount())) {
    NgonBase::Free(made);
    return FALSE;
  }
  LONG kept = 0;
  for (LONG i = 0; i < table->GetCount(); ++i) {
    const LONG n = follower.Follow(*table->GetNgon(i));
    if (n < 0) continue;
    if (!made->SetOutline(kept++, follower.Edges(), n)) {
      NgonBase::Free(made);
      return FALSE;
    }
  }
  made->Resize(kept);  // shrinking cannot fail
  out = made;
  return TRUE;
}
