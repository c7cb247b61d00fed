// The host's way past the boundary: interface classes keep what only the host may touch private
// and befriend this struct, which the host's own sources (and the controls they implement) use.
// It lives among the host's sources, so neither plug-ins nor tests see it.
#pragma once

#include <utility>
#include <vector>

#include "c4d_eval.h"
#include "c4d_gedialog.h"
#include "c4d_light.h"
#include "c4d_nodedata.h"
#include "c4d_scene.h"
#include "c4d_render.h"
#include "c4d_view.h"
#include "c4d_view_input.h"
#include "c4d_view_pick.h"
#include "hostctl_eval.h"
#include "hostctl_view.h"

namespace hostctl {

struct Access {
  // --- Picking ---
  static const ViewportSelect::Prepared* PreparedOf(const ViewportSelect& vs) { return vs.prepared_; }

  // --- Plug-in nodes and dialogs ---
  static void SetNode(NodeData* data, GeListNode* node) { data->node_ = node; }
  // The dialog's model, NULL before its first layout or open call.
  static DialogModel* ModelOf(const GeDialog& dlg) { return dlg.model_; }

  // --- Evaluation ---
  static void EndThread(BaseThread* bt) { bt->ended_ = true; }
  static void BreakThreadAt(BaseThread* bt, LONG n) { bt->breakAt_ = n; }
  static LONG QuestionCount(const BaseThread* bt) { return bt->questions_; }
  static std::vector<ExecutionEntry> ExecutionOrder(const PriorityList& list) {
    std::vector<ExecutionEntry> order;
    for (const PriorityList::Entry& e : list.Sorted())
      order.push_back({e.node, e.priority, e.order});
    return order;
  }

  // --- Scene ---
  // Replaces a variable tag's elements by block (count elements from the host allocator, owned
  // by the tag from now on), freeing the old ones, and bumps the data counters.
  static void ReplaceTagData(VariableTag* t, void* block, LONG count) {
    GeFree(t->data_);
    t->data_ = block;
    t->count_ = count;
    t->GetDataAddressW();
  }

  // Replaces a polygon object's n-gon table by table (the host's, owned by the object from now
  // on), freeing the old one.
  static void ReplaceNgons(PolygonObject* op, NgonBase* table) {
    NgonBase::Free(op->ngons_);
    op->ngons_ = table;
  }

  // --- Views ---
  static void SetViewFrame(BaseView* bv, const ViewFrame& frame) { bv->SetFrame(frame); }
  static void SetEditorCamera(BaseView* bv, const ViewCamera& cam) { bv->SetEditorCamera(cam); }
  static void SetViewDocument(BaseView* bv, BaseDocument* doc) { bv->SetDocument(doc); }
  static void SetSceneCamera(BaseView* bv, BaseObject* cam) { bv->SetSceneCamera(cam); }
  static void SetEditState(BaseDraw* bd, LONG state) {
    bd->editState_ = state;
    bd->Touch();
  }
  static void SetDisplayFilter(BaseDraw* bd, LONG filter) {
    bd->displayFilter_ = filter;
    bd->Touch();
  }
  static const std::vector<DrawCall>& Recording(const BaseDraw* bd) { return bd->recording_; }
  static void ClearRecording(BaseDraw* bd) { bd->ClearRecording(); }
  static const std::vector<Vector>& SceneSegments(const BaseDraw* bd) { return bd->sceneSegments_; }
  // Adds the world line a-b to the host's own wireframe of the scene in bd.
  static void AddSceneLine(BaseDraw* bd, const Vector& a, const Vector& b) {
    bd->AppendSegment(bd->sceneSegments_, a, b, true);
  }

  // --- Scripted mouse drags ---
  static void SetDragScript(EditorWindow* win, const DragScript& script) {
    win->steps_.clear();
    for (const DragStep& s : script.steps) win->steps_.push_back({s.dx, s.dy, s.qualifier});
    win->escape_ = script.escape;
  }
  static std::vector<DragStart> DragStarts(const EditorWindow* win) {
    std::vector<DragStart> starts;
    for (const EditorWindow::Start& s : win->starts_)
      starts.push_back({s.button, s.x, s.y, s.flags});
    return starts;
  }
  static LONG DragStepsTaken(const EditorWindow* win) { return LONG(win->next_); }

  // --- Rendering ---
  static void BindScene(VolumeData& vd, const RayScene* scene) { vd.scene_ = scene; }
  static const RayScene* SceneOf(const VolumeData& vd) { return vd.scene_; }
  static void SetRestrictedObjects(ObjectRestriction& lr, std::vector<const BaseObject*> objects) {
    lr.objects_ = std::move(objects);
    lr.object_cnt = LONG(lr.objects_.size());
  }
};

}  // namespace hostctl
