/*
 * Command objects for Copy, Paste and Paste Selected. Execute forwards to DoCopy or DoPaste, and
 * Paste's GetState enables the command only when the clipboard holds something and the document
 * has an active polygon object. RegisterVarnix hands one instance of each to the host.
 */
#include "varnixcommands.h"

#include "clipboard.h"
#include "varnixids.h"
#include "varnixpaste.h"

Bool Copy::Execute(BaseDocument* doc) { return DoCopy(doc); }

LONG Copy::GetState(BaseDocument*) { return CMD_ENABLED; }

Bool Paste::Execute(BaseDocument* doc) {
  BaseContainer state;
  // The Shift key is read from the host's input state at the moment the command runs; a failed
  // query counts as not held.
  const Bool held = GetInputState(BFM_INPUT_KEYBOARD, KEY_SHIFT_STATE, state) && state.GetLong(BFM_INPUT_VALUE) == 1;
  return DoPaste(doc, held);
}

LONG Paste::GetState(BaseDocument* doc) {
  // GetClipboard makes the clipboard on its first call, so asking for the state already creates
  // it.
  Clipboard* clip = GetClipboard();
  if (!clip || !doc || clip->GetCount() == 0) return CMD_DISABLED;
  AtomArray* targets = AtomArray::Alloc();
  if (!targets) return CMD_DISABLED;
  doc->GetActivePolygonObjects(*targets, FALSE);
  const LONG count = targets->GetCount();
  AtomArray::Free(targets);
  return count > 0 ? CMD_ENABLED : CMD_DISABLED;
}

Bool PasteSelected::Execute(BaseDocument* doc) { return DoPaste(doc, TRUE); }

namespace {
template <class Command> Bool RegisterOne(LONG id, const String& name, const char* icon, LONG helpId) {
  return RegisterCommandPlugin(id, name, 0, String(icon), GeLoadString(helpId), gNew Command);
}
}  // namespace

Bool RegisterVarnix() {
  const String copy = GeLoadString(IDS_VARNIX_COPY);
  const String paste = GeLoadString(IDS_VARNIX_PASTE);
  const String pasteSelected = GeLoadString(IDS_VARNIX_PASTESELECTED);
  // Missing names end registration early with TRUE, so the result reports no failure.
  if (!copy.Content() || !paste.Content() || !pasteSelected.Content()) return TRUE;
  return RegisterOne<Copy>(ID_VARNIX_COPY, copy, "copy.tif", IDS_VARNIX_COPY_HELP) &&
         RegisterOne<Paste>(ID_VARNIX_PASTE, paste, "paste.tif", IDS_VARNIX_PASTE_HELP) &&
         RegisterOne<PasteSelected>(ID_VARNIX_PASTESELECTED, pasteSelected, "paste.tif", IDS_VARNIX_PASTESELECTED_HELP);
}
