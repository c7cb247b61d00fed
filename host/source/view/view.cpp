// BaseView, BaseDraw and the drawing recorder.
#include <cmath>

#include "c4d_view.h"
#include "c4d_view_input.h"
#include "hostctl_access.h"
#include "hostctl_view.h"

namespace {

// Near clipping depth of perspective views: segments are cut where they cross it so points
// behind the eye never reach the screen.
constexpr LReal kNearClip = 1e-3;
// Number of straight segments DrawCircle and Circle3D use for a full turn; each adds that many
// endpoint pairs to its call.
constexpr int kCircleSegments = 32;

// Six-sector HSV to RGB with s and v in [0, 1]; the hue wraps, so only its fractional part counts.
// A hue of 0.618 at s = 0.45, v = 0.8 gives h = 3.708, sector 3, f = 0.708, p = 0.44, q = 0.545,
// so the result is (0.44, 0.545, 0.8).
Vector HsvToRgb(double h, double s, double v) {
  h = (h - std::floor(h)) * 6.0;
  const int i = int(h) % 6;
  const double f = h - std::floor(h);
  const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  double r, g, b;
  switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
  return Vector(Real(r), Real(g), Real(b));
}

}  // namespace

// The named ids return fixed colours; every other id gets a generated one.
Vector GetViewColor(LONG colid) {
  switch (colid) {
    case VIEWCOLOR_BACKGROUND: return Vector(0.35f, 0.35f, 0.35f);
    case VIEWCOLOR_ACTIVE: return Vector(1.0f, 0.6f, 0.0f);
    case VIEWCOLOR_XAXIS: return Vector(0.9f, 0.1f, 0.1f);
    case VIEWCOLOR_YAXIS: return Vector(0.1f, 0.8f, 0.1f);
    case VIEWCOLOR_ZAXIS: return Vector(0.1f, 0.3f, 0.95f);
    case VIEWCOLOR_HIGHLIGHT: return Vector(1.0f, 1.0f, 0.0f);
    default: break;
  }
  // Golden-ratio hue steps at a saturation the named colours do not use keep every id distinct.
  const double hue = double(ULONG(colid)) * 0.6180339887498949;
  // Casting through ULONG turns a negative id into a large positive one, so the hue product is
  // never negative.
  return HsvToRgb(hue, 0.45, 0.8);
}

// Names are indexed by DrawCallKind's integer value, so the list must stay in that enum's order,
// and a new kind needs its name at the same position.
const char* DrawCallName(DrawCallKind kind) {
  static const char* const names[] = {"SetMatrix_Matrix", "SetMatrix_Screen", "SetPen",
                                      "SetDrawOption", "SetDrawOption2", "SetDrawParam",
                                      "DrawLine", "Line3D", "DrawHandle", "Handle3D", "DrawBox",
                                      "DrawCircle", "Circle3D", "LineStripBegin", "LineStrip",
                                      "LineStripEnd", "DrawTexture"};
  const int k = int(kind);
  // Out-of-range kinds, negative ones included, get "?" instead of reading past the table.
  return k >= 0 && k < int(sizeof(names) / sizeof(names[0])) ? names[k] : "?";
}

// Handle types 1, 2 and 3 get 5, 7 and 9; every other type, 0 included, gets 3.
LONG HandleMarkerSize(LONG type) {
  switch (type) {
    case 1: return 5;
    case 2: return 7;
    case 3: return 9;
    default: return 3;
  }
}

// --- BaseView -----------------------------------------------------------------------------------

void BaseView::GetFrame(LONG* left, LONG* top, LONG* right, LONG* bottom) const {
  // Each output is optional: a null pointer skips that edge.
  if (left) *left = frame_.left;
  if (top) *top = frame_.top;
  if (right) *right = frame_.right;
  if (bottom) *bottom = frame_.bottom;
}

// World to screen and back through the active camera and the current frame in double precision; WS
// and SW narrow the result to Vector.
LVector BaseView::LWS(const LVector& p) const { return ProjectToScreen(GetActiveCamera(), frame_, p); }
LVector BaseView::LSW(const LVector& p) const { return UnprojectFromScreen(GetActiveCamera(), frame_, p); }
Vector BaseView::WS(const Vector& p) const { return Vector(LWS(LVector(p))); }
Vector BaseView::SW(const Vector& p) const { return Vector(LSW(LVector(p))); }
Matrix BaseView::GetMg() const { return Matrix(GetActiveCamera().mg); }
LONG BaseView::GetProjection() const { return GetActiveCamera().projection; }

void BaseView::SetFrame(const ViewFrame& frame) {
  frame_ = frame;
  // The counter rises on every call, even when the frame is unchanged, so code comparing it sees
  // each update.
  ++dirty_;
}

// --- BaseDraw -----------------------------------------------------------------------------------

BaseDraw::BaseDraw() : window_(new EditorWindow) {}

// window_ is owned: allocated by the constructor and deleted here.
BaseDraw::~BaseDraw() { delete window_; }

// Restores the state a fresh recording starts from: identity matrix in matrix space, black pen,
// both options 0, no strip open. params_ and highlight_ are kept.
void BaseDraw::ClearRecording() {
  recording_.clear();
  sceneSegments_.clear();
  matrix_ = Matrix();
  space_ = DRAWSPACE_MATRIX;
  pen_ = Vector();
  drawOption_ = drawOption2_ = 0;
  inStrip_ = stripHasPoint_ = false;
}

// Each call carries a snapshot of the matrix, space, pen and options in force, so a recorded call
// can be read on its own. The returned reference is valid only until the next Record, because
// emplace_back may reallocate recording_.
DrawCall& BaseDraw::Record(DrawCallKind kind) {
  recording_.emplace_back();
  DrawCall& c = recording_.back();
  c.kind = kind;
  c.matrix = matrix_;
  c.space = space_;
  c.pen = pen_;
  c.drawOption = drawOption_;
  c.drawOption2 = drawOption2_;
  return c;
}

Vector BaseDraw::ToScreen(const Vector& p, bool world) const {
  // In screen space local points already are screen coordinates; world points always go through
  // the camera.
  if (!world && space_ == DRAWSPACE_SCREEN) return p;
  return WS(world ? p : matrix_ * p);
}

void BaseDraw::AppendSegment(std::vector<Vector>& out, const Vector& a, const Vector& b,
                             bool world) const {
  // Screen-space segments are copied unclipped; in every case out receives endpoints in pairs.
  if (!world && space_ == DRAWSPACE_SCREEN) {
    out.push_back(a);
    out.push_back(b);
    return;
  }
  // Both ends go to camera space (object matrix, then the inverse camera matrix) so their depths
  // can be compared with kNearClip.
  const ViewCamera cam = GetActiveCamera();
  const LMatrix inv = !cam.mg;
  const LMatrix m = world ? LMatrix() : LMatrix(matrix_);
  LVector qa = inv * (m * LVector(a)), qb = inv * (m * LVector(b));
  if (cam.projection != PROJECTION_PARALLEL) {
    // Both ends nearer than kNearClip drop the segment; one end nearer is moved to the crossing
    // point.
    if (qa.z < kNearClip && qb.z < kNearClip) return;
    if (qa.z < kNearClip || qb.z < kNearClip) {
      // t is where the segment reaches the near depth: qa.z = -1, qb.z = 1 gives t = 1.001 / 2 =
      // 0.5005 and a cut point at z = 0.001, which replaces qa.
      const LReal t = (kNearClip - qa.z) / (qb.z - qa.z);
      const LVector cut = qa + (qb - qa) * t;
      (qa.z < kNearClip ? qa : qb) = cut;
    }
  }
  out.push_back(Vector(CameraToScreen(cam, frame_, qa)));
  out.push_back(Vector(CameraToScreen(cam, frame_, qb)));
}

void BaseDraw::AppendEllipse(std::vector<Vector>& out, const Matrix& m, bool world) const {
  // m.off is the centre and m.v1, m.v2 are the two radius axes; m.v3 is not used. The walk starts
  // at angle 0 (off + v1), and its last point, at 2π, meets the start again, closing the outline.
  Vector prev = m.off + m.v1;
  for (int i = 1; i <= kCircleSegments; ++i) {
    const double t = 2.0 * piL * i / kCircleSegments;
    const Vector p = m.off + m.v1 * Real(std::cos(t)) + m.v2 * Real(std::sin(t));
    AppendSegment(out, prev, p, world);
    prev = p;
  }
}

void BaseDraw::SetMatrix_Matrix(BaseObject* op, const Matrix& mg) {
  matrix_ = mg;
  space_ = DRAWSPACE_MATRIX;
  // The object and matrix are kept with the call; later local draws use matrix_ until the next
  // SetMatrix_Matrix.
  DrawCall& c = Record(DRAWCALL_SETMATRIX_MATRIX);
  c.object = op;
  c.arg = mg;
}

void BaseDraw::SetMatrix_Screen() {
  // matrix_ is left as it is but ignored for local points until SetMatrix_Matrix switches back to
  // matrix space.
  space_ = DRAWSPACE_SCREEN;
  Record(DRAWCALL_SETMATRIX_SCREEN);
}

void BaseDraw::SetPen(const Vector& col) {
  // The state is set before Record, so the call's own snapshot already shows the new colour; the
  // option setters follow the same order.
  pen_ = col;
  Record(DRAWCALL_SETPEN).points = {col};
}

void BaseDraw::SetDrawOption(LONG option) {
  drawOption_ = option;
  Record(DRAWCALL_SETDRAWOPTION).ints = {option};
}

void BaseDraw::SetDrawOption2(LONG option) {
  drawOption2_ = option;
  Record(DRAWCALL_SETDRAWOPTION2).ints = {option};
}

void BaseDraw::DrawLine(const Vector& p1, const Vector& p2, LONG flags) {
  DrawCall& c = Record(DRAWCALL_LINE);
  c.points = {p1, p2};
  c.ints = {flags};
  // flags are only recorded; the geometry is the same for any value.
  AppendSegment(c.segments, p1, p2, false);
}

void BaseDraw::Line3D(const Vector& p1, const Vector& p2) {
  DrawCall& c = Record(DRAWCALL_LINE3D);
  c.points = {p1, p2};
  AppendSegment(c.segments, p1, p2, true);
}

// The marker sits at the handle's screen position with a size from its type; flags are only
// recorded.
void BaseDraw::DrawHandle(const Vector& p, LONG type, LONG flags) {
  DrawCall& c = Record(DRAWCALL_HANDLE);
  c.points = {p};
  c.ints = {type, flags};
  c.markers = {ToScreen(p, false)};
  c.markerSizes = {HandleMarkerSize(type)};
}

void BaseDraw::Handle3D(const Vector& p, LONG type) {
  DrawCall& c = Record(DRAWCALL_HANDLE3D);
  c.points = {p};
  c.ints = {type};
  c.markers = {ToScreen(p, true)};
  c.markerSizes = {HandleMarkerSize(type)};
}

// size is half the edge length: the corners sit at ±size along each axis of m. col and wire are
// only recorded: the pen is unchanged, and all twelve edges are drawn either way.
void BaseDraw::DrawBox(const Matrix& m, Real size, const Vector& col, Bool wire) {
  DrawCall& c = Record(DRAWCALL_BOX);
  c.arg = m;
  c.reals = {size};
  c.points = {col};
  c.ints = {wire};
  Vector corner[8];
  // Bits 0, 1 and 2 of i pick +size for x, y and z, so corner 5 (binary 101) is (size, -size,
  // size). Each edge is added once, from the corner whose bit is clear: 8 × 3 / 2 = 12.
  for (int i = 0; i < 8; ++i)
    corner[i] = m * Vector((i & 1) ? size : -size, (i & 2) ? size : -size, (i & 4) ? size : -size);
  // The twelve edges join corners that differ in exactly one bit.
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) AppendSegment(c.segments, corner[i], corner[i | bit], false);
}

// m is read in the current matrix space; Circle3D takes it in world space.
void BaseDraw::DrawCircle(const Matrix& m) {
  DrawCall& c = Record(DRAWCALL_CIRCLE);
  c.arg = m;
  AppendEllipse(c.segments, m, false);
}

void BaseDraw::Circle3D(const Matrix& m) {
  DrawCall& c = Record(DRAWCALL_CIRCLE3D);
  c.arg = m;
  AppendEllipse(c.segments, m, true);
}

// Opening a strip forgets any earlier point, so the first LineStrip after it draws nothing.
void BaseDraw::LineStripBegin() {
  Record(DRAWCALL_LINESTRIP_BEGIN);
  inStrip_ = true;
  stripHasPoint_ = false;
}

void BaseDraw::LineStrip(const Vector& v, const Vector& col, LONG flags) {
  DrawCall& c = Record(DRAWCALL_LINESTRIP);
  c.points = {v, col};
  c.ints = {flags};
  // Outside Begin/End a point joins nothing; inside, each point after the first draws the
  // segment from its predecessor.
  if (inStrip_ && stripHasPoint_) AppendSegment(c.segments, stripLast_, v, false);
  // stripLast_ moves even outside a strip, but stripHasPoint_ stays false there, so such a point
  // is never joined. col and flags are only recorded.
  stripLast_ = v;
  stripHasPoint_ = inStrip_;
}

void BaseDraw::LineStripEnd() {
  Record(DRAWCALL_LINESTRIP_END);
  // A LineStrip after End draws nothing until the next Begin.
  inStrip_ = stripHasPoint_ = false;
}

void CopyBitmapPixels(const BaseBitmap* bmp, DrawImage* out);

void BaseDraw::DrawTexture(const BaseBitmap* bmp, const Vector* padr, const Vector* cadr,
                           const Vector* vnadr, const Vector* uvadr, LONG cnt, LONG alphamode,
                           LONG flags) {
  // The call is recorded first, so rejected input still leaves a texture entry with its counts.
  DrawCall& c = Record(DRAWCALL_TEXTURE);
  c.bitmap = bmp;
  c.ints = {cnt, alphamode, flags};
  if (!padr || cnt < 3 || cnt > 4) return;  // nothing sensible to draw; the call stays recorded
  // points receives cnt positions, then cnt colours, normals and UVs in that order, with zero
  // vectors for any null array; a quad gives 16 entries.
  const Vector* arrays[4] = {padr, cadr, vnadr, uvadr};
  for (const Vector* a : arrays)
    for (LONG i = 0; i < cnt; ++i) c.points.push_back(a ? a[i] : Vector());
  // Screen corners come from the positions only, through the current matrix space.
  for (LONG i = 0; i < cnt; ++i) c.quad.push_back(ToScreen(padr[i], false));
  CopyBitmapPixels(bmp, &c.image);
}

Bool BaseDraw::PointInRange(const Vector& p, LONG x, LONG y) const {
  // The point is taken as world space, whatever the current matrix or space.
  const ViewCamera cam = GetActiveCamera();
  const LVector s = ProjectToScreen(cam, frame_, LVector(p));
  // In perspective, a point at or behind the eye never counts as a hit.
  if (cam.projection != PROJECTION_PARALLEL && s.z <= 0) return FALSE;
  const LReal dx = s.x - x, dy = s.y - y;
  // Squared distances avoid a root: with the cursor at (100, 100) and the point at (103, 104), 9 +
  // 16 = 25 is compared with the radius squared.
  return dx * dx + dy * dy <= LReal(kPointInRangeRadius) * kPointInRangeRadius ? TRUE : FALSE;
}

// Every object gets the same colour; both arguments are ignored.
Vector BaseDraw::GetObjectColor(BaseDrawHelp*, BaseObject*) const { return Vector(0.6f, 0.75f, 0.9f); }

GeData BaseDraw::GetDrawParam(LONG id) const { return params_.GetData(id); }

// The value is stored for GetDrawParam and also recorded with its id.
void BaseDraw::SetDrawParam(LONG id, const GeData& value) {
  params_.SetData(id, value);
  DrawCall& c = Record(DRAWCALL_SETDRAWPARAM);
  c.ints = {id};
  c.param = value;
}

LONG BaseDraw::GetHighlight(LULONG objectSerial) const {
  auto it = highlight_.find(objectSerial);
  // -1 means no highlighted handle.
  return it == highlight_.end() ? -1 : it->second;
}

void BaseDraw::SetHighlight(LULONG objectSerial, LONG handle) {
  // A negative handle removes the entry, so GetHighlight reads the same -1 as for an object never
  // set.
  if (handle < 0) highlight_.erase(objectSerial);
  else highlight_[objectSerial] = handle;
}

// --- Controls -----------------------------------------------------------------------------------

namespace hostctl {

// These controls forward to Access, which reaches the classes' private state. Recording and
// SceneSegments return references into bd that later draws or a clear change.
void SetViewFrame(BaseView* bv, const ViewFrame& frame) { Access::SetViewFrame(bv, frame); }
void SetEditorCamera(BaseView* bv, const ViewCamera& cam) { Access::SetEditorCamera(bv, cam); }
void SetSceneCamera(BaseView* bv, BaseObject* cam) { Access::SetSceneCamera(bv, cam); }
void SetEditState(BaseDraw* bd, LONG state) { Access::SetEditState(bd, state); }
void SetDisplayFilter(BaseDraw* bd, LONG filter) { Access::SetDisplayFilter(bd, filter); }
const std::vector<DrawCall>& Recording(const BaseDraw* bd) { return Access::Recording(bd); }
void ClearRecording(BaseDraw* bd) { Access::ClearRecording(bd); }
const std::vector<Vector>& SceneSegments(const BaseDraw* bd) { return Access::SceneSegments(bd); }

}  // namespace hostctl
