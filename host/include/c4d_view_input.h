// Mouse and keyboard input of the stand-in host's views. Input is scripted: a test (through
// hostctl_view.h) gives a drag script or a key table, and the calls below replay it exactly.
#pragma once

#include <vector>

#include "c4d_container.h"
#include "c4d_types.h"

// Four-character codes.
#define ORVEL_FOURCC(a, b, c, d) ((LONG(a) << 24) | (LONG(b) << 16) | (LONG(c) << 8) | LONG(d))

// Ids of the input message containers (MouseInput, KeyboardInput, drag channels,
// GetInputState) and of the cursor-info container.
enum {
  BFM_INPUT_X = ORVEL_FOURCC('i', 'p', 'v', 'x'),          // Real: mouse x in view pixels
  BFM_INPUT_Y = ORVEL_FOURCC('i', 'p', 'v', 'y'),          // Real: mouse y in view pixels
  BFM_INPUT_CHANNEL = ORVEL_FOURCC('i', 'p', 'c', 'a'),    // Long: mouse button or key code
  BFM_INPUT_QUALIFIER = ORVEL_FOURCC('i', 'p', 'q', 'a'),  // Long: qualifier bits
  BFM_INPUT_DEVICE = ORVEL_FOURCC('i', 'p', 'd', 'v'),     // Long: BFM_INPUT_MOUSE or _KEYBOARD
  BFM_INPUT_VALUE = ORVEL_FOURCC('i', 'p', 'v', 'a'),      // Long: 1 while the key/button is held
  BFM_INPUT_MOUSE = ORVEL_FOURCC('m', 'o', 'u', 's'),
  BFM_INPUT_KEYBOARD = ORVEL_FOURCC('k', 'e', 'y', 'b'),
  BFM_CURSORINFO_REMOVE = ORVEL_FOURCC('c', 'i', 'r', 'm'),  // cursor-info container: cursor left the view
  BFM_CURSORINFO = ORVEL_FOURCC('c', 'i', 'n', 'f'),         // cursor-info container: cursor over the view
  BFM_INPUT_MOUSELEFT = 1,
  BFM_INPUT_MOUSERIGHT = 2,
  BFM_INPUT_MOUSEMIDDLE = 3
};

// Qualifier bits.
enum {
  QUALIFIER_SHIFT = 1,
  QUALIFIER_CTRL = 2,
  QUALIFIER_ALT = 4,
  QUALIFIER_CMD = 8  // the command key; the host reports it beside Alt for shortcuts
};

// Key codes beyond plain characters (a character key's code is its character).
enum {
  KEY_MLEFT = 0xF000,  // the left mouse button: the button tools start their drags with
  KEY_ESC = 0xF001,
  KEY_SHIFT_STATE = 0xF011  // polled with GetInputState: held while Shift is down
};

// Drag answers.
enum {
  MOUSEDRAG_ESCAPE = 1,    // MouseDrag/MouseDragEnd: the user pressed Escape
  MOUSEDRAG_FINISHED = 2,  // the button was released
  MOUSEDRAG_CONTINUE = 3   // MouseDrag: one more step
};

namespace hostctl {
struct Access;
}

// The modal mouse drag of a view. One script step (hostctl::SetDragScript) is one MouseDrag
// answer.
class EditorWindow {
 public:
  // Starts a drag at (mx, my). Replaces any previous drag's result.
  void MouseDragStart(LONG button, Real mx, Real my, LONG flags);
  // The next step: MOUSEDRAG_CONTINUE with the step's movement and channels ('ipca' the button,
  // 'ipqa' the step's qualifier, 'ipvx'/'ipvy' the position after the step); after the last step
  // MOUSEDRAG_FINISHED, or MOUSEDRAG_ESCAPE when the script ends with Escape; *dx, *dy are 0 then.
  // channels and dx/dy may be NULL.
  LONG MouseDrag(Real* dx, Real* dy, BaseContainer* channels);
  // How the last drag ended: MOUSEDRAG_ESCAPE or MOUSEDRAG_FINISHED, the same however often it is
  // asked (a drag ended early by the plug-in counts as finished); 0 before any drag.
  LONG MouseDragEnd();

 private:
  friend struct hostctl::Access;
  struct Step {
    Real dx, dy;
    LONG qualifier;
  };
  struct Start {
    LONG button;
    Real x, y;
    LONG flags;
  };
  // The script the next drag replays (kept until replaced).
  std::vector<Step> steps_;
  bool escape_ = false;  // the drag ends with Escape instead of the button's release
  std::vector<Start> starts_;
  size_t next_ = 0;
  bool active_ = false;
  LONG result_ = 0;
  LONG button_ = 0;
  Real x_ = 0, y_ = 0;
};

// The state of one key or button from the scripted key table (hostctl::SetKeyState): fills res
// with 'ipdv' device, 'ipca' channel, 'ipqa' the current qualifier, 'ipva' 1 when held else 0.
// Returns FALSE for an unknown device.
Bool GetInputState(LONG askdevice, LONG askchannel, BaseContainer& res);
