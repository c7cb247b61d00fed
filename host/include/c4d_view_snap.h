// Snapping (host library 1015841) and popup menus of the stand-in host. Both answer from what a
// test scripted through hostctl_view.h.
#pragma once

#include <vector>

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_types.h"
#include "c4d_vector.h"

class BaseDocument;
class BaseDraw;
class BaseObject;
class GeDialog;

static constexpr LONG LIBRARY_SNAPPING = 1015841;

// Snapping of dragged points to the scripted targets (hostctl::SetSnapping): SnapTo moves a
// point to the nearest target whose screen position lies within the snap radius (default 10
// pixels) of the point's screen position in the view given to Init.
class DetectSnapping : public HostAllocated {
 public:
  static DetectSnapping* Alloc();
  static void Free(DetectSnapping*& p);

  // Starts a snapping session in bd at the world point start; the object and the four integers
  // are accepted and recorded. FALSE without a document or view.
  Bool Init(BaseDocument* doc, BaseDraw* bd, BaseObject* op, const Vector& start, LONG a = 0, LONG b = 0,
            LONG c = 0, LONG d = 0);
  // Whether snapping is switched on for the document (scripted).
  static Bool IsEnabled(BaseDocument* doc);
  // TRUE when p snaps: *delta is then target - p; otherwise *delta is zero. FALSE before Init.
  Bool SnapTo(const Vector& p, Vector* delta);
  Bool SnapTo(const Vector& p, Vector& delta) { return SnapTo(p, &delta); }

 private:
  BaseDocument* doc_ = nullptr;
  BaseDraw* bd_ = nullptr;
};

// A popup menu at screen position (x, y) (0x7fffffff for the mouse position). The menu holds
// String entries (id → text) and, under id 0, sub-containers whose entry 1 is their title.
// Answers the next scripted choice (hostctl::QueuePopupChoice) when the menu holds an entry
// with that id, else 0 (the menu was cancelled). Every menu shown is recorded.
LONG ShowPopupMenu(GeDialog* parent, LONG x, LONG y, const BaseContainer& menu, LONG flags,
                   LONG* resMainId = nullptr);
