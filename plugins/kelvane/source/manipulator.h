// The manipulator: the oriented box the tool draws around its working set, its handles' places
// and the button bar beside it. The box maths itself is in boxmath.h and buttonbar.h.
#pragma once

#include "boxmath.h"
#include "buttonbar.h"
#include "dynamicArray.h"
#include "refcounted.h"
#include "c4d.h"

class BaseDocument;
class BaseDraw;
class ObjInfo;

// One handle of the manipulator.
struct MHandle {
  LVector pos;      // world position
  LONG kind;        // 1 corner (also end or centre of a flat box), 2 face, 4 pivot drag
  LONG code[3];     // place on the box in unit-box coordinates: -1, 0 or +1 per axis
};

enum {
  HANDLE_CORNER = 1,
  HANDLE_FACE = 2,
  HANDLE_PIVOT = 4
};

// pivotMode values: a user-placed pivot stays; otherwise it follows the grabbed handle.
enum {
  PIVOT_PLACED = 3,
  PIVOT_FOLLOWS_HANDLE = 4
};

// The transform handed to ComputeLocalBBox; only m is used.
struct Trafo {
  BaseDraw* view;
  LMatrix m;
};

// The bounds of one working-set entry after transformation by t.m: the selected points of a
// point object (which InitMore must have prepared), otherwise the corners of the object's own
// bounding box. doc, bd and data are not used.
LocalBounds ComputeLocalBBox(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                             const Trafo& t, ObjInfo& info);

// Plain fields that may be copied as a whole: the tool keeps a copy as its backup during a drag.
class Manipulator : public RefCounted {
 public:
  Bool valid = FALSE;                       // a box exists: else no drawing, handles or buttons
  LMatrix box;                              // offset: centre in world space; axes: box axes
  LVector halfSize = LVector(1, 1, 1);      // half extent along each axis
  LVector pivot;                            // pivot in unit-box coordinates
  LONG pivotMode = PIVOT_FOLLOWS_HANDLE;
  LONG pivotCode[3] = {0, 0, 0};            // handle code the pivot was last derived from
  LONG boxObjectIndex = -1;                 // the one working-set entry the box fits, -1 all

  // The box with each axis multiplied by its half-size: unit-box coordinates to world.
  LMatrix GetScaledMatrix() const { return ScaledBox(box, halfSize); }

  // Refits box, halfSize and valid to the working set; realign chooses the orientation anew
  // (from the entry at boxObjectIndex, or the first, when setting 2002 is on; else the world
  // axes), otherwise the current axes stay. The pivot fields are left alone.
  void UpdateBBox(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                  DynArray<SmartPtr<ObjInfo> >& workingSet, bool realign);

  // The bar for this view, right to left: the four sub-tool buttons, then the pivot and box-menu
  // buttons; empty without a box.
  void GetButtonDescr(BaseDraw* bd, DynArray<ButtonDescr>& out);

  // Moves the box by a world transformation; scale goes into halfSize (see ApplyBoxMatrix).
  void ApplyMatrix(const LMatrix& t) { ApplyBoxMatrix(box, halfSize, t); }

  // Draws the box and, with a placed pivot, the pivot cross; the drawing matrix is world space.
  void Draw(BaseDraw* bd);

  // Appends the corner handles (kind 1, codes only; positions are the caller's) of a box with
  // relative half-sizes `size`, searching non-flat axes from `depth` on. A handle that cannot be
  // appended is missing.
  static void _RecCornerHandles(DynArray<MHandle>& out, const LVector& size, LONG depth);
};
