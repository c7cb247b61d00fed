// Element selections (BaseSelect) and the selection converter (SelectionChanger).
//
// A BaseSelect holds a set of non-negative element indices as sorted, disjoint, non-adjacent runs
// [first, last]. Negative indices are ignored by every call.
//
// Edge numbering (conversions: docs/host/scene.md, "Edge numbering"): edge e is side e % 4 of
// polygon e / 4; side 0 runs a-b, 1 b-c, 2 c-d and 3 d-a. A triangle (c == d) has no side 2; its
// side 3 runs c-a. An edge shared by two polygons has one index per polygon side; the host treats
// either index as the edge, and the selections it makes (conversions) name every side that lies on
// a selected edge.
#pragma once

#include <vector>

#include "c4d_memory.h"
#include "c4d_types.h"

struct CPolygon;
class PolygonObject;

class BaseSelect : public HostAllocated {
 public:
  BaseSelect() = default;
  static BaseSelect* Alloc();
  static void Free(BaseSelect*& bs);

  // Number of selected elements.
  LONG GetCount() const;
  // Number of runs.
  LONG GetSegments() const { return LONG(runs_.size()); }
  // Run number `seg` (0 based) as [*a, *b]; FALSE past the last run.
  Bool GetRange(LONG seg, LONG* a, LONG* b) const;

  Bool Select(LONG num);
  Bool Deselect(LONG num);
  Bool Toggle(LONG num);
  // Selects every index from a to b inclusive (a > b does nothing; negatives are clipped to 0).
  Bool SelectAll(LONG a, LONG b);
  Bool DeselectAll();
  // Inverts the selection over [a, b]; indices outside keep their state.
  Bool ToggleAll(LONG a, LONG b);
  Bool IsSelected(LONG num) const;

  // Replaces dst's content by this selection's.
  Bool CopyTo(BaseSelect* dst) const;
  // A copy, or NULL when memory is short.
  BaseSelect* GetClone() const;
  // A host-allocated array of `count` bytes, 1 for selected indices below count and 0 else;
  // NULL when memory is short (free with GeFree).
  UCHAR* ToArray(LONG count) const;
  // Selects the indices whose byte is non-zero; the previous selection is replaced.
  Bool FromArray(const UCHAR* arr, LONG count);
  // Deselects every index from count on (used when an object shrinks).
  void ClipTo(LONG count);

  friend bool operator==(const BaseSelect& a, const BaseSelect& b) { return a.runs_ == b.runs_; }
  friend bool operator!=(const BaseSelect& a, const BaseSelect& b) { return !(a == b); }

 private:
  struct Run {
    LONG a, b;
    friend bool operator==(const Run& x, const Run& y) { return x.a == y.a && x.b == y.b; }
  };
  void Normalize();
  std::vector<Run> runs_;
};

// Id of the host library that offers SelectionChanger.
static constexpr LONG LIBRARY_SELECTIONCHANGER = 1019533;

// Converts a point, edge or polygon selection of a polygon object to the two other kinds.
//   - points of an edge or polygon selection: the corners of the selected edges or polygons;
//   - edges of a point selection: the edges with both ends selected; of a polygon selection: the
//     sides of selected polygons (and the other side of each such edge);
//   - polygons of a point selection: those with all corners selected; of an edge selection:
//     those whose every side lies on a selected edge.
// Indices that name no element (out of range, side 2 of a triangle) are ignored.
class SelectionChanger : public HostAllocated {
 public:
  static SelectionChanger* Alloc();
  static void Free(SelectionChanger*& sc);

  // mode is the editing mode of the source selection: 5 points, 6 edges, 7 polygons. FALSE for
  // another mode, a NULL argument or when memory is short.
  Bool InitFromSelection(const BaseSelect* sel, LONG mode, const PolygonObject* op);
  // The converted selections; NULL before a successful init.
  BaseSelect* GetPointS() { return ok_ ? &points_ : nullptr; }
  BaseSelect* GetEdgeS() { return ok_ ? &edges_ : nullptr; }
  BaseSelect* GetPolygonS() { return ok_ ? &polys_ : nullptr; }

 private:
  BaseSelect points_, edges_, polys_;
  bool ok_ = false;
};

// Selection conversions on plain data (no host objects); the converter and modelling commands
// use them. Polygons with a corner outside [0, pointCount) are skipped.
namespace selectconv {
void PointsOfEdges(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& edges, BaseSelect& out);
void PointsOfPolygons(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& sel, BaseSelect& out);
void EdgesOfPoints(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& points, BaseSelect& out);
void EdgesOfPolygons(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& sel, BaseSelect& out);
// tolerant: a polygon needs one selected corner (edge) instead of all.
void PolygonsOfPoints(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& points, BaseSelect& out, bool tolerant);
void PolygonsOfEdges(const CPolygon* polys, LONG polyCount, LONG pointCount, const BaseSelect& edges, BaseSelect& out, bool tolerant);
// Corner indices of side `side` of a polygon; FALSE when the side does not exist (triangle side 2,
// side outside 0..3).
bool EdgeCorners(const CPolygon& p, LONG side, LONG& from, LONG& to);
}  // namespace selectconv
