// Views of the stand-in host: BaseView (camera, frame, projection), BaseDraw (the drawing calls,
// recorded with their arguments so tests can assert what was drawn: hostctl::Recording) and
// BaseDrawHelp.
//
// A view never draws pixels itself. Every drawing call appends one DrawCall holding the call's
// arguments, the drawing state at that moment (matrix, space, pen, draw options) and its
// footprint in screen pixels (projected, near-clipped line segments and marker points), from
// which RasterizeDrawing (hostctl_raster.h) paints an image. Conventions: docs/host/views.md,
// "Recorded drawing".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "c4d_container.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "c4d_view_projection.h"

class BaseObject;
class CameraObject;
class BaseDocument;
class BaseBitmap;
class EditorWindow;

namespace hostctl {
struct Access;
}

// --- View colours ---------------------------------------------------------------------------
// A distinct, fixed colour per id (components in [0, 1]); the named ids are those the plug-ins
// use, every other id gets a colour of its own from a fixed sequence (docs/host/views.md, "Views:
// frames, projection and drawing").
enum {
  VIEWCOLOR_BACKGROUND = 0,
  VIEWCOLOR_OBJECTWIRE = 3,
  VIEWCOLOR_HANDLES = 11,
  VIEWCOLOR_ACTIVE = 12,
  VIEWCOLOR_XAXIS = 21,
  VIEWCOLOR_YAXIS = 22,
  VIEWCOLOR_ZAXIS = 23,
  VIEWCOLOR_HIGHLIGHT = 47
};
Vector GetViewColor(LONG colid);

// Pick radius of BaseDraw::PointInRange, in pixels (Euclidean, border included).
static constexpr Real kPointInRangeRadius = 10.0f;

// --- Recorded drawing -----------------------------------------------------------------------
enum DrawCallKind {
  DRAWCALL_SETMATRIX_MATRIX,  // ints: -; object; matrix = the new matrix
  DRAWCALL_SETMATRIX_SCREEN,  // no arguments
  DRAWCALL_SETPEN,            // points[0] = colour
  DRAWCALL_SETDRAWOPTION,     // ints[0] = option
  DRAWCALL_SETDRAWOPTION2,    // ints[0] = option
  DRAWCALL_SETDRAWPARAM,      // ints[0] = id; param = value
  DRAWCALL_LINE,              // points p1, p2; ints[0] = flags (current space)
  DRAWCALL_LINE3D,            // points p1, p2 (world space)
  DRAWCALL_HANDLE,            // points[0] = p; ints type, flags (current space)
  DRAWCALL_HANDLE3D,          // points[0] = p; ints[0] = type (world space)
  DRAWCALL_BOX,               // points[0] = colour; reals[0] = size; ints[0] = wire; arg = matrix
  DRAWCALL_CIRCLE,            // arg = circle matrix (current space)
  DRAWCALL_CIRCLE3D,          // arg = circle matrix (world space)
  DRAWCALL_LINESTRIP_BEGIN,   // no arguments
  DRAWCALL_LINESTRIP,         // points p, colour; ints[0] = flags (current space)
  DRAWCALL_LINESTRIP_END,     // no arguments
  DRAWCALL_TEXTURE            // points: 4 positions, 4 colours, 4 normals, 4 uvs; ints count, alpha, flags
};
const char* DrawCallName(DrawCallKind kind);

enum {
  DRAWSPACE_MATRIX = 0,  // coordinates go through the drawing matrix, then the camera
  DRAWSPACE_SCREEN = 1   // coordinates are screen pixels (x, y) and a depth
};

// A copy of the pixels a texture call drew (the bitmap itself may be gone by the time the
// recording is rasterised). rgba holds width × height × 4 bytes, rows top to bottom.
struct DrawImage {
  LONG width = 0, height = 0;
  std::vector<UCHAR> rgba;
};

struct DrawCall {
  DrawCallKind kind;
  // Arguments in call order.
  std::vector<Vector> points;
  std::vector<LONG> ints;
  std::vector<Real> reals;
  Matrix arg;                  // matrix argument of SetMatrix_Matrix, DrawBox, DrawCircle, Circle3D
  GeData param;                // value of SetDrawParam
  const BaseObject* object = nullptr;  // object given to SetMatrix_Matrix
  const BaseBitmap* bitmap = nullptr;  // texture calls: the bitmap pointer as passed
  DrawImage image;                     // texture calls: its pixels at the time of the call
  // Drawing state when the call was made (after it, for the state-setting calls).
  Matrix matrix;               // current drawing matrix
  LONG space = DRAWSPACE_MATRIX;
  Vector pen;
  LONG drawOption = 0, drawOption2 = 0;
  // Footprint in screen pixels: line segments (pairs of points, after near-plane clipping) and
  // marker points with their pixel size (handles). Texture calls give their quad's corners.
  std::vector<Vector> segments;
  std::vector<Vector> markers;
  std::vector<LONG> markerSizes;
  std::vector<Vector> quad;
};

// Edge length of a handle marker in pixels for each handle type (0 to 3; other types use type 0).
LONG HandleMarkerSize(LONG type);

// --- Views ------------------------------------------------------------------------------------
class BaseView {
 public:
  BaseView();
  virtual ~BaseView();
  BaseView(const BaseView&) = delete;
  BaseView& operator=(const BaseView&) = delete;

  void GetFrame(LONG* left, LONG* top, LONG* right, LONG* bottom) const;
  const ViewFrame& GetViewFrame() const { return frame_; }
  // World to screen and back; see c4d_view_projection.h. Computed in double precision.
  Vector WS(const Vector& p) const;
  Vector SW(const Vector& p) const;
  LVector LWS(const LVector& p) const;
  LVector LSW(const LVector& p) const;
  // Camera matrix: the scene camera's when the view has one, else the editor camera's.
  Matrix GetMg() const;
  Matrix GetMi() const { return !GetMg(); }
  LONG GetProjection() const;
  // TRUE when the view shows a scene camera of its document (rather than its editor camera).
  Bool TestView() const;
  // Makes the view look through camera object cam while it exists (NULL: the editor camera).
  void SetSceneCamera(BaseObject* cam);
  BaseDocument* GetDocument() const { return doc_; }

  // The scene camera the view looks through, or NULL (none set, freed, or not a camera); with
  // doc given, only a camera that lies in doc.
  BaseObject* GetSceneCamera(const BaseDocument* doc = nullptr) const;
  // The view's own camera object (in no document), used when the view has no scene camera. Its
  // identity and dirty counters (matrix 2, data 4) follow SetEditorCamera, so plug-ins can feed
  // them into change checksums. NULL only when it could not be allocated.
  BaseObject* GetEditorCamera() const;
  // The editor camera's projection.
  ViewCamera GetEditorViewCamera() const;
  // The camera the view projects with now (scene camera or editor camera).
  ViewCamera GetActiveCamera() const;

  // Dirty counter: frame, camera, projection, edit-state and display-filter changes bump it;
  // draw parameters and drawing do not. flags are accepted for the interface and ignored.
  LONG GetDirty(LONG flags = 0) const { (void)flags; return dirty_; }
  // Two identity words, unique per view for the whole run.
  LONG GetIdentityWord(LONG i) const { return i == 0 ? identity_[0] : identity_[1]; }

 protected:
  void Touch() { ++dirty_; }

  ViewFrame frame_;
  CameraObject* editorCamera_ = nullptr;
  ViewCamera editorFallback_;  // used only when the camera object could not be allocated
  BaseDocument* doc_ = nullptr;
  LULONG sceneCamera_ = 0;  // serial of the camera node, 0 for none
  LONG dirty_ = 1;
  LONG identity_[2];

 private:
  // The host's view area sets these (hostctl_view.h).
  friend struct hostctl::Access;
  void SetFrame(const ViewFrame& frame);
  void SetEditorCamera(const ViewCamera& cam);
  void SetDocument(BaseDocument* doc) { doc_ = doc; }
};

class BaseDrawHelp {
 public:
  BaseDrawHelp(BaseDocument* doc, const Matrix& mg) : doc_(doc), mg_(mg) {}
  // Global matrix of the object being drawn.
  Matrix GetMg() const { return mg_; }
  void SetMg(const Matrix& mg) { mg_ = mg; }
  BaseDocument* GetDocument() const { return doc_; }

 private:
  BaseDocument* doc_;
  Matrix mg_;
};

class BaseDraw : public BaseView {
 public:
  BaseDraw();
  ~BaseDraw() override;

  // Drawing state.
  void SetMatrix_Matrix(BaseObject* op, const Matrix& mg);
  void SetMatrix_Screen();
  void SetPen(const Vector& col);
  void SetDrawOption(LONG option);
  void SetDrawOption2(LONG option);

  // Drawing in the current space (drawing matrix or screen pixels).
  void DrawLine(const Vector& p1, const Vector& p2, LONG flags);
  void DrawHandle(const Vector& p, LONG type, LONG flags);
  // The box m × [-size, size]³; colour is the box's own, the pen is unchanged.
  void DrawBox(const Matrix& m, Real size, const Vector& col, Bool wire);
  // The ellipse m.off + cos t m.v1 + sin t m.v2.
  void DrawCircle(const Matrix& m);
  void LineStripBegin();
  void LineStrip(const Vector& v, const Vector& col, LONG flags);
  void LineStripEnd();
  // A textured polygon of cnt (3 or 4) points; colours, normals and uvs may be NULL.
  void DrawTexture(const BaseBitmap* bmp, const Vector* padr, const Vector* cadr, const Vector* vnadr,
                   const Vector* uvadr, LONG cnt, LONG alphamode, LONG flags);

  // Drawing in world space, whatever the current space.
  void Line3D(const Vector& p1, const Vector& p2);
  void Handle3D(const Vector& p, LONG type);
  void Circle3D(const Matrix& m);

  // TRUE when the world point p projects within kPointInRangeRadius pixels of (x, y) and lies
  // in front of the camera.
  Bool PointInRange(const Vector& p, LONG x, LONG y) const;
  // Wire colour of an object: the object pass draws with it.
  Vector GetObjectColor(BaseDrawHelp* bh, BaseObject* op) const;

  // Draw parameters (no dirty bump; SetDrawParam is recorded).
  GeData GetDrawParam(LONG id) const;
  void SetDrawParam(LONG id, const GeData& value);
  // Edit state: bit 0 shows the subdivision cage, bit 1 deformed points. Display filter bits.
  LONG GetEditState() const { return editState_; }
  LONG GetDisplayFilter() const { return displayFilter_; }

  EditorWindow* GetEditorWindow() const { return window_; }
  // The highlighted handle of the object with the given serial, or -1 (see
  // BaseObject::GetHighlightHandle).
  LONG GetHighlight(LULONG objectSerial) const;
  void SetHighlight(LULONG objectSerial, LONG handle);

 private:
  // The host's view area sets the edit state and display filter, reads the recording and draws
  // its scene wireframe (hostctl_view.h).
  friend struct hostctl::Access;
  // Empties the recording and the scene wireframe and resets the drawing state.
  void ClearRecording();
  // Projects a point given in the current space (or world space) to screen pixels.
  Vector ToScreen(const Vector& p, bool world) const;
  // Appends the screen segments of the line a-b (current or world space), clipped against the
  // near plane of a perspective camera.
  void AppendSegment(std::vector<Vector>& out, const Vector& a, const Vector& b, bool world) const;
  DrawCall& Record(DrawCallKind kind);
  void AppendEllipse(std::vector<Vector>& out, const Matrix& m, bool world) const;

  std::vector<DrawCall> recording_;
  std::vector<Vector> sceneSegments_;
  Matrix matrix_;
  LONG space_ = DRAWSPACE_MATRIX;
  Vector pen_;
  LONG drawOption_ = 0, drawOption2_ = 0;
  bool inStrip_ = false;
  Vector stripLast_;
  bool stripHasPoint_ = false;
  BaseContainer params_;
  LONG editState_ = 0;
  LONG displayFilter_ = 0;
  EditorWindow* window_ = nullptr;
  std::map<LULONG, LONG> highlight_;
};
