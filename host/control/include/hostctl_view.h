// Controls of the stand-in host's views, input and threads: what the host's view area and the user
// do. Only tests and the host program use them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "c4d_container.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "c4d_view.h"
#include "c4d_view_input.h"
#include "c4d_view_projection.h"

class AtomArray;
class BaseDocument;
class BaseObject;
class PointObject;
class SubDialog;
class ViewportSelect;

namespace hostctl {

// --- A view's state, as the host's view area sets it ---------------------------------------------
// Frame, editor camera and scene camera bump the view's dirty counter, as do edit state and
// display filter.
void SetViewFrame(BaseView* bv, const ViewFrame& frame);
void SetEditorCamera(BaseView* bv, const ViewCamera& cam);
// Scene camera: the view looks through this camera object (type Ocamera) while it exists; a
// freed camera or another type falls back to the editor camera. NULL clears it.
void SetSceneCamera(BaseView* bv, BaseObject* cam);
// Edit state: bit 0 shows the subdivision cage, bit 1 deformed points.
void SetEditState(BaseDraw* bd, LONG state);
void SetDisplayFilter(BaseDraw* bd, LONG filter);

// --- Recorded drawing ----------------------------------------------------------------------------
// The recording of the view's current pass, in call order.
const std::vector<DrawCall>& Recording(const BaseDraw* bd);
// Empties the recording and the scene wireframe and resets the drawing state (matrix, space,
// pen, draw options, line strip), as the start of a pass does.
void ClearRecording(BaseDraw* bd);
// Footprint of the scene's own wireframe drawn by the host (not part of the recording): pairs of
// screen points.
const std::vector<Vector>& SceneSegments(const BaseDraw* bd);

// --- Mouse drags ---------------------------------------------------------------------------------
// One step of a scripted drag: the mouse moves by (dx, dy) pixels with the qualifier held; (0, 0)
// is a rest step.
struct DragStep {
  Real dx = 0, dy = 0;
  LONG qualifier = 0;
};
struct DragScript {
  DragScript() = default;
  DragScript(std::initializer_list<DragStep> s, bool esc) : steps(s), escape(esc) {}
  std::vector<DragStep> steps;
  bool escape = false;  // the drag ends with Escape instead of the button's release
};
// The script the window's next drags replay (kept until replaced).
void SetDragScript(EditorWindow* win, const DragScript& script);
// Every MouseDragStart on the window, in order.
struct DragStart {
  LONG button;
  Real x, y;
  LONG flags;
};
std::vector<DragStart> DragStarts(const EditorWindow* win);
// Steps of the current script the last drag has answered.
LONG DragStepsTaken(const EditorWindow* win);
// Input message containers as the host sends them to MouseInput and KeyboardInput.
BaseContainer MakeMouseInput(Real x, Real y, LONG button, LONG qualifier);
BaseContainer MakeKeyboardInput(LONG key, LONG qualifier);

// --- Keyboard and mouse state for GetInputState ---------------------------------------------
void SetKeyState(LONG device, LONG channel, bool held);
void SetQualifier(LONG qualifier);
void ClearInputState();

// --- Locks ------------------------------------------------------------------------------------
// Called with a description whenever a thread takes a host lock it holds, or releases one it
// does not hold. The test main installs a handler that fails the running test; NULL leaves only
// the console line. Returns the handler set before.
std::function<void(const std::string&)> SetLockFaultHandler(std::function<void(const std::string&)> handler);
LONG LockFaultCount();

// --- Recorded thread and event calls ------------------------------------------------------------
struct SyncMessage {
  LONG id, dest;
  VULONG p1, p2;
};
LONG StopAllThreadsCount();
std::vector<LONG> SleepLog();
std::vector<SyncMessage> SyncMessages();
void ClearThreadLog();

// --- Views of documents ------------------------------------------------------------------------
// Adds a view to doc (owned by the document) with the given frame and editor camera (the default
// front camera when NULL); the first view of a document becomes its active view.
BaseDraw* AddView(BaseDocument* doc, const ViewFrame& frame = ViewFrame(), const ViewCamera* camera = nullptr);
// The host's standard layout: four views with the given frame, in this order perspective (looking
// at the origin from 800 units, turned -0.5 rad about y and 0.35 rad about x), top, right and
// front (parallel, one unit per pixel). The perspective view is active unless doc had views.
Bool AddStandardViews(BaseDocument* doc, const ViewFrame& frame = ViewFrame());
// With on, every document BaseDocument::Alloc makes from then on gets the standard views, as a
// new document of the host does (default off: new documents have no views).
void SetViewsForNewDocuments(Bool on);
// Makes bd, a view of doc, the active one; FALSE when it is not a view of doc.
Bool SetActiveView(BaseDocument* doc, BaseDraw* bd);
// The handle of op that bd highlights (BaseObject::GetHighlightHandle); -1 clears it.
void SetHighlightHandle(BaseDraw* bd, BaseObject* op, LONG handle);
// The host's handle drag on a plug-in object in view bd, with the press's qualifier. When the
// object's DetectHandle(op, bd, x, y, qualifier) finds a handle, every moving step calls
// MoveHandle(op, copy of op from the start, tm, hit, the step's qualifier), tm's offset being
// the drag so far in op's frame, measured in the plane through op's origin facing the camera.
// Otherwise the handle (GetHandleCount, GetHandle) whose world position projects nearest to
// (x, y) within the PointInRange radius is dragged: every moving step calls SetHandle with the
// point under the mouse at the handle's depth (moved from the handle's own screen position by
// the summed steps) in object coordinates, kept on the line through the handle along its
// direction when that is not zero. Either way the drag is one undo group (AddUndo(UNDO_CHANGE,
// op)), each step sends MSG_UPDATE, and Escape undoes the group. Returns the handle index, or -1
// when no handle was hit (nothing changes).
LONG DragObjectHandle(BaseDraw* bd, BaseObject* op, Real x, Real y, const DragScript& drag,
                      LONG qualifier = 0);
// DrawViews run on a drawing thread of its own (started and joined here), as the host draws
// while its interface thread is free: a tool's Draw then runs on another thread than its input.
Bool DrawViewsOnThread(LONG flags, BaseDraw* bd = nullptr);
// Flags of every DrawViews call that drew, in order.
std::vector<LONG> DrawViewsLog();
void ClearDrawViewsLog();
// Called with each view a DrawViews drew and the call's flags, right after the view's pass (on
// the drawing thread), so a test or plughost can keep what a redraw inside a tool's modal drag
// drew before the next one clears it. NULL removes it. Returns the observer set before.
using DrawObserver = std::function<void(BaseDraw* bd, LONG flags)>;
DrawObserver SetDrawObserver(DrawObserver fn);

// --- The active tool -----------------------------------------------------------------------------
// Activates registered tool toolId on doc: the previous tool gets FreeTool; the tool's settings
// container (kept by the host per tool id across activations and documents) is made on first
// use with InitDefaultSettings; then InitTool. FALSE for an unknown id, a NULL document, or when
// InitTool fails (the tool is then not active).
Bool ActivateTool(BaseDocument* doc, LONG toolId);
void DeactivateTool();          // FreeTool of the active tool, if any
LONG ActiveToolId();            // 0 when none
BaseContainer* ToolSettings(LONG toolId);  // NULL before the tool's first activation
void ResetToolSettings(LONG toolId);       // the next activation starts from the defaults again
LONG ToolState(BaseDocument* doc, LONG toolId);  // the tool's GetState, 0 for an unknown id
// The host's calls into the active tool for view bd (FALSE when no tool is active on bd's
// document): a mouse press at (x, y) whose modal drag replays `drag`; a key press; the cursor
// moving over the view (cursor-info container 'cinf') or leaving it ('cirm', at (-1, -1)).
Bool SendMouse(BaseDraw* bd, Real x, Real y, LONG button, LONG qualifier,
               const DragScript& drag = DragScript());
Bool SendKey(BaseDraw* bd, LONG key, LONG qualifier);
Bool MoveCursor(BaseDraw* bd, Real x, Real y);
Bool LeaveView(BaseDraw* bd);
BaseContainer LastCursorInfo();  // the container the last cursor call filled
// The active tool's settings dialog: on activation the host asks AllocSubDialog(&settings) and
// opens the result non-modal as GeDialog::Open does; NULL when the tool has none or its layout
// or values failed. The host deletes it when the tool is left (also when its settings are reset
// or its module unloaded while it is active). Act on it with hostctl::UserSetGadget.
SubDialog* ToolDialog();

// --- Snapping (DetectSnapping) -------------------------------------------------------------------
// Switches snapping on or off for every document, with the world points it snaps to and the
// radius in pixels.
void SetSnapping(bool enabled, const std::vector<Vector>& targets, Real radius = 10.0f);
struct SnapInitRecord {
  BaseDocument* doc;
  BaseDraw* bd;
  BaseObject* op;
  Vector start;
  LONG ints[4];
};
std::vector<SnapInitRecord> SnapInits();
void ClearSnapping();  // off, no targets, radius 10, log cleared

// --- Popup menus --------------------------------------------------------------------------------
// The answers of the next ShowPopupMenu calls, in order; with none left a menu is cancelled (0).
void QueuePopupChoice(LONG id);
struct PopupRecord {
  LONG x, y, flags;
  BaseContainer menu;
};
std::vector<PopupRecord> PopupsShown();
void ClearPopups();  // forgets queued choices and shown menus

// --- Point picking (ViewportSelect) ------------------------------------------------------------
struct PreparedPoint {
  BaseObject* op;  // NULL once the object is freed
  LONG index;
  Vector screen;
};
// The points vs kept at its last Init, in the order GetNearestPoint walks them (objects in the
// array's order, then point indices); empty before an Init and after a failed one.
std::vector<PreparedPoint> PreparedPoints(const ViewportSelect* vs);

// The polygon that hides point `index` of op in bd: ViewportSelect::Init's test of a point it
// keeps only when visible, for the same view and objects, made here by casting the ray under the
// point against every triangle of the polygon objects in objects, rather than against the few a
// screen grid of their boxes hands out (so a test can check the grid, and a program can say what
// hides a point). The nearest one when several hide it (ties:
// the earlier object and polygon); op NULL and polygon -1 when none does, when index is not a
// point of op, or when the point lies at or behind the eye of a perspective view. Throws
// std::bad_alloc when memory is short.
struct Occluder {
  BaseObject* op = nullptr;
  LONG polygon = -1;
  Real depth = 0;  // camera depth where the ray under the point crosses the polygon
};
Occluder HidingPolygon(BaseDraw* bd, AtomArray* objects, PointObject* op, LONG index);

}  // namespace hostctl
