// Views bound to documents: several views per document (the first one added is the active one),
// camera objects that views can look through, and DrawViews, which draws the scene, the objects'
// own drawing passes and the active tool into each view of the active document.
#pragma once

#include <type_traits>

#include "c4d_plugin.h"
#include "c4d_scene.h"
#include "c4d_view.h"

// Camera object type and its parameters (a stand-in choice, docs/host/views.md, "Documents,
// cameras, DrawViews and tools").
enum {
  Ocamera = 5103,
  CAMERAOBJECT_ZOOM = 500,         // Real: pixels per world unit of a parallel camera, 1
  CAMERAOBJECT_FOCUS = 501,        // Real: focal length (mm) of a perspective camera, 36
  CAMERAOBJECT_APERTURE = 502,     // Real: film width (mm), 36
  CAMERAOBJECT_PROJECTION = 1006   // Real or Long: 0 perspective, any other value parallel; 0
};

// Drawing passes of ObjectData::Draw.
enum {
  DRAWPASS_OBJECT = 0,   // every object visible in the editor
  DRAWPASS_HANDLES = 2   // selected objects only
};

class CameraObject : public BaseObject {
 public:
  // A new camera with the default parameters, or NULL when memory is short.
  static CameraObject* Alloc();
  // The projection this camera gives a view: its global matrix and parameters.
  ViewCamera GetViewCamera() const;

 protected:
  CameraObject() : BaseObject(Ocamera) {}
  friend BaseObject* AllocCameraObject(LONG type);
};

// Views of a document, in the order they were added; NULL past the end or without a document.
LONG GetBaseDrawCount(const BaseDocument* doc);
BaseDraw* GetBaseDraw(const BaseDocument* doc, LONG n);

// The identity words of a view ('view' and a serial number, never those of a scene node). A
// template so that a NULL literal still selects the scene model's GetNodeIdentity.
Bool GetViewIdentity(const BaseView* view, ULONG& first, ULONG& second);
template <class V, typename std::enable_if<std::is_base_of<BaseView, V>::value, int>::type = 0>
inline Bool GetNodeIdentity(const V* view, ULONG& first, ULONG& second) {
  return GetViewIdentity(view, first, second);
}

// Flags of DrawViews. The host records them and draws alike whatever they are; tools pass these.
enum {
  DRAWVIEWS_TOOL_REDRAW = 0x502,  // a tool's own redraw of the views
  DRAWVIEWS_DRAG_STEP = 0x2000    // added to DRAWVIEWS_TOOL_REDRAW for the redraw of one drag step
};

// Redraws the views of the active document, or only bd when given (bd must be a view of it).
// For each view: the recording is cleared; the host draws the wireframe of the polygon objects;
// every plug-in object visible in the editor gets ObjectData::Draw(DRAWPASS_OBJECT) and every
// selected one DRAWPASS_HANDLES, with a BaseDrawHelp holding its global matrix, then each of its
// plug-in tags TagData::Draw(tag, op, bd, bh) once; then the active
// tool's Draw(doc, settings, bd, bh, NULL, flags). Runs synchronously on the calling thread; the
// flags are recorded (hostctl::DrawViewsLog). FALSE without an active document, and for a call
// made from inside a drawing pass (which draws nothing).
Bool DrawViews(LONG flags, BaseDraw* bd = nullptr);

// The host's drawing of an object's handles (ObjectData's default handle pass): for each handle
// i of data->GetHandleCount(op), a Handle3D of type 2 at the drawn matrix × GetHandle position,
// in view colour 47 for the handle the view highlights, else view colour 12.
void DrawObjectHandles(ObjectData* data, BaseObject* op, BaseDraw* bd, BaseDrawHelp* bh);
