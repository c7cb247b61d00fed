/*
 * Places the sub-tool buttons on screen. FindBarAnchor picks the box corner the bar attaches to,
 * LayoutButtons lays four buttons leftwards from it, and NextButtonLeft adds a further button left
 * of a given one.
 */
#include "buttonbar.h"

#include <algorithm>
#include <cmath>

const LONG kButtonOrder[4] = {2, 0, 1, 3};

BoxSp FindBarAnchor(const BoxSp corners[8]) {
  BoxSp byX[8];
  std::copy(corners, corners + 8, byX);
  std::stable_sort(byX, byX + 8, BoxSp::CmpX);
  // Keeps the three corners with the greatest x. After the descending y sort, top3[2] has the
  // smallest y, the highest on screen.
  BoxSp top3[3] = {byX[0], byX[1], byX[2]};
  std::stable_sort(top3, top3 + 3, BoxSp::CmpY);
  return top3[2];
}

LONG LayoutButtons(const BoxSp& anchor, const IconSize icons[4], ButtonDescr out[4]) {
  // The offset is formed in double and narrowed before the float addition, as the host's
  // float screen maths would do it.
  const Real lift = Real(LReal(icons[3].h) * -1.4);
  const Real y = std::ceil(anchor.screen.y + lift);
  const Real z = std::ceil(anchor.screen.z);
  LONG sum = 0;
  for (int k = 0; k < 4; ++k) {
    const LONG id = kButtonOrder[k];
    // The widths add up as the bar grows leftwards: with 20-pixel icons the buttons start at x -
    // 20, x - 40, x - 60 and x - 80.
    sum += icons[id].w;
    out[k].id = id;
    out[k].pos = Vector(std::ceil(anchor.screen.x - Real(sum)), y, z);
    out[k].size = Vector(Real(icons[id].w), Real(icons[id].h), 0);
  }
  return 4;
}

ButtonDescr NextButtonLeft(const ButtonDescr& right, LONG id, const IconSize& icon) {
  ButtonDescr b;
  b.id = id;
  b.pos = Vector(right.pos.x - Real(icon.w), right.pos.y, right.pos.z);
  b.size = Vector(Real(icon.w), Real(icon.h), 0);
  return b;
}
