/*
 * Clones the generator's children and repeats each one about an axis. GetVirtualObjects takes a
 * hierarchy clone of the children, turns each child to the start angle and inserts n - 1 whole
 * copies after it. Copy k is turned by k angle steps and shifted by k offsets. The result is
 * rebuilt only when the cache, the parameters or the children are dirty. Init writes the defaults
 * the description expects, and RegisterHennix registers the generator under its name string.
 */
#include "hennix.h"

#include <algorithm>

#include "hennixids.h"
#include "orvel_entry.h"
#include "rotcopies.h"

NodeData* Hennix::Alloc() { return gNew Hennix; }

Bool Hennix::Init(GeListNode* node) {
  BaseList2D* bl = dynamic_cast<BaseList2D*>(node);
  BaseContainer* bc = bl ? bl->GetDataInstance() : nullptr;
  if (!bc) return FALSE;
  bc->SetLong(HENNIX_COUNT, 12);
  bc->SetVector(HENNIX_OFFSET, Vector());
  bc->SetReal(HENNIX_START, 0.0f);
  bc->SetReal(HENNIX_END, 6.2831855f);
  bc->SetLong(HENNIX_AXIS, HENNIX_AXIS_YPOS);
  return TRUE;
}

BaseObject* Hennix::GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) {
  BaseObject* first = op->GetDown();
  if (!first) return nullptr;
  // GetAndCheckHierarchyClone adds the children's own changes to this flag, so it must start with
  // the cache and parameter state.
  Bool dirty = op->CheckCache(hh) || op->IsDirty(DIRTY_DATA);
  BaseObject* root = op->GetAndCheckHierarchyClone(hh, first, HIERARCHYCLONEFLAGS_ASIS, &dirty, nullptr, TRUE);
  if (!root) return nullptr;
  // Nothing changed: the clone just made is not used and the host's cache is returned.
  if (!dirty) return op->GetCache(hh);

  const BaseContainer* bc = op->GetDataInstance();
  // A count of 0 or 1 leaves each child only turned to the start angle, because the copy loop
  // starts at k = 1.
  const LONG n = std::min<LONG>(bc->GetLong(HENNIX_COUNT, 0), HENNIX_MOST);
  const Real start = bc->GetReal(HENNIX_START, 0.0f);
  // With the defaults (12, 0 .. 2π) the range is a whole turn, so the step is 2π / 12 = 30° and
  // copy 12 sits at 330°, not back on the child.
  const Real step = AngleStep(n, start, bc->GetReal(HENNIX_END, 0.0f));
  const Vector offset = bc->GetVector(HENNIX_OFFSET);
  const LONG axis = bc->GetLong(HENNIX_AXIS, 0);

  for (BaseObject* c = root->GetDown(); c;) {
    c->SetMl(RotMatrix(axis, start) * c->GetMl());
    BaseObject* prev = c;
    for (LONG k = 1; k < n; ++k) {
      // The copy is cloned after the child's own start turn, so turning it by k steps adds to the
      // start angle.
      BaseObject* copy = static_cast<BaseObject*>(c->GetClone(kCopyWhole));
      if (!copy) break;
      // The turn acts on the whole local matrix, so a copy circles the generator's origin with its
      // position; the offset comes after the turn.
      Matrix m = RotMatrix(axis, Real(k) * step) * copy->GetMl();
      m.off += offset * Real(k);
      copy->SetMl(m);
      copy->SetName(c->GetName() + "." + LongToString(k + 1));
      copy->InsertAfter(prev);
      prev = copy;
    }
    // Skipping to the node after the last copy keeps the inserted copies from being copied again.
    c = prev->GetNext();
  }
  return root;
}

Bool RegisterHennix() {
  return RegisterIfNamed(IDS_HENNIX, [](const String& name) {
    return RegisterObjectPlugin(ID_HENNIX, name, OBJECT_GENERATOR | OBJECT_INPUT, Hennix::Alloc, "Ohennix",
                                "hennix.tif", 0);
  });
}
