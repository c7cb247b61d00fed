// Objects: allocation by type, matrices, tags, point, polygon, spline and line objects.
#include <algorithm>
#include <map>
#include <new>

#include "c4d_ngon.h"
#include "c4d_registry.h"
#include "scene_internal.h"

namespace {

// A function-local static, so the table exists before any registration uses it; Alloc consults it
// only after its switch and the primitive range have passed on the type.
std::map<LONG, BaseObject* (*)(LONG)>& BuiltinObjects() {
  static std::map<LONG, BaseObject* (*)(LONG)> table;
  return table;
}

BaseObject* AsObject(GeListNode* n) { return dynamic_cast<BaseObject*>(n); }

}  // namespace

// --- BaseObject -------------------------------------------------------------------------------

void BaseObject::RegisterBuiltinType(LONG type, BaseObject* (*alloc)(LONG)) {
  // A null allocator removes the entry, and registering a type again replaces the earlier
  // allocator.
  if (alloc) BuiltinObjects()[type] = alloc;
  else BuiltinObjects().erase(type);
}

// The type is resolved in a fixed order: the cases in the switch, then the primitive range, then
// the registered table, then a generic object carrying plug-in data. Obase and Opoint always yield
// null.
BaseObject* BaseObject::Alloc(LONG type) {
  switch (type) {
    case Onull: return gNew BaseObject(Onull);
    case Opolygon: return PolygonObject::Alloc(0, 0);
    case Ospline: return SplineObject::Alloc(0, 0);
    case Oline: return LineObject::Alloc(0, 0);
    case Obase:
    case Opoint: return nullptr;  // abstract classes
    default: break;
  }
  // This range is checked before the table, so an allocator registered for a type inside it is
  // never called.
  if (type >= Ocube && type <= Osinglepoly) return scene::AllocPrimitive(type);
  auto it = BuiltinObjects().find(type);
  if (it != BuiltinObjects().end()) return it->second(type);
  return WithPluginData(gNew BaseObject(type), PLUGINKIND_OBJECT);
}

// A null op does nothing. The object leaves its list before it is deleted, and the caller's
// pointer is cleared.
void BaseObject::Free(BaseObject*& op) {
  if (!op) return;
  op->Remove();
  delete op;
  op = nullptr;
}

// The plug-in data and the tags go first, while the object is still whole; the caches go with
// the object.
BaseObject::~BaseObject() {
  FreePluginData();
  tags_.FreeAll();
  scene::FreeObjectEval(eval_);
}

// Without ObjectData node data, this returns a default-constructed Vector. Both values are
// computed and only the centre is kept; GetRad does the same for the radius.
Vector BaseObject::GetMp() const {
  Vector mp, rad;
  if (ObjectData* od = dynamic_cast<ObjectData*>(nodeData_)) od->GetDimension(const_cast<BaseObject*>(this), &mp, &rad);
  return mp;
}

Vector BaseObject::GetRad() const {
  Vector mp, rad;
  if (ObjectData* od = dynamic_cast<ObjectData*>(nodeData_)) od->GetDimension(const_cast<BaseObject*>(this), &mp, &rad);
  return rad;
}

C4DAtom* BaseObject::AllocSame() const { return BaseObject::Alloc(type_); }

void BaseObject::ListChanged(GeListHead* list) {
  // An insertion into or removal from this object's own tag list marks the object's data dirty
  // instead of passing the change to the base class.
  if (list == &tags_) SetDirty(DIRTY_DATA);
  else BaseList2D::ListChanged(list);
}

Bool BaseObject::Message(LONG type, void* data) {
  // Every variable tag is marked dirty before the base class handles the update.
  if (type == MSG_UPDATE) {
    for (BaseTag* t = GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
      if (dynamic_cast<VariableTag*>(t)) t->SetDirty(DIRTY_DATA);
  }
  return BaseList2D::Message(type, data);
}

void BaseObject::SetMl(const Matrix& m, LONG) {
  ml_ = m;
  SetDirty(DIRTY_MATRIX);
}

Matrix BaseObject::GetMg() const {
  Matrix m = ml_;
  // Parents' local matrices are multiplied on from the left, walking outward. With grandparent G,
  // parent P and own ml_ L, the result is G*P*L. The walk stops at the first ancestor that is not
  // a BaseObject.
  for (BaseObject* p = AsObject(GeListNode::GetUp()); p; p = AsObject(p->GeListNode::GetUp())) m = p->ml_ * m;
  return m;
}

void BaseObject::SetMg(const Matrix& m) {
  BaseObject* up = AsObject(GeListNode::GetUp());
  // This undoes the parent's global matrix, so that GetMg, which multiplies it back on, returns m.
  SetMl(up ? !up->GetMg() * m : m);
}

BaseTag* BaseObject::GetTag(LONG type, LONG nr) const {
  for (BaseTag* t = GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    if (t->IsInstanceOf(type) && nr-- == 0) return t;
  return nullptr;
}

void BaseObject::InsertTag(BaseTag* tp, BaseTag* pred) {
  if (!tp) return;
  // The tag goes after pred only when pred is a different tag on this object. Otherwise it goes to
  // the front of the list.
  if (pred && pred != tp && pred->GetObject() == this) tp->InsertAfter(pred);
  else tags_.InsertFirst(tp);
}

BaseTag* BaseObject::MakeTag(LONG type, BaseTag* pred) {
  // When allocation fails, InsertTag ignores the null and null is returned.
  BaseTag* t = BaseTag::Alloc(type);
  InsertTag(t, pred);
  return t;
}

VariableTag* BaseObject::MakeVariableTag(LONG type, LONG count, BaseTag* pred) {
  VariableTag* t = VariableTag::Alloc(type, count);
  InsertTag(t, pred);
  return t;
}

void BaseObject::KillTag(LONG type, LONG nr) {
  BaseTag* t = GetTag(type, nr);
  BaseTag::Free(t);
}

const void* BaseObject::GetTagDataR(LONG type) const {
  // Only the first tag of the type is looked at. If it is not a VariableTag, the result is null
  // here and 0 in GetTagDataCount.
  const VariableTag* t = dynamic_cast<const VariableTag*>(GetTag(type));
  return t ? t->GetDataAddressR() : nullptr;
}

void* BaseObject::GetTagDataW(LONG type) {
  VariableTag* t = dynamic_cast<VariableTag*>(GetTag(type));
  return t ? t->GetDataAddressW() : nullptr;
}

LONG BaseObject::GetTagDataCount(LONG type) const {
  const VariableTag* t = dynamic_cast<const VariableTag*>(GetTag(type));
  return t ? t->GetDataCount() : 0;
}

Bool BaseObject::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  BaseObject* d = dynamic_cast<BaseObject*>(dst);
  if (!d || !BaseList2D::CopyTo(dst, flags, trn)) return FALSE;
  d->SetMl(ml_);
  d->editorMode_ = editorMode_;
  d->renderMode_ = renderMode_;
  d->deformMode_ = deformMode_;
  // The destination's own tags are freed, so the copy replaces them rather than adding to them.
  // With COPYFLAGS_NO_BRANCHES the destination ends up with no tags at all.
  d->tags_.FreeAll();
  if (flags & COPYFLAGS_NO_BRANCHES) return TRUE;
  for (BaseTag* t = GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
    BaseTag* copy = static_cast<BaseTag*>(t->GetClone(flags, trn));
    // A failed clone returns FALSE and keeps in d the tags cloned before it.
    if (!copy) return FALSE;
    d->tags_.InsertLast(copy);
  }
  return TRUE;
}

// --- PointObject ------------------------------------------------------------------------------

namespace {
void PointBounds(const Vector* p, LONG n, Vector& mp, Vector& rad) {
  // With no points, both centre and radius are default vectors.
  if (!p || n <= 0) {
    mp = rad = Vector();
    return;
  }
  Vector lo = p[0], hi = p[0];
  for (LONG i = 1; i < n; ++i) {
    lo = VectorMin(lo, p[i]);
    hi = VectorMax(hi, p[i]);
  }
  // The centre and half-extent of the axis-aligned box. For x values from -2 to 6, mp.x is 2 and
  // rad.x is 4.
  mp = (lo + hi) * 0.5f;
  rad = (hi - lo) * 0.5f;
}
}  // namespace

Vector PointObject::GetMp() const {
  Vector mp, rad;
  PointBounds(GetPointR(), GetPointCount(), mp, rad);
  return mp;
}

Vector PointObject::GetRad() const {
  Vector mp, rad;
  PointBounds(GetPointR(), GetPointCount(), mp, rad);
  return rad;
}

Bool PointObject::ResizeObject(LONG pcnt) {
  if (pcnt < 0) return FALSE;
  // The point tag is created when it is missing, and vertex map and tangent tags follow at pcnt
  // entries. The tags are resized before the selections are clipped, so a failure leaves the
  // selections untouched.
  if (!scene::ResizeTags(this, {{Tpoint, pcnt, true}}, {{Tvertexmap, pcnt}, {Ttangent, pcnt}})) return FALSE;
  pointS_.ClipTo(pcnt);
  pointH_.ClipTo(pcnt);
  SetDirty(DIRTY_DATA);
  return TRUE;
}

Bool PointObject::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  PointObject* d = dynamic_cast<PointObject*>(dst);
  return d && BaseObject::CopyTo(dst, flags, trn) && pointS_.CopyTo(&d->pointS_) && pointH_.CopyTo(&d->pointH_);
}

// --- Resizing ---------------------------------------------------------------------------------

namespace scene {

// Each main tag is the first tag of its type, made when missing if its flag asks. Followers are
// every other variable tag of a listed type. All are resized in one call, and made tags join the
// object only after success.
Bool ResizeTags(BaseObject* op, std::initializer_list<TagCount> main, std::initializer_list<std::pair<LONG, LONG>> followers) {
  std::vector<VariableTag*> tags, made;
  std::vector<LONG> counts;
  auto freeMade = [&made]() {
    for (VariableTag* v : made) {
      BaseTag* t = v;
      BaseTag::Free(t);
    }
  };
  for (const TagCount& m : main) {
    VariableTag* t = dynamic_cast<VariableTag*>(op->GetTag(m.type));
    if (!t && m.make) {
      if (!(t = VariableTag::Alloc(m.type, 0))) {
        freeMade();
        return FALSE;
      }
      made.push_back(t);
    }
    if (!t) continue;
    tags.push_back(t);
    counts.push_back(m.count);
  }
  for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
    VariableTag* v = dynamic_cast<VariableTag*>(t);
    // Main tags are skipped, so a follower type that also names a main tag does not add it twice.
    if (!v || std::find(tags.begin(), tags.end(), v) != tags.end()) continue;
    for (const auto& f : followers) {
      // The first follower type a tag matches decides its count.
      if (!v->IsInstanceOf(f.first)) continue;
      tags.push_back(v);
      counts.push_back(f.second);
      break;
    }
  }
  if (!VariableTag::ResizeTogether(tags.data(), counts.data(), LONG(tags.size()))) {
    freeMade();
    return FALSE;
  }
  // Inserted first in reverse, so the made tags keep the order of `main` at the front.
  for (auto it = made.rbegin(); it != made.rend(); ++it) op->InsertTag(*it);
  return TRUE;
}

}  // namespace scene

// --- PolygonObject ----------------------------------------------------------------------------

namespace {
// The host's bookkeeping lives on the C++ heap: running out of it while a new object gets its
// tags is a failed allocation like any other, not an exception that leaks the half-made object.
template <class T, class F> T* FinishAlloc(T* op, F makeTags) {
  // On a false result or a std::bad_alloc the object is deleted, which takes any tags already made
  // with it, and null is returned.
  try {
    if (makeTags(op)) return op;
  } catch (const std::bad_alloc&) {
  }
  delete op;
  return nullptr;
}
}  // namespace

PolygonObject* PolygonObject::Alloc(LONG pcnt, LONG vcnt) {
  // Negative counts are refused before anything is allocated.
  if (pcnt < 0 || vcnt < 0) return nullptr;
  PolygonObject* op = gNew PolygonObject();
  if (!op) return nullptr;
  // Inserted first each, so the point tag ends up before the polygon tag.
  return FinishAlloc(op, [&](PolygonObject* o) {
    return o->MakeVariableTag(Tpolygon, vcnt) && o->MakeVariableTag(Tpoint, pcnt);
  });
}

Bool PolygonObject::ResizeObject(LONG pcnt, LONG vcnt, LONG ncnt) {
  if (pcnt < 0 || vcnt < 0 || ncnt < 0) return FALSE;
  // A growing n-gon table grows before the tags and shrinks back (which cannot fail) when they
  // cannot be resized; a shrinking one shrinks after them.
  const bool hadNgons = ngons_ != nullptr;
  const LONG oldNgons = GetNgonCount();
  // The table is grown only when ncnt exceeds the current count. GetAndBuildNgon may create it, so
  // a table that did not exist before is freed again on failure.
  if (ncnt > oldNgons && !(GetAndBuildNgon() && ngons_->Resize(ncnt))) {
    if (!hadNgons) NgonBase::Free(ngons_);
    return FALSE;
  }
  if (!scene::ResizeTags(this, {{Tpoint, pcnt, true}, {Tpolygon, vcnt, true}}, {{Tuvw, vcnt}, {Tvertexmap, pcnt}})) {
    if (!hadNgons) NgonBase::Free(ngons_);
    else if (ncnt > oldNgons) ngons_->Resize(oldNgons);
    return FALSE;
  }
  // Shrinking waits until the tags have resized, so a failure above never loses n-gons.
  if (ngons_ && ncnt < oldNgons) ngons_->Resize(ncnt);
  GetPointS()->ClipTo(pcnt);
  GetPointH()->ClipTo(pcnt);
  polyS_.ClipTo(vcnt);
  polyH_.ClipTo(vcnt);
  // Four edge slots per polygon, capped at MAXLONGl to avoid overflow: 10 polygons give 40 edges.
  const LONG edges = vcnt > MAXLONGl / 4 ? MAXLONGl : vcnt * 4;
  edgeS_.ClipTo(edges);
  edgeH_.ClipTo(edges);
  phongBreak_.ClipTo(edges);
  SetDirty(DIRTY_DATA);
  return TRUE;
}

Bool PolygonObject::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  PolygonObject* d = dynamic_cast<PolygonObject*>(dst);
  return d && PointObject::CopyTo(dst, flags, trn) && polyS_.CopyTo(&d->polyS_) && polyH_.CopyTo(&d->polyH_) &&
         edgeS_.CopyTo(&d->edgeS_) && edgeH_.CopyTo(&d->edgeH_) && phongBreak_.CopyTo(&d->phongBreak_) &&
         scene::CopyNgons(ngons_, d->ngons_);
}

// --- SplineObject and LineObject --------------------------------------------------------------

SplineObject* SplineObject::Alloc(LONG pcnt, LONG type) {
  // Only types 0 to 4 are accepted, and type 4 also gets a tangent tag at pcnt entries.
  if (pcnt < 0 || type < 0 || type > 4) return nullptr;
  SplineObject* op = gNew SplineObject(Ospline);
  if (!op) return nullptr;
  BaseContainer* bc = op->GetDataInstance();
  bc->SetLong(SPLINEOBJECT_TYPE, type);
  bc->SetLong(SPLINEOBJECT_INTERPOLATION, 3);
  bc->SetBool(SPLINEOBJECT_CLOSED, FALSE);
  bc->SetLong(SPLINEOBJECT_SUB, 8);
  bc->SetReal(SPLINEOBJECT_ANGLE, 0.08726646f);
  return FinishAlloc(op, [&](SplineObject* o) {
    return (type != 4 || o->MakeVariableTag(Ttangent, pcnt)) && o->MakeVariableTag(Tpoint, pcnt);
  });
}

// Fewer than three points make no curve of any type.
LONG SplineObject::GetInterpolationType() const {
  return GetPointCount() < 3 ? SPLINETYPE_LINEAR : GetDataInstance()->GetLong(SPLINEOBJECT_TYPE);
}
Bool SplineObject::IsClosed() const { return GetDataInstance()->GetBool(SPLINEOBJECT_CLOSED); }

Bool SplineObject::ResizeObject(LONG pcnt, LONG scnt) {
  if (pcnt < 0 || scnt < 0) return FALSE;
  // A segment tag is created only for scnt above 0, but an existing one is still resized, down to
  // 0 if scnt is 0.
  if (!scene::ResizeTags(this, {{Tpoint, pcnt, true}, {Tsegment, scnt, scnt > 0}}, {{Ttangent, pcnt}, {Tvertexmap, pcnt}}))
    return FALSE;
  GetPointS()->ClipTo(pcnt);
  GetPointH()->ClipTo(pcnt);
  SetDirty(DIRTY_DATA);
  return TRUE;
}

LineObject* LineObject::Alloc(LONG pcnt, LONG scnt) {
  if (pcnt < 0 || scnt < 0) return nullptr;
  LineObject* op = gNew LineObject();
  if (!op) return nullptr;
  return FinishAlloc(op, [&](LineObject* o) {
    // Without segments no segment tag is made; either tag failing makes FinishAlloc delete the
    // object.
    return (scnt <= 0 || o->MakeVariableTag(Tsegment, scnt)) && o->MakeVariableTag(Tpoint, pcnt);
  });
}
