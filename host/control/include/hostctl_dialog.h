// Test and host-program controls of dialogs and commands: read a dialog's gadgets and recorded
// layout, act on gadgets as the user would, deliver core messages, and pick a command from the
// menu as the host does. Plug-ins never call these.
#pragma once

#include <string>
#include <vector>

#include "c4d_plugin.h"

class BaseDocument;

namespace hostctl {

// One gadget as the stand-in keeps it.
struct GadgetState {
  LONG id = 0;
  std::string type;  // "editnumber", "editnumberarrows", "checkbox", "button", "combo", "static", ...
  std::string text;  // label of a checkbox, button or static text
  bool enabled = true;
  GeData value;      // nil until set; LONG for integer fields, checkboxes and combo boxes
  // A field the plug-in gave no range has the setters' default range, not [0, 0], so what the
  // user types is kept rather than clamped to 0.
  LReal min = -1.0e18, max = 1.0e18, step = 0;
  LONG format = 0;   // SetReal's format; FORMAT_DEGREE after SetDegree
  LReal min2 = 0, max2 = 0;
  bool quadscale = false;
  std::vector<std::pair<LONG, std::string>> choices;  // combo boxes
};

// The arguments of the last Open or RestoreLayout.
struct DialogOpenState {
  bool open = false;
  LONG dlgtype = 0, pluginid = 0, xpos = 0, ypos = 0, defaultw = 0, defaulth = 0, subid = 0;
  bool restored = false;  // opened through RestoreLayout
};

// Every open dialog, in the order they were opened.
std::vector<GeDialog*> OpenDialogs();
DialogOpenState OpenState(const GeDialog& dlg);
// The dialog's gadgets in layout order.
std::vector<GadgetState> Gadgets(const GeDialog& dlg);
// Gadget `id`; FALSE when the layout has none.
bool FindGadget(const GeDialog& dlg, LONG id, GadgetState* out);
bool IsGadgetEnabled(const GeDialog& dlg, LONG id);  // false also for an unknown id
// Layout calls in call order, one text each, e.g. "AddCheckbox(4000)",
// "LoadDialogResource(100000)", "GroupBegin(0, 2 columns)".
std::vector<std::string> LayoutCalls(const GeDialog& dlg);

// The user changes gadget `id` of an open dialog to `value` (number fields clamp it to their
// range, checkboxes take a LONG 0/1, combo boxes one of their choices) and the dialog's Command
// runs. FALSE without calling Command when the dialog is closed, the gadget is unknown,
// disabled, a button or static text, or the value's type does not fit. Otherwise Command's
// answer.
Bool UserSetGadget(GeDialog& dlg, LONG id, const GeData& value);
// The user presses button `id` (any gadget that takes clicks). FALSE without calling Command when
// the dialog is closed or the gadget is unknown or disabled; otherwise Command's answer.
Bool UserPress(GeDialog& dlg, LONG id);
// Sends core message `id` (e.g. EVMSG_CHANGE) to every open dialog in opening order. The
// stand-in never sends one by itself: EventAdd is only recorded.
void SendCoreMessage(LONG id);

// The user picks command plug-in `id` from the menu: FALSE when no such command is registered or
// its GetState is not CMD_ENABLED; otherwise Execute(doc)'s answer.
Bool PickCommand(LONG id, BaseDocument* doc);
// The host restores its layout: RestoreLayout(secret) of command plug-in `id`; FALSE when none.
Bool RestoreCommandLayout(LONG id, void* secret);

}  // namespace hostctl
