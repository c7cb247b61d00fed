// The document evaluation pass: execution list, generators, deformers and their caches, and the
// vertex maps of restriction tags.
#include "c4d_eval.h"

#include <algorithm>
#include <atomic>
#include <set>

#include "../scene/scene_internal.h"
#include "../stop_internal.h"

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl_access.h"
#include "hostctl_eval.h"
#include "eval_internal.h"
#include "lineform.h"

// --- Thread and execution list ---------------------------------------------------------------

namespace {
std::atomic<hostctl::BreakObserver> gBreakObserver{nullptr};
}  // namespace

void hostctl::SetBreakObserver(BreakObserver observer) { gBreakObserver = observer; }

Bool BaseThread::TestBreak() {
  if (const hostctl::BreakObserver observe = gBreakObserver) observe(this);
  ++questions_;
  hoststop::Reach("evaluate");
  return ended_ || (breakAt_ > 0 && questions_ >= breakAt_) || hoststop::Requested();
}

Bool PriorityList::Add(GeListNode* node, LONG type, LONG priority) {
  if (!node) return FALSE;
  // A plug-in may pass any priority: the place saturates instead of wrapping past the LONG range.
  const LLONG place = std::min<LLONG>(std::max<LLONG>(LLONG(type) + priority, -MAXLONGl - 1), MAXLONGl);
  entries_.push_back(Entry{node, LONG(place), LONG(entries_.size())});
  return TRUE;
}

std::vector<PriorityList::Entry> PriorityList::Sorted() const {
  std::vector<Entry> s = entries_;
  std::stable_sort(s.begin(), s.end(), [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
  return s;
}

// --- Restriction tags -------------------------------------------------------------------------

namespace {

class RestrictionTag : public BaseTag {
 public:
  RestrictionTag() : BaseTag(Trestriction) {}
};

BaseTag* AllocRestrictionTag(LONG) { return gNew RestrictionTag; }

struct RegisterRestriction {
  RegisterRestriction() { BaseTag::RegisterBuiltinType(Trestriction, AllocRestrictionTag); }
} registerRestriction;

}  // namespace

Real* PointObject::CalcVertexMap(BaseObject* modifier) const {
  if (!modifier) return nullptr;
  const BaseTag* restriction = modifier->GetTag(Trestriction);
  const LONG n = GetPointCount();
  if (!restriction || n <= 0) return nullptr;
  Real* weights = nullptr;
  for (LONG k = 0; k < RESTRICTIONTAG_NAME_COUNT; ++k) {
    const String name = restriction->GetDataInstance()->GetString(RESTRICTIONTAG_NAME_01 + k);
    if (!name.Content()) continue;
    for (const BaseTag* t = GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext())) {
      const VariableTag* map = dynamic_cast<const VariableTag*>(t);
      if (!map || !t->IsInstanceOf(Tvertexmap) || t->GetName() != name || map->GetDataCount() != n) continue;
      const Real* values = static_cast<const Real*>(map->GetDataAddressR());
      if (!weights) {
        weights = static_cast<Real*>(GeAllocNoClear(sizeof(Real) * size_t(n)));
        if (!weights) return nullptr;
        std::copy(values, values + n, weights);
      } else {
        // Several named maps: a point takes the strongest of them.
        for (LONG i = 0; i < n; ++i) weights[i] = std::max(weights[i], values[i]);
      }
      break;
    }
  }
  return weights;
}

// --- The pass -------------------------------------------------------------------------------

namespace {

constexpr LONG kEvalExtension = 0x6576616c;  // 'eval'
constexpr int kMaxCacheDepth = 32;

using evalint::ObjectDataOf;

class EvalState : public DocumentExtension {
 public:
  std::set<LULONG> holders;  // document objects that hold caches, by serial
  hostctl::EvalStats stats;
};

EvalState* StateOf(const BaseDocument* doc, bool make) {
  if (!doc) return nullptr;
  EvalState* s = dynamic_cast<EvalState*>(doc->GetExtension(kEvalExtension));
  if (!s && make) {
    s = new EvalState;
    const_cast<BaseDocument*>(doc)->SetExtension(kEvalExtension, s);
  }
  return s;
}

bool HoldsCaches(const BaseObject* op) {
  const ObjectEval* e = ObjectEvalAccess::Get(op);
  return e && (e->cache || e->deformCache || e->lineForm);
}

// What the console calls a node: its name, or for an unnamed one its plug-in's name (as the
// object manager would show it), or its type id.
String LabelOf(const BaseList2D* node) {
  if (node->GetName().GetLength() > 0) return node->GetName();
  const PluginRecord* rec = FindPluginRecord(node->GetType());
  return rec && rec->name.GetLength() > 0 ? rec->name : String(std::to_string(node->GetType()).c_str());
}

void PushMatrix(std::vector<LReal>& sig, const Matrix& m) {
  for (const Vector& v : {m.off, m.v1, m.v2, m.v3}) sig.insert(sig.end(), {v.x, v.y, v.z});
}

void CollectExecution(BaseObject* op, PriorityList& list) {
  for (; op; op = op->GetNext()) {
    if (ObjectData* od = ObjectDataOf(op)) od->AddToExecution(op, &list);
    for (BaseTag* t = op->GetFirstTag(); t; t = static_cast<BaseTag*>(t->GetNext())) {
      TagData* td = dynamic_cast<TagData*>(t->GetNodeData());
      if (td && !td->AddToExecution(t, &list)) list.Add(t, EXECUTION_EXPRESSION, 0);
    }
    CollectExecution(op->GetDown(), list);
  }
}

// Consumed marks last one pass: every object, also in caches, starts unmarked.
void ClearMarks(BaseObject* op) {
  for (; op; op = op->GetNext()) {
    op->DelBit(BIT_CONTROLOBJECT);
    if (const ObjectEval* e = ObjectEvalAccess::Get(op)) ClearMarks(e->cache);
    ClearMarks(op->GetDown());
  }
}

// A deformer with its global matrix (objects in caches have none of their own).
struct Modifier {
  BaseObject* op;
  Matrix mg;
};

class Pass {
 public:
  Pass(BaseDocument* doc, BaseThread* bt, EvalState* state) : doc_(doc), bt_(bt), state_(state) {}

  // Evaluates first and its siblings with their subtrees; parentMg is the global matrix of their
  // parent, outer the deformers of the generators whose caches enclose them. FALSE on a break;
  // changed is set when a cache at or below them was replaced.
  bool Walk(BaseObject* first, const Matrix& parentMg, int depth, const std::vector<Modifier>& outer, bool& changed) {
    for (BaseObject* op = first; op; op = op->GetNext()) {
      const bool ok = Evaluate(op, parentMg * op->GetMl(), depth, outer, changed);
      if (depth == 0 && HoldsCaches(op)) state_->holders.insert(op->GetSerial());
      if (!ok) return false;
    }
    return true;
  }

 private:
  bool Broken() {
    if (bt_ && bt_->TestBreak()) state_->stats.broken = TRUE;
    return state_->stats.broken != FALSE;
  }

  // Marks op's cache as replaced: its cache counter grows, so consumers see it.
  void Replaced(BaseObject* op, bool& changed) {
    op->SetDirty(DIRTY_CACHE);
    changed = true;
  }

  bool Evaluate(BaseObject* op, const Matrix& mg, int depth, const std::vector<Modifier>& outer, bool& changed) {
    // Children first: a generator finds its inputs evaluated (and marked by generators below).
    if (!Walk(op->GetDown(), mg, depth, outer, changed)) return false;
    std::vector<Modifier> mods;
    for (BaseObject* c = op->GetDown(); c; c = c->GetNext())
      if (evalint::IsActiveDeformer(c)) mods.push_back(Modifier{c, mg * c->GetMl()});
    ObjectEval* e = ObjectEvalAccess::Get(op);

    if (evalint::IsActiveGenerator(op)) {
      if (!Generate(op, mg, changed)) return false;
      e = ObjectEvalAccess::Get(op);
      bool inner = false;
      if (e->cache) {
        if (depth + 1 > kMaxCacheDepth) {
          GePrint("Evaluation: caches below " + LabelOf(op) + " nest deeper than 32 levels and are not evaluated");
        } else {
          // The generator's deformers work on every point object of its cache, after their own.
          mods.insert(mods.end(), outer.begin(), outer.end());
          if (!Walk(e->cache, mg, depth + 1, mods, inner)) return false;
        }
      }
      if (inner) Replaced(op, changed);
      ObjectEvalAccess::Snapshot(op);
      return true;
    }
    if (evalint::IsActivePrimitive(op)) {
      PrimitiveCache(op, changed);
      return true;
    }
    if (e && e->cache) {
      // Switched off (or no longer a generator): its result goes.
      BaseObject::Free(e->cache);
      state_->stats.replaced++;
      Replaced(op, changed);
    }
    PointObject* po = dynamic_cast<PointObject*>(op);
    if (!po) return true;
    if (op->GetInfo() & OBJECT_ISSPLINE) LineForm(static_cast<SplineObject*>(po), changed);
    mods.insert(mods.end(), outer.begin(), outer.end());
    return Deform(po, mg, mods, changed);
  }

  // Rebuilds a spline's line form when its data changed since it was built.
  void LineForm(SplineObject* sp, bool& changed) {
    ObjectEval& e = ObjectEvalAccess::Make(sp);
    const ULONG data = sp->GetDirty(DIRTY_DATA);
    if (e.lineForm && e.lineFormValid && e.lineFormData == data) return;
    BaseObject::Free(e.lineForm);
    e.lineFormValid = false;
    Replaced(sp, changed);
    state_->stats.lineForms++;
    e.lineForm = BuildLineForm(sp);
    if (!e.lineForm) {
      GePrint("Evaluation: no memory for the line form of " + LabelOf(sp));
      return;
    }
    ObjectEvalAccess::Make(e.lineForm).cacheOwner = sp;
    e.lineFormValid = true;
    e.lineFormData = data;
  }

  // Rebuilds a primitive's polygon form when its parameters changed since it was built.
  void PrimitiveCache(BaseObject* op, bool& changed) {
    ObjectEval& e = ObjectEvalAccess::Make(op);
    const ULONG data = op->GetDirty(DIRTY_DATA);
    if (e.cache && e.primitiveData == data) return;
    BaseObject::Free(e.cache);
    state_->stats.replaced++;
    Replaced(op, changed);
    e.cache = scene::PrimitivePolygons(op);
    if (!e.cache) {
      GePrint("Evaluation: no memory for the polygons of " + LabelOf(op));
      return;
    }
    ObjectEvalAccess::Make(e.cache).cacheOwner = op;
    e.primitiveData = data;
  }

  bool Generate(BaseObject* op, const Matrix& mg, bool& changed) {
    if (Broken()) return false;
    ObjectEval& e = ObjectEvalAccess::Make(op);
    // Inputs of clones made from objects that are gone are forgotten.
    for (auto it = e.clonedInputs.begin(); it != e.clonedInputs.end();)
      it = FindNodeBySerial(it->first) ? std::next(it) : e.clonedInputs.erase(it);
    HierarchyHelp hh(doc_, mg, bt_);
    state_->stats.generated++;
    BaseObject* result = ObjectDataOf(op)->GetVirtualObjects(op, &hh);
    if (result == e.cache) return true;
    const ObjectEval* re = ObjectEvalAccess::Get(result);
    if (result && (result->GetUp() || result->GetPred() || result->GetNext() || result->GetListHead() ||
                   (re && re->cacheOwner))) {
      GePrint("Evaluation: generator " + LabelOf(op) + " returned an object that lies in a tree; refused");
      return true;
    }
    BaseObject::Free(e.cache);
    e.cache = result;
    if (result) ObjectEvalAccess::Make(result).cacheOwner = op;
    state_->stats.replaced++;
    Replaced(op, changed);
    return true;
  }

  bool DropDeformCache(BaseObject* op, bool& changed) {
    ObjectEval* e = ObjectEvalAccess::Get(op);
    if (e && e->deformCache) {
      BaseObject::Free(e->deformCache);
      e->deformSignature.clear();
      Replaced(op, changed);
    }
    return true;
  }

  // Applies mods to a fresh copy of op (a spline: of its line form), unless nothing they depend
  // on changed since the deform cache was built. FALSE when the thread broke.
  bool Deform(PointObject* op, const Matrix& mg, const std::vector<Modifier>& mods, bool& changed) {
    ObjectEval* e = ObjectEvalAccess::Get(op);
    if (mods.empty()) return DropDeformCache(op, changed);
    // A spline is deformed in its line form; without one (short memory) it shows nothing deformed.
    const BaseObject* source = op;
    if (op->GetInfo() & OBJECT_ISSPLINE) {
      source = e ? e->lineForm : nullptr;
      if (!source) return DropDeformCache(op, changed);
    }
    for (const Modifier& m : mods) ObjectDataOf(m.op)->CheckDirty(m.op, doc_);
    std::vector<LReal> sig = {LReal(source->GetSerial()), LReal(source->GetDirty(DIRTY_DATA))};
    PushMatrix(sig, mg);
    for (const Modifier& m : mods) {
      sig.push_back(LReal(m.op->GetSerial()));
      sig.push_back(LReal(m.op->GetDirty(DIRTY_DATA | DIRTY_MATRIX)));
      for (const BaseTag* t = m.op->GetFirstTag(); t; t = static_cast<const BaseTag*>(t->GetNext()))
        sig.push_back(LReal(t->GetDirty(DIRTY_DATA)));
      PushMatrix(sig, m.mg);
    }
    ObjectEval& ev = ObjectEvalAccess::Make(op);
    if (ev.deformCache && ev.deformSignature == sig) return true;

    BaseObject::Free(ev.deformCache);
    ev.deformSignature.clear();
    Replaced(op, changed);
    // Every rebuild starts from the undeformed source, so deformations never compound.
    ev.deformCache = static_cast<BaseObject*>(source->GetClone(COPYFLAGS_NO_HIERARCHY));
    if (!ev.deformCache) {
      GePrint("Evaluation: no memory for the deformed copy of " + LabelOf(op));
      return true;
    }
    ObjectEvalAccess::Make(ev.deformCache).cacheOwner = op;
    state_->stats.rebuilt++;
    for (const Modifier& m : mods) {
      if (Broken()) return false;  // the signature stays empty: the next pass rebuilds
      state_->stats.modified++;
      if (!ObjectDataOf(m.op)->ModifyObject(m.op, doc_, ev.deformCache, mg, m.mg, 1.0f, 0, bt_)) {
        GePrint("Evaluation: deformer " + LabelOf(m.op) + " failed on " + LabelOf(op));
        state_->stats.failed++;
      }
    }
    ev.deformSignature = sig;
    return true;
  }

  BaseDocument* doc_;
  BaseThread* bt_;
  EvalState* state_;
};

}  // namespace

void ObjectEvalAccess::Snapshot(BaseObject* op) {
  ObjectEval& e = Make(op);
  for (int i = 0; i < kDirtyCounterCount; ++i) e.counters[i] = op->GetDirty(DIRTY_MATRIX << i);
  e.snapshot = true;
}

Bool BaseDocument::ExecutePasses(BaseThread* bt, Bool, Bool, Bool caches, LONG flags) {
  EvalState* state = StateOf(this, true);
  state->stats = hostctl::EvalStats();
  // Caches of objects that were freed went with them; those of objects that left go now.
  for (auto it = state->holders.begin(); it != state->holders.end();) {
    BaseObject* op = dynamic_cast<BaseObject*>(FindNodeBySerial(*it));
    if (op && op->GetDocument() == this) {
      ++it;
      continue;
    }
    if (op) ObjectEvalAccess::FreeCaches(op);
    it = state->holders.erase(it);
  }

  PriorityList list;
  CollectExecution(GetFirstObject(), list);
  Pass pass(this, bt, state);
  for (const hostctl::ExecutionEntry& e : hostctl::ExecutionOrder(list)) {
    if (bt && bt->TestBreak()) {
      state->stats.broken = TRUE;
      return FALSE;
    }
    state->stats.executed++;
    if (BaseObject* op = dynamic_cast<BaseObject*>(e.node)) {
      if (ObjectData* od = ObjectDataOf(op)) od->Execute(op, this, bt, e.priority, flags);
    } else if (BaseTag* tag = dynamic_cast<BaseTag*>(e.node)) {
      if (TagData* td = dynamic_cast<TagData*>(tag->GetNodeData()))
        td->Execute(tag, this, tag->GetObject(), bt, e.priority, flags);
    }
  }
  if (!caches) return TRUE;
  ClearMarks(GetFirstObject());
  bool changed = false;
  return pass.Walk(GetFirstObject(), Matrix(), 0, {}, changed) ? TRUE : FALSE;
}

namespace hostctl {

void EndThread(BaseThread* bt) { Access::EndThread(bt); }
void BreakThreadAt(BaseThread* bt, LONG n) { Access::BreakThreadAt(bt, n); }
LONG ThreadQuestionCount(const BaseThread* bt) { return Access::QuestionCount(bt); }

std::vector<ExecutionEntry> ExecutionOrder(const PriorityList& list) {
  return Access::ExecutionOrder(list);
}

EvalStats LastEvalStats(const BaseDocument* doc) {
  EvalState* state = StateOf(doc, false);
  return state ? state->stats : EvalStats();
}

}  // namespace hostctl
