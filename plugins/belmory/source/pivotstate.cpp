/*
 * Snapshots what a drag changes and maps transforms onto it. Working points come from running
 * modeling commands on the object's own point selection, which is then restored. PointState keeps
 * those selections with copies of the points and spline tangents, while ObjectState keeps the
 * global matrices of the active objects and the helper axis. Init must reach kReady before Pick or
 * Apply act, and every Apply maps the saved state, so transforms do not accumulate.
 */
#include "pivotstate.h"

#include <cstring>

#include "pivotmath.h"

namespace {

bool IsPolygonObject(const BaseObject* op) { return op && op->GetType() == Opolygon; }

// The edge search's view of the object's hidden polygons.
Bool IsHidden(const void* hidden, LONG i) { return static_cast<const BaseSelect*>(hidden)->IsSelected(i); }

// Calls fn(i) for every index of sel below count, ascending.
template <class Fn>
void ForEachSelected(const BaseSelect* sel, LONG count, Fn fn) {
  // GetRange walks the selection's runs of consecutive indices; indices at or past count are
  // skipped.
  LONG a = 0, b = 0;
  for (LONG seg = 0; sel->GetRange(seg, &a, &b); ++seg)
    for (LONG i = a; i <= b && i < count; ++i) fn(i);
}

// Every point selected, as command 200 selects them.
Bool SelectAllPoints(ModelingCommandData& md) {
  md.mode = MODELINGCOMMANDMODE_POINTSELECTION;
  return SendModelingCommand(MCOMMAND_SELECTALL, md);
}

// The corners of the selected edges (from = 1) or polygons (2) become the point selection; with
// none selected, every point.
Bool CornersOf(PolygonObject* op, LONG from, ModelingCommandData& md) {
  const BaseSelect* sel = from == 1 ? op->GetEdgeS() : op->GetPolygonS();
  if (sel->GetCount() == 0) return SelectAllPoints(md);
  BaseContainer bc;
  bc.SetLong(MDATA_CONVERTSELECTION_LEFT, from);
  bc.SetLong(MDATA_CONVERTSELECTION_RIGHT, 0);
  md.bc = &bc;
  md.mode = MODELINGCOMMANDMODE_ALL;
  const Bool ok = SendModelingCommand(MCOMMAND_CONVERTSELECTION, md);
  // bc is local and callers reuse md afterwards, so the pointer is cleared before it would dangle.
  md.bc = nullptr;
  return ok;
}

// Leaves the working points of `mode` as op's point selection.
Bool SelectWorkingPoints(LONG mode, PointObject* op, ModelingCommandData& md) {
  const bool polygons = IsPolygonObject(op);
  if (mode == Mpoints) {
    // In point mode an empty selection means every point; otherwise the existing selection is
    // kept.
    if (op->GetPointS()->GetCount() == 0 && op->GetPointCount() > 0) return SelectAllPoints(md);
    return TRUE;
  }
  // Edge and polygon modes need a polygon object; every other case fails.
  if (!polygons || (mode != Medges && mode != Mpolygons)) return FALSE;
  PolygonObject* poly = static_cast<PolygonObject*>(op);
  if (poly->GetPolygonCount() == 0) return TRUE;
  return CornersOf(poly, mode == Medges ? 1 : 2, md);
}

}  // namespace

Bool FindNearestEdge(PolygonObject* op, BaseDraw* bd, Real x, Real y, LONG& index1, LONG& index2,
                     Vector& position, Vector& direction) {
  index1 = index2 = -1;
  if (!op || !bd) return FALSE;
  // The mouse ray runs between screen depths 0 and 1. It is taken into the object's space so the
  // search can use the raw points.
  const Matrix mg = op->GetMg(), img = !mg;
  const Vector nearPt = img * bd->SW(Vector(x, y, 0)), farPt = img * bd->SW(Vector(x, y, 1));
  Vector pos, dir;
  if (!NearestMeshEdge(op->GetPointR(), op->GetPointCount(), op->GetPolygonR(), op->GetPolygonCount(), IsHidden,
                       op->GetPolygonH(), nearPt, farPt - nearPt, index1, index2, pos, dir))
    return FALSE;
  // The results go back to world space; ^ turns the direction without the offset.
  position = mg * pos;
  direction = mg ^ dir;
  return TRUE;
}

Matrix ScreenPivotFrame(BaseDraw* bd, Real x, Real y, const Vector& pivot) {
  const Vector w0 = bd->SW(Vector(x, y, 0.1f)), w1 = bd->SW(Vector(x, y, 1.0f));
  return PivotFrameFacingCamera(bd->GetMg(), w0, w1, pivot);
}

Bool GetWorkingPoints(LONG mode, PointObject* op, BaseSelect* working, BaseSelect* all) {
  if (!op || !working || !all || !op->IsInstanceOf(Opoint)) return FALSE;
  // The object's own point selection serves as scratch space and is restored whether or not the
  // commands succeed.
  BaseSelect saved;
  op->GetPointS()->CopyTo(&saved);
  ModelingCommandData md;
  md.op = op;
  Bool ok = SelectWorkingPoints(mode, op, md);
  if (ok) {
    op->GetPointS()->CopyTo(working);
    // An object without points cannot have them all selected, and that is not counted as a
    // failure.
    ok = SelectAllPoints(md) || op->GetPointCount() == 0;
    op->GetPointS()->CopyTo(all);
  }
  saved.CopyTo(op->GetPointS());
  return ok;
}

// --- PointState ---------------------------------------------------------------------------------

PointState::Status PointState::Init(PointObject* op, LONG mode) {
  // Init may run on a used state, so earlier buffers are released first.
  Free();
  if (!op) return status_ = kNothingToDo;
  working_ = BaseSelect::Alloc();
  all_ = BaseSelect::Alloc();
  if (!working_ || !all_) {
    Free();
    return status_ = kFailed;
  }
  object_ = op;
  mg_ = op->GetMg();
  img_ = !mg_;
  count_ = op->GetPointCount();
  if (count_ == 0 || !GetWorkingPoints(mode, op, working_, all_)) return status_ = kNothingToDo;
  LONG used = 0;
  // Only working indices below count_ are counted; none left means there is nothing to drag.
  ForEachSelected(working_, count_, [&](LONG) { ++used; });
  if (used == 0) return status_ = kNothingToDo;

  // Tangents are taken only from a tag holding one pair per point: any other count would be read
  // past its end or leave points without a pair.
  VariableTag* ttag = nullptr;
  if (op->GetInfo() & OBJECT_ISSPLINE) {
    ttag = dynamic_cast<VariableTag*>(op->GetTag(Ttangent));
    if (ttag && ttag->GetDataCount() != count_) ttag = nullptr;
  }
  savedPoints_ = static_cast<Vector*>(GeAllocNoClear(sizeof(Vector) * size_t(count_)));
  if (savedPoints_ && ttag) savedTangents_ = static_cast<Tangent*>(GeAllocNoClear(sizeof(Tangent) * size_t(count_)));
  if (!savedPoints_ || (ttag && !savedTangents_)) {
    Free();
    return status_ = kFailed;
  }
  std::memcpy(savedPoints_, op->GetPointR(), sizeof(Vector) * size_t(count_));
  if (ttag) std::memcpy(savedTangents_, ttag->GetDataAddressR(), sizeof(Tangent) * size_t(count_));
  // Write access marks the object changed, so it is taken only once the drag can start.
  points_ = op->GetPointW();
  tangents_ = ttag ? static_cast<Tangent*>(ttag->GetDataAddressW()) : nullptr;
  UpdateCentroid();
  return status_ = kReady;
}

void PointState::Free() {
  BaseSelect::Free(working_);
  BaseSelect::Free(all_);
  GeFree(savedPoints_);
  GeFree(savedTangents_);
  object_ = nullptr;
  points_ = nullptr;
  tangents_ = nullptr;
  count_ = 0;
  status_ = kFailed;
}

void PointState::UpdateCentroid() {
  Vector sum;
  LONG n = 0;
  const Vector* pts = points_ ? points_ : savedPoints_;
  ForEachSelected(working_, count_, [&](LONG i) {
    sum += pts[i];
    ++n;
  });
  // Mean of the working points in world space: local (0,0,0) and (2,0,0) under an identity matrix
  // give (1,0,0). With no working points, it is the object's origin.
  centroid_ = n ? mg_ * (sum / Real(n)) : mg_.off;
}

Bool PointState::Pick(BaseDraw* bd, Real x, Real y, Vector& position, Real& sx, Real& sy, LONG& index) const {
  index = -1;
  if (status_ != kReady || !bd) return FALSE;
  // Every point counts, not only the working ones. The first one in range of the mouse, in
  // ascending order, wins.
  ForEachSelected(all_, count_, [&](LONG i) {
    if (index < 0 && bd->PointInRange(mg_ * savedPoints_[i], LONG(x), LONG(y))) index = i;
  });
  if (index >= 0) position = savedPoints_[index];
  // With no hit, sx and sy are the projection of the caller's position.
  const Vector s = bd->WS(mg_ * position);
  sx = s.x;
  sy = s.y;
  return index >= 0;
}

void PointState::Apply(const Matrix& t) {
  if (status_ != kReady) return;
  // Read right to left: local to world, then the world transform t, then back to local.
  const Matrix m = img_ * t * mg_;
  ForEachSelected(working_, count_, [&](LONG i) {
    points_[i] = m * savedPoints_[i];
    if (tangents_) {
      // Handles are moved as absolute positions and then made relative to the moved point again,
      // so they turn and scale with it.
      tangents_[i].vl = m * (savedPoints_[i] + savedTangents_[i].vl) - points_[i];
      tangents_[i].vr = m * (savedPoints_[i] + savedTangents_[i].vr) - points_[i];
    }
  });
  UpdateCentroid();
}

// --- ObjectState --------------------------------------------------------------------------------

ObjectState::Status ObjectState::Init(BaseDocument* doc) {
  Free();
  if (!doc) return status_ = kNothingToDo;
  objects_ = AtomArray::Alloc();
  if (!objects_) return status_ = kFailed;
  doc->GetActiveObjects(*objects_, FALSE);
  const LONG n = objects_->GetCount();
  if (n == 0) {
    Free();
    return status_ = kNothingToDo;
  }
  matrices_ = static_cast<Matrix*>(GeAllocNoClear(sizeof(Matrix) * size_t(n)));
  // Without the helper axis the pivot has no plane to lie in.
  BaseObject* helper = matrices_ ? doc->GetHelperAxis() : nullptr;
  if (!helper) {
    Free();
    return status_ = kFailed;
  }
  // Global matrices at the press; Apply multiplies t onto these.
  for (LONG i = 0; i < n; ++i) matrices_[i] = static_cast<BaseObject*>(objects_->GetIndex(i))->GetMg();
  helperMg_ = helper->GetMg();
  return status_ = kReady;
}

void ObjectState::Free() {
  AtomArray::Free(objects_);
  GeFree(matrices_);
  status_ = kFailed;
}

void ObjectState::Apply(const Matrix& t, BaseDocument* doc) {
  if (status_ != kReady) return;
  for (LONG i = 0; i < objects_->GetCount(); ++i)
    static_cast<BaseObject*>(objects_->GetIndex(i))->SetMg(t * matrices_[i]);
  // The helper axis moves with the objects, so the pivot follows them.
  if (BaseObject* helper = doc ? doc->GetHelperAxis() : nullptr) helper->SetMg(t * helperMg_);
}

Bool ObjectState::AddUndos(BaseDocument* doc) {
  if (status_ != kReady || !doc) return FALSE;
  // Stops at the first failure. Entries already added stay in the open group for the caller to
  // abandon.
  for (LONG i = 0; i < objects_->GetCount(); ++i)
    if (!doc->AddUndo(UNDO_CHANGE_NOCHILDS, static_cast<BaseList2D*>(objects_->GetIndex(i)))) return FALSE;
  return TRUE;
}
