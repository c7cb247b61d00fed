#include "opoperation.h"

#include <cmath>

#include "c4d_description.h"
#include "globoperation.h"
#include "workingset.h"

void CopyStartPoints(const ObjInfo& info, DynArray<Vector>& points) {
  const LONG n = info.pointObject ? info.pointObject->GetPointCount() : 0;
  if (n > 0 && info.pointArray) points.assign(info.pointArray, size_t(n));
}

Bool HasStartPoints(const ObjInfo& info, const DynArray<Vector>& points) {
  const LONG n = info.pointObject ? info.pointObject->GetPointCount() : 0;
  return n <= 0 || !info.pointArray || points.GetCount() == size_t(n);
}

void WritePoints(ObjInfo& info, const DynArray<Vector>& startPoints, const LMatrix& l) {
  if (!info.points || !info.pointObject) return;
  const LONG n = info.pointObject->GetPointCount();
  if (startPoints.GetCount() == 0 || startPoints.GetCount() != size_t(n)) return;
  Vector* dst = static_cast<Vector*>(info.pointObject->GetTagDataW(Tpoint));
  if (!dst) return;
  const Matrix m = SM(l);
  LONG first = 0, last = 0;
  for (LONG run = 0; info.points->GetRange(run, &first, &last); ++run) {
    if (first < 0) first = 0;
    if (last >= n) last = n - 1;
    for (LONG i = first; i <= last; ++i) dst[i] = m * startPoints[size_t(i)];
  }
}

void SetMgWithChildrenInplace(BaseObject* object, const LMatrix& m) {
  DynArray<Matrix> kept;
  kept.reserve(128);
  // A child whose matrix could not be recorded is left untouched (and every later one with it,
  // since the record is positional), so no child ever receives another child's matrix.
  size_t recorded = 0;
  for (BaseObject* child = object->GetDown(); child; child = child->GetNext()) {
    if (kept.append(child->GetMg()) < 0) break;
    ++recorded;
  }
  object->SetMg(SM(m));
  size_t i = 0;
  for (BaseObject* child = object->GetDown(); child && i < recorded; child = child->GetNext(), ++i)
    child->SetMg(kept[i]);
}

// --- Matrix steps -----------------------------------------------------------------------------

OpPrimitiveMoveOperation::OpPrimitiveMoveOperation(const ObjInfo& info) : start(info.matrix) {}

void OpPrimitiveMoveOperation::Apply(ObjInfo& info, GlobOperation& operation, Settings&) {
  SetMgWithChildrenInplace(info.object, operation.WorldTransformation() * start);
}

// --- Point steps ------------------------------------------------------------------------------

OpPolyMoveOperation::OpPolyMoveOperation(const ObjInfo& info) : start(info.matrix) {
  CopyStartPoints(info, startPoints);
}

void OpPolyMoveOperation::Apply(ObjInfo& info, GlobOperation& operation, Settings&) {
  WritePoints(info, startPoints, !start * operation.WorldTransformation() * start);
}

OpPolyShearOperation::OpPolyShearOperation(const ObjInfo& info) : start(info.matrix) {
  CopyStartPoints(info, startPoints);
}

void OpPolyShearOperation::Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) {
  const LMatrix t = operation.WorldTransformation();
  LMatrix n = start;
  if (settings.mode == MODE_OBJECTS) {
    n.off = t * start.off;
    SetMgWithChildrenInplace(info.object, n);
  }
  WritePoints(info, startPoints, !n * t * start);
}

// --- Scale steps ------------------------------------------------------------------------------

void OpScaleOperation::Apply(ObjInfo& info, GlobOperation& operation, Settings& settings) {
  const GlobScaleOperation& scale = static_cast<const GlobScaleOperation&>(operation);
  SubApply(info, scale.factors, scale.frame, scale, settings);
}

namespace {

// The drag-start matrix with its origin scaled about the frame's origin along the frame axes;
// the axes keep their length.
LMatrix ScaleOrigin(const LMatrix& start, const LVector& s, const LMatrix& frame) {
  LMatrix a = !frame * start;
  a.off = a.off ^ s;
  return frame * a;
}

}  // namespace

ScalePointObject::ScalePointObject(const ObjInfo& info) : start(info.matrix) {
  CopyStartPoints(info, startPoints);
}

void ScalePointObject::SubApply(ObjInfo& info, const LVector& s, const LMatrix& frame,
                                const GlobScaleOperation&, Settings& settings) {
  const LMatrix t = frame * LMatrixScale(s) * !frame;
  LMatrix n = start;
  if (settings.mode == MODE_OBJECTS) {
    n = ScaleOrigin(start, s, frame);
    SetMgWithChildrenInplace(info.object, n);
  }
  WritePoints(info, startPoints, !n * t * start);
}

ScalePrimitive::ScalePrimitive(const ObjInfo& info) : start(info.matrix) {
  if (!info.object) return;
  size = LVector(info.object->GetRad());
  startData = info.object->GetData();
}

void ScalePrimitive::SubApply(ObjInfo& info, const LVector& s, const LMatrix& frame,
                              const GlobScaleOperation& operation, Settings&) {
  if (!info.object) return;
  LMatrix a = !frame * start;
  a.off = a.off ^ s;
  // The drag-start half size projected on the frame axes.
  LVector h;
  for (int k = 0; k < 3; ++k)
    h[k] = size.x * std::fabs(a.v1[k]) + size.y * std::fabs(a.v2[k]) + size.z * std::fabs(a.v3[k]);
  if (!initialised) {
    solver.Init(info.object, a, operation.leadAxis, operation.otherAxis);
    initialised = TRUE;
    startParams = solver.params;
  }
  SetMgWithChildrenInplace(info.object, frame * a);
  LVector p;
  if (solver.numDof > 0) {
    p = solver.params;
    solver.target = s ^ h;
    if (solver.otherAxis == 0 || solver.otherAxis == 1) solver.SolveAxis(solver.otherAxis, p);
    solver.SolveAxis(solver.leadAxis, p);
  }
  info.object->SetData(startData, TRUE);
  // Without a wrapper there are no parameters to write; the object was only moved.
  if (solver.wrapper) solver.wrapper->set(p);
  // The change notice carries an empty parameter id (its first field 0): the host and plug-in
  // objects read message 20's data as a DescID, so nothing smaller may be handed over.
  DescID changed;
  info.object->Message(MSG_DESCRIPTION_POSTSETPARAMETER, &changed);
}
