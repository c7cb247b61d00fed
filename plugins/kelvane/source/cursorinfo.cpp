// The status-bar help over the button bar.
#include "kelvane.h"

Bool KelvaneData::GetCursorInfo(BaseDocument*, BaseContainer&, BaseDraw* bd, Real x, Real y,
                                BaseContainer&) {
  const Bool own = inOwnRedraw;
  if (!own) HostLock(&lock);
  DynArray<ButtonDescr> buttons;
  if (manipulator) manipulator->GetButtonDescr(bd, buttons);
  // Every button is tested, borders included; a later hit overwrites an earlier one.
  bool hit = false;
  for (const ButtonDescr& b : buttons) {
    if (!(b.pos.x <= x && x <= b.pos.x + b.size.x && b.pos.y <= y && y <= b.pos.y + b.size.y)) continue;
    StatusSetText(global ? global->texts[b.id] : String());
    hit = true;
  }
  if (!hit) StatusClear();
  if (!own) HostUnlock(&lock);
  return TRUE;
}
