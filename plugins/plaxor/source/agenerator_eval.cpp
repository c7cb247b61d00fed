// The generator's evaluation: its inputs found and checked, the surface cache kept current, the
// children cloned under a new Null and mapped; and the road that keeps the cache current while
// the generator is switched off.
#include "agenerator.h"
#include "changedetection.h"
#include "mapper.h"
#include "mychecksum.h"

namespace {

// Hierarchy clone mode: plain copies when only frames are mapped, else what the views show
// (generators by their caches, deformed objects by their deform caches, splines by line forms).
LONG CloneModeOf(const BaseContainer* bc) {
  return bc->GetLong(UVMAP_MAPMODE, 0) == UVMAP_MAP_FRAMES ? HIERARCHYCLONEFLAGS_ASIS
                                                           : HIERARCHYCLONEFLAGS_ASPOLY | HIERARCHYCLONEFLAGS_ASLINE;
}

// A generator that consumes its children: its cache holds what they are made into.
bool TakesInputs(const BaseObject* x) {
  return (x->GetInfo() & (OBJECT_GENERATOR | OBJECT_INPUT)) == (OBJECT_GENERATOR | OBJECT_INPUT);
}

// Whether one of obj's ancestors is a switched-on generator consuming it, so that obj carries
// that generator's consumed mark and must be cached all the same.
Bool ConsumedByGenerator(const BaseObject* obj) {
  if (!obj) return FALSE;
  for (const BaseObject* p = obj->GetUp(); p; p = p->GetUp())
    if (TakesInputs(p) && p->GetDeformMode()) return TRUE;
  return FALSE;
}

// Whether the host reports obj's hierarchy changed for op. Asked only for that report; a host
// that hands a copy all the same gets it back freed.
Bool HierarchyDirty(BaseObject* op, HierarchyHelp* hh, BaseObject* obj, LONG cloneMode) {
  Bool dirty = FALSE;
  BaseObject* copy = op->GetHierarchyClone(hh, obj, cloneMode, &dirty, nullptr);
  BaseObject::Free(copy);
  return dirty;
}

// DoMappingAll counts before and after each surface to learn how many records that surface mapped.
LONG MappedCount(const DynArray<InputInfo*>& list) {
  LONG n = 0;
  for (const InputInfo* r : list) n += r->mapped ? 1 : 0;
  return n;
}

// GetVirtualObjects fills it from the HierarchyHelp and Execute from the object's own matrix, so
// UpdateMapperCache gets the same bundle from both.
MyHHelp Help(const Matrix& mg, BaseDocument* doc, BaseThread* bt) {
  MyHHelp h;
  h.mg = mg;
  h.doc = doc;
  h.thread = bt;
  return h;
}

}  // namespace

// Walking up from link, link moves onto each input-consuming generator passed, and the ancestor
// directly under op becomes child: with op > G > S, G such a generator and link S, the result is
// link = child = G. When link lies outside op, it is cleared if it is op or one of op's ancestors.
void FixMapLinksForGenerators(BaseObject*& link, BaseObject* op, BaseObject*& child) {
  child = nullptr;
  for (BaseObject* x = link; x; x = x->GetUp()) {
    if (TakesInputs(x)) link = x;
    if (op && x->GetUp() == op) {
      child = x;
      return;
    }
  }
  if (!op) return;
  for (BaseObject* p = op; p; p = p->GetUp())
    if (p == link) {
      link = nullptr;
      return;
    }
}

void AGenerator::CheckAndPrepareMapperInput(BaseObject* op, HierarchyHelp* hh, BaseObject* surface,
                                            BaseObject* surfaceChild, BaseObject* uvobject, BaseObject* uvChild,
                                            Bool useUvObject, Bool* changed) {
  // *changed is only ever set, never cleared, so callers start it at FALSE.
  if (TakeForceRebuild()) *changed = TRUE;
  Checksum c;
  const auto feed = [&](BaseObject* input, BaseObject* child) {
    // An input among op's children is also checked through the host's hierarchy report, but only
    // when hh is given; Execute passes none.
    if (child) {
      if (hh && HierarchyDirty(op, hh, child, HIERARCHYCLONEFLAGS_ASPOLY)) *changed = TRUE;
      GetDirtyHierarchy(c, child, DIRTY_MATRIX | DIRTY_DATA);
      GetDeformCacheHierarchy(c, child);
    } else if (input) {
      // An outside input adds the matrix counters of its own ancestors and of op's ancestors up to
      // their common parent, plus op's own counter, so moving either one relative to the other
      // changes the sum.
      BaseObject* common = FindCommonParent(input, op);
      GetDirtyHierarchy(c, input, DIRTY_MATRIX | DIRTY_DATA);
      GetDeformCacheHierarchy(c, input);
      GetDirtyHierarchyUp(c, input, common, DIRTY_MATRIX);
      GetDirtyHierarchyUp(c, op, common, DIRTY_MATRIX);
      c.Update(op->GetDirty(DIRTY_MATRIX));
    }
  };
  feed(surface, surfaceChild);
  if (useUvObject) feed(uvobject, uvChild);
  // The sum is stored whether or not it differed, so one change is reported once.
  if (c.GetValue() != inputChecksum_) *changed = TRUE;
  inputChecksum_ = c.GetValue();
}

BaseObject* AGenerator::MyGetHierarchyClone(BaseObject* op, HierarchyHelp* hh, BaseObject* obj, LONG cloneMode,
                                            Bool* dirty) {
  // A UV map tag on obj sets the mode for obj and, through the recursion, for its whole subtree.
  if (BaseTag* tag = obj->GetTag(ID_TUVMAP, 0)) cloneMode = CloneModeOf(tag->GetDataInstance());
  const bool generator = (obj->GetInfo() & OBJECT_GENERATOR) != 0;
  // With dirty given this is a check only and returns NULL: a generator asks the host, and any
  // other object tests its own counters, registers as a dependence and recurses. A generator's
  // children are never walked here in either mode; the host's clone covers them.
  if (dirty) {
    if (generator) {
      if (HierarchyDirty(op, hh, obj, cloneMode)) *dirty = TRUE;
      return nullptr;
    }
    if (obj->IsDirty(DIRTY_MATRIX | DIRTY_DATA)) *dirty = TRUE;
    op->AddDependence(hh, obj);
    for (BaseObject* child = obj->GetDown(); child; child = child->GetNext())
      MyGetHierarchyClone(op, hh, child, cloneMode, dirty);
    return nullptr;
  }
  if (generator) {
    BaseObject* copy = op->GetHierarchyClone(hh, obj, cloneMode, nullptr, nullptr);
    if (!copy) cloneFailed_ = TRUE;
    return copy;
  }
  obj->Touch();
  op->AddDependence(hh, obj);
  BaseObject* clone = static_cast<BaseObject*>(obj->GetClone(kCloneAlone, nullptr));
  if (!clone) {
    cloneFailed_ = TRUE;
    return nullptr;
  }
  // A child whose clone fails is left out while its parent's clone is still returned; cloneFailed_
  // records the loss.
  for (BaseObject* child = obj->GetDown(); child; child = child->GetNext())
    if (BaseObject* cc = MyGetHierarchyClone(op, hh, child, cloneMode, nullptr)) cc->InsertUnderLast(clone);
  return clone;
}

AGenerator::CheckedInputs AGenerator::CheckInputs(BaseObject* op, HierarchyHelp* hh, BaseObject* surface,
                                                  BaseObject* uvobject, Bool useUvObject, Bool* changed) {
  CheckedInputs in;
  in.surface = surface;
  in.uvobject = uvobject;
  if (in.surface) FixMapLinksForGenerators(in.surface, op, in.surfaceChild);
  if (useUvObject && in.uvobject) FixMapLinksForGenerators(in.uvobject, op, in.uvChild);
  CheckAndPrepareMapperInput(op, hh, in.surface, in.surfaceChild, in.uvobject, in.uvChild, useUvObject, changed);
  return in;
}

BaseObject* AGenerator::CheckAndCacheChildren(BaseObject* op, HierarchyHelp* hh, BaseObject* surface,
                                              BaseObject* uvobject, Bool useUvObject, LONG cloneMode,
                                              Bool* childrenChanged, Bool* inputChanged, Bool* anyChanged) {
  BaseObject* first = op->GetDown();
  op->NewDependenceList();
  const CheckedInputs in = CheckInputs(op, hh, surface, uvobject, useUvObject, inputChanged);
  // The mapper cache is updated before the children are looked at, so cache_ matches the inputs
  // when MapResult runs.
  if (*anyChanged || *inputChanged) {
    const MyHHelp help = Help(hh->GetMg(), hh->GetDocument(), hh->GetThread());
    UpdateMapperCache(op, &help, in.surface, in.uvobject, useUvObject, *anyChanged, *inputChanged, FALSE);
  }
  // Without the keep switch the inputs are not the result's dependences: the host shows them.
  if (!op->GetDataInstance()->GetBool(AGEN_KEEPINPUTS, FALSE)) op->NewDependenceList();

  Checksum c;
  for (BaseObject* x = first; x; x = x->GetNext()) {
    // Children serving as surface or UV input are neither checked nor cloned into the result.
    if (x == in.surfaceChild || x == in.uvChild) continue;
    MyGetHierarchyClone(op, hh, x, cloneMode, childrenChanged);
    GetDirtyHierarchy(c, x, DIRTY_MATRIX | DIRTY_DATA);
  }
  if (c.GetValue() != childrenChecksum_) *childrenChanged = TRUE;
  childrenChecksum_ = c.GetValue();
  *anyChanged = *childrenChanged || *inputChanged || *anyChanged;
  // With nothing changed, the host's existing cache is returned; TouchDependenceList is called on
  // both this path and the rebuild path.
  if (!*anyChanged) {
    op->TouchDependenceList();
    return op->GetCache(hh);
  }

  BaseObject* null = BaseObject::Alloc(Onull);
  if (!null) {
    ForgetChildren();
    return nullptr;
  }
  null->SetName(op->GetName());
  // Reset here so the flag covers only this build; a partial build is still returned after
  // ForgetChildren.
  cloneFailed_ = FALSE;
  for (BaseObject* x = first; x; x = x->GetNext()) {
    if (x == in.surfaceChild || x == in.uvChild) continue;
    if (BaseObject* clone = MyGetHierarchyClone(op, hh, x, cloneMode, nullptr)) clone->InsertUnderLast(null);
  }
  if (cloneFailed_) ForgetChildren();
  op->TouchDependenceList();
  ++counters_.resultsBuilt;
  return null;
}

void AGenerator::MapResult(BaseObject* op, HierarchyHelp* hh, BaseObject* result) {
  InputInfoAllocator alloc(kInputInfoPoolBlock);
  if (!alloc.IsValid()) {
    ForgetChildren();
    return;
  }
  DynArray<InputInfo*> list;
  InputInfo root;
  // The records are built over the result's children with root as their parent record; a failure
  // in building or mapping still leaves result returned by the caller.
  if (!BuildInputInfoList(alloc, list, result->GetDown(), &root, op->GetDataInstance()) ||
      !DoMappingAll(op, hh, list))
    ForgetChildren();
}

BaseObject* AGenerator::GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) {
  const BaseContainer* bc = op->GetDataInstance();
  Bool childrenChanged = FALSE, inputChanged = FALSE;
  const ULONG dataDirty = op->GetDirty(DIRTY_DATA);
  // A host cache check, or a data counter different from the one last recorded in this method or
  // in Execute, counts as a change.
  Bool anyChanged = op->CheckCache(hh) || dataDirty != lastDataDirty_;

  Bool useChildren = FALSE, useUvObject = FALSE;
  BaseObject* surface = nullptr;
  BaseObject* uvobject = nullptr;
  GetMapperInput(op, bc, hh->GetDocument(), useChildren, useUvObject, surface, uvobject);
  BaseObject* result = CheckAndCacheChildren(op, hh, surface, uvobject, useUvObject, CloneModeOf(bc),
                                             &childrenChanged, &inputChanged, &anyChanged);
  // Mapping runs only with a mapper cache, a change and a result; an unchanged reuse of the old
  // cache is not mapped again.
  if (cache_ && anyChanged && result) MapResult(op, hh, result);
  // A cache rebuild bumps the generator's own data counter (for the views); that is no
  // parameter change for the next evaluation.
  lastDataDirty_ = op->GetDirty(DIRTY_DATA);
  return result;
}

Bool AGenerator::AddToExecution(BaseObject* op, PriorityList* list) {
  // Registered only while the generator is switched off; when it is on, GetVirtualObjects keeps
  // the cache current.
  if (op->GetDeformMode()) return FALSE;
  list->Add(op, EXECUTION_GENERATOR, 0);
  return TRUE;
}

LONG AGenerator::Execute(BaseObject* op, BaseDocument* doc, BaseThread* bt, LONG priority, LONG flags) {
  if (op->GetDeformMode()) return ObjectData::Execute(op, doc, bt, priority, flags);
  // lastDataDirty_ and inputChecksum_ are shared with GetVirtualObjects, so a change Execute has
  // already taken in is not reported again once the generator is switched on.
  const Bool paramsChanged = op->GetDirty(DIRTY_DATA) != lastDataDirty_;

  Bool useChildren = FALSE, useUvObject = FALSE;
  BaseObject* surface = nullptr;
  BaseObject* uvobject = nullptr;
  GetMapperInput(op, op->GetDataInstance(), doc, useChildren, useUvObject, surface, uvobject);
  Bool inputChanged = FALSE;
  const CheckedInputs in = CheckInputs(op, nullptr, surface, uvobject, useUvObject, &inputChanged);
  if (!paramsChanged && !inputChanged) return EXECUTION_RESULT_OK;

  const MyHHelp help = Help(op->GetMg(), doc, bt);
  // The UV object is tested when there is one, else the surface; acceptMarked lets
  // UpdateMapperCache take an input that a switched-on generator above it consumes.
  const Bool acceptMarked = ConsumedByGenerator(in.uvobject ? in.uvobject : in.surface);
  UpdateMapperCache(op, &help, in.surface, in.uvobject, useUvObject, paramsChanged, inputChanged, acceptMarked);
  lastDataDirty_ = op->GetDirty(DIRTY_DATA);
  return EXECUTION_RESULT_OK;
}

Bool AGenerator::DoMappingAll(BaseObject* op, HierarchyHelp* hh, DynArray<InputInfo*>& list) {
  BaseDocument* doc = hh->GetDocument();
  const BaseContainer& bc = *op->GetDataInstance();
  Bool result = TRUE, processed = FALSE;
  // The loop stops at the first failed Init or DoMapping; an entry whose links fail is skipped
  // without failing the whole.
  for (CachedMapper* entry = cache_; entry && result; entry = entry->next) {
    MapperInfo* info = nullptr;
    if (!entry->CheckAndGetMapperInfo(doc, info)) {
      GeDebugOut("Warning Cached Mapper Links don't point to an object");
      continue;
    }
    Mapper mapper;
    ++counters_.mapperInits;
    result = mapper.Init(trafo_, info, nullptr, bc);
    if (result) {
      const LONG before = MappedCount(list);
      const Matrix& S = info->surfaceMatrix;
      result = DoMapping(mapper, S, !S, list, bc);
      counters_.recordsMapped += MappedCount(list) - before;
      processed = TRUE;
    }
    mapper.Free();
  }
  // Frames are placed only when at least one surface was mapped.
  if (processed) PlaceMappedFrames(list);
  return result;
}
