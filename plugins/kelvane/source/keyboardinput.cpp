// The tool's keyboard shortcuts: Alt (or Command) with 1 to 4 switches the sub-tool.
#include "kelvane.h"

namespace {

// The digit keys in the order of the buttons' shortcut texts.
struct Shortcut {
  LONG key;
  LONG subTool;
};
const Shortcut kShortcuts[] = {
    {'1', SUBTOOL_MOVE}, {'2', SUBTOOL_ROTATE}, {'3', SUBTOOL_SCALE}, {'4', SUBTOOL_SHEAR}};

}  // namespace

Bool KelvaneData::KeyboardInput(BaseDocument* doc, BaseContainer& data, BaseDraw* bd, EditorWindow*,
                                const BaseContainer& msg) {
  if (msg.GetLong(BFM_INPUT_DEVICE) != BFM_INPUT_KEYBOARD) return FALSE;
  const LONG q = msg.GetLong(BFM_INPUT_QUALIFIER);
  if (q != QUALIFIER_ALT && q != QUALIFIER_CMD) return FALSE;
  const LONG key = msg.GetLong(BFM_INPUT_CHANNEL);
  const LONG old = activeId;
  // The lock covers the refresh and the redraw as well: Draw on the drawing thread reads the
  // manipulator that the refresh replaces.
  const Bool own = inOwnRedraw;
  if (!own) HostLock(&lock);
  for (const Shortcut& s : kShortcuts)
    if (s.key == key) SetActiveToolId(s.subTool, data);
  if (activeId != old) {
    if (!own && doc) RefreshManipulator(doc, bd, data, nullptr);
    OwnRedraw(KELVANE_REDRAW);
  }
  if (!own) HostUnlock(&lock);
  return FALSE;
}
