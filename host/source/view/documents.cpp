// Views bound to documents, camera objects, scene cameras and DrawViews.
#include "c4d_view_document.h"

#include <atomic>
#include <mutex>
#include <thread>

#include "../eval/eval_internal.h"
#include "c4d_registry.h"
#include "hostctl_access.h"
#include "hostctl_view.h"
#include "view_internal.h"

// --- Camera objects -----------------------------------------------------------------------------

BaseObject* AllocCameraObject(LONG type) {
  (void)type;
  // These defaults are the same values GetViewCamera falls back on.
  CameraObject* cam = gNew CameraObject;
  if (!cam) return nullptr;
  BaseContainer* bc = cam->GetDataInstance();
  bc->SetReal(CAMERAOBJECT_ZOOM, 1.0f);
  bc->SetReal(CAMERAOBJECT_FOCUS, 36.0f);
  bc->SetReal(CAMERAOBJECT_APERTURE, 36.0f);
  bc->SetReal(CAMERAOBJECT_PROJECTION, 0.0f);
  return cam;
}

namespace {

// Cameras are a built-in object type the scene model creates through this hook.
struct RegisterCamera {
  // Built during static initialisation, so Ocamera is registered before main runs.
  RegisterCamera() { BaseObject::RegisterBuiltinType(Ocamera, AllocCameraObject); }
} g_registerCamera;

// A parameter written as a Real or a Long.
LReal Number(const BaseContainer& bc, LONG id, LReal preset) {
  // Accepts a Long or a Real. A missing id or any other stored type gives preset; a zoom stored as
  // the Long 2 reads as 2.0.
  const GeData* d = bc.GetDataPointer(id);
  if (!d) return preset;
  if (d->GetType() == DA_LONG) return d->GetLong();
  if (d->GetType() == DA_REAL || d->GetType() == DA_LREAL) return d->GetLReal();
  return preset;
}

}  // namespace

CameraObject* CameraObject::Alloc() { return static_cast<CameraObject*>(AllocCameraObject(Ocamera)); }

ViewCamera CameraObject::GetViewCamera() const {
  ViewCamera c;
  const BaseContainer& bc = *GetDataInstance();
  // The camera's axes are normalised: a scaled camera object still projects undistorted.
  LMatrix mg(GetMg());
  mg.v1.Normalize();
  mg.v2.Normalize();
  mg.v3.Normalize();
  c.mg = mg;
  // Any nonzero projection value counts as parallel.
  c.projection = Number(bc, CAMERAOBJECT_PROJECTION, 0) != 0 ? PROJECTION_PARALLEL : PROJECTION_PERSPECTIVE;
  c.zoom = Number(bc, CAMERAOBJECT_ZOOM, 1.0);
  c.focus = Number(bc, CAMERAOBJECT_FOCUS, 36.0);
  c.aperture = Number(bc, CAMERAOBJECT_APERTURE, 36.0);
  // Written as !(x > 0) so that NaN falls back too, along with zero and negative values.
  if (!(c.zoom > 0)) c.zoom = 1.0;
  if (!(c.focus > 0)) c.focus = 36.0;
  if (!(c.aperture > 0)) c.aperture = 36.0;
  return c;
}

// --- Cameras of a view ---------------------------------------------------------------------------

namespace {

// Atomic and starting at 1, so views made on different threads get distinct second words.
std::atomic<LONG> g_nextViewIdentity{1};

void WriteCamera(CameraObject* op, const ViewCamera& cam) {
  // The container is copied, edited, then set once, so the camera sees one data change.
  BaseContainer bc = op->GetData();
  bc.SetReal(CAMERAOBJECT_PROJECTION, cam.projection == PROJECTION_PARALLEL ? 1.0f : 0.0f);
  bc.SetReal(CAMERAOBJECT_ZOOM, Real(cam.zoom));
  bc.SetReal(CAMERAOBJECT_FOCUS, Real(cam.focus));
  bc.SetReal(CAMERAOBJECT_APERTURE, Real(cam.aperture));
  op->SetData(bc, FALSE);
  op->SetMg(Matrix(cam.mg));
}

}  // namespace

BaseView::BaseView() {
  identity_[0] = 0x76696577;  // 'view': views never share identity words with scene nodes
  identity_[1] = g_nextViewIdentity.fetch_add(1);
  // editorFallback_ keeps the camera values even if allocating the editor camera fails;
  // GetEditorViewCamera then returns it.
  editorFallback_.mg = FrontCameraMatrix(LVector(0, 0, 0), 500.0);
  editorCamera_ = CameraObject::Alloc();
  if (editorCamera_) WriteCamera(editorCamera_, editorFallback_);
}

BaseView::~BaseView() {
  BaseObject* cam = editorCamera_;
  BaseObject::Free(cam);
}

BaseObject* BaseView::GetEditorCamera() const { return editorCamera_; }

ViewCamera BaseView::GetEditorViewCamera() const {
  return editorCamera_ ? editorCamera_->GetViewCamera() : editorFallback_;
}

// The fallback is updated as well, so it matches the camera object. dirty_ advances on every set.
void BaseView::SetEditorCamera(const ViewCamera& cam) {
  editorFallback_ = cam;
  if (editorCamera_) WriteCamera(editorCamera_, cam);
  ++dirty_;
}

// --- Scene camera of a view ---------------------------------------------------------------------

void BaseView::SetSceneCamera(BaseObject* cam) {
  // Kept as a serial rather than a pointer and resolved again on each read, so a camera freed
  // later is never dereferenced. 0 means none.
  sceneCamera_ = cam ? cam->GetSerial() : 0;
  ++dirty_;
}

// Returns null when no camera is set, when the node is gone or no longer Ocamera, or when doc is
// given and the camera lies in another document.
BaseObject* BaseView::GetSceneCamera(const BaseDocument* doc) const {
  if (!sceneCamera_) return nullptr;
  BaseObject* op = dynamic_cast<BaseObject*>(FindNodeBySerial(sceneCamera_));
  if (!op || op->GetType() != Ocamera) return nullptr;
  if (doc && op->GetDocument() != doc) return nullptr;
  return op;
}

ViewCamera BaseView::GetActiveCamera() const {
  // The static_cast relies on GetSceneCamera's Ocamera check. Without a scene camera, the editor
  // camera is used.
  const CameraObject* cam = static_cast<const CameraObject*>(GetSceneCamera());
  return cam ? cam->GetViewCamera() : GetEditorViewCamera();
}

LONG BaseObject::GetHighlightHandle(BaseDraw* bd) const { return bd ? bd->GetHighlight(GetSerial()) : -1; }

Bool BaseView::TestView() const { return GetSceneCamera() ? TRUE : FALSE; }

Bool GetViewIdentity(const BaseView* view, ULONG& first, ULONG& second) {
  if (!view) {
    // A null view reports both words with every bit set, and returns FALSE.
    first = second = 0xffffffffu;
    return FALSE;
  }
  first = ULONG(view->GetIdentityWord(0));
  second = ULONG(view->GetIdentityWord(1));
  return TRUE;
}

namespace viewint {

bool VisibleInEditor(const BaseObject* op) {
  // An object is hidden when it, or any ancestor, has editor mode 1.
  for (const BaseObject* o = op; o; o = o->GetUp())
    if (o->GetEditorMode() == 1) return false;
  return true;
}

ObjectData* ObjectDataOf(BaseObject* op) {
  const PluginRecord* rec = op ? FindPluginRecord(op->GetType()) : nullptr;
  // Only types registered as object plug-ins have ObjectData here; every other object gives null.
  return rec && rec->kind == PLUGINKIND_OBJECT ? static_cast<ObjectData*>(op->GetNodeData()) : nullptr;
}

}  // namespace viewint

// --- Views of a document ------------------------------------------------------------------------

namespace {

constexpr LONG kViewExtensionKey = ORVEL_FOURCC('v', 'i', 'e', 'w');

class ViewSet : public DocumentExtension {
 public:
  // The set owns its BaseDraws and deletes them with itself.
  ~ViewSet() override {
    for (BaseDraw* bd : views) delete bd;
  }
  std::vector<BaseDraw*> views;
};

ViewSet* Views(const BaseDocument* doc) {
  // Null when doc is null or when no view was ever added to it.
  return doc ? dynamic_cast<ViewSet*>(doc->GetExtension(kViewExtensionKey)) : nullptr;
}

// The flags of each DrawViews call that passed the depth check. The mutex is needed because
// DrawViewsOnThread draws from another thread.
struct DrawLog {
  std::mutex m;
  std::vector<LONG> flags;
};

DrawLog& Log() {
  static DrawLog l;
  return l;
}

// The host's own wireframe of what the views show (evalint::ForEachShown): every edge of each
// polygon object, every segment of each line object.
void DrawShape(BaseDraw* bd, const PointObject* op, const Matrix& mg) {
  const Vector* pts = op->GetPointR();
  const LONG pcnt = op->GetPointCount();
  if (!pts) return;
  auto edge = [&](LONG a, LONG b) {
    // Out-of-range indices are skipped, so a bad polygon or run never reads outside the points.
    if (a >= 0 && b >= 0 && a < pcnt && b < pcnt)
      hostctl::Access::AddSceneLine(bd, mg * pts[a], mg * pts[b]);
  };
  if (const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op)) {
    const CPolygon* polys = poly->GetPolygonR();
    const LONG vcnt = poly->GetPolygonCount();
    for (LONG i = 0; polys && i < vcnt; ++i) {
      const LONG idx[4] = {polys[i].a, polys[i].b, polys[i].c, polys[i].d};
      // A polygon whose c equals d is a triangle with three edges, a-b, b-c and c-a; otherwise the
      // fourth edge d-a closes it.
      const int n = idx[2] == idx[3] ? 3 : 4;
      for (int k = 0; k < n; ++k) edge(idx[k], idx[(k + 1) % n]);
    }
  } else if (const LineObject* line = dynamic_cast<const LineObject*>(op)) {
    evalint::ForEachRun(line, [&](LONG start, LONG cnt, bool closed) {
      // An open run of cnt points gives cnt - 1 segments. A closed run adds the closing segment
      // only when it has more than 2 points, so a 2-point run is not drawn twice.
      for (LONG k = 0; k + 1 < cnt; ++k) edge(start + k, start + k + 1);
      if (closed && cnt > 2) edge(start + cnt - 1, start);
    });
  }
}

void DrawSceneWire(BaseDraw* bd, const BaseObject* first) {
  evalint::ForEachShown(first, Matrix(), [bd](const PointObject* op, const Matrix& mg) { DrawShape(bd, op, mg); });
}

void DrawObjectPasses(BaseDraw* bd, BaseDocument* doc, BaseObject* op) {
  // Depth-first: an object's passes, then its children, then its next sibling. Children of a
  // hidden object are still visited, but VisibleInEditor rejects them through the ancestor test.
  for (; op; op = op->GetNext()) {
    ObjectData* data = viewint::ObjectDataOf(op);
    if (viewint::VisibleInEditor(op)) {
      BaseDrawHelp bh(doc, op->GetMg());
      if (data) {
        data->Draw(op, DRAWPASS_OBJECT, bd, &bh);
        // The handle pass runs only for active objects.
        if (op->GetBit(BIT_ACTIVE)) data->Draw(op, DRAWPASS_HANDLES, bd, &bh);
      }
      // Plug-in tags draw once per redraw, after their object.
      for (BaseTag* tag = op->GetFirstTag(); tag; tag = static_cast<BaseTag*>(tag->GetNext())) {
        const PluginRecord* trec = FindPluginRecord(tag->GetType());
        TagData* tdata = trec && trec->kind == PLUGINKIND_TAG ? static_cast<TagData*>(tag->GetNodeData()) : nullptr;
        if (tdata) tdata->Draw(tag, op, bd, &bh);
      }
    }
    DrawObjectPasses(bd, doc, op->GetDown());
  }
}

void DrawOneView(BaseDraw* bd, BaseDocument* doc, LONG flags) {
  // The recording is cleared first, so each redraw holds only the host's wireframe, then the
  // plug-in passes, then the active tool on top.
  hostctl::Access::ClearRecording(bd);
  DrawSceneWire(bd, doc->GetFirstObject());
  DrawObjectPasses(bd, doc, doc->GetFirstObject());
  viewint::DrawActiveTool(doc, bd, flags);
}

}  // namespace

void DrawObjectHandles(ObjectData* data, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh) {
  if (!data || !op || !bd) return;
  const Matrix mg = bh ? bh->GetMg() : op->GetMg();
  // The handle the view reports as highlighted for this object gets the highlight colour; -1
  // highlights none. The matrix comes from bh when one is given.
  const LONG count = data->GetHandleCount(op), highlighted = op->GetHighlightHandle(bd);
  for (LONG i = 0; i < count; ++i) {
    Vector p, dir;
    data->GetHandle(op, i, p, dir);
    bd->SetPen(GetViewColor(i == highlighted ? VIEWCOLOR_HIGHLIGHT : VIEWCOLOR_ACTIVE));
    bd->Handle3D(mg * p, 2);
  }
}

LONG GetBaseDrawCount(const BaseDocument* doc) {
  ViewSet* set = Views(doc);
  return set ? LONG(set->views.size()) : 0;
}

BaseDraw* GetBaseDraw(const BaseDocument* doc, LONG n) {
  ViewSet* set = Views(doc);
  if (!set || n < 0 || n >= LONG(set->views.size())) return nullptr;
  return set->views[size_t(n)];
}

BaseDraw* BaseDocument::GetBaseDraw(LONG n) const { return ::GetBaseDraw(this, n); }

Bool DrawViews(LONG flags, BaseDraw* bd) {
  // A redraw asked for from inside a drawing pass would clear the recording being drawn and
  // could recurse without end; like a busy viewport, the host ignores it (and does not log it).
  static thread_local int depth = 0;
  if (depth > 0) return FALSE;
  {
    std::lock_guard<std::mutex> g(Log().m);
    // Logged before the document lookup, so calls made with no active document are recorded too.
    Log().flags.push_back(flags);
  }
  BaseDocument* doc = GetActiveDocument();
  if (!doc) return FALSE;
  ViewSet* set = Views(doc);
  // With no views there is nothing to draw, but the call still succeeds.
  if (!set) return TRUE;
  // Copied: a plug-in's drawing must not see the list change under it.
  const std::vector<BaseDraw*> views = set->views;
  const hostctl::DrawObserver observe = viewint::CurrentDrawObserver();
  // depth stays raised for the whole loop, so a DrawViews call from a Draw method or the observer
  // returns FALSE.
  ++depth;
  for (BaseDraw* v : views) {
    // A null bd draws every view; otherwise only that view, and only if it is in the set.
    if (bd && v != bd) continue;
    DrawOneView(v, doc, flags);
    if (observe) observe(v, flags);
  }
  --depth;
  return TRUE;
}

namespace hostctl {

// The view set is created on the first AddView, and owns each BaseDraw from then on. The first
// view added becomes active when none is.
BaseDraw* AddView(BaseDocument* doc, const ViewFrame& frame, const ViewCamera* camera) {
  if (!doc) return nullptr;
  ViewSet* set = Views(doc);
  if (!set) {
    set = new ViewSet;
    doc->SetExtension(kViewExtensionKey, set);
  }
  BaseDraw* bd = new BaseDraw;
  hostctl::Access::SetViewFrame(bd, frame);
  if (camera) hostctl::Access::SetEditorCamera(bd, *camera);
  hostctl::Access::SetViewDocument(bd, doc);
  set->views.push_back(bd);
  if (!doc->GetActiveBaseDraw()) doc->SetActiveBaseDraw(bd);
  return bd;
}

Bool AddStandardViews(BaseDocument* doc, const ViewFrame& frame) {
  if (!doc) return FALSE;
  ViewCamera cams[4];
  LMatrix persp(MatrixRotY(-0.5f) * MatrixRotX(0.35f));
  persp.off = persp.v3 * -800.0;  // 800 units from the origin, looking at it
  cams[0].mg = persp;
  cams[1].mg = TopCameraMatrix(LVector(), 1000);
  cams[2].mg = RightCameraMatrix(LVector(), 1000);
  cams[3].mg = FrontCameraMatrix(LVector(), 1000);
  // Index 0 stays perspective; top, right and front are parallel.
  for (int i = 1; i < 4; ++i) cams[i].projection = PROJECTION_PARALLEL;
  for (const ViewCamera& c : cams)
    if (!AddView(doc, frame, &c)) return FALSE;
  return TRUE;
}

Bool SetActiveView(BaseDocument* doc, BaseDraw* bd) {
  ViewSet* set = Views(doc);
  // Only a view in the document's own set can become active.
  if (!set) return FALSE;
  for (BaseDraw* v : set->views)
    if (v == bd) {
      doc->SetActiveBaseDraw(bd);
      return TRUE;
    }
  return FALSE;
}

void SetHighlightHandle(BaseDraw* bd, BaseObject* op, LONG handle) {
  if (bd && op) bd->SetHighlight(op->GetSerial(), handle);
}

namespace {

// The GetHandle handle nearest to (x, y) within the pick radius (earlier handle on a tie), or -1.
LONG FindHandle(ObjectData* data, BaseObject* op, BaseDraw* bd, Real x, Real y, Vector* pos, Vector* dir) {
  const LMatrix mg(op->GetMg());
  const bool perspective = bd->GetProjection() != PROJECTION_PARALLEL;
  LONG hit = -1;
  // best starts at the squared pick radius, so a handle exactly on the radius still counts.
  LReal best = LReal(kPointInRangeRadius) * kPointInRangeRadius;
  for (LONG i = 0; i < data->GetHandleCount(op); ++i) {
    Vector p, d;
    data->GetHandle(op, i, p, d);
    const LVector s = bd->LWS(mg * LVector(p));
    const LReal dist = (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y);
    // In perspective, handles at or behind the camera plane (z <= 0) are skipped. On a tie the
    // earlier handle wins.
    if ((perspective && s.z <= 0) || dist > best || (hit >= 0 && dist == best)) continue;
    hit = i;
    best = dist;
    *pos = p;
    *dir = d;
  }
  return hit;
}

}  // namespace

LONG DragObjectHandle(BaseDraw* bd, BaseObject* op, Real x, Real y, const DragScript& drag,
                      LONG qualifier) {
  BaseDocument* doc = bd ? bd->GetDocument() : nullptr;
  ObjectData* data = viewint::ObjectDataOf(op);
  if (!doc || !data || op->GetDocument() != doc) return -1;
  const LMatrix mg(op->GetMg());
  // The object's own detection first; it is given the drag as a whole through MoveHandle.
  const LONG detected = data->DetectHandle(op, bd, LONG(x), LONG(y), qualifier);
  Vector start, dir;
  // The object's own DetectHandle is asked first; FindHandle is used only when it finds nothing.
  const LONG hit = detected >= 0 ? detected : FindHandle(data, op, bd, x, y, &start, &dir);
  if (hit < 0) return -1;
  BaseObject* undoCopy = nullptr;
  if (detected >= 0) {
    undoCopy = static_cast<BaseObject*>(op->GetClone(0));
    if (!undoCopy) return -1;
    start = Vector();  // the drag plane goes through the object's origin
  }
  // The undo group spans the whole drag, so the drag is one step, and an escape can undo all of
  // it.
  doc->StartUndo();
  doc->AddUndo(UNDO_CHANGE, op);
  EditorWindow* win = bd->GetEditorWindow();
  hostctl::Access::SetDragScript(win, drag);
  win->MouseDragStart(BFM_INPUT_MOUSELEFT, x, y, 0);
  const LVector world0 = mg * LVector(start);
  const LVector s0 = bd->LWS(world0);
  // A detected handle is dragged from the press, a GetHandle handle from its own position.
  const LVector press = detected >= 0 ? bd->LSW(LVector(x, y, s0.z)) : world0;
  // dir is turned into world space by mg's rotation and normalised.
  const LVector axis = !(mg ^ LVector(dir));  // zero for a handle that moves freely
  // The mouse position builds up from the drag deltas, starting at the press or at the handle's
  // screen position.
  LReal mx = detected >= 0 ? x : s0.x, my = detected >= 0 ? y : s0.y;
  Real dx, dy;
  BaseContainer channels;
  while (win->MouseDrag(&dx, &dy, &channels) == MOUSEDRAG_CONTINUE) {
    if (dx == 0 && dy == 0) continue;
    mx += dx;
    my += dy;
    // The point under the mouse at the handle's depth, kept on the handle's line when it has one.
    LVector w = bd->LSW(LVector(mx, my, s0.z));
    if (detected >= 0) {
      // The offset from the press to the current point is converted into the object's axes.
      // MoveHandle receives it as a move matrix for the whole drag so far, together with the clone
      // made before the drag.
      const Matrix tm = MatrixMove(Vector((!mg) ^ (w - press)));
      data->MoveHandle(op, undoCopy, tm, hit, channels.GetLong(BFM_INPUT_QUALIFIER, qualifier));
    } else {
      // Keeps only the part of the motion along the handle's axis, projected onto the line through
      // its start.
      if (axis != LVector()) w = world0 + axis * ((w - world0) * axis);
      data->SetHandle(op, hit, Vector((!mg) * w));
    }
    op->Message(MSG_UPDATE);
  }
  doc->EndUndo();
  // An escape at the end undoes the whole drag through the undo group.
  if (win->MouseDragEnd() == MOUSEDRAG_ESCAPE) doc->DoUndo(FALSE);
  if (undoCopy) BaseObject::Free(undoCopy);
  return hit;
}

Bool DrawViewsOnThread(LONG flags, BaseDraw* bd) {
  Bool res = FALSE;
  // The fresh thread starts with its own thread_local depth of 0, so the caller's nested-call
  // guard does not apply there. join waits before res is read.
  std::thread t([&] { res = DrawViews(flags, bd); });
  t.join();
  return res;
}

std::vector<LONG> DrawViewsLog() {
  std::lock_guard<std::mutex> g(Log().m);
  // Returns a copy taken under the lock.
  return Log().flags;
}

void ClearDrawViewsLog() {
  std::lock_guard<std::mutex> g(Log().m);
  Log().flags.clear();
}

}  // namespace hostctl
