// Private state of the evaluation pass: what hangs on each object (caches, snapshot, dependence
// list, the inputs its hierarchy clones were made from) and the helpers the pass, the clones and
// the views share.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "c4d_eval.h"
#include "c4d_registry.h"

// What the evaluation keeps on one object. Host bookkeeping (C++ heap); the caches themselves are
// host-allocated objects that belong to it.
struct ObjectEval {
  ~ObjectEval();

  BaseObject* cache = nullptr;        // a generator's result
  BaseObject* deformCache = nullptr;  // the deformed copy (for splines: of the line form)
  BaseObject* lineForm = nullptr;     // a spline's undeformed line form
  BaseObject* cacheOwner = nullptr;   // on the root of a cache: the object whose cache it is

  // What the deform cache and the line form were built from; empty: rebuild.
  std::vector<LReal> deformSignature;
  bool lineFormValid = false;
  ULONG lineFormData = 0;
  // A parametric primitive's cache: the data counter it was built from.
  ULONG primitiveData = 0;

  // Counters at the last snapshot (BaseObject::IsDirty).
  bool snapshot = false;
  ULONG counters[kDirtyCounterCount] = {};

  // The dependence list (serials) and the inputs of the hierarchy clones.
  std::vector<LULONG> dependences;
  bool checked = false;
  std::vector<ULONG> checkedInputs;                  // GetAndCheckHierarchyClone
  std::map<LULONG, std::vector<ULONG>> clonedInputs;  // GetHierarchyClone, by obj's serial
};

struct ObjectEvalAccess {
  static ObjectEval* Get(const BaseObject* op) { return op ? op->eval_ : nullptr; }
  static ObjectEval& Make(BaseObject* op) {
    if (!op->eval_) op->eval_ = new ObjectEval;
    return *op->eval_;
  }
  // Frees every cache of op (the rest of its evaluation state stays).
  static void FreeCaches(BaseObject* op);
  // Takes op's snapshot of its counters (BaseObject::IsDirty).
  static void Snapshot(BaseObject* op);
};

namespace evalint {

// The registered object plug-in data of op, or NULL (built-in objects).
ObjectData* ObjectDataOf(const BaseList2D* node);
// A generator the pass calls: registered with OBJECT_GENERATOR, plug-in data, deform mode on.
bool IsActiveGenerator(const BaseObject* op);
// A parametric primitive with deform mode on: the pass keeps its polygon form as its cache.
bool IsActivePrimitive(const BaseObject* op);
// A deformer that applies: registered with OBJECT_MODIFIER, plug-in data, deform mode on.
bool IsActiveDeformer(const BaseObject* op);
// An active deformer whose parent is deformed by it (a point object or an active generator).
bool IsAppliedDeformer(const BaseObject* op);

// Appends what a hierarchy clone's inputs are, for obj's subtree: identities, order, counters
// 2/4/16/32 (the data counter including the object's tags'), deform modes.
void AppendInputs(std::vector<ULONG>& sig, const BaseObject* obj);
// Calls fn for obj and every object below it.
template <class F> void ForSubtree(BaseObject* obj, F fn) {
  fn(obj);
  for (BaseObject* c = obj->GetDown(); c; c = c->GetNext()) ForSubtree(c, fn);
}

// A copy of obj's subtree converted by the hierarchy clone flags; NULL when memory is short.
BaseObject* ConvertHierarchy(BaseObject* obj, LONG flags, AliasTrans* trn);

// What the views show of the objects from first on (siblings and their subtrees): fn(object,
// global matrix) for each polygon or line object shown, where an active generator's or active
// primitive's cache stands for it, a deform cache for the deformed object and a line form for a
// spline.
// Objects consumed by a generator (BIT_CONTROLOBJECT) are left out, their children are not;
// objects hidden in the editor are left out with their subtrees. parentMg is the global matrix of
// first's parent.
void ForEachShown(const BaseObject* first, const Matrix& parentMg,
                  const std::function<void(const PointObject*, const Matrix&)>& fn);

// The runs of a line object: fn(first point, count, closed) per segment (without a segment tag
// one open run of every point); counts that run past the points are cut.
template <class F> void ForEachRun(const LineObject* line, F fn) {
  const LONG n = line->GetPointCount();
  const Segment* seg = line->GetSegmentR();
  const LONG scnt = seg ? line->GetSegmentCount() : 0;
  if (scnt <= 0) {
    fn(LONG(0), n, false);
    return;
  }
  LONG start = 0;
  for (LONG i = 0; i < scnt; ++i) {
    const LONG cnt = seg[i].cnt < 0 ? 0 : seg[i].cnt < n - start ? seg[i].cnt : n - start;
    fn(start, cnt, seg[i].closed != FALSE);
    start += cnt;
  }
}

}  // namespace evalint
