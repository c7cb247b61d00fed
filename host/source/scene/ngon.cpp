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

// --- The polygons of n-gons ---------------------------------------------------------------------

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

// One polygon side by its two ends.
struct Side {
  LONG from, to, polygon, side;
  bool operator<(const Side& o) const { return from != o.from ? from < o.from : to < o.to; }
};

bool InRange(const CPolygon& p, LONG pcnt) {
  return p.a >= 0 && p.a < pcnt && p.b >= 0 && p.b < pcnt && p.c >= 0 && p.c < pcnt && p.d >= 0 && p.d < pcnt;
}

}  // namespace

Bool scene::AddEnclosedPolygons(const NgonBase* table, const CPolygon* polys, LONG vcnt, LONG pcnt, LONG* owner) {
  if (!table || table->GetCount() == 0 || vcnt <= 0) return TRUE;
  Scratch<Side> sides(4 * vcnt);
  Scratch<LONG> queue(vcnt);
  Scratch<UCHAR> outlineSides(vcnt), outlineCorner(pcnt);
  if (!sides.ok() || !queue.ok() || !outlineSides.ok() || !outlineCorner.ok()) return FALSE;
  std::fill(outlineSides.begin(), outlineSides.begin() + vcnt, UCHAR(0));
  std::fill(outlineCorner.begin(), outlineCorner.begin() + std::max<LONG>(pcnt, 0), UCHAR(0));
  LONG sideCount = 0;
  for (LONG q = 0; q < vcnt; ++q) {
    if (!InRange(polys[q], pcnt)) continue;
    for (LONG s = 0; s < 4; ++s) {
      Side& e = sides[sideCount];
      e.polygon = q;
      e.side = s;
      if (selectconv::EdgeCorners(polys[q], s, e.from, e.to)) ++sideCount;
    }
  }
  std::sort(sides.begin(), sides.begin() + sideCount);
  auto uses = [&](LONG from, LONG to) {
    return std::equal_range(sides.begin(), sides.begin() + sideCount, Side{from, to, 0, 0});
  };
  // The polygon across side (from, to) of another: the one side running back, on an edge no
  // third side runs along.
  auto across = [&](LONG from, LONG to) -> LONG {
    const auto back = uses(to, from);
    if (back.second - back.first != 1) return -1;
    const auto forth = uses(from, to);
    return forth.second - forth.first == 1 ? back.first->polygon : -1;
  };
  for (LONG i = 0; i < table->GetCount(); ++i) {
    const Pgon* g = table->GetNgon(i);
    const LONG n = g->GetCount();
    const PgonEdge* e = g->GetEdge();
    // Only an n-gon holding every polygon it names, its outline one closed chain of sides.
    bool closed = n >= 3;
    LONG firstFrom = -1, lastTo = -1;
    for (LONG k = 0; closed && k < n; ++k) {
      const LONG p = e[k].GetPolygon();
      LONG from = -1, to = -1;
      closed = p < vcnt && owner[p] == i && InRange(polys[p], pcnt) &&
               selectconv::EdgeCorners(polys[p], e[k].GetSide(), from, to) && (k == 0 || from == lastTo);
      if (k == 0) firstFrom = from;
      lastTo = to;
    }
    if (!closed || lastTo != firstFrom) continue;
    LONG head = 0, tail = 0;
    for (LONG k = 0; k < n; ++k) {
      const LONG p = e[k].GetPolygon();
      if (outlineSides[p] == 0) queue[tail++] = p;
      outlineSides[p] = UCHAR(outlineSides[p] | 0x10 | (1 << e[k].GetSide()));
      outlineCorner[polys[p][e[k].GetSide()]] = 1;
    }
    // Across every side off the outline, a polygon no n-gon holds whose corners all lie on the
    // outline joins: the face has no corner inside, so the fill cannot leave it.
    while (head < tail) {
      const LONG p = queue[head++];
      for (LONG s = 0; s < 4; ++s) {
        LONG from, to;
        if ((outlineSides[p] & (1 << s)) || !selectconv::EdgeCorners(polys[p], s, from, to)) continue;
        const LONG q = across(from, to);
        if (q < 0 || owner[q] >= 0) continue;
        const CPolygon& c = polys[q];
        if (!outlineCorner[c.a] || !outlineCorner[c.b] || !outlineCorner[c.c] || !outlineCorner[c.d]) continue;
        owner[q] = i;
        outlineSides[q] = 0x10;
        queue[tail++] = q;
      }
    }
    for (LONG k = 0; k < tail; ++k) outlineSides[queue[k]] = 0;
    for (LONG k = 0; k < n; ++k) outlineCorner[polys[e[k].GetPolygon()][e[k].GetSide()]] = 0;
  }
  return TRUE;
}

// --- The n-gon table of a polygon object --------------------------------------------------------

PolygonObject::~PolygonObject() { NgonBase::Free(ngons_); }

LONG PolygonObject::GetNgonCount() const { return ngons_ ? ngons_->GetCount() : 0; }

NgonBase* PolygonObject::GetAndBuildNgon() {
  if (!ngons_) ngons_ = NgonBase::Alloc();
  return ngons_;
}

// A polygon's inner edges are its sides that the outline of the n-gon owning it (the first
// naming it, or the one enclosing it) does not name.
UCHAR* PolygonObject::GetNgonEdgesCompact() const {
  const LONG n = GetPolygonCount();
  if (n <= 0) return nullptr;
  UCHAR* flags = static_cast<UCHAR*>(GeAlloc(n));
  if (!flags || !ngons_) return flags;
  const CPolygon* polys = GetPolygonR();
  UCHAR* outline = static_cast<UCHAR*>(GeAlloc(n));
  LONG* owner = static_cast<LONG*>(GeAllocNoClear(VLONG(n) * VLONG(sizeof(LONG))));
  bool ok = outline && owner;
  if (ok) {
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
    ok = scene::AddEnclosedPolygons(ngons_, polys, n, GetPointCount(), owner);
  }
  if (!ok) {
    GeFree(flags);
    GeFree(outline);
    GeFree(owner);
    return nullptr;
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

class NgonFollower {
 public:
  // owner: the n-gon each polygon before the edit belongs to (-1: none).
  NgonFollower(const scene::PolygonEdit& edit, const LONG* owner, LONG ngonCount, LONG longest)
      : e_(edit), owner_(owner), start_(ngonCount + 1), members_(edit.beforeCount), edges_(longest), from_(longest),
        to_(longest), polygons_(edit.beforeCount), sides_(4 * edit.beforeCount) {
    if (!start_.ok() || !members_.ok()) return;
    // Each n-gon's polygons, in order: counted, then filled.
    std::fill(start_.begin(), start_.begin() + ngonCount + 1, 0);
    for (LONG p = 0; p < e_.beforeCount; ++p)
      if (owner_[p] >= 0) ++start_[owner_[p] + 1];
    for (LONG i = 0; i < ngonCount; ++i) start_[i + 1] += start_[i];
    for (LONG p = 0; p < e_.beforeCount; ++p)
      if (owner_[p] >= 0) members_[start_[owner_[p]]++] = p;
    for (LONG i = ngonCount; i > 0; --i) start_[i] = start_[i - 1];
    start_[0] = 0;
  }
  bool ok() {
    return start_.ok() && members_.ok() && edges_.ok() && from_.ok() && to_.ok() && polygons_.ok() && sides_.ok();
  }

  // The outline of n-gon i after the edit in Edges(); its length, or -1 when the n-gon cannot stay.
  LONG Follow(LONG i, const Pgon& g) {
    const LONG n = g.GetCount();
    const PgonEdge* in = g.GetEdge();
    const LONG* members = members_.begin() + start_[i];
    const LONG memberCount = start_[i + 1] - start_[i];
    bool reshaped = false;
    for (LONG k = 0; k < memberCount; ++k) reshaped = reshaped || Reshaped(members[k]);
    for (LONG k = 0; k < n; ++k) {
      const LONG p = in[k].GetPolygon();
      reshaped = reshaped || (p < e_.beforeCount && Reshaped(p));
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
    for (LONG k = 0; k < n; ++k)
      if (in[k].GetPolygon() >= e_.beforeCount || owner_[in[k].GetPolygon()] != i) return -1;
    for (LONG k = 0; k < memberCount; ++k)
      if (e_.polygonMap[members[k]] >= 0) polygons_[polygonCount++] = e_.polygonMap[members[k]];
    for (LONG k = 0; k < polygonCount; ++k)
      for (LONG s = 0; s < 4; ++s) {
        Side& a = sides_[sideCount];
        a.polygon = polygons_[k];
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
        const auto range = std::equal_range(sides_.begin(), sides_.begin() + sideCount, Side{u, v, 0, 0});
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
    // ...around every polygon of the n-gon that remains: none has a corner off it.
    const auto onOutline = [&](LONG pt) { return std::binary_search(from_.begin(), from_.begin() + m, pt); };
    for (LONG k = 0; k < polygonCount; ++k) {
      const CPolygon& c = e_.after[polygons_[k]];
      if (!onOutline(c.a) || !onOutline(c.b) || !onOutline(c.c) || !onOutline(c.d)) return -1;
    }
    return m;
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
  const LONG* owner_;
  Scratch<LONG> start_, members_;
  Scratch<PgonEdge> edges_;
  Scratch<LONG> from_, to_, polygons_;
  Scratch<Side> sides_;
};

}  // namespace

Bool scene::NgonsAfterEdit(const NgonBase* table, const PolygonEdit& edit, NgonBase*& out) {
  out = nullptr;
  if (!table) return TRUE;
  const LONG count = table->GetCount();
  LONG longest = 0;
  for (LONG i = 0; i < count; ++i) longest = std::max(longest, table->GetNgon(i)->GetCount());
  // Which n-gon each polygon belongs to: the first naming it, or the one enclosing it.
  Scratch<LONG> owner(edit.beforeCount);
  if (!owner.ok()) return FALSE;
  std::fill(owner.begin(), owner.begin() + edit.beforeCount, -1);
  for (LONG i = 0; i < count; ++i) {
    const Pgon* g = table->GetNgon(i);
    for (LONG k = 0; k < g->GetCount(); ++k) {
      const LONG p = g->GetEdge()[k].GetPolygon();
      if (p < edit.beforeCount && owner[p] < 0) owner[p] = i;
    }
  }
  if (!AddEnclosedPolygons(table, edit.before, edit.beforeCount, edit.beforePointCount, owner.begin())) return FALSE;
  NgonFollower follower(edit, owner.begin(), count, longest);
  NgonBase* made = NgonBase::Alloc();
  if (!follower.ok() || !made || !made->Resize(count)) {
    NgonBase::Free(made);
    return FALSE;
  }
  LONG kept = 0;
  for (LONG i = 0; i < count; ++i) {
    const LONG n = follower.Follow(i, *table->GetNgon(i));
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
