// Picking in views: the objects under a screen point (C4DObjectList with SelectionListCreate,
// host libraries 1000464 and 1000465) and the points near a screen point (ViewportSelect).
#pragma once

#include <vector>

#include "c4d_scene.h"
#include "c4d_view.h"

static constexpr LONG LIBRARY_OBJECTLIST = 1000464;
static constexpr LONG LIBRARY_SELECTIONLIST = 1000465;

// A list of objects with their depths, nearest first when filled by SelectionListCreate. The
// list remembers the objects by identity: an object freed since reads NULL.
class C4DObjectList : public HostAllocated {
 public:
  static C4DObjectList* Alloc();
  static void Free(C4DObjectList*& list);

  LONG GetCount() const { return LONG(entries_.size()); }
  // The object at index i, or NULL out of range or when it was freed.
  BaseObject* GetObject(LONG i) const;
  // Its camera depth at the picked point, 0 out of range.
  Real GetZ(LONG i) const;
  void Flush() { entries_.clear(); }
  void Append(BaseObject* op, Real z);

 private:
  struct Entry {
    LULONG serial;
    Real z;
  };
  std::vector<Entry> entries_;
};

// Fills list (flushed first) with the objects under the screen point (x, y) of bd, nearest
// first (equal depths keep document order): a polygon object when the ray under the point hits
// one of its polygons (depth of the nearest hit); any other object with a non-zero bounding box
// when the point lies inside the screen rectangle of its eight projected box corners (depth of
// its box centre). Objects hidden in the editor and `exclude` are skipped; with parent given,
// only parent and the objects below it are searched. FALSE when doc, bd or list is NULL.
Bool SelectionListCreate(BaseDocument* doc, BaseObject* parent, BaseDraw* bd, Real x, Real y,
                         BaseObject* exclude, C4DObjectList* list);

// One hit of ViewportSelect: the object, the camera depth, the point index, and a next pointer
// that is always NULL here.
struct ViewportPixel {
  BaseObject* op = nullptr;
  Real z = 0;
  LONG i = -1;
  ViewportPixel* next = nullptr;
};

enum { VIEWPORTSELECT_POINTS = 5 };

// The points of a set of objects as seen in one view, prepared once by Init and queried many
// times. Only point mode (5) is offered; the points are the objects' own (the edit-state flags
// are accepted and recorded, deformed or subdivided display is not modelled).
class ViewportSelect : public HostAllocated {
 public:
  static ViewportSelect* Alloc();
  static void Free(ViewportSelect*& vs);
  ViewportSelect() = default;
  ~ViewportSelect();
  ViewportSelect(const ViewportSelect&) = delete;
  ViewportSelect& operator=(const ViewportSelect&) = delete;

  // Projects every point of the point objects in objects into bd (a w × h pixel area from the
  // view frame's top-left corner). With onlyVisible set, a point hidden behind a polygon of any of
  // the objects (the ray under the point crosses the polygon at a camera depth smaller than the
  // point's by more than 1e-4 × (1 + |depth|)) is left out. FALSE for a NULL view or array, a mode
  // other than 5, w or h below 1, or when memory is short.
  Bool Init(LONG w, LONG h, BaseDraw* bd, AtomArray* objects, LONG mode, Bool onlyVisible, LONG editState);
  // The point nearest to pixel (x, y) within maxRadius pixels (Euclidean, border included), of op
  // only when op is given, of the selected points only when onlySelected is set, skipping the
  // ignoreCount indices in ignore. Ties go to the smaller depth, then the earlier object and index.
  // The result lives until the next call or Init; NULL when nothing lies in range.
  ViewportPixel* GetNearestPoint(BaseObject* op, LONG x, LONG y, LONG maxRadius, Bool onlySelected = FALSE,
                                 const LONG* ignore = nullptr, LONG ignoreCount = 0);
  LONG GetEditState() const { return editState_; }

 private:
  friend struct hostctl::Access;
  struct Prepared;  // the points Init kept, in the host allocator's memory
  Prepared* prepared_ = nullptr;
  LONG editState_ = 0;
  ViewportPixel result_;
};
