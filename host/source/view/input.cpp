// Scripted mouse drags, the key table behind GetInputState and the input message containers.
#include <map>
#include <mutex>
#include <utility>

#include "c4d_view_input.h"
#include "hostctl_access.h"
#include "hostctl_view.h"

// Records each start so DragStarts can read it back, and rewinds the script to its first step. The
// position starts at (mx, my), and each step adds to it.
void EditorWindow::MouseDragStart(LONG button, Real mx, Real my, LONG flags) {
  starts_.push_back({button, mx, my, flags});
  next_ = 0;
  active_ = true;
  result_ = 0;
  button_ = button;
  x_ = mx;
  y_ = my;
}

LONG EditorWindow::MouseDrag(Real* dx, Real* dy, BaseContainer* channels) {
  // Deltas are zeroed first, so every result other than MOUSEDRAG_CONTINUE reports 0, 0.
  if (dx) *dx = 0;
  if (dy) *dy = 0;
  // After the drag has ended, this repeats the stored result, and a zero result_ reads as
  // finished.
  if (!active_) return result_ ? result_ : MOUSEDRAG_FINISHED;
  if (next_ >= steps_.size()) {
    active_ = false;
    // Running out of steps ends the drag: ESCAPE when escape_ is set, FINISHED otherwise. With two
    // steps, the third call returns this.
    result_ = escape_ ? MOUSEDRAG_ESCAPE : MOUSEDRAG_FINISHED;
    return result_;
  }
  const Step& s = steps_[next_++];
  // The position accumulates. Starting at (10, 20), steps (+3, 0) and (0, -5) report (13, 20) and
  // then (13, 15).
  x_ += s.dx;
  y_ += s.dy;
  if (dx) *dx = s.dx;
  if (dy) *dy = s.dy;
  if (channels) {
    channels->SetLong(BFM_INPUT_DEVICE, BFM_INPUT_MOUSE);
    channels->SetLong(BFM_INPUT_CHANNEL, button_);
    channels->SetLong(BFM_INPUT_QUALIFIER, s.qualifier);
    channels->SetReal(BFM_INPUT_X, x_);
    channels->SetReal(BFM_INPUT_Y, y_);
  }
  return MOUSEDRAG_CONTINUE;
}

LONG EditorWindow::MouseDragEnd() {
  if (active_) {
    // The plug-in stopped asking before the script ran out: the button counts as released.
    active_ = false;
    result_ = MOUSEDRAG_FINISHED;
  }
  // When the drag has already ended, this returns the result MouseDrag stored.
  return result_;
}

namespace {

struct InputTable {
  std::mutex m;
  // Keyed by (device, channel); a pair never set reads as not held.
  std::map<std::pair<LONG, LONG>, bool> held;
  LONG qualifier = 0;
};

InputTable& Input() {
  static InputTable t;
  return t;
}

}  // namespace

Bool GetInputState(LONG askdevice, LONG askchannel, BaseContainer& res) {
  // Any other device gets FALSE, and res is left unchanged.
  if (askdevice != BFM_INPUT_MOUSE && askdevice != BFM_INPUT_KEYBOARD) return FALSE;
  InputTable& t = Input();
  std::lock_guard<std::mutex> g(t.m);
  auto it = t.held.find({askdevice, askchannel});
  const bool held = it != t.held.end() && it->second;
  res.SetLong(BFM_INPUT_DEVICE, askdevice);
  res.SetLong(BFM_INPUT_CHANNEL, askchannel);
  res.SetLong(BFM_INPUT_QUALIFIER, t.qualifier);
  res.SetLong(BFM_INPUT_VALUE, held ? 1 : 0);
  return TRUE;
}

namespace hostctl {

BaseContainer MakeMouseInput(Real x, Real y, LONG button, LONG qualifier) {
  BaseContainer bc(BFM_INPUT_MOUSE);
  bc.SetLong(BFM_INPUT_DEVICE, BFM_INPUT_MOUSE);
  bc.SetLong(BFM_INPUT_CHANNEL, button);
  bc.SetLong(BFM_INPUT_QUALIFIER, qualifier);
  bc.SetReal(BFM_INPUT_X, x);
  bc.SetReal(BFM_INPUT_Y, y);
  bc.SetLong(BFM_INPUT_VALUE, 1);
  return bc;
}

BaseContainer MakeKeyboardInput(LONG key, LONG qualifier) {
  BaseContainer bc(BFM_INPUT_KEYBOARD);
  bc.SetLong(BFM_INPUT_DEVICE, BFM_INPUT_KEYBOARD);
  bc.SetLong(BFM_INPUT_CHANNEL, key);
  bc.SetLong(BFM_INPUT_QUALIFIER, qualifier);
  bc.SetLong(BFM_INPUT_VALUE, 1);
  return bc;
}

void SetDragScript(EditorWindow* win, const DragScript& script) {
  Access::SetDragScript(win, script);
}
std::vector<DragStart> DragStarts(const EditorWindow* win) { return Access::DragStarts(win); }
LONG DragStepsTaken(const EditorWindow* win) { return Access::DragStepsTaken(win); }

void SetKeyState(LONG device, LONG channel, bool held) {
  std::lock_guard<std::mutex> g(Input().m);
  // operator[] inserts the pair on first use; an entry set to false answers like one never set.
  Input().held[{device, channel}] = held;
}

void SetQualifier(LONG qualifier) {
  std::lock_guard<std::mutex> g(Input().m);
  Input().qualifier = qualifier;
}

void ClearInputState() {
  // Puts the table back to no key held and qualifier 0.
  std::lock_guard<std::mutex> g(Input().m);
  Input().held.clear();
  Input().qualifier = 0;
}

}  // namespace hostctl
