// The stand-in's dialogs: a gadget model per GeDialog instead of windows, the list of open
// dialogs, and the controls through which tests and the host program act as the user.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "c4d_console.h"
#include "c4d_plugin.h"
#include "c4d_registry.h"
#include "c4d_resource.h"
#include "hostctl_access.h"
#include "hostctl_dialog.h"

using hostctl::GadgetState;

// Host bookkeeping: lives on the C++ heap like the other host tables, so it never shows up in the
// allocator's accounting of plug-in memory.
struct DialogModel {
  // Addressable gadgets in creation order, each with its current value, range and choices.
  std::vector<GadgetState> gadgets;
  // A text record of layout calls in order, such as "GroupBegin(5, 2 columns)"; each Open clears
  // it.
  std::vector<std::string> calls;
  // The arguments of the last Open, plus the flags for whether the dialog is open and whether it
  // was restored.
  hostctl::DialogOpenState open;
  // The balance of GroupBegin against GroupEnd calls; GroupEnd refuses to go below zero.
  LONG groupDepth = 0;
  String title;

  // A linear search; AddGadget refuses duplicate ids, so at most one gadget matches.
  GadgetState* Find(LONG id) {
    for (GadgetState& g : gadgets)
      if (g.id == id) return &g;
    return nullptr;
  }
  void Clear() {
    gadgets.clear();
    calls.clear();
    groupDepth = 0;
    title = String();
  }
};

namespace {

// Dialogs in opening order; touched on the user-interface thread only.
std::vector<GeDialog*>& OpenList() {
  static std::vector<GeDialog*> list;
  return list;
}

void Unlist(GeDialog* dlg) {
  std::vector<GeDialog*>& l = OpenList();
  // Removes every occurrence of the dialog.
  l.erase(std::remove(l.begin(), l.end(), dlg), l.end());
}

// Gadgets without an id (labels, groups) are kept in the layout record only; id 0 is never a
// gadget the plug-in can address.
Bool AddGadget(DialogModel* m, LONG id, const char* type, const String& text) {
  if (id == 0) return TRUE;
  if (m->Find(id)) {
    // The first gadget keeps its type, text and choices, and the caller gets FALSE.
    GePrint(String("Dialog: gadget ") + String(std::to_string(id)) + " added twice; kept the first");
    return FALSE;
  }
  GadgetState g;
  g.id = id;
  g.type = type;
  g.text = text.std();
  m->gadgets.push_back(g);
  return TRUE;
}

// depth: the groups around items. The file parser refuses deeper dialogs; the walk checks again
// because it recurses too and must not trust where a resource came from.
Bool AddItems(DialogModel* m, const std::vector<DialogItem>& items, LONG depth) {
  for (const DialogItem& it : items) {
    const std::string& t = it.type.std();
    if (t == "group") {
      // A group at the limit fails the whole walk, and the FALSE passes up through every level.
      if (depth >= DIALOG_MAX_GROUP_DEPTH) return FALSE;
      m->calls.push_back("GroupBegin(" + std::to_string(it.id) + ", " + std::to_string(it.columns) +
                         " columns)");
      if (!AddItems(m, it.items, depth + 1)) return FALSE;
      m->calls.push_back("GroupEnd()");
      continue;
    }
    m->calls.push_back("Add(" + t + ", " + std::to_string(it.id) + ")");
    // Choices are attached only to a newly added gadget; a duplicate id leaves the first gadget's
    // choices unchanged.
    if (AddGadget(m, it.id, t.c_str(), it.text) && it.id != 0) {
      GadgetState* g = m->Find(it.id);
      for (const auto& c : it.choices) g->choices.emplace_back(c.first, c.second.std());
    }
  }
  return TRUE;
}

// These types hold a number limited by min and max.
bool IsNumberField(const GadgetState& g) {
  return g.type == "editnumber" || g.type == "editnumberarrows" || g.type == "edit" ||
         g.type == "slider";
}

LReal Clamp(LReal v, LReal lo, LReal hi) {
  // With min 10 and max 0, for example, the value passes through unchanged.
  if (lo > hi) return v;  // no usable range: keep the value
  return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

GeDialog::~GeDialog() {
  // Unlisting before the delete keeps the open list from holding a destroyed dialog.
  Unlist(this);
  delete model_;
}

DialogModel* GeDialog::Model() {
  // Created on first use, so gadgets can be added, and the model exists, before Open.
  if (!model_) model_ = new DialogModel;
  return model_;
}

Bool GeDialog::Open(LONG dlgtype, LONG pluginid, LONG xpos, LONG ypos, LONG defaultw,
                    LONG defaulth, LONG subid) {
  DialogModel* m = Model();
  // Opening an open dialog succeeds without rebuilding it, and its gadgets keep their values.
  if (m->open.open) return TRUE;
  // Cleared before CreateLayout so gadgets from an earlier opening are not rejected as duplicates
  // of the new layout.
  m->Clear();
  hostctl::DialogOpenState st;
  st.dlgtype = dlgtype;
  st.pluginid = pluginid;
  st.xpos = xpos;
  st.ypos = ypos;
  st.defaultw = defaultw;
  st.defaulth = defaulth;
  st.subid = subid;
  m->open = st;
  // CreateLayout runs before InitValues. If either fails, the dialog stays closed and unlisted.
  // Because open is set only afterwards, UserSetGadget cannot drive its gadgets during setup.
  if (!CreateLayout() || !InitValues()) return FALSE;
  m->open.open = true;
  OpenList().push_back(this);
  return TRUE;
}

Bool GeDialog::RestoreLayout(LONG pluginid, LONG subid, void* secret) {
  if (!secret) return FALSE;
  // A restored dialog always opens asynchronously at position -1,-1 with a zero default size.
  if (!Open(DLG_TYPE_ASYNC, pluginid, -1, -1, 0, 0, subid)) return FALSE;
  model_->open.restored = true;
  return TRUE;
}

Bool GeDialog::Close() {
  if (!IsOpen()) return TRUE;
  // AskClose returning TRUE vetoes the close, and the dialog stays open.
  if (AskClose()) return FALSE;
  // DestroyWindow runs while IsOpen is still true; the dialog leaves the list only after that.
  DestroyWindow();
  model_->open.open = false;
  Unlist(this);
  return TRUE;
}

Bool GeDialog::IsOpen() const { return model_ && model_->open.open; }

Bool GeDialog::LoadDialogResource(LONG id, GeResource* lr, LONG) {
  DialogModel* m = Model();
  m->calls.push_back("LoadDialogResource(" + std::to_string(id) + ")");
  const DialogResource* res = lr ? lr->FindDialog(id) : nullptr;
  if (!res) {
    GePrint(String("Dialog resource ") + String(std::to_string(id)) + " not found");
    return FALSE;
  }
  // An empty title in the resource keeps the current title.
  if (res->title.Content()) m->title = res->title;
  if (!AddItems(m, res->items, 0)) {
    GePrint(String("Dialog resource ") + String(std::to_string(id)) + ": groups nested deeper than " +
            String(std::to_string(DIALOG_MAX_GROUP_DEPTH)));
    return FALSE;
  }
  return TRUE;
}

Bool GeDialog::SetTitle(const String& title) {
  Model()->title = title;
  return TRUE;
}

Bool GeDialog::GroupBegin(LONG id, LONG, LONG cols, LONG, const String&, LONG) {
  DialogModel* m = Model();
  m->calls.push_back("GroupBegin(" + std::to_string(id) + ", " + std::to_string(cols) + " columns)");
  ++m->groupDepth;
  return TRUE;
}

Bool GeDialog::GroupEnd() {
  DialogModel* m = Model();
  m->calls.push_back("GroupEnd()");
  // An unmatched GroupEnd is still recorded but returns FALSE.
  if (m->groupDepth == 0) return FALSE;
  --m->groupDepth;
  return TRUE;
}

Bool GeDialog::GroupSpace(LONG spacex, LONG spacey) {
  Model()->calls.push_back("GroupSpace(" + std::to_string(spacex) + ", " + std::to_string(spacey) + ")");
  return TRUE;
}

Bool GeDialog::AddStaticText(LONG id, LONG, LONG, LONG, const String& name, LONG) {
  // Model() runs first so model_ exists when AddGadget reads it.
  Model()->calls.push_back("AddStaticText(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "static", name);
}

Bool GeDialog::AddEditNumber(LONG id, LONG, LONG, LONG) {
  Model()->calls.push_back("AddEditNumber(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "editnumber", String());
}

Bool GeDialog::AddEditNumberArrows(LONG id, LONG, LONG, LONG) {
  Model()->calls.push_back("AddEditNumberArrows(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "editnumberarrows", String());
}

Bool GeDialog::AddCheckbox(LONG id, LONG, LONG, LONG, const String& name) {
  Model()->calls.push_back("AddCheckbox(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "checkbox", name);
}

Bool GeDialog::AddButton(LONG id, LONG, LONG, LONG, const String& name) {
  Model()->calls.push_back("AddButton(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "button", name);
}

Bool GeDialog::AddComboBox(LONG id, LONG, LONG, LONG) {
  Model()->calls.push_back("AddComboBox(" + std::to_string(id) + ")");
  return AddGadget(model_, id, "combo", String());
}

Bool GeDialog::AddChild(LONG id, LONG subid, const String& child) {
  Model()->calls.push_back("AddChild(" + std::to_string(id) + ", " + std::to_string(subid) + ")");
  GadgetState* g = model_->Find(id);
  if (!g) return FALSE;
  g->choices.emplace_back(subid, child.std());
  return TRUE;
}

Bool GeDialog::SetReal(LONG id, Real value, Real min, Real max, Real step, LONG format, Real min2,
                       Real max2, Bool quadscale) {
  // Setters do not create the model; before any gadget is added, they return FALSE.
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  g->min = min;
  g->max = max;
  g->step = step;
  g->format = format;
  g->min2 = min2;
  g->max2 = max2;
  g->quadscale = quadscale != FALSE;
  // The value is clamped to the given range, so 150 with 0..100 stores 100.
  g->value = GeData(Real(Clamp(value, min, max)));
  return TRUE;
}

Bool GeDialog::SetLong(LONG id, LONG value, LONG min, LONG max, LONG step) {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  g->min = min;
  g->max = max;
  g->step = step;
  g->format = 0;
  // Stored as DA_LONG, which makes UserSetGadget treat the field as an integer field.
  g->value = GeData(LONG(Clamp(value, min, max)));
  return TRUE;
}

Bool GeDialog::SetDegree(LONG id, Real value, Real min, Real max, Real step) {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  // The field shows degrees; the range is given in degrees, the value in radians.
  const LReal toRad = piL / 180.0;
  // A range of 0..90 is stored as 0..pi/2; the value, already in radians, is clamped to that.
  g->min = min * toRad;
  g->max = max * toRad;
  g->step = step * toRad;
  g->format = FORMAT_DEGREE;
  g->value = GeData(Real(Clamp(value, g->min, g->max)));
  return TRUE;
}

Bool GeDialog::SetBool(LONG id, Bool value) {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  // Any nonzero Bool is stored as LONG 1.
  g->value = GeData(LONG(value ? 1 : 0));
  return TRUE;
}

Bool GeDialog::GetReal(LONG id, Real& v) const {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  v = g->value.GetType() == DA_LONG ? Real(g->value.GetLong()) : g->value.GetReal();
  return TRUE;
}

Bool GeDialog::GetLong(LONG id, LONG& v) const {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  if (g->value.GetType() == DA_REAL || g->value.GetType() == DA_LREAL) {
    // A number field read as an integer rounds to the nearest, saturating at the LONG range.
    const LReal r = std::round(g->value.GetLReal());
    // r != r is true only for NaN, which reads as 0. std::round rounds halves away from zero, so
    // 2.5 gives 3, and 3e9 saturates to MAXLONGl.
    v = r != r ? 0 : (r >= 2147483647.0 ? MAXLONGl : (r <= -2147483648.0 ? MINLONGl : LONG(r)));
  } else {
    v = g->value.GetLong();
  }
  return TRUE;
}

Bool GeDialog::GetBool(LONG id, Bool& v) const {
  LONG l = 0;
  if (!GetLong(id, l)) return FALSE;
  // Goes through GetLong, so a real field holding 0.4 rounds to 0 and reads FALSE.
  v = l != 0 ? TRUE : FALSE;
  return TRUE;
}

Bool GeDialog::Enable(LONG id, Bool enabled) {
  GadgetState* g = model_ ? model_->Find(id) : nullptr;
  if (!g) return FALSE;
  g->enabled = enabled != FALSE;
  return TRUE;
}

namespace hostctl {

std::vector<GeDialog*> OpenDialogs() { return OpenList(); }

DialogOpenState OpenState(const GeDialog& dlg) {
  // A dialog that never built a model reports a default open state.
  return Access::ModelOf(dlg) ? Access::ModelOf(dlg)->open : DialogOpenState();
}

std::vector<GadgetState> Gadgets(const GeDialog& dlg) {
  return Access::ModelOf(dlg) ? Access::ModelOf(dlg)->gadgets : std::vector<GadgetState>();
}

bool FindGadget(const GeDialog& dlg, LONG id, GadgetState* out) {
  GadgetState* g = Access::ModelOf(dlg) ? Access::ModelOf(dlg)->Find(id) : nullptr;
  // A copy is handed out, so callers cannot change the gadget through it.
  if (g && out) *out = *g;
  return g != nullptr;
}

bool IsGadgetEnabled(const GeDialog& dlg, LONG id) {
  GadgetState g;
  return FindGadget(dlg, id, &g) && g.enabled;
}

std::vector<std::string> LayoutCalls(const GeDialog& dlg) {
  return Access::ModelOf(dlg) ? Access::ModelOf(dlg)->calls : std::vector<std::string>();
}

namespace {

BaseContainer ActionMessage(LONG id) {
  BaseContainer msg(BFM_ACTION);
  msg.SetLong(BFM_ACTION_ID, id);
  return msg;
}

GadgetState* UsableGadget(GeDialog& dlg, LONG id) {
  if (!dlg.IsOpen()) return nullptr;
  // ModelOf is non-null here because IsOpen requires a model.
  GadgetState* g = Access::ModelOf(dlg)->Find(id);
  // Unknown and disabled gadgets are refused.
  return g && g->enabled ? g : nullptr;
}

}  // namespace

Bool UserSetGadget(GeDialog& dlg, LONG id, const GeData& value) {
  GadgetState* g = UsableGadget(dlg, id);
  if (!g) return FALSE;
  const LONG t = value.GetType();
  const bool number = t == DA_LONG || t == DA_REAL || t == DA_LREAL;
  if (IsNumberField(*g)) {
    // The conversion happens before the type check, and a non-number is rejected on the next line.
    const LReal typed = t == DA_LONG ? LReal(value.GetLong()) : value.GetLReal();
    // A field takes only numbers it can show.
    if (!number || !std::isfinite(typed)) return FALSE;
    // The stored value's type decides the field kind. In an integer field with range 0..10, typing
    // 2.6 stores 3, and 1e12 is limited to the LONG range before the cast.
    const bool integer = g->value.GetType() == DA_LONG;
    const LReal v = Clamp(typed, g->min, g->max);
    g->value = integer ? GeData(LONG(Clamp(std::round(v), MINLONGl, MAXLONGl))) : GeData(Real(v));
  } else if (g->type == "checkbox") {
    if (t != DA_LONG) return FALSE;
    g->value = GeData(LONG(value.GetLong() != 0 ? 1 : 0));
  } else if (g->type == "combo") {
    if (t != DA_LONG) return FALSE;
    const LONG c = value.GetLong();
    // A combo with no choices accepts any id; otherwise the id must be one of its choices.
    if (!g->choices.empty() &&
        std::none_of(g->choices.begin(), g->choices.end(), [c](const auto& p) { return p.first == c; }))
      return FALSE;
    g->value = GeData(c);
  } else {
    return FALSE;
  }
  // Like a real edit, the dialog's Command receives BFM_ACTION with the gadget id. The stored
  // value stays even if Command returns FALSE.
  return dlg.Command(id, ActionMessage(id));
}

Bool UserPress(GeDialog& dlg, LONG id) {
  GadgetState* g = UsableGadget(dlg, id);
  // Static text cannot be pressed; any other enabled gadget, fields included, can be.
  if (!g || g->type == "static") return FALSE;
  return dlg.Command(id, ActionMessage(id));
}

void SendCoreMessage(LONG id) {
  BaseContainer msg(id);
  // A dialog may close itself (or another) while handling the message: walk a copy and skip
  // dialogs that left the list meanwhile.
  const std::vector<GeDialog*> snapshot = OpenList();
  for (GeDialog* d : snapshot) {
    const std::vector<GeDialog*>& now = OpenList();
    // Each dialog from the copy gets the message only if it is still open at that moment.
    if (std::find(now.begin(), now.end(), d) != now.end()) d->CoreMessage(id, msg);
  }
}

Bool PickCommand(LONG id, BaseDocument* doc) {
  const PluginRecord* rec = FindPluginRecord(id);
  CommandData* cmd = rec ? rec->GetCommand() : nullptr;
  // Only a command reporting CMD_ENABLED for this document is executed.
  if (!cmd || cmd->GetState(doc) != CMD_ENABLED) return FALSE;
  return cmd->Execute(doc);
}

Bool RestoreCommandLayout(LONG id, void* secret) {
  const PluginRecord* rec = FindPluginRecord(id);
  CommandData* cmd = rec ? rec->GetCommand() : nullptr;
  // Returns FALSE when no command is registered under id.
  return cmd ? cmd->RestoreLayout(secret) : FALSE;
}

}  // namespace hostctl
