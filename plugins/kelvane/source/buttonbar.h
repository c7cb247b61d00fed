// Layout of the sub-tool button bar beside the projected manipulator box, on plain data.
//
// Screen positions are the host's float screen vectors: x to the right, y downwards, z the
// depth. The bar sits at the box corner with the greatest screen x (of the three rightmost
// corners, the one highest on screen), ends at that corner's x and is laid out leftwards, its
// top edge 1.4 Move-icon heights above the corner.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

// One projected box corner: its sign per box axis and its screen position.
struct BoxSp {
  LONG code[3];
  Vector screen;

  // Orderings that put the greatest screen x (CmpX) or y (CmpY) first.
  static bool CmpX(const BoxSp& a, const BoxSp& b) { return a.screen.x > b.screen.x; }
  static bool CmpY(const BoxSp& a, const BoxSp& b) { return a.screen.y > b.screen.y; }
};

// One button of the bar: top-left corner (x, y, depth) and size (w, h, 0) in pixels.
struct ButtonDescr {
  LONG id;
  Vector pos;
  Vector size;
};

// The bar's ids from its right end leftwards: Shear, Scale, Rotate, Move.
extern const LONG kButtonOrder[4];

// The corner the bar is anchored at, from the eight corners in generation order. Both sorts are
// stable, so corners sharing a screen x (a box seen square-on) keep their generation order.
BoxSp FindBarAnchor(const BoxSp corners[8]);

// Icon sizes per sub-tool id 0..3 (width, height in pixels).
struct IconSize {
  LONG w, h;
};

// Fills out[0..3] in kButtonOrder order (right to left) for the given anchor; `icons` is
// indexed by button id and icon 3 (Move) sets the bar's height offset. Returns 4.
LONG LayoutButtons(const BoxSp& anchor, const IconSize icons[4], ButtonDescr out[4]);

// The button with the given id and icon size placed directly left of `right`, on its row.
ButtonDescr NextButtonLeft(const ButtonDescr& right, LONG id, const IconSize& icon);
