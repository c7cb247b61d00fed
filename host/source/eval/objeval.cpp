// What the evaluation keeps on each object: its caches, the snapshot behind IsDirty, the
// dependence list, and the hierarchy clones a generator makes of its inputs.
#include "eval_internal.h"

#include "../scene/scene_internal.h"

// --- State on the object ------------------------------------------------------------------------

ObjectEval::~ObjectEval() {
  // The record owns the cache, the deform cache and the line form; FreeCaches releases the same
  // three but keeps the record and its dependence and input bookkeeping.
  BaseObject::Free(cache);
  BaseObject::Free(deformCache);
  BaseObject::Free(lineForm);
}

// Drops op's three caches and clears the deform signature and the line-form flag that vouch for
// them; an object without a record is left alone.
void ObjectEvalAccess::FreeCaches(BaseObject* op) {
  ObjectEval* e = Get(op);
  if (!e) return;
  BaseObject::Free(e->cache);
  BaseObject::Free(e->deformCache);
  BaseObject::Free(e->lineForm);
  e->deformSignature.clear();
  e->lineFormValid = false;
}

void scene::FreeObjectEval(ObjectEval* e) { delete e; }

namespace evalint {

// Only a node whose type is registered as an object plug-in yields its node data; a null node,
// another kind of plug-in, or data that is not an ObjectData gives nullptr.
ObjectData* ObjectDataOf(const BaseList2D* node) {
  const PluginRecord* rec = node ? FindPluginRecord(node->GetType()) : nullptr;
  return rec && rec->kind == PLUGINKIND_OBJECT ? dynamic_cast<ObjectData*>(node->GetNodeData()) : nullptr;
}

bool IsActiveGenerator(const BaseObject* op) {
  return op && (op->GetInfo() & OBJECT_GENERATOR) && op->GetDeformMode() && ObjectDataOf(op);
}

bool IsActivePrimitive(const BaseObject* op) { return op && op->GetDeformMode() && scene::IsPrimitive(op); }

// IsActiveGenerator likewise needs the flag, the deform mode switched on and object plug-in data.
bool IsActiveDeformer(const BaseObject* op) {
  return op && (op->GetInfo() & OBJECT_MODIFIER) && op->GetDeformMode() && ObjectDataOf(op);
}

// A deformer counts as applied only directly under a point object or an active generator; at top
// level or under anything else it does not.
bool IsAppliedDeformer(const BaseObject* op) {
  if (!IsActiveDeformer(op)) return false;
  const BaseObject* up = op->GetUp();
  return up && (dynamic_cast<const PointObject*>(up) || IsActiveGenerator(up));
}

// Appends eight values per object, depth first with the object before its children. Two children
// without grandchildren give 24 entries, so two signatures differ when any counter, the deform
// mode or the shape of the tree differs.
void AppendInputs(std::vector<ULONG>& sig, const BaseObject* obj) {
  ULONG tags = 0;
  // Tag counters are summed into the data entry rather than listed, so the entry count does not
  // depend on how many tags there are.
  for (const BaseTag* t = obj->GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext()))
    tags += t->GetDirty(DIRTY_DATA | DIRTY_MATRIX);
  ULONG children = 0;
  for (const BaseObject* c = obj->GetDown(); c; c = c->GetNext()) ++children;
  sig.insert(sig.end(), {obj->GetIdentityFirst(), obj->GetIdentitySecond(), obj->GetDirty(DIRTY_MATRIX),
                         obj->GetDirty(DIRTY_DATA) + tags, obj->GetDirty(DIRTY_CACHE), obj->GetDirty(DIRTY_CHILDREN),
                         ULONG(obj->GetDeformMode()), children});
  for (const BaseObject* c = obj->GetDown(); c; c = c->GetNext()) AppendInputs(sig, c);
}

namespace {

// Any one of the three flags makes ConvertHierarchy convert rather than clone.
constexpr LONG kConverting = HIERARCHYCLONEFLAGS_ASPOLY | HIERARCHYCLONEFLAGS_ASLINE | HIERARCHYCLONEFLAGS_ASSPLINE;

bool IsSpline(const BaseObject* op) { return op && (op->GetInfo() & OBJECT_ISSPLINE); }

// Whether a generator's cache stands for it under these flags: always when polygons are asked
// for, a spline result also when lines or splines are.
bool ReplacedByCache(const BaseObject* x, const ObjectEval* e, LONG flags) {
  if (!e || !e->cache || !IsActiveGenerator(x)) return false;
  return (flags & HIERARCHYCLONEFLAGS_ASPOLY) || (IsSpline(e->cache) && (flags & (HIERARCHYCLONEFLAGS_ASLINE | HIERARCHYCLONEFLAGS_ASSPLINE)));
}

// x replaced by what the views show of it, with its children converted below it.
BaseObject* ConvertOne(BaseObject* x, LONG flags, AliasTrans* trn) {
  const ObjectEval* e = ObjectEvalAccess::Get(x);
  BaseObject* result = nullptr;
  Matrix childFix;
  const bool byCache = ReplacedByCache(x, e, flags);
  if (byCache) {
    // The cache is converted in turn, so generators inside it are replaced by their own caches.
    result = ConvertOne(e->cache, flags, trn);
    if (!result) return nullptr;
    // The cache root's matrix is relative to the generator: composed, the result lies where the
    // cache was shown, and the generator's own children keep their places below it.
    const Matrix rootMl = result->GetMl();
    result->SetMl(x->GetMl() * rootMl);
    result->SetDeformMode(x->GetDeformMode());
    // Example: a cache root 10 up from the generator and a child 5 along from it. The result sits
    // 10 up, and the child gets (5,-10,0) under it, so it stays where it was.
    childFix = !rootMl;
  } else {
    const BaseObject* src = x;
    if (e && IsSpline(x)) {
      // Only ASLINE turns a spline into its deformed shape or line form; without it the spline is
      // cloned as it is, even when deformed.
      if (flags & HIERARCHYCLONEFLAGS_ASLINE) src = e->deformCache ? e->deformCache : e->lineForm ? e->lineForm : x;
    } else if (e && e->deformCache) {
      src = e->deformCache;
    }
    result = static_cast<BaseObject*>(src->GetClone(COPYFLAGS_NO_HIERARCHY, trn));
    if (!result) return nullptr;
    // A clone of a cache stands in for x, so it takes x's name, matrix and deform mode.
    if (src != x) {
      result->SetName(x->GetName());
      result->SetMl(x->GetMl());
      result->SetDeformMode(x->GetDeformMode());
    }
  }
  for (BaseObject* c = x->GetDown(); c; c = c->GetNext()) {
    // Deformers already applied are dropped; so are the children the generator consumed.
    if (IsAppliedDeformer(c) || (byCache && c->GetBit(BIT_CONTROLOBJECT))) continue;
    BaseObject* cc = ConvertOne(c, flags, trn);
    // One failed child discards the whole converted branch, so callers get the full hierarchy or
    // nullptr.
    if (!cc) {
      BaseObject::Free(result);
      return nullptr;
    }
    if (byCache) cc->SetMl(childFix * cc->GetMl());
    cc->InsertUnderLast(result);
  }
  return result;
}

}  // namespace

BaseObject* ConvertHierarchy(BaseObject* obj, LONG flags, AliasTrans* trn) {
  if (!obj) return nullptr;
  // Without a conversion flag the hierarchy is cloned whole, applied deformers and consumed
  // children included.
  if (!(flags & kConverting)) return static_cast<BaseObject*>(obj->GetClone(0, trn));
  return ConvertOne(obj, flags, trn);
}

}  // namespace evalint

// --- Caches and change tracking -----------------------------------------------------------------

using evalint::AppendInputs;
using evalint::ForSubtree;

BaseObject* BaseObject::GetDeformCache() const {
  const ObjectEval* e = ObjectEvalAccess::Get(this);
  if (!e) return nullptr;
  // A spline without a deform cache shows its line form here.
  return e->deformCache ? e->deformCache : e->lineForm;
}

BaseObject* scene::CacheOwner(const GeListNode* top) {
  const BaseObject* op = dynamic_cast<const BaseObject*>(top);
  const ObjectEval* e = op ? ObjectEvalAccess::Get(op) : nullptr;
  return e ? e->cacheOwner : nullptr;
}

BaseObject* BaseObject::GetCache(HierarchyHelp*) const {
  const ObjectEval* e = ObjectEvalAccess::Get(this);
  return e ? e->cache : nullptr;
}

// TRUE means there is no cache yet.
Bool BaseObject::CheckCache(HierarchyHelp*) const { return GetCache() ? FALSE : TRUE; }

Bool BaseObject::IsDirty(LONG flags) const {
  const ObjectEval* e = ObjectEvalAccess::Get(this);
  if (!e || !e->snapshot) return TRUE;
  // Counter i belongs to the dirty bit DIRTY_MATRIX << i, and only the bits asked for in flags are
  // compared.
  for (int i = 0; i < kDirtyCounterCount; ++i) {
    const LONG bit = DIRTY_MATRIX << i;
    if ((flags & bit) && GetDirty(bit) != e->counters[i]) return TRUE;
  }
  return FALSE;
}

void BaseObject::Touch() {
  // Marked objects are not drawn by ForEachShown and are dropped below a generator replaced by its
  // cache.
  SetBit(BIT_CONTROLOBJECT);
  ObjectEvalAccess::Snapshot(this);
}

void BaseObject::NewDependenceList() { ObjectEvalAccess::Make(this).dependences.clear(); }

void BaseObject::AddDependence(HierarchyHelp*, BaseObject* obj) {
  // Serials, not pointers: TouchDependenceList skips any serial that no longer finds an object.
  if (obj) ObjectEvalAccess::Make(this).dependences.push_back(obj->GetSerial());
}

void BaseObject::TouchDependenceList() {
  ObjectEval* e = ObjectEvalAccess::Get(this);
  if (!e) return;
  for (LULONG serial : e->dependences)
    if (BaseObject* op = dynamic_cast<BaseObject*>(FindNodeBySerial(serial))) op->Touch();
}

BaseObject* BaseObject::GetAndCheckHierarchyClone(HierarchyHelp*, BaseObject* obj, LONG flags, Bool* dirty,
                                                  AliasTrans* trn, Bool allchildren) {
  if (!obj) return nullptr;
  ObjectEval& e = ObjectEvalAccess::Make(this);
  // Deformers among the inputs work on this generator's result, not on its inputs: they are
  // neither inputs nor cloned.
  std::vector<BaseObject*> list;
  // With allchildren, obj and every later sibling except applied deformers are inputs; without it,
  // only obj.
  for (BaseObject* x = obj; x; x = allchildren ? x->GetNext() : nullptr)
    if (!allchildren || !evalint::IsAppliedDeformer(x)) list.push_back(x);
  std::vector<ULONG> inputs;
  for (BaseObject* x : list) AppendInputs(inputs, x);
  // A null dirty pointer, a caller that already reports dirt, a missing cache or a failed last
  // build all force a rebuild, whatever the signature says.
  const bool changed = !dirty || *dirty || !e.cache || !e.checked || inputs != e.checkedInputs;
  e.checkedInputs.swap(inputs);
  e.checked = true;
  // The dependences are rebuilt from the whole input subtrees and touched, so every input becomes
  // a control object the views skip.
  e.dependences.clear();
  for (BaseObject* x : list) ForSubtree(x, [&e](BaseObject* o) { e.dependences.push_back(o->GetSerial()); });
  TouchDependenceList();
  if (dirty) *dirty = changed ? TRUE : FALSE;
  // Unchanged: the generator's existing cache is returned, not a new clone.
  if (!changed) return e.cache;

  BaseObject* result = nullptr;
  if (allchildren) {
    // Several inputs come back as children of one null object, in sibling order.
    result = BaseObject::Alloc(Onull);
    for (BaseObject* x : list) {
      if (!result) break;
      BaseObject* c = evalint::ConvertHierarchy(x, flags, trn);
      if (!c) BaseObject::Free(result);
      else c->InsertUnderLast(result);
    }
  } else {
    result = evalint::ConvertHierarchy(obj, flags, trn);
  }
  // Without a result the inputs must count as changed next time, whatever the plug-in keeps.
  if (!result) e.checked = false;
  return result;
}

BaseObject* BaseObject::GetHierarchyClone(HierarchyHelp*, BaseObject* obj, LONG flags, Bool* dirty, AliasTrans* trn) {
  if (!obj) return nullptr;
  ObjectEval& e = ObjectEvalAccess::Make(this);
  // Unlike GetAndCheckHierarchyClone, this appends to the dependence list without clearing it.
  ForSubtree(obj, [&e](BaseObject* o) { e.dependences.push_back(o->GetSerial()); });
  std::vector<ULONG> inputs;
  AppendInputs(inputs, obj);
  auto found = e.clonedInputs.find(obj->GetSerial());
  // Each input's signature is kept under its serial, and an input seen for the first time counts
  // as changed.
  const bool changed = found == e.clonedInputs.end() || found->second != inputs;
  if (found == e.clonedInputs.end()) e.clonedInputs.emplace(obj->GetSerial(), std::move(inputs));
  else if (changed) found->second.swap(inputs);
  // With a dirty pointer this only reports: it sets TRUE on a change, never FALSE, and returns
  // nothing. Without one it returns a fresh conversion on every call.
  if (dirty) {
    if (changed) *dirty = TRUE;
    return nullptr;
  }
  return evalint::ConvertHierarchy(obj, flags, trn);
}

// --- What the views show ----------------------------------------------------------------------

void evalint::ForEachShown(const BaseObject* first, const Matrix& parentMg,
                           const std::function<void(const PointObject*, const Matrix&)>& fn) {
  for (const BaseObject* op = first; op; op = op->GetNext()) {
    if (op->GetEditorMode() == 1) continue;  // hidden, with everything below it
    const Matrix mg = parentMg * op->GetMl();
    const ObjectEval* e = ObjectEvalAccess::Get(op);
    // A control object draws nothing itself, but its children are still visited below.
    if (!op->GetBit(BIT_CONTROLOBJECT)) {
      // A generator or primitive with a cache is drawn as that cache, placed by the generator's
      // global matrix.
      if (e && e->cache && (IsActiveGenerator(op) || IsActivePrimitive(op))) {
        ForEachShown(e->cache, mg, fn);
      } else if (const BaseObject* shown = op->GetDeformCache()) {
        if (const PointObject* po = dynamic_cast<const PointObject*>(shown)) fn(po, mg);
      } else if (dynamic_cast<const PolygonObject*>(op) || op->GetType() == Oline) {
        fn(static_cast<const PointObject*>(op), mg);
      }
    }
    ForEachShown(op->GetDown(), mg, fn);
  }
}
