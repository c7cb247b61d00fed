// The active tool: activation with its settings container, and the host's calls of its input,
// cursor and drawing operations.
#include <map>

#include "c4d_gedialog.h"
#include "c4d_registry.h"
#include "c4d_view_document.h"
#include "c4d_view_input.h"
#include "hostctl_view.h"
#include "view_internal.h"

namespace {

struct ToolHost {
  LONG id = 0;                 // 0: no tool active
  LULONG docSerial = 0;        // the document the tool was activated on
  std::map<LONG, BaseContainer> settings;  // per tool id, kept across activations
  BaseContainer lastCursorInfo;
  SubDialog* dialog = nullptr;  // the active tool's settings dialog, owned here
};

ToolHost& Tools() {
  static ToolHost t;
  return t;
}

ToolData* ToolOf(LONG id) {
  const PluginRecord* rec = FindPluginRecord(id);
  return rec ? rec->GetTool() : nullptr;
}

// The active tool when it is active on doc, with its settings; NULL otherwise.
ToolData* ActiveOn(const BaseDocument* doc, BaseContainer** data) {
  ToolHost& t = Tools();
  if (!t.id || !doc || doc->GetSerial() != t.docSerial) return nullptr;
  ToolData* tool = ToolOf(t.id);
  if (tool && data) *data = &t.settings[t.id];
  return tool;
}

BaseDocument* ToolDocument() {
  return dynamic_cast<BaseDocument*>(FindNodeBySerial(Tools().docSerial));
}

// The settings panel goes with the tool: its dialog edits the settings container in place, so
// it must not outlive the tool's activation (nor its module's code).
void DropDialog() {
  SubDialog* dlg = Tools().dialog;
  Tools().dialog = nullptr;
  delete dlg;
}

// The host shows the tool's settings dialog, opened as Open does; a dialog whose layout or
// values fail is not shown.
void ShowDialog(ToolData* tool, LONG toolId, BaseContainer* settings) {
  SubDialog* dlg = tool->AllocSubDialog(settings);
  if (dlg && !dlg->Open(DLG_TYPE_ASYNC, toolId)) {
    delete dlg;
    dlg = nullptr;
  }
  Tools().dialog = dlg;
}

}  // namespace

namespace viewint {

void DrawActiveTool(BaseDocument* doc, BaseDraw* bd, LONG flags) {
  BaseContainer* data = nullptr;
  ToolData* tool = ActiveOn(doc, &data);
  if (!tool) return;
  BaseDrawHelp bh(doc, Matrix());
  tool->Draw(doc, *data, bd, &bh, nullptr, flags);
}

}  // namespace viewint

namespace hostctl {

Bool ActivateTool(BaseDocument* doc, LONG toolId) {
  ToolData* tool = ToolOf(toolId);
  if (!doc || !tool) return FALSE;
  DeactivateTool();
  ToolHost& t = Tools();
  auto it = t.settings.find(toolId);
  if (it == t.settings.end()) {
    // A tool's first activation starts from its defaults.
    it = t.settings.emplace(toolId, BaseContainer(toolId)).first;
    tool->InitDefaultSettings(doc, it->second);
  }
  t.id = toolId;
  t.docSerial = doc->GetSerial();
  if (!tool->InitTool(doc, it->second, nullptr)) {
    t.id = 0;
    t.docSerial = 0;
    return FALSE;
  }
  ShowDialog(tool, toolId, &it->second);
  return TRUE;
}

void DeactivateTool() {
  ToolHost& t = Tools();
  if (!t.id) return;
  ToolData* tool = ToolOf(t.id);
  BaseDocument* doc = ToolDocument();
  const LONG id = t.id;
  t.id = 0;
  t.docSerial = 0;
  DropDialog();
  if (tool) tool->FreeTool(doc, t.settings[id]);
}

SubDialog* ToolDialog() { return Tools().dialog; }

LONG ActiveToolId() { return Tools().id; }

BaseContainer* ToolSettings(LONG toolId) {
  auto it = Tools().settings.find(toolId);
  return it == Tools().settings.end() ? nullptr : &it->second;
}

void ResetToolSettings(LONG toolId) {
  // The active tool's dialog edits the container being dropped.
  if (Tools().id == toolId) DropDialog();
  Tools().settings.erase(toolId);
}

LONG ToolState(BaseDocument* doc, LONG toolId) {
  ToolData* tool = ToolOf(toolId);
  return tool ? tool->GetState(doc) : 0;
}

namespace {

// The document of a view with the active tool on it, or NULL.
ToolData* ToolForView(BaseDraw* bd, BaseDocument** doc, BaseContainer** data) {
  *doc = bd ? bd->GetDocument() : nullptr;
  return ActiveOn(*doc, data);
}

}  // namespace

Bool SendMouse(BaseDraw* bd, Real x, Real y, LONG button, LONG qualifier, const DragScript& drag) {
  BaseDocument* doc;
  BaseContainer* data = nullptr;
  ToolData* tool = ToolForView(bd, &doc, &data);
  if (!tool) return FALSE;
  SetDragScript(bd->GetEditorWindow(), drag);
  const BaseContainer msg = MakeMouseInput(x, y, button, qualifier);
  return tool->MouseInput(doc, *data, bd, bd->GetEditorWindow(), msg);
}

Bool SendKey(BaseDraw* bd, LONG key, LONG qualifier) {
  BaseDocument* doc;
  BaseContainer* data = nullptr;
  ToolData* tool = ToolForView(bd, &doc, &data);
  if (!tool) return FALSE;
  const BaseContainer msg = MakeKeyboardInput(key, qualifier);
  return tool->KeyboardInput(doc, *data, bd, bd->GetEditorWindow(), msg);
}

namespace {

Bool CursorInfo(BaseDraw* bd, Real x, Real y, LONG containerId) {
  BaseDocument* doc;
  BaseContainer* data = nullptr;
  ToolData* tool = ToolForView(bd, &doc, &data);
  if (!tool) return FALSE;
  BaseContainer bc(containerId);
  const Bool res = tool->GetCursorInfo(doc, *data, bd, x, y, bc);
  Tools().lastCursorInfo = bc;
  return res;
}

}  // namespace

Bool MoveCursor(BaseDraw* bd, Real x, Real y) { return CursorInfo(bd, x, y, BFM_CURSORINFO); }

Bool LeaveView(BaseDraw* bd) { return CursorInfo(bd, -1, -1, BFM_CURSORINFO_REMOVE); }

BaseContainer LastCursorInfo() { return Tools().lastCursorInfo; }

}  // namespace hostctl
