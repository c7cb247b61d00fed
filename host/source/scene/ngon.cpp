// N-gon tables: outlines of polygon sides in host-allocated blocks.
#include <cstring>
#include <utility>

#include "c4d_ngon.h"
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
