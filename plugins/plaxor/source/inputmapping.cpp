/*
 * Builds the clone records of one evaluation and moves the clones onto the surfaces. Records are
 * listed parents first, so when DoMapping, run once per surface, places a clone, its parent's
 * inverseMapped already holds the parent's new frame. The mapped flag keeps later surfaces off a
 * clone that is already claimed, and PlaceMappedFrames recomputes every local matrix from the
 * final frames once all surfaces are done.
 */
#include "inputmapping.h"

#include "mapper.h"
#include "plaxorids.h"

namespace {

BaseTag* OverrideTag(BaseObject* obj) {
  for (BaseTag* t = obj->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext()))
    if (t->GetType() == ID_TUVMAP) return t;
  return nullptr;
}

}  // namespace

InputInfo::InputInfo(BaseObject* obj, InputInfo* p) : object(obj), parent(p), tag(OverrideTag(obj)) {
  if (!p) {
    layout = obj->GetMl();
    return;
  }
  layout = p->layout * obj->GetMl();
  // A clone without an override tag of its own follows the tag of its nearest tagged ancestor.
  if (!tag) tag = p->tag;
}

const BaseContainer* InputInfo::Governing(const BaseContainer* generator) const {
  return tag ? tag->GetDataInstance() : generator;
}

Bool BuildInputInfoList(InputInfoAllocator& alloc, DynArray<InputInfo*>& list, BaseObject* first, InputInfo* parent,
                        const BaseContainer* bc) {
  for (BaseObject* x = first; x; x = x->GetNext()) {
    InputInfo* rec = alloc.Alloc(InputInfo(x, parent));
    if (!rec || list.append(rec) < 0) return FALSE;
    const BaseContainer* governing = rec->Governing(bc);
    // The children receive this record's governing container, the same one whose recursion flag
    // was just read.
    if (governing->GetBool(UVMAP_RECURSE, FALSE) && x->GetDown())
      if (!BuildInputInfoList(alloc, list, x->GetDown(), rec, governing)) return FALSE;
  }
  return TRUE;
}

namespace {

// The frame a record ends with after a surface processed it: new for a mapped frame, its layout
// frame otherwise; the clone is placed against its parent's current frame.
void PlaceFrame(InputInfo* r, const Matrix& frame) {
  // Children placed later are positioned against this inverse, so it must be stored before any
  // child is handled.
  r->inverseMapped = !frame;
  r->object->SetMl(r->parent->inverseMapped * frame);
}

// Maps the points of obj (a point object) placed by r; TRUE when one of them landed.
Bool MapPoints(Mapper& mapper, InputInfo* r, BaseObject* obj, const Matrix& S) {
  if (!obj || !obj->IsInstanceOf(Opoint)) return FALSE;
  Vector* q = static_cast<Vector*>(obj->GetTagDataW(Tpoint));
  const LONG n = obj->GetTagDataCount(Tpoint);
  if (!q) return FALSE;
  const Matrix toObject = r->inverseMapped * S;
  Bool any = FALSE;
  for (LONG i = 0; i < n; ++i) {
    const Vector layout = r->layout * q[i];
    Vector m;
    Real scale = 1;
    if (mapper.Map(layout, m, scale)) {
      q[i] = toObject * m;
      any = TRUE;
    } else {
      // A point that does not land keeps its layout position, re-expressed in the new frame. When
      // the frame did not map, inverseMapped is the inverse of layout, so the point is written
      // back unchanged and a later surface can still try it.
      q[i] = r->inverseMapped * layout;
    }
  }
  return any;
}

}  // namespace

Bool DoMapping(Mapper& mapper, const Matrix& S, const Matrix&, DynArray<InputInfo*>& list, const BaseContainer& bc) {
  for (InputInfo* r : list) {
    if (r->mapped) continue;
    const BaseContainer* governing = r->Governing(&bc);
    mapper.Init(*governing);
    Matrix out;
    Real scale = 1;
    Bool mapped = mapper.MakeCoords(r->layout, out, scale);
    PlaceFrame(r, mapped ? S * out : r->layout);
    BaseObject* second = r->object->GetDeformCache();
    if (governing->GetLong(UVMAP_MAPMODE, UVMAP_MAP_FRAMES) == UVMAP_MAP_FRAMESANDPOINTS) {
      if (MapPoints(mapper, r, r->object, S)) mapped = TRUE;
      if (MapPoints(mapper, r, second, S)) mapped = TRUE;
    }
    if (!mapped) continue;
    r->mapped = TRUE;
    r->object->Message(MSG_UPDATE);
    if (second) second->Message(MSG_UPDATE);
  }
  return TRUE;
}

void PlaceMappedFrames(DynArray<InputInfo*>& list) {
  for (InputInfo* r : list) r->object->SetMl(r->parent->inverseMapped * !r->inverseMapped);
}
