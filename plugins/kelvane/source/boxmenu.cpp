// The box menu: refit or auto-align the box, or fit it to one object of the working set.
#include "kelvane.h"

namespace {

// Object entries take MENU_FIRST_OBJECT plus the record's index; BoxMenu subtracts the same base
// to find the record.
enum {
  MENU_RESET_BOX = 900001,
  MENU_AUTO_ALIGN = 900002,
  MENU_BOUNDING_BOX = 900003,
  MENU_ALL = 900004,
  MENU_FIRST_OBJECT = 900005   // + the record's index in the working set
};
constexpr LONG kMenuTitle = 1;
constexpr LONG kMenuSeparatorOrSub = 0;
constexpr LONG kAtMouse = 0x7fffffff;
constexpr LONG kPopupFlags = 8;

}  // namespace

// Each entry's id is id plus the record's index, so the ids follow the working set's numbering,
// not the menu's order. Children become a sub-menu after their parent.
void BuildPopupMenuRecursive(int& id, BaseContainer& menu, ObjInfo* record) {
  for (ObjInfo* r = record; r; r = r->nextSibling) {
    const String name = r->object ? r->object->GetName() : String();
    menu.InsData(id + r->index, GeData(name));
    if (!r->firstChild) continue;
    // The sub-menu's title lines its "+" up under the end of the object's name.
    BaseContainer sub;
    sub.InsData(kMenuTitle, GeData(String(name.GetLength() - 1, ' ') + String("+")));
    BuildPopupMenuRecursive(id, sub, r->firstChild);
    menu.InsData(kMenuSeparatorOrSub, GeData(sub));
  }
}

void KelvaneData::BoxMenu(BaseDocument* doc, BaseDraw* bd, BaseContainer& data) {
  WorkingSet set;
  GetWorkingObjectsSet(doc, bd, data, set, 1);
  BaseContainer menu;
  String autoAlign("Auto Align Box");
  // "&c&" shows the entry checked while auto align is 1.
  if (data.GetLong(KELVANE_AUTO_ALIGN) == 1) autoAlign += String("&c&");
  menu.InsData(MENU_AUTO_ALIGN, GeData(autoAlign));
  menu.InsData(MENU_RESET_BOX, GeData(String("Reset Box")));
  BaseContainer box;
  box.InsData(kMenuTitle, GeData(String("Boundingbox")));
  box.InsData(MENU_ALL, GeData(String("All")));
  box.InsData(kMenuSeparatorOrSub, GeData(String()));
  int id = MENU_FIRST_OBJECT;
  if (set.GetCount() > 0) BuildPopupMenuRecursive(id, box, set[0].Get());
  menu.InsData(MENU_BOUNDING_BOX, GeData(box));

  const LONG result = ShowPopupMenu(nullptr, kAtMouse, kAtMouse, menu, kPopupFlags, nullptr);
  // Without a manipulator the choice is dropped and no redraw follows.
  if (!manipulator) return;
  if (result == MENU_RESET_BOX) {
    // true refits the box; the object choice below passes false.
    manipulator->UpdateBBox(doc, bd, data, set, true);
  } else if (result == MENU_AUTO_ALIGN) {
    data.SetBool(KELVANE_AUTO_ALIGN, !data.GetBool(KELVANE_AUTO_ALIGN, FALSE));
    manipulator->UpdateBBox(doc, bd, data, set, true);
  } else if (result >= MENU_ALL && result - MENU_FIRST_OBJECT < LONG(set.GetCount())) {
    manipulator->boxObjectIndex = result - MENU_FIRST_OBJECT;
    manipulator->UpdateBBox(doc, bd, data, set, false);
  } else {
    // Any other answer, including no choice, leaves the box and the view as they are.
    return;
  }
  OwnRedraw(KELVANE_REDRAW);
}
