/*
 * Transform operations of the box manipulator. Each Glob*Operation lists its handles, picks a
 * pivot and turns the drag's startPoint and currentPoint, in the frame's xy plane, into a local
 * matrix that ApplyToBox puts on the box. The pivot operation instead stores a new pivot in the
 * manipulator. AllocGlobOperation picks the operation for a sub-tool id, and AllocOpOperation
 * picks the per-object step by object type and document mode. The info strings report the factors,
 * angle, slope or delta from the last update.
 */
#include "globoperation.h"

#include <cmath>

#include "myc4dtools.h"
#include "opoperation.h"
#include "workingset.h"

// --- Handles and pivot ------------------------------------------------------------------------

void GlobOperation::AppendFaceHandles(const LVector& relative, DynArray<MHandle>& handles) {
  for (LONG axis = 0; axis < 3; ++axis) {
    // A flat axis (relative size at most 1e-6) gets no face handles; every other axis gets one at
    // -1 and one at +1.
    if (!(relative[axis] > 1e-6)) continue;
    for (LONG sign = -1; sign <= 1; sign += 2) {
      MHandle h = {LVector(), HANDLE_FACE, {0, 0, 0}};
      h.code[axis] = sign;
      handles.append(h);
    }
  }
}

void GlobOperation::PlaceHandles(const Manipulator& manipulator, DynArray<MHandle>& handles) {
  const LMatrix s = manipulator.GetScaledMatrix();
  // Codes are unit-box coordinates, so the scaled matrix maps e.g. (1, 0, 0) to centre + v1 ·
  // half-size x.
  for (MHandle& h : handles) h.pos = s * LVector(h.code[0], h.code[1], h.code[2]);
}

void GlobOperation::GetHandles(Manipulator& manipulator, DynArray<MHandle>& handles) {
  const LVector relative = RelativeSizes(manipulator.halfSize);
  // An invalid box adds nothing, and handles is left as it came in.
  if (!manipulator.valid) return;
  // Corners go in first, then faces, so PlaceHandles positions both kinds.
  Manipulator::_RecCornerHandles(handles, relative, 0);
  AppendFaceHandles(relative, handles);
  PlaceHandles(manipulator, handles);
}

void GlobShearOperation::GetHandles(Manipulator& manipulator, DynArray<MHandle>& handles) {
  const LVector relative = RelativeSizes(manipulator.halfSize);
  if (!manipulator.valid) return;
  AppendFaceHandles(relative, handles);
  PlaceHandles(manipulator, handles);
}

LVector GlobOperation::FindPivot(Settings&, Manipulator& manipulator, const MHandle& handle) {
  // Unless the pivot was placed, it goes opposite the grabbed handle: corner (1, -1, 1) pivots at
  // (-1, 1, -1), and a face pivots at the centre of the opposite face.
  if (manipulator.pivotMode != PIVOT_PLACED) {
    for (int i = 0; i < 3; ++i) {
      manipulator.pivotCode[i] = -handle.code[i];
      manipulator.pivot[i] = LReal(manipulator.pivotCode[i]);
    }
  }
  return manipulator.GetScaledMatrix() * manipulator.pivot;
}

LVector GlobMoveOperation::FindPivot(Settings&, Manipulator&, const MHandle& handle) {
  // A move turns about nothing, so its frame sits at the handle itself.
  return handle.pos;
}

// --- The five updates -------------------------------------------------------------------------

void GlobMoveOperation::UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                             const MHandle&) {
  delta = LVector(currentPoint.x - startPoint.x, currentPoint.y - startPoint.y, 0);
  // A snapped drag skips quantising, so the snapped point is kept exactly.
  if (!snapped && settings.quantiseMove) {
    delta.x = Quantise(delta.x, settings.moveStep);
    delta.y = Quantise(delta.y, settings.moveStep);
  }
  local = LMatrixMove(delta);
  ApplyToBox(manipulator);
}

void GlobScaleOperation::UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                              const MHandle& handle) {
  LReal sx = AxisScaleFactor(startPoint.x, currentPoint.x);
  LReal sy = 1;
  leadAxis = 0;
  otherAxis = -1;
  // A face handle scales only x: sy stays 1 and otherAxis -1. Example: sx 0.8 and sy 0.6 both
  // shrink, so y, the smaller factor, leads.
  if (handle.kind != HANDLE_FACE) {
    sy = AxisScaleFactor(startPoint.y, currentPoint.y);
    // When a factor enlarges, the larger one leads; when both shrink, the smaller one; ties go
    // to y.
    if (sx > 1)
      leadAxis = sx <= sy ? 1 : 0;
    else
      leadAxis = (sy > 1 || sx >= sy) ? 1 : 0;
    otherAxis = 1 - leadAxis;
  }
  if (!snapped && settings.quantiseScale) {
    sx = Quantise(sx, settings.scaleStep);
    sy = Quantise(sy, settings.scaleStep);
  }
  factors = LVector(sx, sy, 1);
  local = LMatrixScale(factors);
  ApplyToBox(manipulator);
}

void GlobRotateOperation::UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                               const MHandle&) {
  local = LMatrix();
  const LReal ls = startPoint.GetLength(), lc = currentPoint.GetLength();
  // If either point lies on the pivot, the direction is undefined and local stays the identity.
  if (ls != 0 && lc != 0) {
    const LVector s = startPoint / ls, c = currentPoint / lc;
    LReal cosA = s * c;
    LReal sinA = (s % c).GetLength();
    // The clamping keeps acos from being given a value that rounding pushed just past ±1.
    LReal a = cosA >= 1 ? 0 : (cosA <= -1 ? piL : std::acos(cosA));
    // The sign makes local turn startPoint's direction onto currentPoint's. Example: s (1, 0) and
    // c (0, 1) give -1 here, so a = -90°, sinA = -1 and v1 = (0, 1, 0).
    if (s.y * c.x - s.x * c.y < 0) {
      a = -a;
      sinA = -sinA;
    }
    if (!snapped && settings.quantiseRotate) {
      a = Quantise(a, settings.angleStep);
      // Sine and cosine are taken again from the quantised angle, so the matrix matches it.
      sinA = std::sin(a);
      cosA = std::cos(a);
    }
    angle = a;
    local.v1 = LVector(cosA, -sinA, 0);
    local.v2 = LVector(sinA, cosA, 0);
  }
  ApplyToBox(manipulator);
}

void GlobShearOperation::UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                              const MHandle&) {
  currentPoint.x = startPoint.x;
  // Example: start (2, 1) with current y 2 gives slope 0.5, and v1 = (1, 0.5, 0) adds 0.5 · x to
  // y. A start on x = 0 gives slope 0.
  slope = startPoint.x != 0 ? (currentPoint.y - startPoint.y) / startPoint.x : 0;
  if (!snapped && settings.quantiseShear) slope = Quantise(slope, settings.shearStep);
  local = LMatrix();
  local.v1 = LVector(1, slope, 0);
  ApplyToBox(manipulator);
}

void GlobMovePivotOperation::UpdateTransformation(Settings& settings, Manipulator& manipulator,
                                                  const MHandle&) {
  delta = currentPoint - startPoint;
  if (!snapped && settings.quantiseMove) {
    delta.x = Quantise(delta.x, settings.moveStep);
    delta.y = Quantise(delta.y, settings.moveStep);
  }
  const LVector w = frame * (startPoint + delta);
  // A flat box has a singular scaled matrix, whose "inverse" (the identity) would store the
  // world point as unit-box coordinates; a half-size of 1 on the flat axes keeps the mapping
  // invertible and still puts the pivot on the box's plane when it is mapped back.
  LVector half = manipulator.halfSize;
  for (int i = 0; i < 3; ++i)
    if (half[i] == 0) half[i] = 1;
  // The inverse of the scaled box turns the world point into unit-box coordinates.
  manipulator.pivot = !ScaledBox(manipulator.box, half) * w;
  manipulator.pivotMode = PIVOT_PLACED;
  // A placed pivot no longer belongs to any handle, so its codes are cleared.
  manipulator.pivotCode[0] = manipulator.pivotCode[1] = manipulator.pivotCode[2] = 0;
}

// --- Making operations ------------------------------------------------------------------------

GlobOperation* AllocGlobOperation(LONG id) {
  switch (id) {
    case SUBTOOL_SCALE: return gNew GlobScaleOperation;
    case SUBTOOL_ROTATE: return gNew GlobRotateOperation;
    case SUBTOOL_SHEAR: return gNew GlobShearOperation;
    case SUBTOOL_MOVE: return gNew GlobMoveOperation;
    case SUBTOOL_PIVOT: return gNew GlobMovePivotOperation;
    // An unknown id gives no operation.
    default: return nullptr;
  }
}

// --- Info texts -------------------------------------------------------------------------------

String GlobScaleOperation::GetInfoString() const {
  return FormatString("x: %0.2f y: %0.2f", factors.x, factors.y);
}

String GlobRotateOperation::GetInfoString() const {
  // Reported in degrees, without sign.
  return FormatString("Angle: %0.2f", std::fabs(angle * 180.0 / piL));
}

String GlobShearOperation::GetInfoString() const {
  return FormatString("Slope: %0.2f", std::fabs(slope));
}

String GlobMoveOperation::GetInfoString() const {
  return FormatString("x: %0.2f y: %0.2f", delta.x, delta.y);
}

String GlobMovePivotOperation::GetInfoString() const {
  return FormatString("x: %0.2f y: %0.2f", delta.x, delta.y);
}

// --- Per-object steps -------------------------------------------------------------------------

namespace {

bool IsPointObject(const ObjInfo& info) { return info.object && info.object->IsInstanceOf(Opoint); }

bool ObjectMode(const Settings& settings) { return settings.doc->GetMode() == MODE_OBJECTS; }

}  // namespace

OpOperation* GlobScaleOperation::AllocOpOperation(Settings& settings, ObjInfo& info) {
  // Point objects get point scaling in any mode; other objects are scaled only in object mode.
  if (IsPointObject(info)) return gNew ScalePointObject(info);
  return ObjectMode(settings) ? gNew ScalePrimitive(info) : nullptr;
}

OpOperation* GlobRotateOperation::AllocOpOperation(Settings& settings, ObjInfo& info) {
  // In object mode even point objects get the primitive step; in other modes only point objects
  // get the polygon step.
  if (ObjectMode(settings)) return gNew OpPrimitiveRotateOperation(info);
  return IsPointObject(info) ? gNew OpPolyRotateOperation(info) : nullptr;
}

OpOperation* GlobShearOperation::AllocOpOperation(Settings&, ObjInfo& info) {
  // Shear has only a polygon step, and only point objects get it.
  return IsPointObject(info) ? gNew OpPolyShearOperation(info) : nullptr;
}

OpOperation* GlobMoveOperation::AllocOpOperation(Settings& settings, ObjInfo& info) {
  if (ObjectMode(settings)) return gNew OpPrimitiveMoveOperation(info);
  return IsPointObject(info) ? gNew OpPolyMoveOperation(info) : nullptr;
}
