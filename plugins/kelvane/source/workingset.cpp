#include "workingset.h"

#include "myc4dtools.h"
#include "opoperation.h"
#include "settings.h"

ObjInfo::~ObjInfo() {
  delete op;
  if (ownedSelection) BaseSelect::Free(ownedSelection);
}

Bool ObjInfo::Init(BaseObject* obj, BaseDocument* doc, BaseDraw*, const BaseContainer&) {
  const LONG mode = doc->GetMode();
  object = obj;
  matrix = LM(obj->GetMg());
  points = nullptr;
  pointObject = nullptr;
  polygonObject = nullptr;
  if (mode == MODE_OBJECTS) return TRUE;
  if (!obj->IsInstanceOf(Opoint)) return FALSE;
  if (mode == MODE_POINTS) return static_cast<PointObject*>(obj)->GetPointS()->GetCount() > 0;
  if (!obj->IsInstanceOf(Opolygon)) return FALSE;
  PolygonObject* poly = static_cast<PolygonObject*>(obj);
  if (mode == MODE_EDGES) return poly->GetEdgeS()->GetCount() > 0;
  if (mode == MODE_POLYGONS) return poly->GetPolygonS()->GetCount() > 0;
  return FALSE;
}

namespace {

// The points of the selected edges (mode 6) or polygons (mode 7) of poly, copied into dst.
Bool ConvertToPoints(PolygonObject* poly, LONG mode, BaseSelect* dst) {
  SelectionChanger* changer = SelectionChanger::Alloc();
  if (!changer) return FALSE;
  const BaseSelect* source = mode == MODE_EDGES ? poly->GetEdgeS() : poly->GetPolygonS();
  Bool ok = FALSE;
  if (changer->InitFromSelection(source, mode, poly)) {
    const BaseSelect* converted = changer->GetPointS();
    ok = converted && converted->CopyTo(dst);
  }
  SelectionChanger::Free(changer);
  return ok;
}

}  // namespace

Bool ObjInfo::InitMore(BaseDocument* doc, BaseDraw*, const BaseContainer&) {
  if (!moreDone) {
    if (object->IsInstanceOf(Opoint)) {
      const LONG mode = doc->GetMode();
      pointObject = static_cast<PointObject*>(object);
      // Read through the read accessor: in this host a write access counts as an edit, and
      // merely fitting the box must not change the checksum it is compared against. The drag
      // steps write through the write accessor.
      pointArray = const_cast<Vector*>(pointObject->GetPointR());
      if (mode == MODE_OBJECTS) {
        ownedSelection = BaseSelect::Alloc();
        if (ownedSelection && !ownedSelection->SelectAll(0, GetPointCount() - 1))
          BaseSelect::Free(ownedSelection);
        points = ownedSelection;
      } else if (mode == MODE_POINTS) {
        points = pointObject->GetPointS();
      } else if (object->IsInstanceOf(Opolygon)) {
        polygonObject = static_cast<PolygonObject*>(object);
        ownedSelection = BaseSelect::Alloc();
        if (ownedSelection && !ConvertToPoints(polygonObject, mode, ownedSelection))
          BaseSelect::Free(ownedSelection);
        points = ownedSelection;
      }
    }
    moreDone = TRUE;
  }
  // A point object left without a selection (no memory for it) has nothing that could be
  // walked safely, so it answers FALSE like an empty selection.
  if (!points) return pointObject == nullptr;
  return points->GetCount() > 0;
}

LONG ObjInfo::GetPointCount() const {
  return object && object->IsInstanceOf(Opoint) ? object->GetTagDataCount(Tpoint) : 0;
}

void GetWorkingObjectsSet(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                          WorkingSet& set, LONG includeAll) {
  set.assign(nullptr, 0);
  AtomArray* active = AtomArray::Alloc();
  if (!active) return;
  doc->GetActiveObjects(*active, FALSE);
  const LONG n = active->GetCount();
  if (n >= 1) {
    // Room for the selected objects and as many descendants; a failed reserve keeps the block.
    if (set.capacity != size_t(2 * n)) set.reserve(size_t(2 * n));
    for (LONG i = 0; i < n; ++i) {
      BuildWorkingSetRecursive(doc, bd, data, nullptr, static_cast<BaseObject*>(active->GetIndex(i)),
                               set, includeAll);
    }
    ObjInfo* lastRoot = nullptr;
    for (SmartPtr<ObjInfo>& r : set) {
      if (r->parent) continue;
      if (lastRoot) lastRoot->nextSibling = r.Get();
      lastRoot = r.Get();
    }
  }
  AtomArray::Free(active);
}

void BuildWorkingSetRecursive(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data,
                              ObjInfo* parent, BaseObject* object, WorkingSet& set,
                              LONG includeAll) {
  if (!object) return;
  SmartPtr<ObjInfo> record;
  if (includeAll || object->GetBit(BIT_ACTIVE)) {
    record = gNew ObjInfo;
    if (record) {
      if (!record->Init(object, doc, bd, data)) {
        record.Release();
      } else {
        record->index = LONG(set.GetCount());
        // A record the array cannot hold is dropped rather than linked: the tree must never
        // point at a record that nothing keeps alive. Its subtree still attaches to parent.
        if (set.append(record) < 0) record.Release();
      }
    }
  }
  ObjInfo* subtreeParent = parent;
  if (record) {
    if (parent) {
      // The parent's last child is the latest record before this one that names it as parent;
      // looking back through the array, rather than along the chain, keeps a parent with many
      // children from costing a walk per child.
      ObjInfo* last = nullptr;
      for (size_t i = size_t(record->index); i-- > size_t(parent->index + 1);) {
        if (set[i]->parent == parent) {
          last = set[i].Get();
          break;
        }
      }
      if (last)
        last->nextSibling = record.Get();
      else
        parent->firstChild = record.Get();
    }
    record->parent = parent;
    subtreeParent = record.Get();
  }
  for (BaseObject* child = object->GetDown(); child; child = child->GetNext())
    BuildWorkingSetRecursive(doc, bd, data, subtreeParent, child, set, includeAll);
}

ULONG ComputeChecksum(BaseDocument* doc, BaseDraw*, const BaseContainer&, const WorkingSet& set) {
  Checksum cs;
  FeedNodeIdentity(cs, doc, kNoNodeIdentity);
  cs.Update(doc->GetMode());
  for (const SmartPtr<ObjInfo>& r : set) {
    FeedNodeIdentity(cs, r->object, kNoNodeIdentity);
    cs.Update(r->object->GetDirty(DIRTY_MATRIX | DIRTY_DATA));
  }
  return cs.GetValue();
}
