// Element selections as sorted runs, and the conversions between point, edge and polygon
// selections.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "c4d_scene_select.h"
#include "c4d_scene_object.h"

// --- BaseSelect -------------------------------------------------------------------------------

BaseSelect* BaseSelect::Alloc() { return gNew BaseSelect(); }
void BaseSelect::Free(BaseSelect*& bs) { gDelete(bs); }

// Sums in 64 bits because one run 0..MAXLONGl alone holds MAXLONGl + 1 elements; a total beyond
// MAXLONGl is clamped to it.
LONG BaseSelect::GetCount() const {
  LLONG n = 0;
  for (const Run& r : runs_) n += LLONG(r.b) - r.a + 1;
  return n > MAXLONGl ? MAXLONGl : LONG(n);
}

// seg indexes the sorted runs, so callers walk a selection by asking for seg = 0, 1, … until
// FALSE.
Bool BaseSelect::GetRange(LONG seg, LONG* a, LONG* b) const {
  if (seg < 0 || seg >= LONG(runs_.size()) || !a || !b) return FALSE;
  *a = runs_[size_t(seg)].a;
  *b = runs_[size_t(seg)].b;
  return TRUE;
}

// Sorts the runs and merges overlapping or touching ones.
void BaseSelect::Normalize() {
  // Runs that overlap or touch merge: [0, 3] and [4, 6] become [0, 6], since 4 <= 3 + 1. LLONG
  // keeps b + 1 from overflowing at MAXLONGl.
  std::sort(runs_.begin(), runs_.end(), [](const Run& x, const Run& y) { return x.a < y.a; });
  std::vector<Run> out;
  out.reserve(runs_.size());
  for (const Run& r : runs_) {
    if (!out.empty() && LLONG(r.a) <= LLONG(out.back().b) + 1) out.back().b = std::max(out.back().b, r.b);
    else out.push_back(r);
  }
  runs_.swap(out);
}

// Runs are kept sorted and merged on every insertion, so building a selection element by element
// costs a binary search (and, out of order, a vector insertion) per element.
Bool BaseSelect::SelectAll(LONG a, LONG b) {
  // Negative indices are clipped away, and an empty range changes nothing yet still reports
  // success.
  if (a < 0) a = 0;
  if (a > b) return TRUE;
  // [lo, hi) are the runs that overlap or touch [a, b].
  auto lo = std::lower_bound(runs_.begin(), runs_.end(), a, [](const Run& r, LONG v) { return LLONG(r.b) + 1 < v; });
  auto hi = std::upper_bound(lo, runs_.end(), b, [](LONG v, const Run& r) { return LLONG(v) + 1 < r.a; });
  if (lo == hi) {
    // No run touches the range, so it goes in at lo, which keeps the runs sorted.
    runs_.insert(lo, Run{a, b});
    return TRUE;
  }
  lo->a = std::min(a, lo->a);
  lo->b = std::max(b, (hi - 1)->b);
  runs_.erase(lo + 1, hi);
  return TRUE;
}

Bool BaseSelect::Select(LONG num) {
  if (num < 0) return FALSE;
  return SelectAll(num, num);
}

namespace {
// Runs of `runs` with [a, b] cut out.
template <class RunT> std::vector<RunT> CutOut(const std::vector<RunT>& runs, LONG a, LONG b) {
  std::vector<RunT> out;
  for (const RunT& r : runs) {
    if (r.b < a || r.a > b) { out.push_back(r); continue; }
    if (r.a < a) out.push_back(RunT{r.a, a - 1});
    if (r.b > b) out.push_back(RunT{b + 1, r.b});
  }
  return out;
}
}  // namespace

Bool BaseSelect::Deselect(LONG num) {
  if (num < 0) return FALSE;
  // Finds the last run that starts at or before num; only that run can hold it.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), num, [](LONG v, const Run& r) { return v < r.a; });
  if (it == runs_.begin()) return TRUE;
  --it;
  if (num > it->b) return TRUE;
  // A one-element run goes away, an end element shrinks its run, and an inner element splits the
  // run into two around it.
  if (it->a == it->b) runs_.erase(it);
  else if (num == it->a) ++it->a;
  else if (num == it->b) --it->b;
  else {
    const Run tail{num + 1, it->b};
    it->b = num - 1;
    runs_.insert(it + 1, tail);
  }
  return TRUE;
}

Bool BaseSelect::Toggle(LONG num) {
  if (num < 0) return FALSE;
  return IsSelected(num) ? Deselect(num) : Select(num);
}

Bool BaseSelect::DeselectAll() {
  runs_.clear();
  return TRUE;
}

Bool BaseSelect::ToggleAll(LONG a, LONG b) {
  if (a < 0) a = 0;
  if (a > b) return TRUE;
  // The gaps of the selection inside [a, b] become the new selection there.
  std::vector<Run> gaps;
  // next is the first index after the last selected run seen, in 64 bits so that r.b + 1 cannot
  // overflow.
  LLONG next = a;
  for (const Run& r : runs_) {
    if (r.b < a || r.a > b) continue;
    // Example: runs [2, 4] toggled over [0, 6] give the gaps [0, 1] and [5, 6].
    if (r.a > next) gaps.push_back(Run{LONG(next), r.a - 1});
    next = LLONG(r.b) + 1;
  }
  if (next <= b) gaps.push_back(Run{LONG(next), b});
  // Cuts [a, b] out and adds the gaps. Normalize then restores the order and merges gaps with runs
  // that touch them just outside the range.
  runs_ = CutOut(runs_, a, b);
  runs_.insert(runs_.end(), gaps.begin(), gaps.end());
  Normalize();
  return TRUE;
}

Bool BaseSelect::IsSelected(LONG num) const {
  // The runs never hold negative indices, so a negative num finds no run and is reported
  // unselected.
  auto it = std::upper_bound(runs_.begin(), runs_.end(), num, [](LONG v, const Run& r) { return v < r.a; });
  if (it == runs_.begin()) return FALSE;
  --it;
  return num <= it->b;
}

Bool BaseSelect::CopyTo(BaseSelect* dst) const {
  if (!dst) return FALSE;
  // Copying onto itself is a no-op that still succeeds.
  if (dst != this) dst->runs_ = runs_;
  return TRUE;
}

BaseSelect* BaseSelect::GetClone() const {
  BaseSelect* c = Alloc();
  if (c) c->runs_ = runs_;
  return c;
}

// Returns a buffer of count bytes with 1 at each selected index below count; runs past count are
// ignored. The caller owns the buffer.
UCHAR* BaseSelect::ToArray(LONG count) const {
  if (count < 0) return nullptr;
  UCHAR* arr = static_cast<UCHAR*>(GeAlloc(count));
  if (!arr) return nullptr;
  for (const Run& r : runs_) {
    // The runs are sorted, so once one starts at or beyond count no later run can reach below it.
    if (r.a >= count) break;
    LONG last = std::min(r.b, count - 1);
    std::memset(arr + r.a, 1, size_t(last - r.a + 1));
  }
  return arr;
}

// The runs are built in ascending order and adjacent hits extend the last run, so the result needs
// no Normalize. A NULL array clears the selection and fails only for a positive count.
Bool BaseSelect::FromArray(const UCHAR* arr, LONG count) {
  runs_.clear();
  if (!arr) return count <= 0;
  for (LONG i = 0; i < count; ++i) {
    if (!arr[i]) continue;
    if (!runs_.empty() && runs_.back().b == i - 1) runs_.back().b = i;
    else runs_.push_back(Run{i, i});
  }
  return TRUE;
}

void BaseSelect::ClipTo(LONG count) {
  if (count < 0) count = 0;
  // Removes every index at or above count.
  runs_ = CutOut(runs_, count, MAXLONGl);
}

// --- Conversions ------------------------------------------------------------------------------

namespace selectconv {

// Edge index e means side e % 4 of polygon e / 4. A triangle has c == d, so side 2 does not exist
// and side 3 runs from c to a.
bool EdgeCorners(const CPolygon& p, LONG side, LONG& from, LONG& to) {
  switch (side) {
    case 0: from = p.a; to = p.b; return true;
    case 1: from = p.b; to = p.c; return true;
    case 2: if (p.c == p.d) return false; from = p.c; to = p.d; return true;
    case 3: from = p.d; to = p.a; return true;
    default: return false;
  }
}

namespace {

bool ValidPolygon(const CPolygon& p, LONG pointCount) {
  return p.a >= 0 && p.b >= 0 && p.c >= 0 && p.d >= 0 && p.a < pointCount && p.b < pointCount &&
         p.c < pointCount && p.d < pointCount;
}

// The key is unordered, so (3, 7) and (7, 3) give the same key, and sides of neighbouring polygons
// over the same two points match. Callers pass only corners that ValidPolygon accepted, so both
// halves are non-negative.
LULONG EdgeKey(LONG u, LONG v) {
  if (u > v) std::swap(u, v);
  return (LULONG(ULONG(u)) << 32) | ULONG(v);
}

// Calls f(edgeIndex) for every selected index of sel below limit.
template <class F> void ForEachSelected(const BaseSelect& sel, LLONG limit, F f) {
  LONG a, b;
  for (LONG s = 0; sel.GetRange(s, &a, &b); ++s) {
    // The limit drops indices past the polygons' sides, and LLONG keeps i++ from overflowing when
    // b is MAXLONGl.
    for (LLONG i = a; i <= b && i < limit; ++i) f(LONG(i));
  }
}

// The geometric edges (point pairs) named by the selected edge indices that exist.
std::unordered_set<LULONG> SelectedEdgeKeys(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& edges) {
  std::unordered_set<LULONG> keys;
  // The limit is computed in 64 bits because polyCount * 4 can exceed LONG.
  ForEachSelected(edges, LLONG(polyCount) * 4, [&](LONG e) {
    const CPolygon& p = polys[e / 4];
    LONG u, v;
    if (ValidPolygon(p, pointCount) && EdgeCorners(p, e % 4, u, v)) keys.insert(EdgeKey(u, v));
  });
  return keys;
}

// Selects every existing polygon side whose edge is in keys.
void SelectSidesOf(const CPolygon* polys, LONG polyCount, LONG pointCount, const std::unordered_set<LULONG>& keys, BaseSelect& out) {
  // Every side lying on a keyed point pair is selected, including the matching side of a
  // neighbouring polygon.
  for (LONG i = 0; i < polyCount; ++i) {
    if (!ValidPolygon(polys[i], pointCount)) continue;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (EdgeCorners(polys[i], s, u, v) && keys.count(EdgeKey(u, v))) out.Select(i * 4 + s);
    }
  }
}

}  // namespace

void PointsOfEdges(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& edges, BaseSelect& out) {
  out.DeselectAll();
  if (!polys) return;
  ForEachSelected(edges, LLONG(polyCount) * 4, [&](LONG e) {
    const CPolygon& p = polys[e / 4];
    LONG u, v;
    // Indices on a triangle's missing side 2, or on polygons with corners outside the points,
    // select nothing.
    if (!ValidPolygon(p, pointCount) || !EdgeCorners(p, e % 4, u, v)) return;
    out.Select(u);
    out.Select(v);
  });
}

void PointsOfPolygons(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& sel, BaseSelect& out) {
  out.DeselectAll();
  if (!polys) return;
  ForEachSelected(sel, polyCount, [&](LONG i) {
    const CPolygon& p = polys[i];
    if (!ValidPolygon(p, pointCount)) return;
    out.Select(p.a);
    out.Select(p.b);
    out.Select(p.c);
    // A triangle selects c twice through d, which is harmless.
    out.Select(p.d);
  });
}

// A side is selected when both of its ends are selected points. Each test is a binary search over
// the runs.
void EdgesOfPoints(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& points, BaseSelect& out) {
  out.DeselectAll();
  if (!polys) return;
  for (LONG i = 0; i < polyCount; ++i) {
    if (!ValidPolygon(polys[i], pointCount)) continue;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (EdgeCorners(polys[i], s, u, v) && points.IsSelected(u) && points.IsSelected(v)) out.Select(i * 4 + s);
    }
  }
}

// The keys are gathered first, then matched against every polygon, so shared sides of unselected
// neighbours are selected too.
void EdgesOfPolygons(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& sel, BaseSelect& out) {
  out.DeselectAll();
  if (!polys) return;
  std::unordered_set<LULONG> keys;
  ForEachSelected(sel, polyCount, [&](LONG i) {
    if (!ValidPolygon(polys[i], pointCount)) return;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (EdgeCorners(polys[i], s, u, v)) keys.insert(EdgeKey(u, v));
    }
  });
  SelectSidesOf(polys, polyCount, pointCount, keys, out);
}

void PolygonsOfPoints(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& points, BaseSelect& out, bool tolerant) {
  out.DeselectAll();
  if (!polys) return;
  for (LONG i = 0; i < polyCount; ++i) {
    const CPolygon& p = polys[i];
    if (!ValidPolygon(p, pointCount)) continue;
    // For a triangle, c is counted twice through d, so n == 4 still means every corner is
    // selected.
    int n = points.IsSelected(p.a) + points.IsSelected(p.b) + points.IsSelected(p.c) + points.IsSelected(p.d);
    if (tolerant ? n > 0 : n == 4) out.Select(i);
  }
}

void PolygonsOfEdges(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& edges, BaseSelect& out, bool tolerant) {
  out.DeselectAll();
  if (!polys) return;
  std::unordered_set<LULONG> keys = SelectedEdgeKeys(polys, polyCount, pointCount, edges);
  for (LONG i = 0; i < polyCount; ++i) {
    if (!ValidPolygon(polys[i], pointCount)) continue;
    int sides = 0, hit = 0;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (!EdgeCorners(polys[i], s, u, v)) continue;
      ++sides;
      hit += keys.count(EdgeKey(u, v)) ? 1 : 0;
    }
    // Only sides that exist are counted, so a strict triangle needs its 3 sides, not 4.
    if (tolerant ? hit > 0 : hit == sides) out.Select(i);
  }
}

}  // namespace selectconv

// --- SelectionChanger -------------------------------------------------------------------------

SelectionChanger* SelectionChanger::Alloc() { return gNew SelectionChanger(); }
void SelectionChanger::Free(SelectionChanger*& sc) { gDelete(sc); }

Bool SelectionChanger::InitFromSelection(const BaseSelect* sel, LONG mode, const PolygonObject* op) {
  // Everything is cleared and ok_ is false first, so a failing call leaves three empty selections.
  ok_ = false;
  points_.DeselectAll();
  edges_.DeselectAll();
  polys_.DeselectAll();
  if (!sel || !op) return FALSE;
  const CPolygon* polys = op->GetPolygonR();
  // vcnt holds the polygon count and pcnt the point count.
  const LONG vcnt = op->GetPolygonCount(), pcnt = op->GetPointCount();
  using namespace selectconv;
  // Mode 5 reads sel as points, 6 as edges and 7 as polygons. The other two kinds are derived from
  // it, with polygons always by the strict, non-tolerant rule.
  switch (mode) {
    case 5:
      sel->CopyTo(&points_);
      EdgesOfPoints(polys, vcnt, pcnt, *sel, edges_);
      PolygonsOfPoints(polys, vcnt, pcnt, *sel, polys_, false);
      break;
    case 6:
      sel->CopyTo(&edges_);
      PointsOfEdges(polys, vcnt, pcnt, *sel, points_);
      PolygonsOfEdges(polys, vcnt, pcnt, *sel, polys_, false);
      break;
    case 7:
      sel->CopyTo(&polys_);
      PointsOfPolygons(polys, vcnt, pcnt, *sel, points_);
      EdgesOfPolygons(polys, vcnt, pcnt, *sel, edges_);
      break;
    default: return FALSE;
  }
  ok_ = true;
  return TRUE;
}
