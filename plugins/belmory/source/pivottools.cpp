/*
 * Defines what the four pivot tools share (the step setting, the cursor help and the drawn frame)
 * and what each tool adds to a drag: how mouse pixels become an amount, when two amounts count as
 * equal, the local matrix of an amount and its status text. The base class reaches each tool only
 * through these virtuals. Shear and pivot scale share PlaneToolData's x/y deltas, and the two
 * rotations share AngleToolData's angle. Draw shows frame_ only while dragging_ is set.
 * Registration hands the host one new instance of each tool.
 */
#include "pivottools.h"

#include <cmath>

#include "belmoryids.h"
#include "orvel_entry.h"
#include "pivotdialogs.h"

namespace {

constexpr LONG kToolInfo = 2;
constexpr LONG kDrawResultOk = 3;
constexpr LONG kCursorBubble = 2;  // the cursor-info entry holding the bubble help
constexpr Real kFifteenDegrees = 0.2617994f;
constexpr Real kAxisLength = 100;
constexpr const char* kDegreeSign = "\xB0";  // one byte in the host's 8-bit text encoding

// The modes in which pivot rotate turns whole objects instead of points.
bool ObjectMode(LONG mode) { return mode == Mcamera || mode == Mobject || mode == Mmodel; }

LONG Enabled(bool on) { return on ? CMD_ENABLED : CMD_DISABLED; }

// Radians to degrees for status text, e.g. kFifteenDegrees shows as about 15.
String Degrees(Real angle) { return RealToString(Real(angle * 180 / piL)) + kDegreeSign; }

template <class Tool>
Bool RegisterTool(LONG id, LONG nameId, const char* icon) {
  // RegisterIfNamed skips an empty name and still reports success; the name also serves as the
  // tool's help text.
  return RegisterIfNamed(nameId, [&](const String& name) -> Bool {
    // A tool that cannot be made goes to the host as NULL, which refuses it.
    return RegisterToolPlugin(id, name, kToolInfo, String(icon), name, gNew Tool);
  });
}

}  // namespace

// The polygon type is tested first because a polygon object also counts as a point object and
// would otherwise be limited to point mode.
Bool IsApplicable(BaseDocument* doc) {
  BaseObject* op = doc ? doc->GetActiveObject() : nullptr;
  if (!op) return FALSE;
  const LONG mode = doc->GetMode();
  if (op->GetType() == Opolygon) return mode == Mpoints || mode == Medges || mode == Mpolygons;
  return op->IsInstanceOf(Opoint) && mode == Mpoints;
}

// --- What the four tools share -------------------------------------------------------------------

PivotToolData::PivotToolData(LONG nameId, Real defaultStep, Real missingStep)
    : nameId_(nameId), defaultStep_(defaultStep), missingStep_(missingStep) {}

// Ignores document and thread, only seeds the step setting, and always succeeds.
Bool PivotToolData::InitTool(BaseDocument*, BaseContainer& data, BaseThread*) {
  // Written once: a step the user entered stays across activations.
  if (!data.GetBool(PIVOTTOOL_INITIALISED, FALSE)) {
    data.SetReal(PIVOTTOOL_STEP, defaultStep_);
    data.SetBool(PIVOTTOOL_INITIALISED, TRUE);
  }
  return TRUE;
}

Bool PivotToolData::GetCursorInfo(BaseDocument*, BaseContainer&, BaseDraw*, Real, Real, BaseContainer& bc) {
  // The bubble help is the tool's name string, the same at every mouse position.
  bc.SetString(kCursorBubble, GeLoadString(nameId_));
  return TRUE;
}

LONG PivotToolData::Draw(BaseDocument* doc, BaseContainer&, BaseDraw* bd, BaseDrawHelp*, BaseThread*, LONG) {
  // Other views, and times without a drag, draw nothing but still report success.
  if (!dragging_ || !doc || !bd || bd != doc->GetActiveBaseDraw()) return kDrawResultOk;
  const Vector& o = frame_.off;
  bd->SetPen(GetViewColor(VIEWCOLOR_XAXIS));
  bd->Line3D(o, o + frame_.v1 * kAxisLength);
  bd->SetPen(GetViewColor(VIEWCOLOR_YAXIS));
  bd->Line3D(o, o + frame_.v2 * kAxisLength);
  DrawExtra(bd);
  return kDrawResultOk;
}

// --- Shear and pivot scale ---------------------------------------------------------------------------

LONG PlaneToolData::GetState(BaseDocument* doc) { return Enabled(IsApplicable(doc)); }

// One thousandth per pixel on each axis, e.g. a move of (250, 40) pixels gives (0.25, 0.04, 0); z
// always stays 0.
Vector PlaneToolData::Delta(Real dx, Real dy) const { return Vector(dx / 1000, dy / 1000, 0); }

Bool PlaneToolData::Same(const Vector& a, const Vector& b) const { return NearlyEqual(a, b, 1e-12f); }

// The step defaults to 0.1; a container without a step reads as 0.
ShearToolData::ShearToolData() : PlaneToolData(IDS_SHEARTOOL, 0.1f, 0) {}

SubDialog* ShearToolData::AllocSubDialog(BaseContainer* bc) { return gNew ShearToolDialog(bc); }

// The total is used unchanged, so no movement means no shear.
Vector ShearToolData::Amount(const SnapAccumulator& acc) const { return acc.total; }

// With columns v1 = (1, y, 0) and v2 = (x, 1, 0), a point (px, py) goes to (px + x·py, y·px + py);
// e.g. amount (0.1, 0) moves (0, 10) to (1, 10). z and the origin stay put.
Matrix ShearToolData::Local(const Vector& amount) const {
  return Matrix(Vector(), Vector(1, amount.y, 0), Vector(amount.x, 1, 0), Vector(0, 0, 1));
}

String ShearToolData::Status(const Vector& amount, Bool) const {
  return GeLoadString(IDS_STATUS_SHEAR) + " x:" + RealToString(amount.x) + " y:" + RealToString(amount.y);
}

// Unlike shear, a missing step reads as 0.1 here.
PivotScaleToolData::PivotScaleToolData() : PlaneToolData(IDS_PIVOTSCALETOOL, 0.1f, 0.1f) {}

SubDialog* PivotScaleToolData::AllocSubDialog(BaseContainer* bc) { return gNew PivotScaleToolDialog(bc); }

// One is added so that no movement scales by 1, e.g. a total of (0.1, -0.2) scales x by 1.1 and y
// by 0.8.
Vector PivotScaleToolData::Amount(const SnapAccumulator& acc) const { return acc.total + Vector(1, 1, 1); }

Matrix PivotScaleToolData::Local(const Vector& amount) const {
  // Scales only along the frame's x and y axes with a zero offset, so the frame's origin stays
  // fixed and z keeps factor 1.
  return Matrix(Vector(), Vector(amount.x, 0, 0), Vector(0, amount.y, 0), Vector(0, 0, 1));
}

String PivotScaleToolData::Status(const Vector& amount, Bool) const {
  return GeLoadString(IDS_STATUS_SCALE) + " x:" + RealToString(amount.x) + " y:" + RealToString(amount.y);
}

// --- The rotations ---------------------------------------------------------------------------------

Vector AngleToolData::Delta(Real dx, Real) const { return Vector(dx / 1500, 0, 0); }

// The rotations' Delta gives 1/1500 radian per horizontal pixel, e.g. 300 pixels is 0.2 rad, about
// 11.5 degrees; only this x part is kept.
Vector AngleToolData::Amount(const SnapAccumulator& acc) const { return Vector(acc.total.x, 0, 0); }

// Only the angle is compared, so amounts that differ in y or z alone count as the same.
Bool AngleToolData::Same(const Vector& a, const Vector& b) const { return std::fabs(a.x - b.x) < 1e-12f; }

// A turn about the frame's z axis, which the edge tool draws along the edge.
Matrix AngleToolData::Local(const Vector& amount) const { return MatrixRotZ(amount.x); }

String AngleToolData::Status(const Vector& amount, Bool objects) const {
  if (objects) return String("Rotation Angle: ") + Degrees(amount.x);
  return GeLoadString(IDS_STATUS_ROTATE) + " " + Degrees(amount.x);
}

// The step defaults to fifteen degrees in radians; a missing step reads as 0.
PivotRotateToolData::PivotRotateToolData() : AngleToolData(IDS_PIVOTROTATETOOL, kFifteenDegrees, 0) {}

LONG PivotRotateToolData::GetState(BaseDocument* doc) {
  // Object modes enable the tool even with nothing selected; the other modes fall back to
  // IsApplicable.
  return Enabled((doc && ObjectMode(doc->GetMode())) || IsApplicable(doc));
}

SubDialog* PivotRotateToolData::AllocSubDialog(BaseContainer* bc) { return gNew PivotRotateToolDialog(bc); }

RotateEdgeToolData::RotateEdgeToolData() : AngleToolData(IDS_ROTATEEDGETOOL, kFifteenDegrees, 0) {}

LONG RotateEdgeToolData::GetState(BaseDocument* doc) {
  // IsApplicable runs first and is FALSE for a null doc or no active object, so the dereference
  // after && runs only when both exist.
  return Enabled(IsApplicable(doc) && doc->GetActiveObject()->GetType() == Opolygon);
}

SubDialog* RotateEdgeToolData::AllocSubDialog(BaseContainer* bc) { return gNew RotateEdgeToolDialog(bc); }

void RotateEdgeToolData::DrawExtra(BaseDraw* bd) const {
  bd->SetPen(GetViewColor(VIEWCOLOR_ZAXIS));
  bd->Line3D(frame_.off - frame_.v3 * 50, frame_.off + frame_.v3 * 51);
}

// --- Registration ----------------------------------------------------------------------------------

Bool RegisterPivotRotateTool() {
  // Each tool registers under its own plug-in id, name string and icon file; a refusal returns
  // FALSE.
  return RegisterTool<PivotRotateToolData>(ID_PIVOTROTATETOOL, IDS_PIVOTROTATETOOL, "rotate_icon.tif");
}

Bool RegisterShearTool() { return RegisterTool<ShearToolData>(ID_SHEARTOOL, IDS_SHEARTOOL, "shear_icon.tif"); }

Bool RegisterPivotScaleTool() {
  return RegisterTool<PivotScaleToolData>(ID_PIVOTSCALETOOL, IDS_PIVOTSCALETOOL, "scale_icon.tif");
}

Bool RegisterRotateEdgeTool() {
  return RegisterTool<RotateEdgeToolData>(ID_ROTATEEDGETOOL, IDS_ROTATEEDGETOOL, "edgerotate_icon.tif");
}
