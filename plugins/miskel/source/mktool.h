// The point-welding tool: hover over a point of an active polygon object, press, drag onto
// another point of the same object and release to weld the first onto the second (with Ctrl
// on the last drag step, the surviving point moves to the midpoint). Picking goes through a
// ViewportSelect prepared for the view and the active objects, kept in ToolActiveData and
// prepared anew only when its checksums change.
#pragma once

#include "c4d.h"
#include "c4d_modeling.h"
#include "dynamicArray.h"
#include "miskelids.h"
#include "weldcache.h"

// A pick result kept by value: the object, its camera depth, the point index and the host's
// next pointer (never followed). None is {NULL, 0, -1, NULL}.
struct PickResult {
  BaseObject* object = nullptr;
  Real depth = 0;
  LONG index = -1;
  ViewportPixel* next = nullptr;

  // A copy of the host's result; none for NULL.
  static PickResult From(const ViewportPixel* pixel);
  // The same object and point index.
  bool SamePoint(const PickResult& o) const { return object == o.object && index == o.index; }
};

// Flags of the tool's redraws: a plain one, and the redraw of a drag step whose target changed.
static constexpr LONG MISKEL_REDRAW = DRAWVIEWS_TOOL_REDRAW;
static constexpr LONG MISKEL_REDRAW_DRAG_STEP = DRAWVIEWS_TOOL_REDRAW | DRAWVIEWS_DRAG_STEP;
// The event that makes the views redraw the highlight after the hovered point changed.
static constexpr LONG MISKEL_HIGHLIGHT_EVENT = 200000073;

// The state of the view, the active polygon objects and setting 1000, fed into the view
// checksum: see ViewStateChecksum. The camera is the scene camera the view looks through when
// it lies in doc, else the view's editor camera. doc or bd may be NULL.
ULONG CalcViewChecksum(BaseDocument* doc, BaseDraw* bd);

// The pick cache.
struct ToolActiveData {
  ViewportSelect* select = nullptr;  // prepared for the state the checksums describe
  AtomArray* objects = nullptr;      // the document's active polygon objects
  ULONG viewChecksum = 0xFFFFFFFF;
  ULONG settingsChecksum = 0xFFFFFFFF;
  DynArray<ObjectRecord> records;    // one per entry of objects, in order
  LONG pickRadius = 10;              // setting 1001 as the last update read it
  Bool prepared = FALSE;             // select was prepared for the stored checksums and records

  // A cache with a new ViewportSelect and AtomArray, or NULL (nothing left over) when memory is
  // short.
  static ToolActiveData* Alloc();
  static void Free(ToolActiveData*& d);
  ~ToolActiveData();

  // Refills objects and prepares select anew when the view checksum, the records or the
  // settings checksum changed ("<< full update needed >>" on the console, changed = TRUE).
  // FALSE when that failed (memory, a refused Init or a record that could not be kept): the
  // cache is then unprepared, so the next call tries again, and nothing may be picked.
  Bool Update(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data, Bool& changed);

  // The point nearest to (x, y) within the pick radius (of op only, when given); none when the
  // cache is not prepared or nothing lies in range.
  PickResult Pick(BaseObject* op, Real x, Real y);
};

class MkToolData : public DescriptionToolData {
 public:
  BaseLink* link = nullptr;         // the hovered object, so Draw finds it in its document
  ToolActiveData* active = nullptr;
  PickResult hovered;               // the point under the cursor: the weld's source
  PickResult target;                // the point the drag ends on: the weld's destination

  ~MkToolData() override;

  Bool InitTool(BaseDocument* doc, BaseContainer& data, BaseThread* bt) override;
  void FreeTool(BaseDocument* doc, BaseContainer& data) override;
  void InitDefaultSettings(BaseDocument* doc, BaseContainer& data) override;
  const String GetResourceSymbol() override { return String("toolmiskel"); }
  // The weld drag. FALSE when the cache could not be prepared or the kernel refused the weld.
  Bool MouseInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow* win,
                  const BaseContainer& msg) override;
  // Enabled in point, edge and polygon mode with an active polygon object.
  LONG GetState(BaseDocument* doc) override;
  // Picks the hovered point. Always TRUE; bc is not filled.
  Bool GetCursorInfo(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, Real x, Real y,
                     BaseContainer& bc) override;
  // The hovered point and the drag's path in the highlight colour: 4, or 0 when nothing is drawn.
  LONG Draw(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, BaseDrawHelp* bh, BaseThread* bt,
            LONG flags) override;
  LONG GetToolPluginId() override { return ID_MISKEL; }

 private:
  // The cache InitTool made, complete; NULL when any part of it is missing.
  ToolActiveData* Cache() const { return active && link ? active : nullptr; }
  void ReleaseCache();
  // Welds hovered onto target through the modelling kernel, midway with ctrl. FALSE when the
  // kernel refused (nothing changed).
  Bool Weld(Bool ctrl);
};

// Draws, in object coordinates, a handle of the given type at point a and at point b of object
// and the line between them; only the handle of the one that lies in the object's point range
// when the other does not; nothing when neither does or object has no points.
void DrawPathEnds(BaseDraw* bd, BaseObject* object, LONG a, LONG b, LONG type);

// Registers the tool (name string 10000); an empty name registers nothing and reports success.
Bool RegisterMiskel();
