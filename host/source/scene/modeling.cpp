// Modelling commands and the polygon adjacency.
#include <cstring>
#include <map>

#include "c4d_scene_modeling.h"
#include "scene_internal.h"

// --- Commands ---------------------------------------------------------------------------------

namespace {

// The registry of commands that take the place of the built-in ones; as a function-local static it
// exists from its first use, whichever caller comes first.
std::map<LONG, ModelingCommandFn*>& Commands() {
  static std::map<LONG, ModelingCommandFn*> table;
  return table;
}

// Selects every point or every polygon, or, in edge mode, selects all points in a scratch
// selection and turns that into edges through EdgesOfPoints. Fails for objects that are not point
// objects, for polygon or edge mode on objects that are not polygon objects, and for any other
// mode.
bool SelectAll(ModelingCommandData& data, BaseObject* op) {
  PointObject* po = dynamic_cast<PointObject*>(op);
  PolygonObject* poly = dynamic_cast<PolygonObject*>(op);
  if (!po) return false;
  switch (data.mode) {
    case MODELINGCOMMANDMODE_POINTSELECTION:
      po->GetPointS()->DeselectAll();
      po->GetPointS()->SelectAll(0, po->GetPointCount() - 1);
      break;
    case MODELINGCOMMANDMODE_POLYGONSELECTION:
      if (!poly) return false;
      poly->GetPolygonS()->DeselectAll();
      poly->GetPolygonS()->SelectAll(0, poly->GetPolygonCount() - 1);
      break;
    case MODELINGCOMMANDMODE_EDGESELECTION: {
      if (!poly) return false;
      BaseSelect all;
      all.SelectAll(0, poly->GetPointCount() - 1);
      selectconv::EdgesOfPoints(poly->GetPolygonR(), poly->GetPolygonCount(), poly->GetPointCount(), all, *poly->GetEdgeS());
      break;
    }
    default: return false;
  }
  // Only reached after a selection was rebuilt; each failing case returns before marking the
  // object dirty.
  op->SetDirty(DIRTY_SELECT);
  return true;
}

bool ConvertSelection(ModelingCommandData& data, BaseObject* op) {
  PolygonObject* poly = dynamic_cast<PolygonObject*>(op);
  if (!poly || !data.bc) return false;
  const LONG from = data.bc->GetLong(MDATA_CONVERTSELECTION_LEFT);
  const LONG to = data.bc->GetLong(MDATA_CONVERTSELECTION_RIGHT);
  const bool tolerant = data.bc->GetBool(MDATA_CONVERTSELECTION_TOLERANT);
  if (from < 0 || from > 2 || to < 0 || to > 2) return false;
  if (from == to) return true;
  // Indexed by the mode numbers that were checked above: 0 points, 1 edges, 2 polygons.
  BaseSelect* sel[3] = {poly->GetPointS(), poly->GetEdgeS(), poly->GetPolygonS()};
  const BaseSelect src = *sel[from];
  const CPolygon* v = poly->GetPolygonR();
  const LONG vcnt = poly->GetPolygonCount(), pcnt = poly->GetPointCount();
  using namespace selectconv;
  BaseSelect& out = *sel[to];
  // The pair of modes picks the converter, for example from 2 to 0 runs PointsOfPolygons and from
  // 0 to 2 runs PolygonsOfPoints with the tolerant flag.
  if (to == 0) (from == 1 ? PointsOfEdges : PointsOfPolygons)(v, vcnt, pcnt, src, out);
  else if (to == 1) (from == 0 ? EdgesOfPoints : EdgesOfPolygons)(v, vcnt, pcnt, src, out);
  else if (from == 0) PolygonsOfPoints(v, vcnt, pcnt, src, out, tolerant);
  else PolygonsOfEdges(v, vcnt, pcnt, src, out, tolerant);
  op->SetDirty(DIRTY_SELECT);
  return true;
}

// Runs f on every object of the command; TRUE when each succeeded.
template <class F> Bool ForEachObject(ModelingCommandData& data, F f) {
  // An empty array fails. Otherwise every entry is tried, and an entry that is not a BaseObject
  // counts as a failure.
  if (data.arr) {
    if (data.arr->GetCount() == 0) return FALSE;
    bool ok = true;
    for (LONG i = 0; i < data.arr->GetCount(); ++i) {
      BaseObject* op = dynamic_cast<BaseObject*>(data.arr->GetIndex(i));
      // ok is written last so that f still runs on the objects after a failure.
      ok = (op && f(data, op)) && ok;
    }
    return ok;
  }
  return data.op && f(data, data.op);
}

}  // namespace

void RegisterModelingCommand(LONG command, ModelingCommandFn* fn) {
  // A null function removes the entry, so the built-in command answers again.
  if (fn) Commands()[command] = fn;
  else Commands().erase(command);
}

Bool SendModelingCommand(LONG command, ModelingCommandData& data) {
  auto it = Commands().find(command);
  // A registered function takes precedence over the built-in cases below.
  if (it != Commands().end()) return it->second(command, data);
  switch (command) {
    case MCOMMAND_SELECTALL: return ForEachObject(data, SelectAll);
    case MCOMMAND_CONVERTSELECTION: return ForEachObject(data, ConvertSelection);
    default: return FALSE;
  }
}

// --- Neighbor ---------------------------------------------------------------------------------

Neighbor::~Neighbor() { Flush(); }

void Neighbor::Flush() {
  GeFree(info_);
  GeFree(pointStart_);
  GeFree(pointPolys_);
  CPolygon* p = const_cast<CPolygon*>(polys_);
  GeFree(p);
  polys_ = nullptr;
  pcnt_ = vcnt_ = edgeCount_ = 0;
}

Bool Neighbor::Init(LONG pcnt, const CPolygon* vadr, LONG vcnt, const BaseSelect* bs) {
  Flush();
  // Bad counts, or polygons with no array, fail before anything is allocated.
  if (pcnt < 0 || vcnt < 0 || (vcnt > 0 && !vadr)) return FALSE;
  auto takesPart = [&](LONG i) { return !bs || bs->IsSelected(i); };
  // Only polygons taking part (all of them when bs is null) are checked and entered in the tables
  // below, so the others may name any point.
  for (LONG i = 0; i < vcnt; ++i) {
    const CPolygon& p = vadr[i];
    if (!takesPart(i)) continue;
    for (LONG k = 0; k < 4; ++k)
      if (p[k] < 0 || p[k] >= pcnt) return FALSE;
  }
  // pointStart_ has pcnt + 1 entries and has to start at zero, because the counting further down
  // adds to it.
  info_ = static_cast<PolyInfo*>(GeAlloc(VLONG(vcnt) * VLONG(sizeof(PolyInfo))));
  pointStart_ = static_cast<LONG*>(GeAlloc(VLONG(pcnt + 1) * VLONG(sizeof(LONG))));
  CPolygon* copy = static_cast<CPolygon*>(GeAllocNoClear(VLONG(vcnt) * VLONG(sizeof(CPolygon))));
  polys_ = copy;
  if (!info_ || !pointStart_ || !copy) {
    Flush();
    return FALSE;
  }
  if (vcnt > 0) std::memcpy(copy, vadr, size_t(vcnt) * sizeof(CPolygon));

  // This is an upper bound on the entries, since forEachCorner skips repeated corners.
  LLONG total = 0;
  for (LONG i = 0; i < vcnt; ++i) {
    PolyInfo& pi = info_[i];
    for (LONG s = 0; s < 4; ++s) {
      pi.face[s] = pi.edge[s] = -1;
      pi.mark[s] = FALSE;
    }
    if (takesPart(i)) total += copy[i].IsTriangle() ? 3 : 4;
  }

  // Polygons around each point, counted first, then filled in polygon order.
  pointPolys_ = static_cast<LONG*>(GeAllocNoClear(VLONG(total) * VLONG(sizeof(LONG))));
  if (!pointPolys_) {
    Flush();
    return FALSE;
  }
  // Each distinct corner is visited once, so a triangle (d equal to c) puts the polygon into a
  // point's list only once.
  auto forEachCorner = [&](LONG i, auto f) {
    const CPolygon& p = copy[i];
    f(p.a);
    if (p.b != p.a) f(p.b);
    if (p.c != p.a && p.c != p.b) f(p.c);
    if (p.d != p.a && p.d != p.b && p.d != p.c) f(p.d);
  };
  for (LONG i = 0; i < vcnt; ++i)
    if (takesPart(i)) forEachCorner(i, [&](LONG pt) { ++pointStart_[pt + 1]; });
  // Prefix sums: the counts [0,2,1,1] for three points become [0,2,3,4], so point 1's polygons
  // occupy pointPolys_[2] up to pointPolys_[3].
  for (LONG k = 0; k < pcnt; ++k) pointStart_[k + 1] += pointStart_[k];
  // fill holds each point's next free slot, which leaves pointStart_ holding the starts.
  std::vector<LONG> fill(pointStart_, pointStart_ + pcnt);
  for (LONG i = 0; i < vcnt; ++i)
    if (takesPart(i)) forEachCorner(i, [&](LONG pt) { pointPolys_[fill[size_t(pt)]++] = i; });

  // Edges: every use of a side's two points is found among the polygons around the point with
  // fewer of them (a hash of all edges was most of the time on large meshes). Edges are numbered
  // in the order their first use is met (polygons in order, sides 0 to 3); neighbours only across
  // edges with exactly two uses by two different polygons.
  for (LONG i = 0; i < vcnt; ++i) {
    if (!takesPart(i)) continue;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (!selectconv::EdgeCorners(copy[i], s, u, v)) continue;
      // The shorter of the two ends' polygon lists is scanned.
      const LONG pt = pointStart_[u + 1] - pointStart_[u] <= pointStart_[v + 1] - pointStart_[v] ? u : v;
      LONG uses = 0, firstPoly = -1, firstSide = -1, secondPoly = -1;
      for (LONG k = pointStart_[pt]; k < pointStart_[pt + 1]; ++k) {
        const LONG p = pointPolys_[k];
        for (LONG t = 0; t < 4; ++t) {
          LONG a, b;
          // A side matches in either direction.
          if (!selectconv::EdgeCorners(copy[p], t, a, b) || !((a == u && b == v) || (a == v && b == u))) continue;
          if (++uses == 1) {
            firstPoly = p;
            firstSide = t;
          } else if (uses == 2) {
            secondPoly = p;
          }
        }
      }
      PolyInfo& pi = info_[i];
      // The lists are in polygon order, so the first use is the lowest polygon and side. Every
      // later use has firstPoly at or before i, so the number it copies has already been given.
      if (firstPoly == i && firstSide == s) {
        pi.edge[s] = edgeCount_++;
        pi.mark[s] = TRUE;
      } else {
        pi.edge[s] = info_[firstPoly].edge[firstSide];
      }
      // An edge used three times, or twice by the same polygon, leaves face at -1. For example,
      // quads 0 and 1 sharing points 5 and 6 point at each other.
      if (uses == 2 && firstPoly != secondPoly) pi.face[s] = firstPoly == i ? secondPoly : firstPoly;
    }
  }
  // The counts are set last. The getters use them as bounds, and Flush zeroes them, so a failed
  // Init answers as if empty.
  pcnt_ = pcnt;
  vcnt_ = vcnt;
  return TRUE;
}

PolyInfo* Neighbor::GetPolyInfo(LONG poly) { return poly >= 0 && poly < vcnt_ ? &info_[poly] : nullptr; }

// The result points into the table and is only valid until the next Init or Flush.
void Neighbor::GetPointPolys(LONG pnt, LONG** dadr, LONG* dcnt) {
  if (!dadr || !dcnt) return;
  if (pnt < 0 || pnt >= pcnt_) {
    *dadr = nullptr;
    *dcnt = 0;
    return;
  }
  *dadr = pointPolys_ + pointStart_[pnt];
  *dcnt = pointStart_[pnt + 1] - pointStart_[pnt];
}

// This finds the first polygon around a, other than poly, that has side a–b in either direction.
// Unlike face, it answers even when the edge has more than two uses; it returns NOTOK when there
// is none.
LONG Neighbor::GetNeighbor(LONG a, LONG b, LONG poly) {
  LONG* list;
  LONG n;
  GetPointPolys(a, &list, &n);
  for (LONG k = 0; k < n; ++k) {
    const LONG p = list[k];
    if (p == poly) continue;
    for (LONG s = 0; s < 4; ++s) {
      LONG u, v;
      if (selectconv::EdgeCorners(polys_[p], s, u, v) && ((u == a && v == b) || (u == b && v == a))) return p;
    }
  }
  return NOTOK;
}
