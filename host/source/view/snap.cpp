// Scripted snapping and popup menus.
#include "c4d_view_snap.h"

#include <cmath>
#include <deque>
#include <mutex>

#include "c4d_console.h"
#include "c4d_view.h"
#include "hostctl_view.h"

namespace {

// Scripted snapping state shared by every DetectSnapping and the hostctl calls; each access holds
// m.
struct SnapScript {
  std::mutex m;
  bool enabled = false;
  // Compared with squared screen distances, so it is measured in screen units.
  Real radius = 10.0f;
  std::vector<Vector> targets;
  // One record per DetectSnapping::Init call, kept until ClearSnapping.
  std::vector<hostctl::SnapInitRecord> inits;
};

SnapScript& Snap() {
  static SnapScript s;
  return s;
}

// Queued popup answers, taken one per ShowPopupMenu call, and a record of each menu shown.
struct PopupScript {
  std::mutex m;
  std::deque<LONG> choices;
  std::vector<hostctl::PopupRecord> shown;
};

PopupScript& Popup() {
  static PopupScript p;
  return p;
}

// String entries are choosable; id 1 of a sub-menu is its title.
bool MenuHolds(const BaseContainer& menu, LONG id, bool isSub) {
  // Searches sub-containers recursively. Id 0 never matches, and id 1 is skipped only inside a
  // sub-menu, where it is the title.
  for (LONG i = 0; i < menu.GetEntryCount(); ++i) {
    const LONG eid = menu.GetIndexId(i);
    const GeData* d = menu.GetIndexData(i);
    if (!d) continue;
    if (d->GetType() == DA_CONTAINER) {
      if (d->GetContainer() && MenuHolds(*d->GetContainer(), id, true)) return true;
    } else if (d->GetType() == DA_STRING && eid == id && id != 0 && !(isSub && eid == 1)) {
      return true;
    }
  }
  return false;
}

}  // namespace

DetectSnapping* DetectSnapping::Alloc() { return gNew DetectSnapping; }

void DetectSnapping::Free(DetectSnapping*& p) { gDelete(p); }

// Records the call even when doc or bd is NULL, then returns FALSE in that case.
Bool DetectSnapping::Init(BaseDocument* doc, BaseDraw* bd, BaseObject* op, const Vector& start, LONG a,
                          LONG b, LONG c, LONG d) {
  doc_ = doc;
  bd_ = bd;
  std::lock_guard<std::mutex> g(Snap().m);
  Snap().inits.push_back({doc, bd, op, start, {a, b, c, d}});
  return doc && bd ? TRUE : FALSE;
}

Bool DetectSnapping::IsEnabled(BaseDocument* doc) {
  std::lock_guard<std::mutex> g(Snap().m);
  return doc && Snap().enabled ? TRUE : FALSE;
}

// Finds the target whose screen position is nearest to that of p within radius, and sets delta to
// the world offset to that target. Delta is zeroed first, so it stays zero on every FALSE return.
Bool DetectSnapping::SnapTo(const Vector& p, Vector* delta) {
  if (delta) *delta = Vector();
  if (!doc_ || !bd_) return FALSE;
  std::lock_guard<std::mutex> g(Snap().m);
  if (!Snap().enabled) return FALSE;
  const Vector sp = bd_->WS(p);
  const Vector* best = nullptr;
  Real bestD = Snap().radius * Snap().radius;
  for (const Vector& t : Snap().targets) {
    const Vector st = bd_->WS(t);
    const Real d = (st.x - sp.x) * (st.x - sp.x) + (st.y - sp.y) * (st.y - sp.y);
    // The test is inclusive: with radius 10, a target 6 and 8 pixels off (d = 100) snaps. Among
    // equally near targets the later one wins.
    if (d <= bestD) {
      bestD = d;
      best = &t;
    }
  }
  if (!best) return FALSE;
  if (delta) *delta = *best - p;
  return TRUE;
}

// Logs every menu, then answers with the next queued choice. An empty queue, or a choice that is
// not in the menu, answers 0, and resMainId is always set to 0.
LONG ShowPopupMenu(GeDialog*, LONG x, LONG y, const BaseContainer& menu, LONG flags, LONG* resMainId) {
  std::lock_guard<std::mutex> g(Popup().m);
  PopupScript& p = Popup();
  p.shown.push_back({x, y, flags, menu});
  LONG choice = 0;
  if (!p.choices.empty()) {
    choice = p.choices.front();
    p.choices.pop_front();
    // A queued 0 is returned without the menu check.
    if (choice != 0 && !MenuHolds(menu, choice, false)) {
      GePrint(String("ShowPopupMenu: scripted choice ") + LongToString(choice) + " is not in the menu");
      choice = 0;
    }
  }
  if (resMainId) *resMainId = 0;
  return choice;
}

namespace hostctl {

// Replaces the targets wholesale and keeps the recorded inits.
void SetSnapping(bool enabled, const std::vector<Vector>& targets, Real radius) {
  std::lock_guard<std::mutex> g(Snap().m);
  Snap().enabled = enabled;
  Snap().targets = targets;
  Snap().radius = radius;
}

std::vector<SnapInitRecord> SnapInits() {
  std::lock_guard<std::mutex> g(Snap().m);
  return Snap().inits;
}

// Restores the defaults, including radius 10, and forgets the recorded inits.
void ClearSnapping() {
  std::lock_guard<std::mutex> g(Snap().m);
  Snap().enabled = false;
  Snap().targets.clear();
  Snap().radius = 10.0f;
  Snap().inits.clear();
}

void QueuePopupChoice(LONG id) {
  std::lock_guard<std::mutex> g(Popup().m);
  Popup().choices.push_back(id);
}

std::vector<PopupRecord> PopupsShown() {
  std::lock_guard<std::mutex> g(Popup().m);
  return Popup().shown;
}

void ClearPopups() {
  std::lock_guard<std::mutex> g(Popup().m);
  Popup().choices.clear();
  Popup().shown.clear();
}

}  // namespace hostctl
