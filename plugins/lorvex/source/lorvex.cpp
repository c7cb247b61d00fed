/*
 * Implements the spline-joining generator. Init writes the parameter defaults, GetDEnabling greys
 * out parameters by source mode and interpolation, and GetVirtualObjects builds the output. To
 * build, it asks the host for a clone of the children as splines or as line forms, counts their
 * points and segments with the splinejoin walks, allocates a spline of that size, sets its
 * parameters, fills it with the walk of the same kind and frees the clone. Count and fill must be
 * of the same kind, because the fill writes into the ranges that the count sized.
 */
#include "lorvex.h"

#include "lorvexids.h"
#include "orvel_entry.h"
#include "splinejoin.h"

NodeData* Lorvex::Alloc() { return gNew Lorvex; }

Bool Lorvex::Init(GeListNode* node) {
  BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
  bc->SetLong(LORVEX_TYPE, SPLINETYPE_BEZIER);
  bc->SetLong(LORVEX_INTERPOLATION, 3);
  bc->SetBool(LORVEX_CLOSED, FALSE);
  bc->SetLong(LORVEX_SUB, 8);
  bc->SetReal(LORVEX_ANGLE, 0.08726646f);
  bc->SetLong(LORVEX_SOURCE, LORVEX_SOURCE_LINES);
  return TRUE;
}

void Lorvex::Free(GeListNode*) {}

Bool Lorvex::Message(GeListNode* node, LONG type, void*) {
  if (type == MSG_MENUPREPARE) {
    if (BaseObject* op = dynamic_cast<BaseObject*>(node)) op->SetDeformMode(TRUE);
  }
  return TRUE;
}

Bool Lorvex::GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                          const BaseContainer* itemdesc) {
  const Bool r = ObjectData::GetDEnabling(node, id, t_data, flags, itemdesc);
  const LONG which = id[0].id;
  const BaseList2D* bl = dynamic_cast<BaseList2D*>(node);
  // The source mode itself stays editable, and a node that is not a BaseList2D keeps the base
  // class's answer.
  if (which == LORVEX_SOURCE || !bl) return r;
  const BaseContainer* bc = bl->GetDataInstance();
  // In lines mode FALSE comes back even where the base class enables the parameter; only the
  // closed flag goes on to the checks below and ends with the base answer.
  if (bc->GetLong(LORVEX_SOURCE, LORVEX_SOURCE_LINES) == LORVEX_SOURCE_LINES && which != LORVEX_CLOSED) return FALSE;
  const LONG interpolation = bc->GetLong(LORVEX_INTERPOLATION);
  // With interpolation 1 or 2 the intermediate count follows the base answer; with 3 (adaptive) it
  // is disabled.
  if (which == LORVEX_SUB) return r && (interpolation == 1 || interpolation == 2);
  if (which == LORVEX_ANGLE) return r && bc->GetLong(LORVEX_TYPE) != SPLINETYPE_LINEAR && interpolation == 3;
  return r;
}

namespace {

void CopyEntry(const BaseContainer* from, BaseContainer* to, LONG id) {
  // An entry the generator does not hold is left out rather than written as a default.
  if (const GeData* d = from->GetDataPointer(id)) to->SetData(id, *d);
}

// The output's spline parameters: the generator's own, except that lines are joined linearly.
void SetOutputParameters(const BaseContainer* bc, BaseContainer* out, bool lines) {
  if (lines) {
    // Lines are joined with interpolation 0 and the linear type, whatever the generator's own
    // settings are.
    out->SetLong(LORVEX_INTERPOLATION, 0);
    out->SetLong(LORVEX_TYPE, SPLINETYPE_LINEAR);
  } else {
    CopyEntry(bc, out, LORVEX_TYPE);
    CopyEntry(bc, out, LORVEX_INTERPOLATION);
  }
  CopyEntry(bc, out, LORVEX_CLOSED);
  CopyEntry(bc, out, LORVEX_SUB);
  CopyEntry(bc, out, LORVEX_ANGLE);
  CopyEntry(bc, out, LORVEX_PASSTHROUGH);
}

}  // namespace

BaseObject* Lorvex::GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) {
  BaseObject* first = op->GetDown();
  // Without children the output is an empty Bezier spline, returned before the cache is consulted.
  if (!first) return SplineObject::Alloc(0, SPLINETYPE_BEZIER);
  const BaseContainer* bc = op->GetDataInstance();
  const bool lines = bc->GetLong(LORVEX_SOURCE, LORVEX_SOURCE_LINES) == LORVEX_SOURCE_LINES;

  // The output follows the generator's own parameters as much as its children: a change of
  // either rebuilds it, and so does a missing cache (after a pass that ran out of memory).
  Bool dirty = op->CheckCache(hh) || op->IsDirty(DIRTY_DATA);
  // The flag chooses whether the children arrive as splines or as line forms. When dirty is still
  // false afterwards, the object returned is the cached output.
  BaseObject* clone = op->GetAndCheckHierarchyClone(
      hh, first, lines ? HIERARCHYCLONEFLAGS_ASLINE : HIERARCHYCLONEFLAGS_ASSPLINE, &dirty, nullptr, TRUE);
  if (!dirty || !clone) return clone;

  LONG pcnt = 0, scnt = 0;
  if (lines) CountStuffHierarchyLines(clone, scnt, pcnt);
  else CountStuffHierarchy(clone, scnt, pcnt);

  SplineObject* out = SplineObject::Alloc(pcnt, SPLINETYPE_BEZIER);
  // On failure both the partial output and the clone are freed, and NULL is returned.
  if (!out || !out->MakeVariableTag(Tsegment, scnt)) {
    BaseObject* o = out;
    BaseObject::Free(o);
    BaseObject::Free(clone);
    return nullptr;
  }
  SetOutputParameters(bc, out->GetDataInstance(), lines);

  // inv takes global positions into the output's space.
  const Matrix inv = !out->GetMg();
  const Matrix parent = clone->GetMg();
  LONG pi = 0, si = 0;
  if (lines) AddStuffHierarchyLines(clone, parent, out, inv, pi, si);
  else AddStuffHierarchy(clone, parent, out, inv, pi, si);

  // MSG_UPDATE tells the host that the output's points and segments have changed.
  out->Message(MSG_UPDATE);
  BaseObject::Free(clone);
  return out;
}

Bool RegisterLorvex() {
  return RegisterIfNamed(IDS_LORVEX, [](const String& name) {
    return RegisterObjectPlugin(ID_LORVEX, name, OBJECT_GENERATOR | OBJECT_INPUT, Lorvex::Alloc, "Olorvex",
                                "icon.tif", 0);
  });
}
